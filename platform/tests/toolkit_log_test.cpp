/// @file The recorder of the toolkit's criticals and warnings used by the GUI tests.
#include "platform/testing/toolkit_log.h"

#include <functional>
#include <glib.h>
#include <gmock/gmock.h>
#include <string>

namespace {

// GTK sends some criticals through GLib's structured log (g_critical in a
// library built for it), which passes by the handlers set per domain: the
// recorder missed GTK's "assertion 'size >= 0' failed in GtkScrollbar" and
// the tests that count the toolkit's reports saw nothing. Both roads are
// kept, for the toolkit's domains only.
TEST(ToolkitLogRecorderTest, KeepsTheToolkitsReportsFromBothLogRoads)
{
    struct Case {
        const char* name;
        std::function<void()> report;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"classic critical", [] { g_log("Gtk", G_LOG_LEVEL_CRITICAL, "a %s", "fault"); }, {"Gtk critical: a fault"}},
        {"structured critical",
         [] { g_log_structured("Gtk", G_LOG_LEVEL_CRITICAL, "MESSAGE", "size %d", -3); },
         {"Gtk critical: size -3"}},
        {"structured warning",
         [] { g_log_structured("GLib-GObject", G_LOG_LEVEL_WARNING, "MESSAGE", "invalid cast"); },
         {"GLib-GObject warning: invalid cast"}},
        {"structured message", [] { g_log_structured("Gdk", G_LOG_LEVEL_MESSAGE, "MESSAGE", "note"); }, {}},
        {"another library", [] { g_log_structured("Other", G_LOG_LEVEL_WARNING, "MESSAGE", "theirs"); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::testing::ToolkitLogRecorder log;
        c.report();
        EXPECT_EQ(log.Reports(), c.kept);
    }
    // With no recorder alive the report goes to GLib's own writer again.
    g_log_structured("Gtk", G_LOG_LEVEL_MESSAGE, "MESSAGE", "after the recorders");
}

}  // namespace
