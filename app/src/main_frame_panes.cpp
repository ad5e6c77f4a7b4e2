/// @file CMainFrame: the workspace panes' services (the open-files list).
#include "app/main_frame.h"
#include "app/solution_bar_open_files.h"

void CMainFrame::RefreshOpenFilesPane(wxWindow* leaveOut)
{
    if (auto* pane = dynamic_cast<app::CSolutionBarOpenFiles*>(GetPaneWindow(kPaneOpenFiles)))
        pane->Refill(leaveOut);
}
