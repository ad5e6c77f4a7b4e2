/// @file The caret blinking of GTK's settings: gtk-cursor-blink,
/// gtk-cursor-blink-time (a whole cycle, shown and hidden) and
/// gtk-cursor-blink-timeout (seconds after the last action).
#include "platform/caret_blink.h"

#include <climits>
#include <gtk/gtk.h>

namespace platform {

CaretBlink DesktopCaretBlink()
{
    CaretBlink blink;
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings)
        return blink;
    gboolean blinks = TRUE;
    gint cycleMs = 1200;
    gint timeoutSeconds = 10;
    g_object_get(settings, "gtk-cursor-blink", &blinks, "gtk-cursor-blink-time", &cycleMs,
                 "gtk-cursor-blink-timeout", &timeoutSeconds, nullptr);
    // GTK counts a timeout of INT_MAX seconds as no timeout at all.
    constexpr int kForeverSeconds = INT_MAX / 1000;
    blink.periodMs = blinks && cycleMs > 0 ? (cycleMs < 100 ? 50 : cycleMs / 2) : 0;
    blink.timeoutMs = timeoutSeconds <= 0 || timeoutSeconds >= kForeverSeconds ? 0 : timeoutSeconds * 1000;
    return blink;
}

}  // namespace platform
