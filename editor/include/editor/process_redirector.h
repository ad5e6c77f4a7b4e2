/// @file CProcessRedirector: runs a console program with its output captured.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace editor {

/// Turns the byte stream of a tool into UTF-8 text piece by piece: a
/// character split between two reads is carried to the next one, and bytes
/// that are not UTF-8 are read in the Ansi charset. NUL bytes pass through.
class ToolOutputDecoder {
public:
    /// The text of the bytes so far, keeping back an unfinished character.
    std::string Feed(std::string_view bytes);
    /// What is kept back at the end of the stream, decoded as Ansi.
    std::string Finish();

private:
    std::string m_carry;
};

/// Starts a program (argv, never a shell) with standard output and standard
/// error on one pipe, so that they arrive in the order written, and its
/// standard input on a pipe that is held open and never written. One reader
/// thread per run collects the output and hands it to the main thread, where
/// `WriteStdOut`, `WriteStdError` and `OnChildTerminated` run. The hand-over
/// is bounded: while the text handed over (at most `kHandOverBytes`) has not
/// been taken, the reader waits and reads no more, so that a program that
/// writes without end waits on its pipe instead of filling our memory. A
/// stop wakes the waiting reader at once. Every public operation runs on the
/// main thread.
class CProcessRedirector {
public:
    /// How work reaches the main thread (the receivers post to their window).
    using Poster = std::function<void(std::function<void()>)>;

    /// The most output waiting for the main thread; the main thread takes it
    /// all at once, so this is also the most it is given in one turn.
    static constexpr std::size_t kHandOverBytes = 1024 * 1024;
    /// How long a stop waits for the reader before letting it go.
    static constexpr int kReaderStopLimitMs = 5000;

    CProcessRedirector();
    /// Stops the program and its process group (without `OnChildTerminated`).
    virtual ~CProcessRedirector();
    CProcessRedirector(const CProcessRedirector&) = delete;
    CProcessRedirector& operator=(const CProcessRedirector&) = delete;

    /// Lets a previous run go (`Close`), then starts argv[0] with the child
    /// alone in `folder` ("" for ours). False, with "Redirect console error:
    /// %x\r\n" written through `WriteStdError`, when it cannot be started.
    bool Open(const std::vector<std::string>& argv, const std::string& folder = {});
    /// Stops reading and releases everything; the program loses its pipes and
    /// runs on by itself. Calls `OnChildTerminated` when something ran.
    virtual void Close();
    /// Ends the program: SIGTERM to its process group, SIGKILL after 2 s,
    /// reaped; then `Close`.
    void Terminate();
    /// True from a successful `Open` until the run is over on the main thread.
    bool IsRunning() const { return m_running; }
    /// The running program's process id (0 when none).
    pid_t GetChildPid() const { return m_pid; }

    /// Where posted work goes; the default is the application's main
    /// thread, behind its input and painting.
    void SetPoster(Poster poster) { m_poster = std::move(poster); }

    /// Starts the program; the descriptors become its 0, 1 and 2.
    /// 0 or the errno of the failure.
    static int LaunchChild(const std::vector<std::string>& argv, const std::string& folder, int stdoutFd,
                           int stdinFd, int stderrFd, pid_t& pid);

    /// One piece of output (UTF-8, may hold NUL bytes); nothing in the base.
    virtual void WriteStdOut(const std::string& text) { (void)text; }
    /// An error text of the redirector; nothing in the base.
    virtual void WriteStdError(const std::string& text) { (void)text; }
    /// The run is over (ended, stopped or failed to start).
    virtual void OnChildTerminated() {}

private:
    struct Channel;
    /// Reads what waits in the pipe into the channel: 1 drained for now, 0
    /// the pipe is closed, -1 a read error ("Read stdout pipe error"), -2
    /// stopped while waiting for the hand-over. Reader thread only.
    static int ReadChildOutput(const std::shared_ptr<Channel>& channel, int fd, ToolOutputDecoder& decoder,
                               std::string& block);
    /// The reader; it owns the three descriptors it is given and closes them.
    static void OutputThread(std::shared_ptr<Channel> channel, int pipeFd, int pidFd, int stopFd, pid_t pid);
    /// Tells the reader to stop and waits for it, at most
    /// `kReaderStopLimitMs`; a reader that has not ended by then is
    /// reported ("The redir thread is dead") and let go.
    void StopReader();
    /// Ends the program's process group: SIGTERM, SIGKILL after the grace, reaped.
    void EndProgram();
    /// Stops the reader, lets an unreaped program go, closes everything.
    void Release(bool notify);

    std::shared_ptr<Channel> m_channel;
    std::thread m_thread;
    int m_stopFd = -1;     ///< eventfd that wakes the reader to stop
    int m_stdinWrite = -1;  ///< our end of the child's standard input
    int m_stdoutRead = -1;  ///< our end of the child's output pipe
    int m_pidFd = -1;
    pid_t m_pid = 0;
    bool m_running = false;
    Poster m_poster;
};

}  // namespace editor
