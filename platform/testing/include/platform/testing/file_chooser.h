/// @file What a toolkit file or folder chooser shows, and where, for tests that use it with the mouse and keys.
#pragma once

#include <string>
#include <vector>
#include <wx/gdicmn.h>

class wxDialog;

namespace platform::testing {

/// A shown file or folder chooser (wxFileDialog, wxDirDialog) as read from
/// the toolkit: its folder and its list, each entry with the file's bytes and
/// where its row is on the screen.
struct FileChooserView {
    bool active = false;                 ///< mapped and the active window
    std::string folder;                  ///< the folder listed, as bytes
    std::string field;                   ///< the text of the focused text field ("" when none)
    std::vector<std::string> entries;    ///< the listed files' paths, as bytes, in the list's order
    std::vector<wxRect> rows;            ///< each entry's row, screen coordinates
    wxRect accept;                       ///< the accept (Open, Save, Select) button, screen coordinates
};
FileChooserView GetFileChooserView(wxDialog& dialog);

/// The row of `path` in the view (an empty rectangle when it is not listed).
wxRect RowOf(const FileChooserView& view, const std::string& path);

}  // namespace platform::testing
