/// @file COledbDialog: the connection manager's other-connection page: a string as typed or built.
#include "database_explorer/oledb_dialog.h"

#include "platform/id_table.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace database_explorer {

namespace {

// Lets the user type a connection string or have one built by a runner that other code installs.
// The text control's change event copies the text to m_text as UTF-8, and the Build button starts
// from that copy. All dialogs share the one runner.
COledbDialog::BuildRunner g_buildRunner;

}  // namespace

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
        std::string built = m_text;
        // Without a runner, or when it returns false, the typed text stays. SetValue raises the
        // text event, which brings m_text up to date.
        if (g_buildRunner && g_buildRunner(this, built))
            m_edit->SetValue(wxString::FromUTF8(built));
    });
    sizer->Add(build, 0, wxALIGN_RIGHT | wxALL, 3);
    SetSizer(sizer);
}

}  // namespace database_explorer
