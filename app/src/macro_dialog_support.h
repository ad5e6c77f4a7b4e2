/// @file What the macro dialogs share: their placement under a name and the program's icons.
#pragma once

class wxDialog;
class wxWindow;

namespace app {

/// The size and place a dialog had when it last closed (registry store, "...\\<name>").
void RestoreDialogPlacement(wxWindow& window, const char* name);
void SaveDialogPlacement(const wxWindow& window, const char* name);
/// The dialog shows the icons of its parent's top-level window.
void UseOwnerIcons(wxDialog& dialog, wxWindow* parent);

}  // namespace app
