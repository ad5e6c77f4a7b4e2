/// @file CPropertiesSheet: the "Editor Properties" sheet of option pages (command 38806).
#pragma once

#include <functional>
#include <vector>
#include <wx/bookctrl.h>
#include <wx/propdlg.h>

class CMainFrame;

namespace app {

class COptionsPage;

/// Makes one page of the sheet.
using OptionsPageFactory = std::function<COptionsPage*(wxWindow* parent, CMainFrame& frame)>;
/// Sets the page of a tab (1 to 9); a tab without a page is left out. The
/// sheet's own pages are set from the start; tab 5 comes with its module.
void SetOptionsPageFactory(int tab, OptionsPageFactory factory);

/// The modal sheet. Pages are built in tab order when the sheet is; OK and
/// Apply apply every page that was shown.
class CPropertiesSheet : public wxPropertySheetDialog {
public:
    CPropertiesSheet(CMainFrame& frame, int firstPage = 0);

    const std::vector<COptionsPage*>& GetPages() const { return m_pages; }
    /// The page of a dialog id (3003, 3000, ...), null when absent.
    COptionsPage* FindPage(int dialogId) const;
    /// Shows a page as the user would by choosing its tab.
    void SelectPage(COptionsPage* page);
    /// Applies every shown page; false when one asked to stay.
    bool ApplyPages();
    /// OK as the button does it: apply, and end the modal run when it worked.
    void PressOk();

private:
    void OnPageChanged(wxBookCtrlEvent& event);

    std::vector<COptionsPage*> m_pages;
};

/// After the sheet closes the command bars take the large-icons option
/// (`LargeTBIcons`): the handler is set by the frame services that own them.
void SetToolbarIconsHandler(std::function<void(bool large)> handler);

/// Command 38806: runs the sheet modally, then redraws the bars.
void RunEditorProperties(CMainFrame& frame);

/// Binds 38806 and the backup compare command 7500 on the main frame.
void InstallOptionsCommands(CMainFrame& frame);

}  // namespace app
