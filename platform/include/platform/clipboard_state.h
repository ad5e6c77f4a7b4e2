/// @file Whether the clipboard offers text, answered at once from what its owner last said.
#pragma once

namespace platform {

/// True when the clipboard offered text at the last look. Asking starts a
/// new look (at most four a second) whose answer comes back through the
/// event loop, so an update handler that asks at every idle time neither
/// waits for the clipboard's owner nor runs a nested event loop. The first
/// answer of a run is false until the clipboard's owner has replied.
bool ClipboardOffersText();

/// This program has just put text on the clipboard (or emptied it): the
/// next answer says so without waiting for a look.
void NoteClipboardText(bool offered);

}  // namespace platform
