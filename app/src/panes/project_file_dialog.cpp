/// @file CProjectFileDialog: the name of a new project file.
#include "app/panes/project_file_dialog.h"

#include "app/application/builtin_resources.h"
#include "app/panes/project_command_ids.h"
#include "platform/id_table.h"
#include "platform/resources.h"

#include <wx/button.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace app {

// Asks for a file name and lets OK be pressed only while there is a usable one. The constructor
// lays out the field and buttons, then binds OnNameChanged, which runs on each edit and keeps the
// last accepted name, trimmed and in UTF-8, in m_name.
CProjectFileDialog::CProjectFileDialog(wxWindow* parent)
    : wxDialog(parent, project::kDialogNewFile, wxString::FromUTF8(platform::LoadStringById(project::kDialogNewFile)))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(platform::LoadStringById(project::kStrNewFileName))),
               wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP));
    m_edit = new wxTextCtrl(this, project::kIdNameEdit, wxString(), wxDefaultPosition, wxSize(320, -1));
    sizer->Add(m_edit, wxSizerFlags().Expand().Border());
    sizer->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), wxSizerFlags().Expand().Border());
    SetSizerAndFit(sizer);
    // Must follow CreateSeparatedButtonSizer, which creates the button. The pointer is null if no
    // button is found, hence the checks before each use.
    m_ok = dynamic_cast<wxButton*>(FindWindow(platform::ToWxId(1)));
    if (m_ok)
        m_ok->Enable(false);
    SetIcon(MakeProgramIcon(32));  // icon 128, the program's own
    m_edit->Bind(wxEVT_TEXT, &CProjectFileDialog::OnNameChanged, this);
    m_edit->SetFocus();
}

void CProjectFileDialog::OnNameChanged(wxCommandEvent&)
{
    if (m_restoring)
        return;
    wxString text = m_edit->GetValue();
    text.Trim(true).Trim(false);
    if (text.empty()) {
        m_name.clear();
        if (m_ok)
            m_ok->Enable(false);
        return;
    }
    const wxUniChar last = text.Last();
    if (last == '\\' || last == '/' || last == ':') {
        // A folder or drive mark is not part of a file name.
        m_restoring = true;
        // Typing "/" after "main" puts "main" back. ChangeValue sends no wxEVT_TEXT, unlike
        // SetValue.
        m_edit->ChangeValue(wxString::FromUTF8(m_name));
        m_edit->SetInsertionPointEnd();
        m_restoring = false;
    } else {
        m_name = text.utf8_string();
    }
    // The name is still empty when the first character typed was a rejected mark.
    if (m_ok)
        m_ok->Enable(!m_name.empty());
}

}  // namespace app
