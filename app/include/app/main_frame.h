/// @file CMainFrame: the program's main window (MDI over wxAUI with the document manager).
#pragma once

#include <wx/defs.h>
#include <wx/aui/tabmdi.h>
#include <wx/docview.h>

class wxAuiManager;

using CMainFrameBase = wxDocParentFrameAny<wxAuiMDIParentFrame>;

/// The main window. Owns its status bar, menu and panes; lives on the main
/// thread for the whole run.
class CMainFrame : public CMainFrameBase {
public:
    CMainFrame();
    ~CMainFrame() override;

    /// Create the window from resource 128: title, menu 128, accelerator
    /// table 128 and the status bar, at 80% of the screen, centred, asking to
    /// be maximised. False when the window or its menu cannot be made.
    bool LoadFrame(wxDocManager* manager, int resourceId);

    /// Apply the saved window placement and show the window with the saved
    /// show state (maximised when nothing was saved).
    void RestoreWindowPlacement();
    /// Write the window placement to the registry store.
    void SaveWindowPlacement() const;

    /// True once the frame asked to be maximised (Xvfb has no window manager
    /// to honour it, so tests look at the request).
    bool WasMaximizeRequested() const { return m_maximizeRequested; }
    /// The Ctrl+Tab counter: 2 or more while the user cycles through windows.
    int GetCtrlTabCount() const { return m_ctrlTabCount; }

private:
    void CreateStatusBarPanes();
    void OnClose(wxCloseEvent& event);
    void OnAppExit(wxCommandEvent& event);

    bool m_maximizeRequested = false;
    int m_ctrlTabCount = 0;

    wxDECLARE_EVENT_TABLE();
};
