/// @file CSolutionBarFSContainer: the Folders pane (59585), a tool bar above the folder tree.
#pragma once

#include <cstdint>
#include <string>
#include <wx/window.h>

class wxToolBar;
class CMainFrame;

namespace app {

class CFileSysTreeCtrl;

/// The Folders pane: tool bar 260 (one button, 6007 refresh) on top and the
/// folder tree below. The tree is filled at its first showing. Main thread only.
class CSolutionBarFSContainer : public wxWindow {
public:
    CSolutionBarFSContainer(wxWindow* parent, wxWindowID id);
    ~CSolutionBarFSContainer() override;

    CFileSysTreeCtrl* GetTree() const { return m_tree; }
    wxToolBar* GetToolBar() const { return m_toolbar; }
    /// Fills the tree when it is empty, else re-reads every expanded folder.
    void RefreshFromRoot();
    /// The tree's watched folder is watched through the program's folder
    /// watch service (what the pane does from the start).
    void UseFolderWatchService();

private:
    void OnSize(wxSizeEvent& event);
    void OnShow(wxShowEvent& event);
    void WatchFolder(const std::string& folder);

    wxToolBar* m_toolbar = nullptr;
    CFileSysTreeCtrl* m_tree = nullptr;
    std::uint64_t m_watch = 0;  ///< the service's subscription (0: none)
};

/// Binds the main frame's 6007 (show the Folders pane and refresh it from the root).
void BindFolderPaneCommands(CMainFrame& frame);
/// The application's first idle: fills the folder tree when its pane is shown.
void FillFolderTreeAtFirstIdle(CMainFrame& frame);

}  // namespace app
