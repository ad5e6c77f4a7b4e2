/// @file Command ids of the text frames and views that the shell's menus carry.
#pragma once

namespace editor {

constexpr int ID_WINDOW_SPLIT = 6380;    ///< split the text frame into two panes
constexpr int ID_WINDOW_UNSPLIT = 6381;  ///< back to one pane
constexpr int ID_HTML_PREVIEW = 521;
constexpr int ID_EDITOR_CONTROL = 32785; ///< child id of every editor control

}  // namespace editor
