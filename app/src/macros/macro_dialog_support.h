/// @file What the macro dialogs share: the program's icons.
#pragma once

class wxDialog;
class wxWindow;

namespace app {

/// The dialog shows the icons of its parent's top-level window.
void UseOwnerIcons(wxDialog& dialog, wxWindow* parent);

}  // namespace app
