/// @file The toolkit's criticals and warnings kept through GLib's log handlers.
#include "platform/testing/toolkit_log.h"

#include <glib.h>

namespace platform::testing {

namespace {
constexpr const char* kDomains[] = {"Gtk", "Gdk", "GLib-GObject", "GLib"};
}  // namespace

ToolkitLogRecorder::ToolkitLogRecorder()
{
    const auto levels = GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_FLAG_FATAL |
                                       G_LOG_FLAG_RECURSION);
    for (const char* domain : kDomains) {
        const unsigned id = g_log_set_handler(
            domain, levels,
            [](const gchar* logDomain, GLogLevelFlags level, const gchar* message, gpointer self) {
                OnLog(logDomain, int(level), message, self);
            },
            this);
        m_handlers.emplace_back(domain, id);
    }
}

ToolkitLogRecorder::~ToolkitLogRecorder()
{
    for (const auto& [domain, id] : m_handlers)
        g_log_remove_handler(domain.c_str(), id);
}

void ToolkitLogRecorder::OnLog(const char* domain, int level, const char* message, void* self)
{
    auto* recorder = static_cast<ToolkitLogRecorder*>(self);
    const char* kind = (level & G_LOG_LEVEL_CRITICAL) ? "critical" : "warning";
    std::lock_guard<std::mutex> lock(recorder->m_mutex);
    recorder->m_reports.push_back(std::string(domain ? domain : "") + " " + kind + ": " + (message ? message : ""));
}

std::vector<std::string> ToolkitLogRecorder::Reports() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reports;
}

}  // namespace platform::testing
