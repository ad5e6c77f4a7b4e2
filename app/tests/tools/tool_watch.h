/// @file What the tool tests watch of the running program: its memory, its threads, its children, its main loop.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <wx/app.h>
#include <wx/evtloop.h>

namespace app_testing {

/// A value of /proc/self/status in MiB ("VmRSS", "VmHWM").
inline double ProcessStatusMiB(const std::string& key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::stod(line.substr(key.size() + 1)) / 1024;
    return 0;
}

/// The first line of a /proc file.
inline std::string FirstProcLine(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

/// How many threads of this process carry `name`.
inline int ThreadsNamed(const std::string& name)
{
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        count += FirstProcLine(task.path() / "comm") == name;
    return count;
}

/// Our children (not zombies) running the program named `name`.
inline int ChildProcessesNamed(const std::string& name)
{
    int count = 0;
    const std::string parent = std::to_string(::getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string stat = FirstProcLine(entry.path() / "stat");
        const std::size_t open = stat.find('(');
        const std::size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || stat.substr(open + 1, close - open - 1) != name)
            continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && std::to_string(ppid) == parent &&
            state != 'Z')
            ++count;
    }
    return count;
}

/// Nothing left for the main thread: no event, redraw or layout waiting in
/// the loop, no posted work.
inline bool MainThreadHasNothingToDo()
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    return !(loop && loop->Pending()) && !wxTheApp->HasPendingEvents();
}

}  // namespace app_testing
