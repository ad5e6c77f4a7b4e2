/// @file The page-setup dialog's whole millimetres against the run's exact margins.
#pragma once

namespace app {

/// A margin of the print settings (1/100 mm when metric, else 1/1000 inch)
/// in the whole millimetres the page-setup dialog holds.
int MarginToDialogMm(int margin, bool metric);

/// The margin after the dialog: an unchanged millimetre value keeps the exact
/// margin it came from (600 thousandths of an inch stay 600, not 591); a
/// changed one is converted into the settings' unit.
int MarginFromDialogMm(int mm, int previousMargin, bool metric);

}  // namespace app
