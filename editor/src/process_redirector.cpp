/// @file CProcessRedirector: spawn with one output pipe, a reader thread, batched hand-over.
#include "editor/process_redirector.h"

#include "platform/child_environment.h"
#include "platform/main_thread.h"
#include "platform/text.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>


namespace editor {

namespace {

constexpr int kTerminateGraceMs = 2000;
constexpr std::size_t kReadBlock = 64 * 1024;

void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

std::string ConsoleErrorText(int error)
{
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, "Redirect console error: %x\r\n", unsigned(error));
    return buffer;
}

/// Length of the UTF-8 sequence a lead byte starts (0 for a byte that cannot lead).
std::size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

}  // namespace

// --- Decoding ---------------------------------------------------------------

std::string ToolOutputDecoder::Feed(std::string_view bytes)
{
    std::string input;
    if (!m_carry.empty()) {
        input = std::move(m_carry);
        m_carry.clear();
        input.append(bytes);
        bytes = input;
    }
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    std::size_t runStart = 0;  // start of plain (valid) text not yet copied
    auto flushRun = [&](std::size_t end) {
        out.append(bytes.substr(runStart, end - runStart));
    };
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = SequenceLength(lead);
        if (length > 0 && i + length > bytes.size()) {
            // An unfinished character at the end is kept for the next piece
            // when what is there so far can still become one.
            bool continuations = true;
            for (std::size_t k = i + 1; k < bytes.size(); ++k)
                continuations = continuations && (static_cast<unsigned char>(bytes[k]) & 0xC0) == 0x80;
            if (continuations) {
                flushRun(i);
                m_carry.assign(bytes.substr(i));
                return out;
            }
        }
        if (length > 0 && i + length <= bytes.size() && platform::IsValidUtf8(bytes.substr(i, length))) {
            i += length;
            continue;
        }
        // Not UTF-8: this byte is a character of the Ansi charset.
        flushRun(i);
        out += platform::AnsiToUtf8(bytes.substr(i, 1));
        ++i;
        runStart = i;
    }
    flushRun(i);
    return out;
}

std::string ToolOutputDecoder::Finish()
{
    std::string rest = std::move(m_carry);
    m_carry.clear();
    return rest.empty() ? rest : platform::AnsiToUtf8(rest);
}

// --- The channel between the reader and the main thread -----------------------

struct CProcessRedirector::Channel {
    std::mutex mutex;
    std::vector<std::pair<bool, std::string>> pending;  ///< (is error, text) in order
    bool postQueued = false;
    Poster poster;
    CProcessRedirector* owner = nullptr;  ///< main thread only; null once the run is let go
    std::atomic<bool> reaped{false};

    /// Reader thread: queue a piece; the first piece of a batch posts the hand-over.
    void Append(bool isError, std::string text, const std::shared_ptr<Channel>& self)
    {
        if (text.empty())
            return;
        bool post = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!isError && !pending.empty() && !pending.back().first)
                pending.back().second += text;
            else
                pending.emplace_back(isError, std::move(text));
            post = !postQueued;
            postQueued = true;
        }
        if (post)
            poster([self] { Deliver(self); });
    }

    /// Main thread: hand the batch to the owner.
    static void Deliver(const std::shared_ptr<Channel>& self)
    {
        std::vector<std::pair<bool, std::string>> pieces;
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            pieces.swap(self->pending);
            self->postQueued = false;
        }
        for (auto& [isError, text] : pieces) {
            if (!self->owner)
                return;
            if (isError)
                self->owner->WriteStdError(text);
            else
                self->owner->WriteStdOut(text);
        }
    }
};

// --- Starting ---------------------------------------------------------------

CProcessRedirector::CProcessRedirector() = default;

