/// @file Command, control and message ids of the hex document host.
#pragma once

namespace editor::hex {

constexpr int kTemplateId = 500;
constexpr int kControlId = 1;
constexpr long kControlStyle = 0x50300000;  ///< child, visible, both scroll bars

// Commands.
constexpr int kCmdCopy = 57634, kCmdCut = 57635, kCmdPaste = 57637, kCmdUndo = 57643, kCmdRedo = 57644;
constexpr int kCmdFind = 57636, kCmdFindNext = 149, kCmdGoto = 161, kCmdCopyPath = 28000, kCmdOpenFolder = 28001;
constexpr int kCmdSave = 57603, kCmdSaveAs = 57604;
constexpr int kContextMenu = 117;

// Messages (string ids).
constexpr int kMsgNotDecimal = 6329;
constexpr int kMsgNotHex = 6330;
constexpr int kMsgBeyondData = 6331;
constexpr int kMsgSaveFailed = 10500;
constexpr int kMsgNotFound = 10501;
constexpr int kMsgOpenFailed = 10510;

// Status-bar panes.
constexpr int kPanePos = 2;
constexpr int kPaneInsert = 3;

/// Update hint: language styles changed.
constexpr int kHintLanguage = 101;

}  // namespace editor::hex
