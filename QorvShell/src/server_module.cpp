/// @file The server's module: lock count, strings, own path, message road.
#include "server_module.h"

#include "detached_start.h"
#include "qorvshell/shell_interfaces.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace qorvshell {

// Supplies the module lock, the fixed texts, the library's own location and the route by which
// messages reach the user. ShowServerMessage prefers a sink installed by the host; without one it
// needs the helper, which LaunchHelperPath finds relative to ServerPath. The sink and its context
// are shared state under one mutex.
platform::com::ModuleLock& Module()
{
    static platform::com::ModuleLock module;
    return module;
}

std::string ServerString(int id)
{
    switch (id) {
    case kStringServerName: return "QorvShell";
    case kStringMenuText: return "Plumora Pro";
    default: return "";
    }
}

std::string ServerIconName(int bitmapId)
{
    // The program's icon in the hicolor theme (installed with the desktop entry).
    return bitmapId == kBitmapMenu ? "plumora-pro" : "";
}

// Arguments are copied without being scanned, so a %s inside a file name stays as it is. A
// placeholder without an argument becomes nothing, and surplus arguments are dropped.
std::string FillText(const char* format, std::initializer_list<std::string> args)
{
    std::string out;
    auto next = args.begin();
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            if (next != args.end())
                out += *next++;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

namespace {
std::mutex g_sinkMutex;
MessageSink g_sink = nullptr;
void* g_sinkContext = nullptr;

void AppendToLog(const std::string& path, const std::string& text)
{
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const std::string line = "0\t" + text + "\n";
    ssize_t n = write(fd, line.data(), line.size());
    (void)n;
    close(fd);
}
}  // namespace

void ShowServerMessage(const std::string& caption, const std::string& text, long style)
{
    MessageSink sink;
    void* context;
    {
        // The pair is copied under the lock and called after its release, so a sink may itself
        // call QorvShellSetMessageSink without a deadlock.
        std::lock_guard guard(g_sinkMutex);
        sink = g_sink;
        context = g_sinkContext;
    }
    if (sink) {
        sink(caption.c_str(), text.c_str(), style, context);
        return;
    }
    // A file manager has no window of ours: the helper shows the box in its
    // own process, and the file manager goes on at once.
    const std::string helper = LaunchHelperPath();
    if (!helper.empty() && StartDetached({helper, "--message", caption, text, std::to_string(style)}) == 0)
        return;
    if (const char* log = std::getenv("PLUMORA_MESSAGE_LOG"); log && *log) {
        AppendToLog(log, text);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

std::string ServerPath()
{
    Dl_info info{};
    // Asking for an address inside this library yields the library's file, not the host program's.
    if (dladdr(reinterpret_cast<void*>(&ServerPath), &info) && info.dli_fname)
        return std::filesystem::absolute(info.dli_fname).lexically_normal().string();
    return "";
}

std::string LaunchHelperPath()
{
    const std::filesystem::path folder = std::filesystem::path(ServerPath()).parent_path();
    // For a library in /usr/lib/qorvshell the second candidate comes out as
    // /usr/bin/qorvshell-launch.
    for (const auto& candidate : {folder / "qorvshell-launch", folder / ".." / ".." / "bin" / "qorvshell-launch"}) {
        // With an error code, a missing candidate counts as no match instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0)
            return candidate.lexically_normal().string();
    }
    return "";
}

}  // namespace qorvshell

extern "C" __attribute__((visibility("default"))) void QorvShellSetMessageSink(qorvshell::MessageSink sink,
                                                                               void* context)
{
    // Both values change under one lock, so no message pairs a new sink with an old context. A
    // null sink brings back the other routes.
    std::lock_guard guard(qorvshell::g_sinkMutex);
    qorvshell::g_sink = sink;
    qorvshell::g_sinkContext = context;
}
