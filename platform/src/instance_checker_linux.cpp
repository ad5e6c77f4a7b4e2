/// @file The single-instance lock and hand-over socket on Linux.
#include "platform/instance_checker.h"

#include "platform/folders.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

constexpr char kMagic[4] = {'P', 'L', 'M', 'R'};
constexpr std::uint32_t kVersion = 1;
constexpr int kServeTimeoutMs = 5000;  ///< a client that stalls longer is dropped
constexpr char kAccepted = 1;
/// How often the listener looks at its socket file again while a look could
/// not be finished (a start holds the lock, the folder cannot be used).
constexpr int kRetryKeepSocketMs = 1000;

using Clock = std::chrono::steady_clock;

/// A name usable as part of a file name: letters and digits kept, the rest '_'.
std::string FileNamePart(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-') ? c : '_';
    return out;
}

/// An X display name as one display: ":0", ":0.0" and "unix:0.0" name the
/// same server, so the screen number and the local "unix" host are dropped
/// (a start from another terminal must find the same editor).
std::string SameXDisplay(std::string display)
{
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos)
        return display;
    if (const std::size_t dot = display.find('.', colon); dot != std::string::npos)
        display.erase(dot);
    if (display.compare(0, colon, "unix") == 0)
        display.erase(0, colon);
    return display;
}

void AppendU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(left);
}

