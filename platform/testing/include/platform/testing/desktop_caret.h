/// @file The desktop's caret blinking, set for the length of a test.
#pragma once

namespace platform::testing {

/// Sets the desktop's caret settings of this process (GTK's
/// gtk-cursor-blink, gtk-cursor-blink-time, gtk-cursor-blink-timeout) as a
/// settings daemon would, and puts the earlier ones back when it ends.
class DesktopCaretSettings {
public:
    DesktopCaretSettings();
    ~DesktopCaretSettings();
    DesktopCaretSettings(const DesktopCaretSettings&) = delete;
    DesktopCaretSettings& operator=(const DesktopCaretSettings&) = delete;

    /// `cycleMs`: shown and hidden once; `timeoutSeconds`: blinking after the last action.
    void Set(bool blinks, int cycleMs, int timeoutSeconds);

private:
    bool m_blinks = true;
    int m_cycleMs = 1200;
    int m_timeoutSeconds = 10;
};

}  // namespace platform::testing
