/// @file The database explorer pane of the main frame and its new-connection command.
#pragma once

class wxWindow;
class CMainFrame;

namespace app {

/// Makes the database explorer pane window.
wxWindow* MakeDatabasePane(wxWindow* parent, int wxId);

/// Installs the connection manager and binds the frame's new-connection
/// command (7615): the pane is shown, then the connection manager runs from it.
void BindDatabaseExplorerCommands(CMainFrame& frame);

}  // namespace app
