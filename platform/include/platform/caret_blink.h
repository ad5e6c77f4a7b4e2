/// @file How the desktop wants a text caret to blink.
#pragma once

namespace platform {

/// The desktop's caret blinking, as its text fields follow it.
struct CaretBlink {
    /// How long the caret is shown, then hidden, in milliseconds; 0 when
    /// the user turned blinking off (the caret stays shown).
    int periodMs = 500;
    /// How long the caret blinks after the user's last action before it
    /// stays shown, in milliseconds; 0 for ever.
    int timeoutMs = 0;
};

/// The desktop's settings as they are now (they may change while the
/// program runs). Main thread.
CaretBlink DesktopCaretBlink();

}  // namespace platform
