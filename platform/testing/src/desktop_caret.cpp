/// @file The desktop's caret settings of a test run, through GTK's settings object.
#include "platform/testing/desktop_caret.h"

#include <gtk/gtk.h>

namespace platform::testing {

// Saves GTK's three caret settings on construction and writes them back on destruction, so that
// what Set changes in between lasts no longer than the object.
DesktopCaretSettings::DesktopCaretSettings()
{
    // These defaults are kept when there is no default GtkSettings, as without a display; Set then
    // changes nothing either.
    gboolean blinks = TRUE;
    gint cycle = 1200, timeout = 10;
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_get(settings, "gtk-cursor-blink", &blinks, "gtk-cursor-blink-time", &cycle,
                     "gtk-cursor-blink-timeout", &timeout, nullptr);
    m_blinks = blinks != FALSE;
    m_cycleMs = cycle;
    m_timeoutSeconds = timeout;
}

DesktopCaretSettings::~DesktopCaretSettings() { Set(m_blinks, m_cycleMs, m_timeoutSeconds); }

void DesktopCaretSettings::Set(bool blinks, int cycleMs, int timeoutSeconds)
{
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_set(settings, "gtk-cursor-blink", gboolean(blinks), "gtk-cursor-blink-time", gint(cycleMs),
                     "gtk-cursor-blink-timeout", gint(timeoutSeconds), nullptr);
}

}  // namespace platform::testing
