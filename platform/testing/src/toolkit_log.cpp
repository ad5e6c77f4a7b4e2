/// @file The toolkit's criticals and warnings kept through GLib's log handlers.
#include "platform/testing/toolkit_log.h"

#include <algorithm>
#include <glib.h>
#include <iterator>

namespace platform::testing {

namespace {
constexpr const char* kDomains[] = {"Gtk", "Gdk", "Pango", "GLib-GObject", "GLib"};

// GTK sends some of its criticals (g_critical in a library built for
// structured logging) straight to the log writer, past the handlers set per
// domain. GLib takes one writer per process: it is set once and hands those
// reports to the recorder alive at the time, the rest to GLib's own writer.
std::mutex g_writerMutex;
ToolkitLogRecorder* g_writerRecorder = nullptr;  // guarded by g_writerMutex

GLogWriterOutput WriteLog(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data)
{
    if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) {
        const char* domain = nullptr;
        const char* message = nullptr;
        for (gsize i = 0; i < count; ++i) {
            const std::string key = fields[i].key;
            if (key == "GLIB_DOMAIN" && fields[i].length < 0)
                domain = static_cast<const char*>(fields[i].value);
            else if (key == "MESSAGE" && fields[i].length < 0)
                message = static_cast<const char*>(fields[i].value);
        }
        const bool ours =
            domain && std::any_of(std::begin(kDomains), std::end(kDomains),
                                  [domain](const char* d) { return std::string(d) == domain; });
        std::lock_guard<std::mutex> lock(g_writerMutex);
        if (ours && g_writerRecorder) {
            ToolkitLogRecorder::Keep(*g_writerRecorder, domain, int(level), message);
            return G_LOG_WRITER_HANDLED;
        }
    }
    return g_log_writer_default(level, fields, count, data);
}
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
    static std::once_flag writerSet;
    std::call_once(writerSet, [] { g_log_set_writer_func(WriteLog, nullptr, nullptr); });
    std::lock_guard<std::mutex> lock(g_writerMutex);
    g_writerRecorder = this;
}

ToolkitLogRecorder::~ToolkitLogRecorder()
{
    {
        std::lock_guard<std::mutex> lock(g_writerMutex);
        if (g_writerRecorder == this)
            g_writerRecorder = nullptr;
    }
    for (const auto& [domain, id] : m_handlers)
        g_log_remove_handler(domain.c_str(), id);
}

void ToolkitLogRecorder::OnLog(const char* domain, int level, const char* message, void* self)
{
    Keep(*static_cast<ToolkitLogRecorder*>(self), domain, level, message);
}

void ToolkitLogRecorder::Keep(ToolkitLogRecorder& recorder, const char* domain, int level, const char* message)
{
    const char* kind = (level & G_LOG_LEVEL_CRITICAL) ? "critical" : "warning";
    std::lock_guard<std::mutex> lock(recorder.m_mutex);
    recorder.m_reports.push_back(std::string(domain ? domain : "") + " " + kind + ": " + (message ? message : ""));
}

std::vector<std::string> ToolkitLogRecorder::Reports() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reports;
}

}  // namespace platform::testing
