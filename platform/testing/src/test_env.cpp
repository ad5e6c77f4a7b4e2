/// @file Test support shared by the console and the GUI test mains.
#include "platform/testing/test_env.h"

#include "platform/folders.h"
#include "platform/testing/server_watch.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::testing {

namespace {
// Named with the test program's id: a later program removes it when this
// one is gone without removing it.
std::string MakeTemp(const char* kind)
{
    std::string folder = MakeOwnTempFolder(kind);
    if (folder.empty())
        std::abort();
    return folder;
}
}  // namespace

// Without the program's id, unlike the servers' folders and the program's
// own: the paths tests put into dialogs (the Find in Files folder history)
// keep their length.
TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "plumora-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const
{
    const std::string path = File(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

const std::string& TestRootFolder()
{
    // Never destroyed: the exit handler below still reads it.
    static const std::string& root = *new std::string([] {
        // The watch first, while the program has one thread: it ends the
        // servers the tests start when the program ends, however it ends.
        StartServerWatch();
        std::string r = MakeTemp("tests");
        for (const char* sub : {"/settings", "/registry", "/runtime", "/home", "/home/.config"})
            std::filesystem::create_directories(r + sub);
        // The runtime folder holds the single-instance lock and socket: the
        // user's own, closed to everyone else.
        std::filesystem::permissions(r + "/runtime", std::filesystem::perms::owner_all);
        setenv(kEnvSettingsDir, (r + "/settings").c_str(), 1);
        setenv(kEnvRegistryDir, (r + "/registry").c_str(), 1);
        setenv(kEnvRuntimeDir, (r + "/runtime").c_str(), 1);
        // Anything that still asks for the home folder gets a private one.
        setenv("HOME", (r + "/home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (r + "/home/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (r + "/home/.local/share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (r + "/home/.cache").c_str(), 1);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(TestRootFolder(), ec);
        });
        return r;
    }());
    return root;
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                         int timeoutMs)
{
    ProcessResult result;
    int pipeFd[2];
    if (pipe(pipeFd) != 0)
        return result;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFd[1], 1);
        dup2(pipeFd[1], 2);
        close(pipeFd[0]);
        close(pipeFd[1]);
        for (const auto& [k, v] : env)
            setenv(k.c_str(), v.c_str(), 1);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(pipeFd[1]);
    // It ends with the test program too (a server's set-up, say initdb, would
    // write on into a folder removed behind it).
    WatchServer(pid);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buf[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        pollfd p{pipeFd[0], POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            continue;
        ssize_t n = read(pipeFd[0], buf, sizeof buf);
        if (n <= 0)
            break;
        result.output.append(buf, static_cast<std::size_t>(n));
    }
    close(pipeFd[0]);
    siginfo_t ended{};
    while (waitid(P_PID, pid, &ended, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    ForgetServer(pid);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return result;
}

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv,
                                     const std::map<std::string, std::string>& env, const std::string& workDir)
{
    static int counter = 0;
    m_outputFile = TestRootFolder() + "/background-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".log";
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = ::open(m_outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        for (const auto& [k, v] : env)
            setenv(k.c_str(), v.c_str(), 1);
        if (!workDir.empty() && chdir(workDir.c_str()) != 0)
            _exit(126);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    m_pid = pid;
}

BackgroundProcess::~BackgroundProcess()
{
    if (IsRunning()) {
        Kill(SIGKILL);
        Wait(5000);
    }
    std::error_code ec;
    std::filesystem::remove(m_outputFile, ec);
}

bool BackgroundProcess::IsRunning()
{
    if (m_pid <= 0 || m_status)
        return false;
    int status = 0;
    const pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid) {
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        return false;
    }
    return r == 0;
}

std::optional<int> BackgroundProcess::Wait(int timeoutMs, const std::function<void()>& whileWaiting)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (IsRunning() && std::chrono::steady_clock::now() < end) {
        if (whileWaiting)
            whileWaiting();
        else
            usleep(5000);
    }
    return m_status;
}

void BackgroundProcess::Kill(int signal)
{
    if (m_pid > 0 && !m_status)
        ::kill(m_pid, signal);
}

std::string BackgroundProcess::Output() const
{
    std::ifstream in(m_outputFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::uint64_t BytesReadByThisProcess()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

std::string BlockedCall(const std::string& procFolder)
{
    std::ifstream in(procFolder + "/syscall");
    std::string line;
    std::getline(in, line);
    return line;
}

LetGoAfter::LetGoAfter(std::function<void()> letGo, int limitMs)
    : m_thread([letGo = std::move(letGo), limitMs](std::stop_token stop) {
          std::mutex mutex;
          std::condition_variable_any stopped;
          std::unique_lock<std::mutex> lock(mutex);
          stopped.wait_for(lock, stop, std::chrono::milliseconds(limitMs), [] { return false; });
          letGo();
      })
{
}

}  // namespace platform::testing
