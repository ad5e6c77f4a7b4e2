/// @file Whether the clipboard offers text, answered at once from what its owner last said.
#pragma once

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

}  // namespace platform