CProcessRedirector::~CProcessRedirector()
{
    // Destruction ends the program; the derived class is gone already, so
    // nobody is told.
    if (m_running) {
        if (m_thread.joinable()) {
            const std::uint64_t one = 1;
            [[maybe_unused]] ssize_t n = ::write(m_stopFd, &one, sizeof one);
            m_thread.join();
        }
        if (m_channel && !m_channel->reaped && m_pid > 0) {
            ::kill(-m_pid, SIGTERM);
            pollfd pfd{m_pidFd, POLLIN, 0};
            if (m_pidFd >= 0)
                ::poll(&pfd, 1, kTerminateGraceMs);
            ::kill(-m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_channel->reaped = true;
        }
    }
    Release(false);
}

int CProcessRedirector::LaunchChild(const std::vector<std::string>& argv, const std::string& folder,
                                    int stdoutFd, int stdinFd, int stderrFd, pid_t& pid)
{
    if (argv.empty() || argv[0].empty())
        return ENOENT;
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    posix_spawn_file_actions_adddup2(&actions, stderrFd, 2);
    // Only the child starts in the tool's folder; ours never changes.
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // Its own process group (so that stopping reaches what it starts), every
    // signal at its default and none blocked.
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    std::vector<std::string> environment = platform::ChildEnvironment();
    const std::vector<char*> envp = platform::EnvironmentPointers(environment);
    const int result = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return result;
}

bool CProcessRedirector::Open(const std::vector<std::string>& argv, const std::string& folder)
{
    Close();
    int output[2] = {-1, -1};
    int input[2] = {-1, -1};
    int error = 0;
    pid_t pid = 0;
    if (::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(input, O_CLOEXEC) != 0)
        error = errno;
    if (!error)
        error = LaunchChild(argv, folder, output[1], input[0], output[1], pid);
    int pidFd = -1;
    int stopFd = -1;
    if (!error) {
        pidFd = int(::syscall(SYS_pidfd_open, pid, 0));
        stopFd = ::eventfd(0, EFD_CLOEXEC);
        if (pidFd < 0 || stopFd < 0) {
            error = errno;
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // The child's ends belong to the child alone.
    CloseFd(output[1]);
    CloseFd(input[0]);
    if (error) {
        CloseFd(output[0]);
        CloseFd(input[1]);
        CloseFd(pidFd);
        CloseFd(stopFd);
        WriteStdError(ConsoleErrorText(error));
        OnChildTerminated();
        errno = error;
        return false;
    }
    ::fcntl(output[0], F_SETFL, ::fcntl(output[0], F_GETFL) | O_NONBLOCK);
    m_stdoutRead = output[0];
    m_stdinWrite = input[1];
    m_pidFd = pidFd;
    m_stopFd = stopFd;
    m_pid = pid;
    m_channel = std::make_shared<Channel>();
    m_channel->owner = this;
    m_channel->poster = m_poster ? m_poster : Poster([](std::function<void()> fn) {
        platform::PostToMainThread(std::move(fn));
    });
    m_running = true;
    m_thread = std::thread(&CProcessRedirector::OutputThread, m_channel, m_stdoutRead, m_pidFd, m_stopFd, m_pid);
    return true;
}

// --- Reading ----------------------------------------------------------------

int CProcessRedirector::ReadChildOutput(const std::shared_ptr<Channel>& channel, int fd,
                                        ToolOutputDecoder& decoder, std::string& block)
{
    for (;;) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n > 0) {
            channel->Append(false, decoder.Feed(std::string_view(block.data(), std::size_t(n))), channel);
            continue;
        }
        if (n == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 1;
        channel->Append(true, "Read stdout pipe error\r\n", channel);
        return -1;
    }
}

void CProcessRedirector::OutputThread(std::shared_ptr<Channel> channel, int pipeFd, int pidFd, int stopFd, pid_t pid)
{
    ToolOutputDecoder decoder;
    std::string block(kReadBlock, '\0');
    bool pipeOpen = true;
    auto drain = [&] { return ReadChildOutput(channel, pipeFd, decoder, block); };
    for (;;) {
        pollfd fds[3] = {{stopFd, POLLIN, 0}, {pidFd, POLLIN, 0}, {pipeOpen ? pipeFd : -1, POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents)
            return;  // stopped: the main thread releases everything
        if (pipeOpen && fds[2].revents) {
            if (drain() <= 0)
                pipeOpen = false;  // no more output; wait for the program's end
        }
        if (fds[1].revents) {
            // The program ended: what it wrote is in the pipe. Whatever it
            // started that still holds the pipe does not keep the run alive.
            if (pipeOpen)
                drain();
            channel->Append(false, decoder.Finish(), channel);
            ::waitpid(pid, nullptr, 0);
            channel->reaped = true;
            channel->poster([channel] {
                Channel::Deliver(channel);
                if (channel->owner)
                    channel->owner->Release(true);
            });
            return;
        }
    }
}

// --- Stopping ----------------------------------------------------------------

void CProcessRedirector::Close()
{
    Release(true);
}

void CProcessRedirector::Terminate()
{
    if (!m_running) {
        Release(true);
        return;
    }
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_stopFd, &one, sizeof one);
        m_thread.join();
    }
    if (m_channel && !m_channel->reaped && m_pid > 0) {
        // The leader is not reaped yet, so its group id cannot be reused.
        ::kill(-m_pid, SIGTERM);
        pollfd pfd{m_pidFd, POLLIN, 0};
        ::poll(&pfd, 1, kTerminateGraceMs);
        ::kill(-m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_channel->reaped = true;
    }
    Release(true);
}

void CProcessRedirector::Release(bool notify)
{
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_stopFd, &one, sizeof one);
        m_thread.join();
    }
    if (m_channel) {
        if (m_pid > 0 && !m_channel->reaped) {
            // Let go: it runs on without its pipes; it is reaped when it ends.
            const pid_t pid = m_pid;
            std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
        }
        m_channel->owner = nullptr;
        m_channel.reset();
    }
    CloseFd(m_stopFd);
    CloseFd(m_stdinWrite);
    CloseFd(m_stdoutRead);
    CloseFd(m_pidFd);
    m_pid = 0;
    const bool wasRunning = m_running;
    m_running = false;
    if (notify && wasRunning)
        OnChildTerminated();
}

}  // namespace editor
