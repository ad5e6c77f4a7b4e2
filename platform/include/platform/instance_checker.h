/// @file One running editor per user and display: a second start hands its files over.
///
/// A lock file in the runtime folder orders the start-ups; a local socket
/// beside it, bound by the running instance once its window is shown, is how
/// later starts find it and hand it their files. Both live in the user's
/// runtime folder, which must be the user's own with mode 0700. No GUI here:
/// the receiving side gets each request on its listener thread and passes an
/// owned copy on to the main thread itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

/// What a second start sends: its files (absolute paths, in command-line
/// order; none just raises the running window) and the token the desktop gave
/// it for presenting a window (XDG_ACTIVATION_TOKEN or DESKTOP_STARTUP_ID).
struct HandOverRequest {
    std::uint32_t dataItem = 0;
    std::vector<std::string> paths;
    std::string activationToken;
};

/// The name the editor's lock and socket go by.
inline constexpr const char* kPlumoraInstanceName = "Kettlewick Plumora Pro";

/// The limits a receiver checks before it believes a request.
inline constexpr std::size_t kHandOverMaxPath = 4095;       ///< bytes of one path (PATH_MAX - 1)
inline constexpr std::size_t kHandOverMaxPaths = 10000;     ///< paths in one request
inline constexpr std::size_t kHandOverMaxToken = 4096;      ///< bytes of the activation token

class CInstanceChecker {
public:
    /// Runs on the listener thread for every well-formed request from this
    /// user; the request is the handler's to keep.
    using Receiver = std::function<void(HandOverRequest)>;

    /// `name` names the lock and the socket ("Kettlewick Plumora Pro"),
    /// together with the display the program runs on.
    explicit CInstanceChecker(const std::string& name);
    virtual ~CInstanceChecker();
    CInstanceChecker(const CInstanceChecker&) = delete;
    CInstanceChecker& operator=(const CInstanceChecker&) = delete;

    /// Waits (without a time limit) for the start-up lock. False when the
    /// runtime folder is not safe to use (not the user's own, mode not 0700)
    /// or the lock cannot be made: then this start runs on its own, and
    /// GetProblem says why.
    bool LockExecute();
    /// Why the last LockExecute failed, for the user ("" when it did not).
    const std::string& GetProblem() const { return m_problem; }
    bool IsLocked() const { return m_lockFd >= 0; }
    /// Releases the start-up lock when it is held.
    void UnlockExecute();

    /// True when a running instance answers on the socket. A socket file
    /// nobody listens on (its instance was killed) is removed while the lock
    /// is held.
    bool IsOtherInstanceRunning();

    /// The socket's path (the name, the display, ".sock").
    virtual std::string GetMappingName() const;
    std::string GetLockName() const;
    const std::string& GetFolder() const { return m_folder; }

    /// Sends the request to the running instance and waits at most timeoutMs
    /// for its acknowledgement. False when there is none, the folder is not
    /// safe, the peer is another user, or it did not answer in time. Releases
    /// the start-up lock.
    bool ActivateRunningInstance(const HandOverRequest& request, int timeoutMs);

    /// Binds the socket, starts the listener with `receiver` and releases the
    /// start-up lock. False when another instance published first or the
    /// socket cannot be made (the lock is released all the same). From then
    /// on the socket is removed when the program is ended by SIGTERM, SIGINT
    /// or SIGHUP, and made again should it vanish while the program runs
    /// (unless another editor bound the path meanwhile: only a socket this
    /// instance bound itself is ever counted as its own or removed).
    bool PublishMainWindow(Receiver receiver);
    bool IsPublished() const { return m_listenFd >= 0; }
    /// Stops the listener and removes the socket (the destructor does too).
    void Unpublish();

    /// The runtime folder is a directory (not a link) owned by this user
    /// with no access for group or others.
    static bool IsSafeFolder(const std::string& folder);
    /// Why a folder is not safe, in words for the user ("" when it is).
    static std::string UnsafeFolderReason(const std::string& folder);

private:
    void Listen();
    void Serve(int fd);
    /// A listening socket bound at the socket's path, or -1.
    int BindSocket();
    /// Listener thread: the socket file is still this instance's, or is made
    /// again, or another editor answers there now (its socket is left to it).
    /// False when the look could not be finished and must be made again.
    bool KeepSocket();

    std::string m_name;
    std::string m_folder;
    std::string m_display;
    std::string m_problem;
    int m_lockFd = -1;
    /// Written by the listener thread only while it runs (a re-made socket);
    /// read by the owner's thread.
    std::atomic<int> m_listenFd{-1};
    /// The socket file this instance bound (to tell it from a later one).
    std::uint64_t m_socketDev = 0;
    std::uint64_t m_socketIno = 0;
    int m_wakeFd[2] = {-1, -1};
    Receiver m_receiver;
    struct Thread;
    std::unique_ptr<Thread> m_thread;
};

/// Start-up's first step, before any GUI library is loaded: waits for the
/// start-up lock and, when an instance already runs, hands it the files of
/// argv (made absolute; arguments starting with '-' are options until "--")
/// with the desktop's activation token, and answers true: the program then
/// ends with status 0. Otherwise the checker holding the lock is kept for
/// TakeStartupChecker (none when the runtime folder cannot be used).
bool HandOverCommandLine(const std::string& name, int argc, char** argv);
/// The file names of a command line, as its bytes: every argument after
/// argv[0] but empty ones and options (starting with '-') until "--".
std::vector<std::string> CommandLineFileNames(int argc, const char* const* argv);
/// As HandOverCommandLine, for files already picked from a command line.
bool HandOverFiles(const std::string& name, const std::vector<std::string>& files);
/// The checker the first step kept, holding the lock (null when none).
std::unique_ptr<CInstanceChecker> TakeStartupChecker();
/// When the first step could not use the runtime folder: the folder and why
/// (both "" otherwise). This start then runs without hand-over.
std::pair<std::string, std::string> StartupCheckerProblem();
/// True while a first step's checker waits to be taken.
bool HasStartupChecker();

/// Encodes a request as it travels on the socket (tests speak it directly).
std::string EncodeHandOver(const HandOverRequest& request);

}  // namespace platform
