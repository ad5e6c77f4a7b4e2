/// @file The clipboard: whether it offers text (answered at once from what its owner last said), and a file path put on it.
#pragma once

#include <string>

namespace platform {

/// True when the clipboard offered text at the last look. The first call
/// starts following the clipboard: a look is made then, whenever the
/// clipboard changes hands (its owner-change notice) and whenever the program
/// is activated, never on a timer, so an update handler may ask at every idle
/// time without a word to the X server. Answers come back through the event
/// loop (no wait for the owner, no nested loop); until the first one is in
/// the answer is false.
bool ClipboardOffersText();

/// This program has just put text on the clipboard (or emptied it): the
/// next answer says so without waiting for a look.
void NoteClipboardText(bool offered);

/// Puts a file's path on the clipboard as titles and tabs show it (a name
/// that is no UTF-8 in the lossless form of native_path.h), never as an
/// empty text. False, with the clipboard left as it was, for an empty path
/// or a clipboard that cannot be opened.
bool CopyPathToClipboard(const std::string& path);

}  // namespace platform
