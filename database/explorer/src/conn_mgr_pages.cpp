/// @file The connection manager's pages.
#include "database_explorer/conn_mgr_pages.h"

#include "platform/id_table.h"

#include <unistd.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace database_explorer {

namespace {

COledbDialog::BuildRunner g_buildRunner;

wxFlexGridSizer* Grid()
{
    auto* grid = new wxFlexGridSizer(2, wxSize(4, 2));
    grid->AddGrowableCol(1);
    return grid;
}

wxWindow* Find(wxWindow* page, int id) { return page->FindWindow(platform::ToWxId(id)); }

}  // namespace

std::string LocalHostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || !name[0])
        return "localhost";
    return name;
}

// --- chooser ---------------------------------------------------------------

CWhatConnDialog::CWhatConnDialog(wxWindow* parent) : CConnMgrChildDialog(parent, 7706)
{
    struct Choice {
        int id;
        const char* label;
        database::DbConnectionType kind;
    };
    static const Choice kChoices[] = {
        {7707, "MS Access (MDBTools)", database::DB_CONN_MSACCESS},
        {7708, "SQL Server (FreeTDS)", database::DB_CONN_MSSQL},
        {7713, "SQL Server Express (FreeTDS)", database::DB_CONN_MSSQLEXPRESS},
        {7709, "Oracle", database::DB_CONN_ORACLE},
        {7710, "Oracle XE", database::DB_CONN_ORACLEXE},
        {7711, "MySQL / MariaDB", database::DB_CONN_MYSQL},
        {7712, "Other (ODBC)", database::DB_CONN_OLEDB},
    };
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    bool first = true;
    for (const auto& c : kChoices) {
        auto* radio = new wxRadioButton(this, platform::ToWxId(c.id), c.label, wxDefaultPosition, wxDefaultSize,
                                        first ? wxRB_GROUP : 0);
        first = false;
        radio->Bind(wxEVT_RADIOBUTTON, [this, kind = c.kind](wxCommandEvent&) { m_kind = kind; });
        sizer->Add(radio, 0, wxALL, 4);
    }
    SetSizer(sizer);
}

void CWhatConnDialog::SetDetectedProviders(const DetectedProviders& found)
{
    const std::pair<int, bool> offered[] = {{7707, found.accessAvailable}, {7708, found.sqlServerAvailable},
                                            {7713, found.sqlServerAvailable}, {7709, found.oracleFound},
                                            {7710, found.oracleXeFound},      {7711, found.mysqlFound},
                                            {7712, true}};
    for (const auto& [id, on] : offered)
        Find(this, id)->Enable(on);
    // The first offered in the order Access, SQL Server, Oracle, MySQL, other.
    const std::pair<int, database::DbConnectionType> order[] = {{7707, database::DB_CONN_MSACCESS},
                                                                {7708, database::DB_CONN_MSSQL},
                                                                {7709, database::DB_CONN_ORACLE},
                                                                {7711, database::DB_CONN_MYSQL},
                                                                {7712, database::DB_CONN_OLEDB}};
    for (const auto& [id, kind] : order) {
        auto* radio = static_cast<wxRadioButton*>(Find(this, id));
        if (radio->IsEnabled()) {
            radio->SetValue(true);
            m_kind = kind;
            break;
        }
    }
}

// --- Access ----------------------------------------------------------------

CMSAccessDialog::CMSAccessDialog(wxWindow* parent) : CConnMgrChildDialog(parent, 7714)
{
    auto* grid = Grid();
    wxTextCtrl* edit = AddEdit(grid, 7715, "Database file:", m_file);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND);
    auto* browse = new wxButton(this, platform::ToWxId(7716), "Browse...");
    sizer->Add(browse, 0, wxALIGN_RIGHT | wxALL, 3);
    browse->Bind(wxEVT_BUTTON, [this, edit](wxCommandEvent&) {
        const char* filter = m_aceFound ? "All MS Access Files (*.mdb;*.accdb)|*.mdb;*.accdb|MS Access Files "
                                          "(*.mdb)|*.mdb|MS Access 2007 Files (*.accdb)|*.accdb"
                                        : "MS Access Files (*.mdb)|*.mdb";
        wxFileDialog dialog(this, "Open", wxString(), wxString(), filter,
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() == wxID_OK)
            edit->SetValue(dialog.GetPath());
    });
    SetSizer(sizer);
}

// --- SQL Server ------------------------------------------------------------

CMSSQLDialog::CMSSQLDialog(wxWindow* parent, int resourceId) : CConnMgrChildDialog(parent, resourceId)
{
    auto* grid = Grid();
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
    ApplyAuthentication();
}

void CMSSQLDialog::SetServer(const std::string& server)
{
    m_server = server;
    std::string port = PortForServerText(server, m_port);
    if (port != m_port)
        m_portEdit->SetValue(wxString::FromUTF8(port));  // mirrors into m_port
}

