/// @file CTidySheet: "Tidy Properties", the three Tidy profiles the Tidy commands use.
#pragma once

#include <string>
#include <vector>
#include <wx/propdlg.h>

namespace editor {

class CPageTidy;

/// The modal sheet with one page per profile and OK, Cancel and Apply.
class CTidySheet : public wxPropertySheetDialog {
public:
    /// The profiles in page order and their tab titles.
    static constexpr const char* kProfiles[] = {"html_clean.tidy", "xhtml_clean.tidy", "xml_pretty_print.tidy"};
    static constexpr const char* kTitles[] = {"HTML Clean & Repair", "XHTML Clean & Repair", "XML Pretty Print"};
    /// The user-defined profile, read by no command, gets no page.
    static constexpr const char* kUserDefinedProfile = "html_userdefined.tidy";

    /// `tidyFolder` holds the profiles; `firstPage` opens first (2 for
    /// command 1309).
    CTidySheet(wxWindow* parent, const std::string& tidyFolder, int firstPage = 0);

    CPageTidy* GetTidyPage(int index) const;
    /// Applies every modified page; false when one could not be written.
    bool ApplyPages();
    /// The page that changed wants the Apply button.
    void EnableApply(bool enable);

private:
    void OnApply(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);

    std::vector<CPageTidy*> m_pages;
};

/// Commands 1302 and 1309 of the main frame: the sheet, run modally.
void RunTidySheet(wxWindow* parent, const std::string& tidyFolder, int firstPage);

}  // namespace editor
