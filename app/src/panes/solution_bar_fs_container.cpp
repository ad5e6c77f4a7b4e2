/// @file CSolutionBarFSContainer: the Folders pane.
#include "app/panes/solution_bar_fs_container.h"

#include "app/application/builtin_resources.h"
#include "app/panes/file_sys_tree_ctrl.h"
#include "app/frame/main_frame.h"
#include "app/panes/workspace_pane_ids.h"
#include "editor/folder_watch_service.h"
#include "platform/id_table.h"
#include "platform/scroll_bars.h"

#include <algorithm>
#include <wx/toolbar.h>

namespace app {

// Builds a pane with a toolbar above a folder tree and keeps the tree in step with the disk. The
// tree asks for a folder to be watched through a callback, the pane registers it with the shared
// watch service, and changes reported there go straight back to the tree. Filling is put off until
// the pane is really shown, or done by the first refresh command. The pane holds at most one
// watch, which must end before the tree does.
CSolutionBarFSContainer::CSolutionBarFSContainer(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxCLIP_CHILDREN)
{
    m_toolbar = new wxToolBar(this, platform::ToWxId(panes::kIdFolderToolbar), wxDefaultPosition, wxDefaultSize,
                              wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
    m_toolbar->SetToolBitmapSize(wxSize(16, 16));
    AddToolbarButtons(*m_toolbar, panes::kToolbarFolderTree);
    m_toolbar->Realize();
    m_tree = new CFileSysTreeCtrl(this, wxID_ANY);
    // The bar above the tree and the tree's scroll bars.
    SetMinSize(platform::ScrollBarsMinimumSize() + wxSize(0, m_toolbar->GetBestSize().y));
    Bind(wxEVT_SIZE, &CSolutionBarFSContainer::OnSize, this);
    Bind(wxEVT_SHOW, &CSolutionBarFSContainer::OnShow, this);
    // A click travels up from the toolbar as a command event and ends here, because the handler
    // does not skip it. The frame's handler for the same command therefore does not run a second
    // time.
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { RefreshFromRoot(); }, platform::ToWxId(panes::kCmdRefreshFolders));
    UseFolderWatchService();
}

// The tree is a child window and is destroyed by the base class, after this body. The request is
// cleared first, so that the tree cannot start a new watch once the last one has been dropped.
CSolutionBarFSContainer::~CSolutionBarFSContainer()
{
    // The tree outlives this object's members: it must not call back.
    m_tree->SetWatchRequest(nullptr);
    WatchFolder(std::string());
}

void CSolutionBarFSContainer::UseFolderWatchService()
{
    m_tree->SetWatchRequest([this](const std::string& folder) { WatchFolder(folder); });
}

// Replaces the current watch; an empty folder only ends it. The old watch goes first, so that
// changes of two folders never reach the tree at once.
void CSolutionBarFSContainer::WatchFolder(const std::string& folder)
{
    auto& service = editor::CFolderWatchService::Get();
    service.Unwatch(m_watch);
    m_watch = 0;
    if (folder.empty())
        return;
    // The callback holds the plain tree pointer, so it is valid only while the watch ends before
    // the tree is destroyed.
    m_watch = service.Watch(folder, [tree = m_tree](const editor::FolderChange& change) {
        // Only changes that may alter the list of names count, plus Lost. Other kinds are ignored,
        // as the tree has nothing to redraw for them.
        if (change.kind & (editor::FolderChange::Created | editor::FolderChange::Deleted |
                           editor::FolderChange::Renamed | editor::FolderChange::Lost))
            tree->OnWatchedFolderChanged();
    });
}

void CSolutionBarFSContainer::RefreshFromRoot()
{
    // An empty tree has no root to refresh, so the first refresh does the initial fill instead.
    if (!m_tree->IsFilled()) {
        m_tree->FillRoot();
        return;
    }
    m_tree->RefreshItem(m_tree->GetRootItem(), true);
}

void CSolutionBarFSContainer::OnSize(wxSizeEvent& event)
{
    const wxSize size = GetClientSize();
    const int barHeight = m_toolbar->GetBestSize().y;
    m_toolbar->SetSize(0, 0, size.x, barHeight);
    // The tree gets the height left below the bar: 200 with a bar of 30 leaves 170. In a pane
    // lower than the bar the height stops at 0 and does not go negative.
    m_tree->SetSize(0, barHeight, size.x, std::max(0, size.y - barHeight));
    event.Skip();
}

void CSolutionBarFSContainer::OnShow(wxShowEvent& event)
{
    event.Skip();
    // The pane's first showing fills the tree (once the showing is done).
    if (event.IsShown() && !m_tree->IsFilled())
        CallAfter([this] {
            // The pane may have been hidden again before this deferred call runs; a later showing
            // then does the fill.
            if (IsShownOnScreen())
                m_tree->FillRoot();
        });
}

void BindFolderPaneCommands(CMainFrame& frame)
{
    frame.Bind(
        wxEVT_MENU,
        [&frame](wxCommandEvent&) {
            // The pane is shown before it is refreshed, so the command has a visible result when
            // it was hidden.
            frame.ShowPane(CMainFrame::kPaneFolderTree, true);
            if (auto* pane = dynamic_cast<CSolutionBarFSContainer*>(frame.GetPaneWindow(CMainFrame::kPaneFolderTree)))
                pane->RefreshFromRoot();
        },
        platform::ToWxId(panes::kCmdRefreshFolders));
}

void FillFolderTreeAtFirstIdle(CMainFrame& frame)
{
    // A hidden pane costs nothing at startup: OnShow fills its tree when it first appears.
    if (!frame.IsPaneShown(CMainFrame::kPaneFolderTree))
        return;
    if (auto* pane = dynamic_cast<CSolutionBarFSContainer*>(frame.GetPaneWindow(CMainFrame::kPaneFolderTree)))
        pane->GetTree()->FillRoot();
}

}  // namespace app
