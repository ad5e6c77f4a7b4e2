/// @file CMSSQLDialog: the connection manager's SQL Server page (FreeTDS).
#include "database_explorer/ms_sql_dialog.h"

#include "platform/id_table.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace database_explorer {

// Collects server, port, authentication and login for a SQL Server connection string. Server edits
// pass through SetServer, which may also change the port, and the authentication choice passes
// through ApplyAuthentication, which switches the login fields on or off. BuildConnectionString
// works from the members, so these handlers have to keep them in step with the controls.
CMSSQLDialog::CMSSQLDialog(wxWindow* parent, int resourceId) : CConnMgrChildDialog(parent, resourceId)
{
    auto* grid = MakeFieldGrid();
    m_serverEdit = AddEdit(grid, 7718, "Server:", m_server);
    m_portEdit = AddEdit(grid, 7719, "Port:", m_port);
    grid->Add(new wxStaticText(this, wxID_ANY, "Authentication:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_authentication = new wxChoice(this, platform::ToWxId(7720));
    m_authentication->Append("SQL Server Authentication");
    m_authentication->Append("Windows Authentication");
    m_authentication->SetSelection(1);
    grid->Add(m_authentication, 1, wxEXPAND | wxALL, 3);
    AddEdit(grid, 7721, "User:", m_user, false, 7723);
    AddEdit(grid, 7722, "Password:", m_password, true, 7724);
    SetSizer(grid);
    m_serverEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        SetServer(m_serverEdit->GetValue().ToStdString(wxConvUTF8));
        e.Skip();
    });
    m_authentication->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyAuthentication(); });
    // SetSelection raises no choice event, so the initial state has to be applied by hand.
    ApplyAuthentication();
}

void CMSSQLDialog::SetServer(const std::string& server)
{
    m_server = server;
    std::string port = PortForServerText(server, m_port);
    // Writing only a changed port spares the field a needless text event.
    if (port != m_port)
        m_portEdit->SetValue(wxString::FromUTF8(port));  // mirrors into m_port
}

void CMSSQLDialog::ApplyAuthentication()
{
    // The label itself is compared, so it must match the text appended in the constructor.
    m_windowsAuthentication = m_authentication->GetStringSelection() == "Windows Authentication";
    // These are the ids passed to AddEdit for user and password; a change there must be repeated
    // here.
    for (int id : {7721, 7722, 7723, 7724})
        EnableField(id, !m_windowsAuthentication);
}

std::string CMSSQLDialog::BuildConnectionString() const
{
    return BuildSqlServerString(m_nativeClient, m_server, m_port, m_windowsAuthentication, m_user, m_password);
}

}  // namespace database_explorer
