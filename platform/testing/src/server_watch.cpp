/// @file The watch process that ends a test program's servers after it.
#include "platform/testing/server_watch.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace platform::testing {

namespace {

std::mutex g_lock;  // guards g_socket
int g_socket = -1;
pid_t g_owner = 0;

struct ProcessInfo {
    pid_t parent = 0;
    char state = '?';
    unsigned long long started = 0;
};

/// Parent, state and start time (clock ticks since boot) of a process.
bool ReadProcess(pid_t pid, ProcessInfo* info)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    // One line; read through the stream (not its buffer), so a process that
    // ends while it is read gives an empty text instead of an exception.
    std::string stat;
    std::getline(in, stat);
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size())
        return false;
    std::istringstream rest(stat.substr(close + 2));
    std::vector<std::string> fields;
    for (std::string field; rest >> field && fields.size() < 20;)
        fields.push_back(field);
    if (fields.size() < 20)
        return false;
    info->state = fields[0][0];
    info->parent = static_cast<pid_t>(std::stol(fields[1]));
    info->started = std::stoull(fields[19]);
    return true;
}

/// Whether the process has gone (a zombie has).
bool Gone(pid_t pid)
{
    ProcessInfo info;
    return !ReadProcess(pid, &info) || info.state == 'Z' || info.state == 'X';
}

std::map<pid_t, ProcessInfo> AllProcesses()
{
    std::map<pid_t, ProcessInfo> all;
    std::error_code ec;
    // Processes come and go while it reads: an error ends the look, never the watch.
    for (fs::directory_iterator entry("/proc", ec), end; !ec && entry != end; entry.increment(ec)) {
        const std::string name = entry->path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        ProcessInfo info;
        if (ReadProcess(static_cast<pid_t>(std::stol(name)), &info))
            all[static_cast<pid_t>(std::stol(name))] = info;
    }
    return all;
}

/// Ends `root` and everything below it: each is stopped first, so that none
/// starts another behind the look, then all are killed (SIGKILL ends a
/// stopped process as well; SIGCONT lets it go to its end at once). Gives
/// the processes it ended.
std::vector<pid_t> EndTree(pid_t root)
{
    std::set<pid_t> seen{root};
    std::vector<pid_t> ended{root};
    ::kill(root, SIGSTOP);
    for (bool more = true; more;) {
        more = false;
        for (const auto& [pid, info] : AllProcesses())
            if (seen.count(info.parent) && !seen.count(pid)) {
                ::kill(pid, SIGSTOP);
                seen.insert(pid);
                ended.push_back(pid);
                more = true;
            }
    }
    for (pid_t pid : ended) {
        ::kill(pid, SIGKILL);
        ::kill(pid, SIGCONT);
    }
    ::kill(-root, SIGKILL);
    ::kill(-root, SIGCONT);
    return ended;
}

const std::regex& OwnFolderName()
{
    static const std::regex name("plumora-[a-z]+-([0-9]+)-[A-Za-z0-9]{6}");
    return name;
}

bool Alive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

/// Removes the temporary folders of test programs for which `gone` holds.
template <class Pred>
void RemoveFoldersOf(Pred gone)
{
    std::set<fs::path> bases{fs::path("/tmp")};
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (!ec)
        bases.insert(temp);
    for (const fs::path& base : bases) {
        std::vector<fs::path> found;
        for (fs::directory_iterator entry(base, ec), end; !ec && entry != end; entry.increment(ec)) {
            const std::string name = entry->path().filename().string();
            std::smatch match;
            if (std::regex_match(name, match, OwnFolderName()) && gone(static_cast<pid_t>(std::stol(match[1]))))
                found.push_back(entry->path());
        }
        ec.clear();
        for (const fs::path& folder : found) {
            // A test may have left a folder it took every right from.
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
            fs::remove_all(folder, ec);
        }
    }
}

