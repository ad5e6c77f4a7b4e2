/// @file CCustomizeSheet: the customise sheet and its pages.
#pragma once

#include <wx/propdlg.h>

class CMainFrame;

/// A property sheet with one Close button. Its pages carry numbers (0 to 5);
/// the external tools page is number 4. Each page applies its edits when it
/// is destroyed, however the sheet closed.
class CCustomizeSheet : public wxPropertySheetDialog {
public:
    static constexpr int kToolsPage = 4;

    CCustomizeSheet(CMainFrame* frame, int page);

    /// The number of the page shown.
    int GetSelectedNumber() const;
    /// The page of a number, null when the sheet has none.
    wxWindow* GetPageByNumber(int number) const;

private:
    std::vector<std::pair<int, wxWindow*>> m_pages;
};
