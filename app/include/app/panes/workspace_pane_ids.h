/// @file Command, control and resource ids of the folder tree, HTML toolbox and open-files panes.
#pragma once

namespace app::panes {

// Commands of the panes' context menus and tool bar.
constexpr int kCmdOpen = 57601;          ///< open the item or activate the line's window
constexpr int kCmdOpenHex = 32790;
constexpr int kCmdClose = 57602;
constexpr int kCmdCloseOthers = 28002;
constexpr int kCmdCopyPath = 28000;
constexpr int kCmdOpenFolder = 28001;
constexpr int kCmdFileInfo = 32773;
constexpr int kCmdTerminal = 6296;
constexpr int kCmdReload = 6240;
constexpr int kCmdRefreshFolders = 6007;  ///< the folder pane's refresh from the root

// Menus and the tool bar.
constexpr int kMenuFolderTree = 180;
constexpr int kMenuOpenFiles = 6067;
constexpr int kToolbarFolderTree = 260;

// Controls.
constexpr int kIdFolderToolbar = 59392;
constexpr int kIdToolboxCombo = 9009;
constexpr int kIdToolboxList = 1050;

// Messages.
constexpr int kMsgNoTerminal = 6360;

}  // namespace app::panes
