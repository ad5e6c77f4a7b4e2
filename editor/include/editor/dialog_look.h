/// @file What the editor's small dialogs take from the program: its icon and the translucency setting.
#pragma once

class wxTopLevelWindow;

namespace editor {

/// Gives a dialog the program's icon (icon 128, the main window's) and,
/// when `translucent` and the view setting TransparentDialogs is on, the
/// opacity TransparentPercent x 255 / 100.
void ApplyDialogLook(wxTopLevelWindow& dialog, bool translucent);

}  // namespace editor
