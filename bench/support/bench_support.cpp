/// @file Temp folders, input files, peer processes and peak memory for the benchmark programs.
#include "bench_support.h"

#include <algorithm>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Supplies the benchmarks with scratch folders and input files, runs peer programs and forked
// work, and condenses the figures. A PeerCommand is turned into argument, environment and file
// tables for posix_spawnp, and its exit status, wall time and peak memory come back in a
// PeerResult. Work of this process itself is measured in a forked child that reports through a
// pipe. Folder and file errors are thrown, while a run that cannot start is told by flags in its
// result. Memory figures pass through one KiB to MiB conversion.
extern char** environ;

namespace bench {

namespace {

// The error number is passed in rather than read here, so a caller can save it before a cleanup
// call changes errno.
std::string Failure(const std::string& what, const std::string& path, int error)
{
    return what + " " + path + ": " + std::strerror(error);
}

// Cuts at the first '=', so "A=b=c" gives "A"; text without one is its own name.
std::string NameOf(const std::string& assignment)
{
    return assignment.substr(0, assignment.find('='));
}

}  // namespace

// Each assignment first removes every entry of its name and is then appended, so the last of
// several wins: "A=1" inherited, then "A=2" and "A=3", leaves only "A=3".
std::vector<std::string> EnvironmentOf(const PeerCommand& command)
{
    std::vector<std::string> env;
    if (!command.clearEnvironment)
        for (char** e = environ; e && *e; ++e)
            env.emplace_back(*e);
    for (const std::string& extra : command.environment) {
        const std::string name = NameOf(extra);
        std::erase_if(env, [&](const std::string& e) { return NameOf(e) == name; });
        env.push_back(extra);
    }
    return env;
}

namespace {

// Linux gives ru_maxrss in KiB.
double ToMiB(long kib) { return static_cast<double>(kib) / 1024.0; }

}  // namespace

TempFolder::TempFolder(const std::string& prefix)
{
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp writes the final name over the six X's, so the
    // pattern has to be a string of our own that can be changed.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error(Failure("cannot make the temporary folder", pattern, errno));
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    if (m_keep)
        return;
    // The error code form keeps remove_all from throwing out of the destructor; what cannot be
    // removed stays behind.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string WriteFile(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error(Failure("cannot write", path, errno));
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than offered, so it goes on from `done`: of 10 bytes, 4 may
        // go first and 6 next.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so EIO stands in for it. The value is saved first
            // because close may change errno.
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            throw std::runtime_error(Failure("cannot write", path, error));
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(fd) != 0)
        throw std::runtime_error(Failure("cannot write", path, errno));
    return path;
}

// Case follows the index: folder0, Folder1, folder2 and File0, file1, file2, File3. The number
// keeps names distinct even where case is ignored. With `innerEvery` 3, folders 0, 3, 6 and so on
// get an inner file.
void MakeMixedCaseFolder(const std::string& path, int folders, int files, int innerEvery)
{
    std::filesystem::create_directories(path);
    for (int i = 0; i < folders; ++i) {
        const std::string sub = path + (i % 2 ? "/Folder" : "/folder") + std::to_string(i);
        std::filesystem::create_directory(sub);
        if (innerEvery > 0 && i % innerEvery == 0)
            WriteFile(sub + "/inner.txt", "x");
    }
    for (int i = 0; i < files; ++i)
        WriteFile(path + (i % 3 ? "/file" : "/File") + std::to_string(i) + ".txt", "x");
}

// Spawns, drains the captured output if asked, then reaps. The default result, not started and
// with exit code -1, is returned for an empty argv, a failed pipe or a failed spawn.
PeerResult RunPeer(const PeerCommand& command)
{
    PeerResult result;
    if (command.argv.empty())
        return result;
    std::vector<char*> argv;
    for (const std::string& a : command.argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStore = EnvironmentOf(command);
    std::vector<char*> envp;
    for (std::string& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    // With O_CLOEXEC the child loses both pipe ends at exec and keeps only the copy made as its
    // descriptor 1.
    if (command.captureStdout && ::pipe2(pipeFds, O_CLOEXEC) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!command.stdinPath.empty())
        posix_spawn_file_actions_addopen(&actions, 0, command.stdinPath.c_str(), O_RDONLY, 0);
    // Capturing takes precedence over an output file when both are set.
    if (command.captureStdout)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    else if (!command.stdoutPath.empty())
        posix_spawn_file_actions_addopen(&actions, 1, command.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!command.stderrPath.empty())
        posix_spawn_file_actions_addopen(&actions, 2, command.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (command.captureStdout) {
        ::close(pipeFds[1]);
        char buffer[65536];
        // The parent's write end is closed before this loop, or the read would never see the end.
        // Draining comes before the wait because a child that fills the pipe would block and never
        // exit.
        for (ssize_t n; rc == 0 && (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            result.output.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(pipeFds[0]);
    }
    if (rc != 0)
        return result;
    result.started = true;
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child, where getrusage would mix in all children reaped so
    // far.
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // The time is taken after the reap, so reading the captured output is part of it.
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.peakRssMiB = ToMiB(usage.ru_maxrss);
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.exitCode = 128 + WTERMSIG(status);
    return result;
}

PeerCommand QuietCommand(std::vector<std::string> argv, const std::string& out)
{
    return PeerCommand(std::move(argv)).Stdin("/dev/null").Stdout(out).Stderr("/dev/null");
}

// Whole blocks only, so "abc" for 7 bytes gives 9. The overshoot is less than one block, which the
// reserve allows for; an empty block would never reach the size and returns early.
std::string RepeatToSize(const std::string& block, std::size_t bytes)
{
    std::string text;
    if (block.empty())
        return text;
    text.reserve(bytes + block.size());
    while (text.size() < bytes)
        text += block;
    return text;
}

// This is a high-water mark that does not fall when memory is freed, so earlier work in the
// process shows in it.
double PeakRssMiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return ToMiB(usage.ru_maxrss);
}

// The child sends three longs, success and its peak before and after, and leaves by _exit, so the
// parent's exit handlers and destructors do not run twice.
ChildPeak MeasureInChild(const std::function<bool()>& work)
{
    ChildPeak peak;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return peak;
    std::fflush(nullptr);  // nothing buffered twice
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return peak;
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        const bool ok = work();
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        const long values[3] = {ok ? 1L : 0L, before.ru_maxrss, after.ru_maxrss};
        (void)!::write(pipeFds[1], values, sizeof values);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    long values[3] = {0, 0, 0};
    // If the child dies during the work, its end of the pipe closes and the read comes up short;
    // the result then stays at not ok with zeros.
    const bool complete = ::read(pipeFds[0], values, sizeof values) == static_cast<ssize_t>(sizeof values);
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!complete)
        return peak;
    peak.ok = values[0] == 1;
    peak.startMiB = ToMiB(values[1]);
    peak.peakMiB = ToMiB(values[2]);
    return peak;
}

// Takes a copy, so sorting leaves the caller's order alone. 3, 1, 2 gives 2, and 4, 1, 3, 2 gives
// 2.5.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Seconds are scaled to milliseconds and rounded: 0.012, 0.010 and 0.020 give "10 / 12 / 20".
std::string MinMedianMaxMs(const std::vector<double>& seconds)
{
    if (seconds.empty())
        return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%.0f / %.0f / %.0f", *std::min_element(seconds.begin(), seconds.end()) * 1e3,
                  Median(seconds) * 1e3, *std::max_element(seconds.begin(), seconds.end()) * 1e3);
    return text;
}

}  // namespace bench
