/// @file CTidySheet: the pages of the three Tidy profiles with OK, Cancel and Apply.
#include "editor/tidy_sheet.h"

#include "editor/page_tidy.h"
#include "editor/tidy_library.h"
#include "platform/message_box.h"

#include <wx/bookctrl.h>
#include <wx/button.h>

namespace editor {

CTidySheet::CTidySheet(wxWindow* parent, const std::string& tidyFolder, int firstPage)
{
    Create(parent, wxID_ANY, "Tidy Properties", wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    CreateButtons(wxOK | wxCANCEL | wxAPPLY);
    for (size_t i = 0; i < std::size(kProfiles); ++i) {
        auto* page = new CPageTidy(GetBookCtrl(), tidyFolder + "/" + kProfiles[i]);
        m_pages.push_back(page);
        // The tab takes "&" as a mnemonic mark: doubled, it shows as itself.
        wxString title = kTitles[i];
        title.Replace("&", "&&");
        GetBookCtrl()->AddPage(page, title);
    }
    LayoutDialog();
    if (firstPage >= 0 && size_t(firstPage) < m_pages.size())
        GetBookCtrl()->SetSelection(size_t(firstPage));
    EnableApply(false);
    Bind(wxEVT_BUTTON, &CTidySheet::OnApply, this, wxID_APPLY);
    Bind(wxEVT_BUTTON, &CTidySheet::OnOk, this, wxID_OK);
}

CPageTidy* CTidySheet::GetTidyPage(int index) const
{
    return index >= 0 && size_t(index) < m_pages.size() ? m_pages[size_t(index)] : nullptr;
}

void CTidySheet::EnableApply(bool enable)
{
    if (wxWindow* apply = FindWindow(wxID_APPLY))
        apply->Enable(enable);
}

bool CTidySheet::ApplyPages()
{
    bool ok = true;
    for (CPageTidy* page : m_pages)
        if (page->IsModified() && !page->OnApply())
            ok = false;
    EnableApply(!ok);
    return ok;
}

void CTidySheet::OnApply(wxCommandEvent&) { ApplyPages(); }

void CTidySheet::OnOk(wxCommandEvent&)
{
    // A profile that could not be written keeps the sheet open with the
    // user's values.
    if (ApplyPages() && IsModal())
        EndModal(wxID_OK);
}

void RunTidySheet(wxWindow* parent, const std::string& tidyFolder, int firstPage)
{
    // The pages list Tidy's options: Tidy is loaded with the first sheet.
    std::string why;
    if (!LoadTidy(&why)) {
        platform::ShowMessageBox(kMsgTidyLoadFailed, wxOK | wxICON_EXCLAMATION, {why}, parent);
        return;
    }
    CTidySheet sheet(parent, tidyFolder, firstPage);
    sheet.ShowModal();
}

}  // namespace editor
