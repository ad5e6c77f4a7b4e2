/// @file Keyboard focus in an editable combo box: its text field, never its drop-down arrow.
#pragma once

class wxComboBox;

namespace platform {

/// GTK's focus chain visits an editable combo box's text field and then its
/// drop-down arrow, where typed text goes nowhere (and Shift+Tab into the box
/// lands on the arrow). After this call the arrow takes no keyboard focus, so
/// Tab and Shift+Tab stop on the text field alone; the mouse still opens the
/// list with the arrow, and Alt+Down does from the text field.
void KeepKeyboardFocusOnText(wxComboBox& box);

}  // namespace platform
