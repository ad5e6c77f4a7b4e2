/// @file The name a save dialog proposes and the path it returns, for names that are no UTF-8.
#pragma once

#include <string>

class wxFileDialog;

namespace platform {

/// Puts `name` (a file name's bytes, which need not be UTF-8) in the name
/// field of a save dialog not yet shown. The toolkit's field holds display
/// text: the name shows as the program's titles show it (PathToWx), and the
/// path the dialog returns gives the same bytes back through PathFromWx.
void ProposeSaveName(wxFileDialog& dialog, const std::string& name);

/// The path a save dialog was closed with, as bytes: a name the user
/// confirmed in the form ProposeSaveName showed it gives back the bytes it
/// stood for.
std::string ChosenSavePath(const wxFileDialog& dialog);

}  // namespace platform