void CMSSQLDialog::ApplyAuthentication()
{
    m_windowsAuthentication = m_authentication->GetStringSelection() == "Windows Authentication";
    for (int id : {7721, 7722, 7723, 7724})
        Find(this, id)->Enable(!m_windowsAuthentication);
}

std::string CMSSQLDialog::BuildConnectionString() const
{
    return BuildSqlServerString(m_nativeClient, m_server, m_port, m_windowsAuthentication, m_user, m_password);
}

CMSSQLExpressDialog::CMSSQLExpressDialog(wxWindow* parent) : CMSSQLDialog(parent, 7725)
{
    m_serverEdit->SetValue(wxString::FromUTF8(LocalHostName() + "\\SQLEXPRESS"));
}

// --- Oracle ----------------------------------------------------------------

COracleDialog::COracleDialog(wxWindow* parent) : CConnMgrChildDialog(parent, 7726)
{
    m_fields.host = LocalHostName();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* tns = new wxRadioButton(this, platform::ToWxId(7733), "TNS name", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    auto* host = new wxRadioButton(this, platform::ToWxId(7734), "Host");
    auto* grid = Grid();
    AddEdit(grid, 7727, "TNS name:", m_fields.tnsName, false, 7735);
    AddEdit(grid, 7718, "Host:", m_fields.host, false, 7731);
    AddEdit(grid, 7719, "Port:", m_fields.port, false, 7732);
    auto* sid = new wxRadioButton(this, platform::ToWxId(7736), "SID", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    auto* service = new wxRadioButton(this, platform::ToWxId(7737), "Service name");
    auto* keys = Grid();
    AddEdit(keys, 7729, "SID:", m_fields.sid);
    AddEdit(keys, 7730, "Service name:", m_fields.serviceName);
    AddEdit(keys, 7721, "User:", m_fields.user, false, 7723);
    AddEdit(keys, 7722, "Password:", m_fields.password, true, 7724);
    sizer->Add(tns, 0, wxALL, 3);
    sizer->Add(host, 0, wxALL, 3);
    sizer->Add(grid, 0, wxEXPAND);
    sizer->Add(sid, 0, wxALL, 3);
    sizer->Add(service, 0, wxALL, 3);
    sizer->Add(keys, 0, wxEXPAND);
    SetSizer(sizer);
    tns->SetValue(true);
    sid->SetValue(true);
    tns->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_fields.tnsMode = true; UpdateModeControls(); });
    host->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_fields.tnsMode = false; UpdateModeControls(); });
    sid->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_fields.sidMode = true; UpdateModeControls(); });
    service->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_fields.sidMode = false; UpdateModeControls(); });
    UpdateModeControls();
}

void COracleDialog::UpdateModeControls()
{
    const bool tns = m_fields.tnsMode;
    for (int id : {7727, 7735})
        Find(this, id)->Enable(tns);
    for (int id : {7718, 7719, 7731, 7732, 7736, 7737})
        Find(this, id)->Enable(!tns);
    Find(this, 7729)->Enable(!tns && m_fields.sidMode);
    Find(this, 7730)->Enable(!tns && !m_fields.sidMode);
}

// --- Oracle XE, MySQL --------------------------------------------------------

COracleXEDialog::COracleXEDialog(wxWindow* parent) : CConnMgrChildDialog(parent, 7738)
{
    m_host = LocalHostName();
    auto* grid = Grid();
    AddEdit(grid, 7718, "Host:", m_host);
    AddEdit(grid, 7721, "User:", m_user);
    AddEdit(grid, 7722, "Password:", m_password, true);
    SetSizer(grid);
}

CMySqlDialog::CMySqlDialog(wxWindow* parent) : CConnMgrChildDialog(parent, 7740)
{
    m_server = LocalHostName();
    auto* grid = Grid();
    AddEdit(grid, 7718, "Server:", m_server);
    AddEdit(grid, 7719, "Port:", m_port);
    AddEdit(grid, 7721, "User:", m_user);
    AddEdit(grid, 7722, "Password:", m_password, true);
    SetSizer(grid);
}

// --- other (ODBC) ------------------------------------------------------------

void COledbDialog::SetBuildRunner(BuildRunner runner) { g_buildRunner = std::move(runner); }

COledbDialog::COledbDialog(wxWindow* parent) : CConnMgrChildDialog(parent, 7741)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Connection string:"), 0, wxALL, 3);
    m_edit = new wxTextCtrl(this, platform::ToWxId(7742), wxString(), wxDefaultPosition, wxSize(-1, 80), wxTE_MULTILINE);
    m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        m_text = m_edit->GetValue().ToStdString(wxConvUTF8);
        e.Skip();
    });
    sizer->Add(m_edit, 1, wxEXPAND | wxALL, 3);
    auto* build = new wxButton(this, platform::ToWxId(7743), "Build...");
    build->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        std::string built;
        if (g_buildRunner && g_buildRunner(this, built))
            m_edit->SetValue(wxString::FromUTF8(built));
    });
    sizer->Add(build, 0, wxALIGN_RIGHT | wxALL, 3);
    SetSizer(sizer);
}

}  // namespace database_explorer
