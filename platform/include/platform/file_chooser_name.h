/// @file The names the program's file and folder choosers give back, as the file system's bytes.
#pragma once

#include <string>
#include <vector>

class wxDirDialog;
class wxFileDialog;
class wxWindow;

namespace platform {

// The toolkit's chooser lists a name that is no UTF-8 by a display text of
// its own ("caf\uFFFD.txt (invalid encoding)"), and wx's GetPath, GetPaths
// and wxDirDialog::GetPath give that text back, which names no file on disk.
// Every chooser of the program is read through these functions instead.

/// Puts `name` (a file name's bytes, which need not be UTF-8) in the name
/// field of a save dialog not yet shown. The toolkit's field holds display
/// text: the name shows as the program's titles show it (PathToWx), and the
/// path the dialog returns gives the same bytes back through PathFromWx.
void ProposeSaveName(wxFileDialog& dialog, const std::string& name);

/// The path a save dialog was closed with, as bytes: a name the user
/// confirmed in the form ProposeSaveName showed it gives back the bytes it
/// stood for.
std::string ChosenSavePath(const wxFileDialog& dialog);

/// Runs a save dialog until the user gives a path (true, `path` its bytes)
/// or cancels (false). The toolkit asks before it replaces a file it can
/// name; for a name that is no UTF-8 it cannot, and this asks instead (No
/// shows the chooser again).
bool RunSaveChooser(wxFileDialog& dialog, std::string& path, wxWindow* parent);

/// The files an open dialog was closed with, as bytes, in the chooser's
/// order (a save dialog: its one path, as ChosenSavePath).
std::vector<std::string> ChosenPaths(const wxFileDialog& dialog);

/// The first of ChosenPaths ("" when none).
std::string ChosenPath(const wxFileDialog& dialog);

/// The folder a folder dialog was closed with, as bytes.
std::string ChosenFolder(const wxDirDialog& dialog);

}  // namespace platform
