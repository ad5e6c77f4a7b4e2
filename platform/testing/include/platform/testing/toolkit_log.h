/// @file The criticals and warnings the toolkit's libraries report, kept for a test.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace platform::testing {

/// While it lives, every critical and warning that GTK, GDK, Pango,
/// GLib-GObject and GLib log (a GTK call on a widget of the wrong type, on a window not
/// yet realised, ...) is kept here instead of being printed. Install it
/// before the program starts to see what its start-up reports.
class ToolkitLogRecorder {
public:
    ToolkitLogRecorder();
    ~ToolkitLogRecorder();
    ToolkitLogRecorder(const ToolkitLogRecorder&) = delete;
    ToolkitLogRecorder& operator=(const ToolkitLogRecorder&) = delete;

    /// "domain: message" of each report so far, oldest first (any thread may log).
    std::vector<std::string> Reports() const;

    /// Adds one report to a recorder.
    static void Keep(ToolkitLogRecorder& recorder, const char* domain, int level, const char* message);

private:
    static void OnLog(const char* domain, int level, const char* message, void* self);

    mutable std::mutex m_mutex;
    std::vector<std::string> m_reports;
    std::vector<std::pair<std::string, unsigned>> m_handlers;  ///< domain, handler id
};

}  // namespace platform::testing
