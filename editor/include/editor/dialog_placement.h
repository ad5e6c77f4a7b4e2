/// @file Where a dialog stood last time: its rectangle under the program's
/// registry key, in a sub-key named after the dialog ("...\\FindDialog").
#pragma once

class wxWindow;

namespace editor {

/// Moves and sizes the window as it was saved under `name`; a missing or
/// empty rectangle leaves it where it is; it is never made smaller than its
/// minimum size.
void RestoreDialogPlacement(wxWindow& window, const char* name);

/// Keeps the window's rectangle under `name` for the next showing.
void SaveDialogPlacement(const wxWindow& window, const char* name);

} // namespace editor
