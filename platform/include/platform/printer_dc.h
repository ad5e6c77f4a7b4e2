/// @file The printer device context every print of the program draws on.
#pragma once

namespace platform {

/// Makes every printer device context the toolkit creates from now on one
/// that draws where it is told: text with a solid background at its place
/// (GTK's own draws it at the page's corner) and the page's origin at the
/// paper's corner in every orientation (GTK's is off by the difference of
/// two paper margins in landscape). Main thread, once at start-up; the
/// toolkit's print, preview and dialogs stay as they are.
void UsePlacedPrinterDc();

}  // namespace platform
