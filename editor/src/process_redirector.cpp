/// @file CProcessRedirector: spawn with one output pipe, a reader thread, batched hand-over.
#include "editor/process_redirector.h"

#include "platform/child_environment.h"
#include "platform/main_thread.h"
#include "platform/text.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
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
    std::condition_variable changed;  ///< the main thread took the text, a stop was asked, or the reader ended
    std::vector<std::pair<bool, std::string>> pending;  ///< (is error, text) in order; guarded by mutex
    std::size_t pendingBytes = 0;  ///< guarded by mutex
    bool postQueued = false;       ///< guarded by mutex
    bool stopping = false;         ///< guarded by mutex
    bool finished = false;         ///< the reader has ended; guarded by mutex
    Poster poster;
    CProcessRedirector* owner = nullptr;  ///< main thread only; null once the run is let go
    std::atomic<bool> reaped{false};

    /// Reader thread: queue a piece, first waiting while a full hand-over
    /// has not been taken; the first piece of a batch posts the hand-over.
    /// False when a stop was asked.
    bool Append(bool isError, std::string text, const std::shared_ptr<Channel>& self)
    {
        bool post = false;
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [this] { return stopping || pendingBytes < kHandOverBytes; });
            if (stopping)
                return false;
            if (text.empty())
                return true;
            pendingBytes += text.size();
            if (!isError && !pending.empty() && !pending.back().first) {
                pending.back().second += text;
            } else {
                // Output gathers in one block of a hand-over's size, copied once.
                std::string gathered;
                gathered.reserve(isError ? text.size() : kHandOverBytes + text.size());
                gathered += text;
                pending.emplace_back(isError, std::move(gathered));
            }
            post = !postQueued;
            postQueued = true;
        }
        if (post)
            poster([self] { Deliver(self); });
        return true;
    }

    /// Main thread: take everything handed over, let the reader go on and
    /// give the text to the owner.
    static void Deliver(const std::shared_ptr<Channel>& self)
    {
        std::vector<std::pair<bool, std::string>> pieces;
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            pieces.swap(self->pending);
            self->pendingBytes = 0;
            self->postQueued = false;
        }
        self->changed.notify_all();
        for (auto& [isError, text] : pieces) {
            if (!self->owner)
                return;
            if (isError)
                self->owner->WriteStdError(text);
            else
                self->owner->WriteStdOut(text);
        }
    }

    /// Main thread: wake the reader for good, wherever it waits.
    void AskStop(int stopFd)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(stopFd, &one, sizeof one);
    }

    /// Reader thread, last of all.
    void Finish()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            finished = true;
        }
        changed.notify_all();
    }
};

// --- Starting ---------------------------------------------------------------

CProcessRedirector::CProcessRedirector() = default;

CProcessRedirector::~CProcessRedirector()
{
    // Destruction ends the program; the derived class is gone already, so
    // nobody is told.
    if (m_running) {
        StopReader();
        EndProgram();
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
        platform::PostToMainThreadAfterInput(std::move(fn));
    });
    m_running = true;
    // The reader has descriptors of its own, so that a reader let go after
    // the stop limit never reads one that was closed and reused since.
    m_thread = std::thread(&CProcessRedirector::OutputThread, m_channel, ::fcntl(m_stdoutRead, F_DUPFD_CLOEXEC, 0),
                           ::fcntl(m_pidFd, F_DUPFD_CLOEXEC, 0), ::fcntl(m_stopFd, F_DUPFD_CLOEXEC, 0), m_pid);
    return true;
}

// --- Reading ----------------------------------------------------------------

int CProcessRedirector::ReadChildOutput(const std::shared_ptr<Channel>& channel, int fd,
                                        ToolOutputDecoder& decoder, std::string& block)
{
    for (;;) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n > 0) {
            // A program that writes without end never lets the pipe run dry:
            // the stop is seen here, where the reader waits for the hand-over.
            if (!channel->Append(false, decoder.Feed(std::string_view(block.data(), std::size_t(n))), channel))
                return -2;
            continue;
        }
        if (n == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 1;
        return channel->Append(true, "Read stdout pipe error\r\n", channel) ? -1 : -2;
    }
}

void CProcessRedirector::OutputThread(std::shared_ptr<Channel> channel, int pipeFd, int pidFd, int stopFd, pid_t pid)
{
    pthread_setname_np(pthread_self(), "tool output");
    ToolOutputDecoder decoder;
    std::string block(kReadBlock, '\0');
    bool pipeOpen = true;
    auto drain = [&] { return ReadChildOutput(channel, pipeFd, decoder, block); };
    auto finish = [&] {
        ::close(pipeFd);
        ::close(pidFd);
        ::close(stopFd);
        channel->Finish();
    };
    for (;;) {
        pollfd fds[3] = {{stopFd, POLLIN, 0}, {pidFd, POLLIN, 0}, {pipeOpen ? pipeFd : -1, POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            return finish();
        }
        if (fds[0].revents)
            return finish();  // stopped: the main thread releases everything
        if (pipeOpen && fds[2].revents) {
            const int read = drain();
            if (read == -2)
                return finish();
            if (read <= 0)
                pipeOpen = false;  // no more output; wait for the program's end
        }
        if (fds[1].revents) {
            // The program ended: what it wrote is in the pipe. Whatever it
            // started that still holds the pipe does not keep the run alive.
            if ((pipeOpen && drain() == -2) || !channel->Append(false, decoder.Finish(), channel))
                return finish();
            ::waitpid(pid, nullptr, 0);
            channel->reaped = true;
            channel->poster([channel] {
                Channel::Deliver(channel);
                if (channel->owner)
                    channel->owner->Release(true);
            });
            return finish();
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
    if (m_running) {
        StopReader();
        EndProgram();
    }
    Release(true);
}

void CProcessRedirector::StopReader()
{
    if (!m_thread.joinable())
        return;
    m_channel->AskStop(m_stopFd);
    bool ended = false;
    {
        std::unique_lock<std::mutex> lock(m_channel->mutex);
        ended = m_channel->changed.wait_for(lock, std::chrono::milliseconds(kReaderStopLimitMs),
                                            [this] { return m_channel->finished; });
    }
    if (ended) {
        m_thread.join();
        return;
    }
    // A thread cannot be ended from outside: it is let go, holding only
    // what it owns (its descriptors and its share of the channel), and ends
    // by itself when it wakes.
    WriteStdError("The redir thread is dead\r\n");
    m_thread.detach();
}

void CProcessRedirector::EndProgram()
{
    if (!m_channel || m_channel->reaped || m_pid <= 0)
        return;
    // The leader is not reaped yet, so its group id cannot be reused.
    ::kill(-m_pid, SIGTERM);
    pollfd pfd{m_pidFd, POLLIN, 0};
    if (m_pidFd >= 0)
        ::poll(&pfd, 1, kTerminateGraceMs);
    ::kill(-m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_channel->reaped = true;
}

void CProcessRedirector::Release(bool notify)
{
    StopReader();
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
