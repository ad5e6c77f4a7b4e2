/// @file Command, control and string ids of the project pane.
#pragma once

namespace app::project {

// Commands of the project tree (also its context menu, 6220).
constexpr int kCmdOpen = 6229;
constexpr int kCmdOpenHex = 6072;
constexpr int kCmdDelete = 6221;
constexpr int kCmdRename = 6222;
constexpr int kCmdNewFile = 6223;
constexpr int kCmdNewFolder = 6224;
constexpr int kCmdCopyText = 6227;
constexpr int kCmdInsertText = 6228;
constexpr int kCmdAddFiles = 6230;
constexpr int kCmdCopyPath = 6232;
constexpr int kCmdRefresh = 6234;
constexpr int kCmdTerminal = 6296;

// Controls of the pane.
constexpr int kIdDirectoryCombo = 6236;
constexpr int kIdBrowse = 6237;
constexpr int kIdRemove = 6238;

// The new-file dialog.
constexpr int kDialogNewFile = 6233;
constexpr int kIdNameEdit = 1005;

// Messages.
constexpr int kMsgRemoveDirectory = 6341;  ///< "%s": remove the entry from the history?
constexpr int kMsgCannotDeleteRoot = 6342;
constexpr int kMsgDeleteQuestion = 6343;   ///< "%s": delete it?
constexpr int kMsgNoTerminal = 6360;
constexpr int kMsgCreateFileFailed = 6361;  ///< "%s", "%s": path and reason
constexpr int kStrNewFileName = 6362;       ///< the name label of the new-file dialog
constexpr int kMsgCopyFailed = 6460;        ///< "%s", "%s", "%s": file, folder and reason
constexpr int kMsgFolderMissing = 6461;     ///< "%s": a chosen project folder that does not exist

}  // namespace app::project
