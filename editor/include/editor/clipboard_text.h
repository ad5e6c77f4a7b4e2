/// @file The editor's text on its way to the clipboard.
#pragma once

#include <string>

namespace editor {

class CMFCScintilla;

/// The editor's bytes as clipboard text: UTF-8 as it is, and every byte that
/// is not part of a well-formed UTF-8 character (raw bytes the reader passed
/// through) decoded with the Ansi charset, so no byte turns the text empty.
std::string ClipboardUtf8(const std::string& bytes);

/// Put text on the clipboard; true only when it was taken and is not empty.
bool SetClipboardText(const std::string& utf8);
/// The clipboard's text ("" when it holds none or cannot be opened).
std::string GetClipboardText();

/// Copy (cut = false) or cut the selection. The selection is deleted only
/// after the clipboard accepted a non-empty text for it; false when nothing
/// was copied. Scintilla copies well-formed text itself (it marks block
/// selections); other text goes through ClipboardUtf8.
bool CopySelectionToClipboard(CMFCScintilla& editor, bool cut);

}  // namespace editor
