/// @file Where a dialog stood last time: its rectangle under the program's
/// registry key, in a sub-key named after the dialog ("...\\FindDialog"):
/// the position of its frame and the size of its inside (the client area).
#pragma once

class wxDialog;
class wxWindow;

namespace editor {

/// Moves and sizes the window as it was saved under `name`; without a saved
/// rectangle it keeps its size and is centred on the main window. It is
/// never made smaller than its minimum size and always lies wholly on a
/// screen. From then on the rectangle it has while shown is noted.
void RestoreDialogPlacement(wxWindow& window, const char* name);

/// Shows a modeless window placed by RestoreDialogPlacement, at that place
/// from its first showing on.
void ShowPlacedDialog(wxWindow& window);

/// Shows a modal dialog placed by RestoreDialogPlacement, at that place from
/// its first showing on; returns ShowModal's result.
int ShowPlacedModal(wxDialog& dialog);

/// Keeps under `name`, for the next showing, the rectangle the window last
/// had while it was shown (not minimised or maximised); a window never shown
/// keeps what was stored.
void SaveDialogPlacement(const wxWindow& window, const char* name);

} // namespace editor
