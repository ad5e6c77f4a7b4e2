/// @file Enter in a dialog: the default button, from controls that have no use of their own for the key.
#pragma once

class wxTopLevelWindow;

namespace platform {

/// After this call, Enter (without modifiers) pressed while a radio button,
/// a check box or a spin button of the dialog holds the focus presses the
/// dialog's default button when it is shown and enabled, as Enter in a
/// text field does. GTK would toggle the button or keep the key in the spin
/// button instead. Enter on a push button, in a list or in a multi-line
/// text is left to that control.
void LetEnterPressTheDefaultButton(wxTopLevelWindow& dialog);

}  // namespace platform
