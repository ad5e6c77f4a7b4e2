/// @file The main frame's side of spell checking and the Tidy profile sheet.
#pragma once

class CMainFrame;

namespace app {

/// Gives spell checking the frame's dictionary settings and binds the Tidy
/// profile commands (1302, 1309) to the frame.
void InstallSpellAndTidyCommands(CMainFrame& frame);

}  // namespace app