/// The watch process: reads what the program registers until the program
/// is gone, then ends the servers still registered and removes its folders.
[[noreturn]] void Watch(int fd, pid_t owner)
{
    // Folders of earlier test programs that are gone.
    RemoveFoldersOf([owner](pid_t pid) { return pid != owner && !Alive(pid); });

    std::map<pid_t, unsigned long long> servers;  // pid -> start time
    std::string pending;
    char buffer[512];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            std::istringstream line(pending.substr(0, end));
            char op = 0;
            long pid = 0;
            unsigned long long started = 0;
            line >> op >> pid >> started;
            if (op == '+' && pid > 0)
                servers[static_cast<pid_t>(pid)] = started;
            else if (op == '-')
                servers.erase(static_cast<pid_t>(pid));
        }
    }

    std::vector<pid_t> ended;
    for (const auto& [pid, started] : servers) {
        ProcessInfo info;
        // Only the very process registered, never one that got its id since.
        if (ReadProcess(pid, &info) && info.started == started) {
            const auto tree = EndTree(pid);
            ended.insert(ended.end(), tree.begin(), tree.end());
        }
    }
    // The folders once nothing writes into them any more.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::all_of(ended.begin(), ended.end(), Gone) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    RemoveFoldersOf([owner](pid_t pid) { return pid == owner; });
    ::_exit(0);
}

void Send(const std::string& message)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_socket >= 0)
        ::send(g_socket, message.data(), message.size(), MSG_NOSIGNAL);
}

}  // namespace

void StartServerWatch()
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_owner)
        return;
    g_owner = ::getpid();
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    const pid_t watch = ::fork();
    if (watch == 0) {
        // Out of the program's process group and away from its terminal and
        // its output (ctest reads that until every holder has closed it).
        ::setpgid(0, 0);
        for (int signal : {SIGINT, SIGHUP, SIGQUIT, SIGPIPE})
            ::signal(signal, SIG_IGN);
        ::prctl(PR_SET_NAME, "plumora-watch");
        if (const int null = ::open("/dev/null", O_RDWR); null >= 0) {
            for (int std : {0, 1, 2})
                ::dup2(null, std);
            if (null > 2)
                ::close(null);
        }
        ::dup2(ends[0], 3);
        ::close_range(4, ~0U, 0);
        try {
            Watch(3, g_owner);
        } catch (...) {
        }
        ::_exit(1);
    }
    ::close(ends[0]);
    if (watch < 0) {
        ::close(ends[1]);
        return;
    }
    g_socket = ends[1];
}

void WatchServer(int pid)
{
    StartServerWatch();
    ProcessInfo info;
    if (pid > 0 && ReadProcess(pid, &info))
        Send("+" + std::to_string(pid) + " " + std::to_string(info.started) + "\n");
}

void ForgetServer(int pid)
{
    if (pid > 0)
        Send("-" + std::to_string(pid) + "\n");
}

void EndServer(int pid, int signal, int graceMs)
{
    if (pid <= 0)
        return;
    ::kill(pid, signal);
    // Waited for without reaping it: its id stays its own until the watch
    // has forgotten it.
    const auto ended = [pid] {
        siginfo_t info{};
        return ::waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
    while (!ended() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!ended()) {
        EndTree(pid);
        siginfo_t info{};
        while (::waitid(P_PID, pid, &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
        }
    }
    ::kill(-pid, SIGKILL);
    ForgetServer(pid);
    ::waitpid(pid, nullptr, 0);
}

int TestProgramPid()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_owner ? g_owner : ::getpid();
}

std::string MakeOwnTempFolder(const std::string& kind, const std::string& base)
{
    std::error_code ec;
    const fs::path folder = base.empty() ? fs::temp_directory_path(ec) : fs::path(base);
    std::string pattern = (folder / ("plumora-" + kind + "-" + std::to_string(TestProgramPid()) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern;
}

}  // namespace platform::testing
