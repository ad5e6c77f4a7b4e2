/// @file CFolderBrowseEdit: the folder text and its browse button.
#include "app/options/folder_browse_edit.h"

#include "platform/file_chooser_name.h"
#include "platform/native_path.h"

#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace app {

CFolderBrowseEdit::CFolderBrowseEdit(wxWindow* parent, int id, const std::string& folder, const std::string& title)
    : wxPanel(parent, wxID_ANY), m_title(title)
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    // The folder shows as titles show a name and is read back as its bytes.
    m_edit = new wxTextCtrl(this, id, platform::PathToWx(folder));
    m_browse = new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxSize(32, -1), wxBU_EXACTFIT);
    sizer->Add(m_edit, 1, wxEXPAND);
    sizer->Add(m_browse, 0, wxLEFT, 4);
    SetSizer(sizer);
    m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (m_onChange)
            m_onChange();
    });
    m_browse->Bind(wxEVT_BUTTON, &CFolderBrowseEdit::OnBrowse, this);
}

std::string CFolderBrowseEdit::GetFolder() const
{
    return platform::PathFromWx(m_edit->GetValue());
}

void CFolderBrowseEdit::SetFolder(const std::string& folder)
{
    m_edit->SetValue(platform::PathToWx(folder));
}

bool CFolderBrowseEdit::Enable(bool enable)
{
    m_edit->Enable(enable);
    m_browse->Enable(enable);
    return wxPanel::Enable(enable);
}

void CFolderBrowseEdit::OnBrowse(wxCommandEvent&)
{
    wxDirDialog dialog(GetParent(), wxString::FromUTF8(m_title), m_edit->GetValue(),
                       wxDD_DEFAULT_STYLE | wxDD_NEW_DIR_BUTTON);
    if (dialog.ShowModal() == wxID_OK)
        SetFolder(platform::ChosenFolder(dialog));  // the text event tells the page
}

}  // namespace app