/// Reads exactly n bytes before the deadline.
bool ReadAll(int fd, void* buf, std::size_t n, Clock::time_point deadline)
{
    auto* p = static_cast<char*>(buf);
    while (n > 0) {
        pollfd pfd{fd, POLLIN, 0};
        const int r = ::poll(&pfd, 1, MillisecondsLeft(deadline));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        const ssize_t got = ::read(fd, p, n);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const char* p, std::size_t n, Clock::time_point deadline)
{
    while (n > 0) {
        pollfd pfd{fd, POLLOUT, 0};
        const int r = ::poll(&pfd, 1, MillisecondsLeft(deadline));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        const ssize_t put = ::send(fd, p, n, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        p += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

bool ReadU32(int fd, std::uint32_t& v, Clock::time_point deadline)
{
    unsigned char b[4];
    if (!ReadAll(fd, b, 4, deadline))
        return false;
    v = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    return true;
}

/// The peer of a connected local socket runs as this user.
bool PeerIsThisUser(int fd)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

bool MakeAddress(const std::string& path, sockaddr_un& addr)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

/// A connected socket to path, or -1 (errno tells why).
int Connect(const std::string& path)
{
    sockaddr_un addr{};
    if (!MakeAddress(path, addr)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int r;
    do
        r = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    while (r < 0 && errno == EINTR);
    if (r < 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

/// A path as the receiver accepts it: not empty, no NUL, not too long.
bool IsAcceptablePath(const std::string& path)
{
    return !path.empty() && path[0] == '/' && path.size() <= kHandOverMaxPath &&
           path.find('\0') == std::string::npos;
}

/// The socket a published instance removes when a signal ends it. Two
/// copies: the one the handler may be reading is never written; the other is
/// filled in whole before it is named as the one to remove.
struct SocketToRemove {
    char path[sizeof(sockaddr_un::sun_path)] = {};
    dev_t dev = 0;
    ino_t ino = 0;
};
SocketToRemove g_socketsToRemove[2];
/// 0: nothing to remove; 1 or 2: g_socketsToRemove[value - 1].
std::atomic<int> g_socketToRemove{0};
/// Set by the handler before it reads: from then on nobody writes a copy.
std::atomic<bool> g_removing{false};
/// Orders the writers: the main thread (publish, unpublish) and the listener
/// (its socket made again). Never taken in the handler.
std::mutex g_removalMutex;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the signal handler reads these");

/// SIGTERM, SIGINT, SIGHUP: the socket goes (only when it is still this
/// process's own), then the signal ends the program as it would have.
void RemoveSocketAndEnd(int signal)
{
    g_removing.store(true);
    if (const int slot = g_socketToRemove.load(); slot != 0) {
        const SocketToRemove& socket = g_socketsToRemove[slot - 1];
        struct stat st {};
        if (::lstat(socket.path, &st) == 0 && st.st_dev == socket.dev && st.st_ino == socket.ino)
            ::unlink(socket.path);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void DisarmSocketRemoval()
{
    std::lock_guard<std::mutex> lock(g_removalMutex);
    g_socketToRemove.store(0);
}

void ArmSocketRemoval(const std::string& path, dev_t dev, ino_t ino)
{
    std::lock_guard<std::mutex> lock(g_removalMutex);
    if (g_removing.load())
        return;  // a signal is ending the program and reads the named copy
    const int slot = g_socketToRemove.load() == 1 ? 2 : 1;
    SocketToRemove& socket = g_socketsToRemove[slot - 1];
    std::memset(socket.path, 0, sizeof socket.path);
    std::memcpy(socket.path, path.c_str(), std::min(path.size(), sizeof socket.path - 1));
    socket.dev = dev;
    socket.ino = ino;
    g_socketToRemove.store(slot);
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Signals someone else already handles are left to them.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = RemoveSocketAndEnd;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace

struct CInstanceChecker::Thread {
    std::thread thread;
};

std::string EncodeHandOver(const HandOverRequest& request)
{
    std::string out(kMagic, sizeof kMagic);
    AppendU32(out, kVersion);
    AppendU32(out, request.dataItem);
    AppendU32(out, static_cast<std::uint32_t>(request.activationToken.size()));
    out += request.activationToken;
    AppendU32(out, static_cast<std::uint32_t>(request.paths.size()));
    for (const std::string& path : request.paths) {
        AppendU32(out, static_cast<std::uint32_t>(path.size()));
        out += path;
    }
    return out;
}

CInstanceChecker::CInstanceChecker(const std::string& name) : m_name(name), m_folder(GetRuntimeFolder())
{
    // One instance per display: a program started on another display (or
    // another Wayland socket) is a session of its own.
    m_display = GetEnv("WAYLAND_DISPLAY");
    if (m_display.empty())
        m_display = SameXDisplay(GetEnv("DISPLAY"));
}

CInstanceChecker::~CInstanceChecker()
{
    Unpublish();
    UnlockExecute();
}

std::string CInstanceChecker::GetMappingName() const
{
    return m_folder + "/" + FileNamePart(m_name) + "-" + FileNamePart(m_display) + ".sock";
}

std::string CInstanceChecker::GetLockName() const
{
    return m_folder + "/" + FileNamePart(m_name) + "-" + FileNamePart(m_display) + ".lock";
}

bool CInstanceChecker::IsSafeFolder(const std::string& folder)
{
    return UnsafeFolderReason(folder).empty();
}

std::string CInstanceChecker::UnsafeFolderReason(const std::string& folder)
{
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        return std::string("cannot be made (") + std::strerror(errno) + ")";
    if (S_ISLNK(st.st_mode))
        return "is a symbolic link";
    if (!S_ISDIR(st.st_mode))
        return "is not a folder";
    if (st.st_uid != ::getuid())
        return "belongs to another user";
    if ((st.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%03o", unsigned(st.st_mode & 0777));
        return std::string("can be used by other users (permissions ") + mode + ")";
    }
    return {};
}

bool CInstanceChecker::LockExecute()
{
    if (m_lockFd >= 0)
        return true;
    m_problem.clear();
    MakeFolders(m_folder, 0700);
    m_problem = UnsafeFolderReason(m_folder);
    if (!m_problem.empty())
        return false;
    const int fd = ::open(GetLockName().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_problem = std::string("holds a lock file that cannot be opened (") + std::strerror(errno) + ")";
        return false;
    }
    int r;
    do
        r = ::flock(fd, LOCK_EX);
    while (r < 0 && errno == EINTR);
    if (r < 0) {
        m_problem = std::string("holds a lock file that cannot be locked (") + std::strerror(errno) + ")";
        ::close(fd);
        return false;
    }
    m_lockFd = fd;
    return true;
}

void CInstanceChecker::UnlockExecute()
{
    if (m_lockFd < 0)
        return;
    ::flock(m_lockFd, LOCK_UN);
    ::close(m_lockFd);
    m_lockFd = -1;
}

bool CInstanceChecker::IsOtherInstanceRunning()
{
    if (!IsSafeFolder(m_folder))
        return false;
    const std::string path = GetMappingName();
    const int fd = Connect(path);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    // Nobody listens: its instance ended without removing the socket.
    if (errno == ECONNREFUSED && m_lockFd >= 0)
        ::unlink(path.c_str());
    return false;
}

bool CInstanceChecker::ActivateRunningInstance(const HandOverRequest& request, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool ok = false;
    if (IsSafeFolder(m_folder)) {
        const int fd = Connect(GetMappingName());
        if (fd >= 0) {
            if (PeerIsThisUser(fd)) {
                const std::string bytes = EncodeHandOver(request);
                char answer = 0;
                ok = WriteAll(fd, bytes.data(), bytes.size(), deadline) && ReadAll(fd, &answer, 1, deadline) &&
                     answer == kAccepted;
            }
            ::close(fd);
        }
    }
    UnlockExecute();
    return ok;
}

int CInstanceChecker::BindSocket()
{
    const std::string path = GetMappingName();
    sockaddr_un addr{};
    if (!MakeAddress(path, addr))
        return -1;
    // Whatever is left at the path is no running editor's (the caller made sure).
    ::unlink(path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    struct stat st {};
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::chmod(path.c_str(), 0600) == 0 && ::lstat(path.c_str(), &st) == 0) {
        // Armed before it listens: from the first start that finds this
        // editor on, a signal that ends it also takes the socket away.
        ArmSocketRemoval(path, st.st_dev, st.st_ino);
        if (g_removing.load()) {
            // Made while a signal was ending the program: not left behind.
            ::unlink(path.c_str());
        } else if (::listen(fd, 64) == 0) {
            m_socketDev = st.st_dev;
            m_socketIno = st.st_ino;
            return fd;
        }
        DisarmSocketRemoval();
    }
    if (fd >= 0)
        ::close(fd);
    return -1;
}

bool CInstanceChecker::PublishMainWindow(Receiver receiver)
{
    if (m_listenFd >= 0)
        return true;
    bool published = false;
    if (IsSafeFolder(m_folder) && !IsOtherInstanceRunning()) {
        const int fd = BindSocket();
        if (fd >= 0 && ::pipe2(m_wakeFd, O_CLOEXEC) == 0) {
            m_listenFd = fd;
            m_receiver = std::move(receiver);
            m_thread = std::make_unique<Thread>();
            m_thread->thread = std::thread([this] { Listen(); });
            published = true;
        } else if (fd >= 0) {
            DisarmSocketRemoval();
            ::close(fd);
            ::unlink(GetMappingName().c_str());
        }
    }
    // A waiting second start may go on now: it finds the socket bound.
    UnlockExecute();
    return published;
}

void CInstanceChecker::Unpublish()
{
    if (m_listenFd < 0)
        return;
    const char stop = 0;
    (void)!::write(m_wakeFd[1], &stop, 1);
    if (m_thread && m_thread->thread.joinable())
        m_thread->thread.join();
    m_thread.reset();
    DisarmSocketRemoval();
    // The socket file goes first: a start from now on finds no editor
    // rather than one that no longer listens.
    const std::string path = GetMappingName();
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && std::uint64_t(st.st_dev) == m_socketDev &&
        std::uint64_t(st.st_ino) == m_socketIno)
        ::unlink(path.c_str());
    ::close(m_listenFd);
    ::close(m_wakeFd[0]);
    ::close(m_wakeFd[1]);
    m_wakeFd[0] = m_wakeFd[1] = -1;
    m_listenFd = -1;
}

bool CInstanceChecker::KeepSocket()
{
    // A signal is ending the program: its handler took the socket away, and
    // the folder watch woke this thread for that very removal. Making it
    // again would leave a socket nobody answers on.
    if (g_removing.load())
        return true;
    const std::string path = GetMappingName();
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && std::uint64_t(st.st_dev) == m_socketDev &&
        std::uint64_t(st.st_ino) == m_socketIno)
        return true;
    // The file went (its folder was removed, a cleaner took it): later starts
    // would not find this editor and would open a second one. It is made
    // again under the start-up lock, unless a start holds it just now.
    MakeFolders(m_folder, 0700);
    if (!IsSafeFolder(m_folder))
        return false;
    const int lockFd = ::open(GetLockName().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0)
        return false;
    bool done = false;
    if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0) {
        done = true;
        const int other = Connect(path);
        if (other >= 0) {
            // Another editor started meanwhile and answers there: the path is
            // its own, and stays so; this editor never removes that socket.
            ::close(other);
        } else if (const int fd = BindSocket(); fd >= 0) {
            ::close(m_listenFd.exchange(fd));
        } else {
            done = false;
        }
    }
    ::close(lockFd);  // closing releases the lock
    return done;
}

namespace {

/// Change notices of the runtime folder: the socket file made, removed or
/// renamed, or the folder itself gone. Owned by the listener thread.
class FolderWatch {
public:
    FolderWatch(std::string folder, std::string socketName)
        : m_folder(std::move(folder)), m_socketName(std::move(socketName)),
          m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        Arm();
    }
    ~FolderWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    int Fd() const { return m_fd; }
    /// True while the folder is watched (else the listener looks on a timer).
    bool IsWatching() const { return m_watch >= 0; }

    /// Watches the folder when it is not watched yet (it was removed and made again).
    void Arm()
    {
        if (m_fd >= 0 && m_watch < 0)
            m_watch = ::inotify_add_watch(m_fd, m_folder.c_str(),
                                          IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                              IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW);
    }

    /// Reads the pending notices; true when one concerns the socket file.
    bool SocketTouched()
    {
        bool touched = false;
        alignas(inotify_event) char buffer[4096];
        ssize_t got;
        while ((got = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_Q_OVERFLOW)) {
                    touched = true;
                    // A folder renamed away keeps its watch: drop it, the
                    // path is watched again once the folder is made anew.
                    if (m_watch >= 0 && !(event->mask & IN_IGNORED))
                        ::inotify_rm_watch(m_fd, m_watch);
                    m_watch = -1;
                } else if (event->len > 0 && m_socketName == event->name) {
                    touched = true;
                }
            }
        }
        return touched;
    }

private:
    std::string m_folder;
    std::string m_socketName;
    int m_fd;
    int m_watch = -1;
};

}  // namespace

void CInstanceChecker::Listen()
{
    const std::string path = GetMappingName();
    FolderWatch watch(m_folder, path.substr(path.rfind('/') + 1));
    // Nothing happens while nothing changes: the socket file is looked at
    // when the folder reports a change to it, and on a timer only while a
    // look could not be finished or the folder cannot be watched.
    bool settled = KeepSocket();
    watch.Arm();
    for (;;) {
        pollfd fds[3] = {{m_listenFd, POLLIN, 0}, {m_wakeFd[0], POLLIN, 0}, {watch.Fd(), POLLIN, 0}};
        const int timeout = settled && watch.IsWatching() ? -1 : kRetryKeepSocketMs;
        const int r = ::poll(fds, watch.Fd() >= 0 ? 3 : 2, timeout);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 || (fds[1].revents & (POLLIN | POLLHUP)))
            return;
        if (r == 0 || ((fds[2].revents & POLLIN) && watch.SocketTouched())) {
            settled = KeepSocket();
            watch.Arm();
            continue;
        }
        if (!(fds[0].revents & POLLIN))
            continue;
        const int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        Serve(client);
        ::close(client);
    }
}

void CInstanceChecker::Serve(int fd)
{
    // Another user's program never steers this one.
    if (!PeerIsThisUser(fd))
        return;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kServeTimeoutMs);
    char magic[4];
    std::uint32_t version = 0, count = 0, length = 0;
    HandOverRequest request;
    if (!ReadAll(fd, magic, 4, deadline) || std::memcmp(magic, kMagic, 4) != 0 || !ReadU32(fd, version, deadline) ||
        version != kVersion || !ReadU32(fd, request.dataItem, deadline) || !ReadU32(fd, length, deadline) ||
        length > kHandOverMaxToken)
        return;
    request.activationToken.resize(length);
    if (!ReadAll(fd, request.activationToken.data(), length, deadline) ||
        request.activationToken.find('\0') != std::string::npos || !ReadU32(fd, count, deadline) ||
        count > kHandOverMaxPaths)
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!ReadU32(fd, length, deadline) || length == 0 || length > kHandOverMaxPath)
            return;
        std::string path(length, '\0');
        if (!ReadAll(fd, path.data(), length, deadline) || !IsAcceptablePath(path))
            return;
        request.paths.push_back(std::move(path));
    }
    if (m_receiver)
        m_receiver(std::move(request));
    WriteAll(fd, &kAccepted, 1, deadline);
}

namespace {

constexpr int kHandOverTimeoutMs = 30000;  ///< how long a second start waits for the running one

std::unique_ptr<CInstanceChecker>& StartupChecker()
{
    static std::unique_ptr<CInstanceChecker> checker;
    return checker;
}

/// The runtime folder and why the first step could not use it.
std::pair<std::string, std::string>& StartupProblem()
{
    static std::pair<std::string, std::string> problem;
    return problem;
}

/// A command-line name as the running instance must see it: relative names
/// are taken from this start's working folder.
std::string AbsoluteName(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

}  // namespace

bool HandOverFiles(const std::string& name, const std::vector<std::string>& files)
{
    // Already decided in this process (the program's first step, or a test
    // starting the application again): nothing to wait for.
    if (StartupChecker())
        return false;
    auto checker = std::make_unique<CInstanceChecker>(name);
    // Without a safe runtime folder this start runs on its own; the
    // program tells the user why once its window is shown.
    if (!checker->LockExecute()) {
        StartupProblem() = {checker->GetFolder(), checker->GetProblem()};
        return false;
    }
    StartupProblem() = {};
    if (!checker->IsOtherInstanceRunning()) {
        // The lock is held until the main window is published.
        StartupChecker() = std::move(checker);
        return false;
    }
    HandOverRequest request;
    for (const std::string& file : files)
        request.paths.push_back(AbsoluteName(file));
    request.activationToken = GetEnv("XDG_ACTIVATION_TOKEN");
    if (request.activationToken.empty())
        request.activationToken = GetEnv("DESKTOP_STARTUP_ID");
    // A running instance that does not answer in time: this start ends all
    // the same, without a message.
    (void)checker->ActivateRunningInstance(request, kHandOverTimeoutMs);
    return true;
}

std::vector<std::string> CommandLineFileNames(int argc, const char* const* argv)
{
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        if (arg.empty())
            continue;
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && arg[0] == '-')
            continue;
        files.push_back(arg);
    }
    return files;
}

bool HandOverCommandLine(const std::string& name, int argc, char** argv)
{
    return HandOverFiles(name, CommandLineFileNames(argc, argv));
}

std::unique_ptr<CInstanceChecker> TakeStartupChecker()
{
    return std::move(StartupChecker());
}

bool HasStartupChecker()
{
    return StartupChecker() != nullptr;
}

std::pair<std::string, std::string> StartupCheckerProblem()
{
    return StartupProblem();
}

}  // namespace platform
