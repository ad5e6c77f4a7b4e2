/// @file What the keyboard sees in a dialog the toolkit draws itself (a message box).
#pragma once

#include <string>

class wxDialog;

namespace platform::testing {

/// The keyboard focus inside a toolkit-drawn dialog (wxMessageDialog, once
/// shown): whether its window is the active one, and the widget that holds
/// the focus there.
struct NativeDialogFocus {
    bool active = false;
    std::string button;  ///< label of the focused button, mnemonics removed ("" when none)
    bool text = false;   ///< the focus is on a text of the dialog
    std::string field;   ///< what the focused text field holds, as UTF-8 display text ("" when none)
};
NativeDialogFocus GetNativeDialogFocus(wxDialog& dialog);

}  // namespace platform::testing
