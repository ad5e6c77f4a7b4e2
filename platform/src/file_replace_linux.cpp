/// @file The shared file-replacement road on POSIX file systems.
#include "platform/file_replace.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Replaces a file by writing its new contents to a temporary file beside it and renaming that over
// the target, so a reader sees the old file or the whole new one. Begin creates the temporary file
// and gives it the old file's owner, mode and attributes where it can; Write and CopyFrom fill it;
// Commit flushes and renames it; Abandon, also run by the destructor, deletes what was not
// committed. The atomic function pointers are shared by the whole process and replace the system
// calls when set; null means the real call.
std::atomic<WriteFunction> g_write{nullptr};
std::atomic<ReadFunction> g_read{nullptr};
std::atomic<SyncFunction> g_sync{nullptr};
std::atomic<TruncateFunction> g_truncate{nullptr};
std::atomic<CopyRangeFunction> g_copyRange{nullptr};

constexpr int kZeroWriteRetries = 3;
constexpr const char* kTempMark = ".plumora-";

std::string BaseName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Parses ".NAME.plumora-PID-N"; true with the name and PID when it is one.
bool ParseTemporaryName(const std::string& entry, std::string& name, pid_t& pid)
{
    if (entry.size() < 2 || entry[0] != '.')
        return false;
    const auto mark = entry.rfind(kTempMark);
    if (mark == std::string::npos || mark < 1)
        return false;
    std::size_t pos = mark + std::strlen(kTempMark);
    const std::size_t pidStart = pos;
    while (pos < entry.size() && entry[pos] >= '0' && entry[pos] <= '9')
        ++pos;
    // At most nine digits keep the PID within pid_t and std::stol from throwing.
    if (pos == pidStart || pos - pidStart > 9 || pos >= entry.size() || entry[pos] != '-')
        return false;
    const std::size_t attemptStart = ++pos;
    while (pos < entry.size() && entry[pos] >= '0' && entry[pos] <= '9')
        ++pos;
    if (pos == attemptStart || pos != entry.size())
        return false;
    name = entry.substr(1, mark - 1);
    // For ".a.txt.plumora-123-0" the mark is at 6, pidStart is 15 and attemptStart is 19, so the
    // name is "a.txt" and the PID is the 19 - 1 - 15 = 3 characters "123".
    pid = static_cast<pid_t>(std::stol(entry.substr(pidStart, attemptStart - 1 - pidStart)));
    return pid > 0;
}

bool ProcessRunning(pid_t pid)
{
    if (pid == ::getpid())
        return true;
    // Signal 0 sends nothing and only tests the PID; EPERM means the process exists but may not be
    // signalled by this user.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

void SyncFolder(const std::string& folder)
{
    // A rename is sure to last through a power loss only once the folder itself is flushed. Errors
    // are ignored: by then the file has been replaced.
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

}  // namespace

void SetWriteFunctionForTesting(WriteFunction fn) { g_write.store(fn); }
void SetReadFunctionForTesting(ReadFunction fn) { g_read.store(fn); }
void SetCopyRangeFunctionForTesting(CopyRangeFunction fn) { g_copyRange.store(fn); }
void SetSyncFunctionForTesting(SyncFunction fn) { g_sync.store(fn); }
ReadFunction GetReadFunction() { return g_read.load(); }
void SetTruncateFunctionForTesting(TruncateFunction fn) { g_truncate.store(fn); }

int Truncate(int fd, off_t length)
{
    const TruncateFunction fn = g_truncate.load();
    return fn ? fn(fd, length) : ::ftruncate(fd, length);
}

bool WriteAll(int fd, const void* data, std::size_t size)
{
    const WriteFunction fn = g_write.load();
    const char* p = static_cast<const char*>(data);
    int zeroes = 0;
    while (size > 0) {
        // write(2) moves at most about 2 GiB per call.
        const std::size_t piece = std::min<std::size_t>(size, std::size_t(1) << 30);
        const ssize_t n = fn ? fn(fd, p, piece) : ::write(fd, p, piece);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            // Only zeroes in a row count: the fourth one gives up with EIO, so a descriptor that
            // takes nothing cannot loop forever.
            if (++zeroes > kZeroWriteRetries) {
                errno = EIO;
                return false;
            }
            continue;
        }
        zeroes = 0;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A rename onto a link replaces the link itself; this gives the path of the file behind it. A
// missing file ends the walk too, so a dangling link yields the name it points to. After 40 hops,
// as in a loop of links, the path reached so far is returned.
std::string ResolveSymlinks(const std::string& path)
{
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t n = ::readlink(current.c_str(), target.data(), PATH_MAX);
        if (n <= 0)
            return current;
        std::string next(target.data(), static_cast<std::size_t>(n));
        if (next[0] != '/') {
            const auto slash = current.rfind('/');
            // A relative target counts from the link's own folder: "/a/link" pointing to "b/c"
            // becomes "/a/b/c".
            next = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + next;
        }
        current = next;
    }
    return current;
}

std::string FolderOfPath(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Returns how many of the listed attributes could not be copied; one that fails does not stop the
// others.
int CopyExtendedAttributes(int fromFd, int toFd)
{
    ssize_t size = ::flistxattr(fromFd, nullptr, 0);
    if (size <= 0)
        return 0;
    std::vector<char> names(static_cast<std::size_t>(size));
    size = ::flistxattr(fromFd, names.data(), names.size());
    if (size <= 0)
        return 0;
    int failed = 0;
    std::vector<char> value;
    for (std::size_t i = 0; i < static_cast<std::size_t>(size);) {
        const char* name = names.data() + i;
        i += std::strlen(name) + 1;
        const ssize_t length = ::fgetxattr(fromFd, name, nullptr, 0);
        if (length < 0) {
            ++failed;
            continue;
        }
        value.resize(static_cast<std::size_t>(length));
        const ssize_t got = ::fgetxattr(fromFd, name, value.data(), value.size());
        if (got < 0 || ::fsetxattr(toFd, name, value.data(), static_cast<std::size_t>(got), 0) != 0)
            ++failed;
    }
    return failed;
}

// The same folder keeps the file on the target's file system, which rename needs. Target
// "/d/a.txt" with attempt 0 in process 123 gives "/d/.a.txt.plumora-123-0"; ParseTemporaryName
// must keep matching this form.
std::string TemporarySiblingName(const std::string& target, int attempt)
{
    const auto slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    return folder + "." + BaseName(target) + kTempMark + std::to_string(::getpid()) + "-" + std::to_string(attempt);
}

// Deletes temporaries whose process has ended and returns how many went. An empty name matches the
// leftovers of any target.
int RemoveStaleTemporaries(const std::string& folder, const std::string& name)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        std::string owner;
        pid_t pid = 0;
        if (!ParseTemporaryName(entry->d_name, owner, pid) || (!name.empty() && owner != name))
            continue;
        if (!ProcessRunning(pid))
            stale.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    for (const auto& entry : stale) {
        const std::string path = folder + "/" + entry;
        struct stat st {};
        // Only plain files of ours; a link or folder of that name is left alone.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
            ::unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

ReplaceWriter::~ReplaceWriter() { Abandon(); }

bool ReplaceWriter::Begin(const std::string& target, unsigned newFileMode, std::string* error)
{
    Abandon();
    m_target = target;
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temp = TemporarySiblingName(target, attempt);
        // O_EXCL makes sure the file is new, and 0600 keeps other users out until the final mode
        // is set. A name already taken leads to the next number.
        m_fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            break;
        if (errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        m_errno = errno;
        // This name may belong to another writer's file; left set, it would make Abandon delete
        // that file.
        m_temp.clear();
        if (error)
            *error = "cannot create a temporary file in " + FolderOfPath(target) + ": " + std::strerror(m_errno);
        return false;
    }
    struct stat old {};
    // O_NONBLOCK keeps the open from waiting when the target is a FIFO.
    const int oldFd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (oldFd >= 0 && ::fstat(oldFd, &old) == 0 && S_ISREG(old.st_mode)) {
        struct stat made {};
        // Owner before mode: changing the owner can clear the set-user-ID and set-group-ID bits,
        // which the fchmod below puts back.
        if (::fstat(m_fd, &made) == 0 && (made.st_uid != old.st_uid || made.st_gid != old.st_gid))
            (void)::fchown(m_fd, old.st_uid, old.st_gid);  // best effort: only root or a member may
        ::fchmod(m_fd, old.st_mode & 07777);
        CopyExtendedAttributes(oldFd, m_fd);
    } else {
        ::fchmod(m_fd, static_cast<mode_t>(newFileMode));
    }
    if (oldFd >= 0)
        ::close(oldFd);
    return true;
}

bool ReplaceWriter::Write(const void* data, std::size_t size)
{
    if (m_fd < 0)
        return false;
    if (!WriteAll(m_fd, data, size)) {
        m_errno = errno;
        return false;
    }
    return true;
}

bool ReplaceWriter::CopyFrom(int fromFd)
{
    if (m_fd < 0)
        return false;
    // The length the copy must reach: FUSE, network and special files may
    // answer the kernel copy with 0 at once, which is no end of file there
    // (a 0 first of all, as for /proc's files of size 0, is read as well).
    struct stat before {};
    const off_t start = ::lseek(fromFd, 0, SEEK_CUR);
    const bool sized = start >= 0 && ::fstat(fromFd, &before) == 0 && S_ISREG(before.st_mode);
    const off_t expected = sized ? std::max<off_t>(before.st_size - start, 0) : 0;
    off_t copied = 0;
    // The kernel copy moves no bytes through this process (and shares blocks
    // where the file system can); a test's write function must see them all.
    bool kernelCopy = g_write.load() == nullptr;
    const CopyRangeFunction copyRange = g_copyRange.load();
    while (kernelCopy) {
        // Null offsets make the kernel use and advance both files' own positions, which lets the
        // read loop below carry on at the right byte.
        const ssize_t n = copyRange ? copyRange(fromFd, nullptr, m_fd, nullptr, std::size_t(1) << 30, 0)
                                    : ::copy_file_range(fromFd, nullptr, m_fd, nullptr, std::size_t(1) << 30, 0);
        if (n > 0) {
            copied += n;
            continue;
        }
        // With 100 bytes expected, a 0 after 60 falls through to the read loop, which fetches the
        // other 40; a 0 after 100 ends the copy.
        if (n == 0 && copied > 0 && copied >= expected)
            return FinishCopy(fromFd, start, copied);
        if (n < 0 && errno == EINTR)
            continue;
        // These four errors only say that the kernel copy cannot be used here, so they lead to the
        // read loop; the rest end the copy as failed.
        if (n < 0 && errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
            m_errno = errno;
            return false;
        }
        // Another file system, one that cannot, or one that answered 0 short
        // of the end: read and write the rest (from where the kernel stopped).
        kernelCopy = false;
    }
    const ReadFunction readFn = g_read.load();
    std::vector<char> buffer(std::size_t(1) << 20);
    for (;;) {
        const ssize_t n = readFn ? readFn(fromFd, buffer.data(), buffer.size())
                                 : ::read(fromFd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_errno = errno;
            return false;
        }
        if (n == 0)
            return FinishCopy(fromFd, start, copied);
        if (!Write(buffer.data(), std::size_t(n)))
            return false;
        copied += n;
    }
}

bool ReplaceWriter::FinishCopy(int fromFd, off_t start, off_t copied)
{
    // A file that grew or shrank meanwhile is copied to its new end; any
    // other difference is a copy that stopped early.
    struct stat after {};
    // Without a start position or a regular file there is no length to compare with, so the end
    // that was reached is accepted.
    if (start < 0 || ::fstat(fromFd, &after) != 0 || !S_ISREG(after.st_mode))
        return true;
    // From start 10 in a file that is now 110 bytes long, copied must be 100.
    if (copied == std::max<off_t>(after.st_size - start, 0))
        return true;
    m_errno = EIO;
    return false;
}

bool ReplaceWriter::Commit(std::string* error)
{
    auto fail = [&](const std::string& what) {
        // Kept before Abandon, whose close and unlink may change errno; it is put back afterwards
        // for the caller.
        m_errno = errno;
        if (error)
            *error = what + ": " + std::strerror(m_errno);
        Abandon();
        errno = m_errno;
        return false;
    };
    if (m_fd < 0)
        return fail("nothing to write");
    const SyncFunction syncFn = g_sync.load();
    // The data must be on disk before the rename, or a crash could leave the target's name on an
    // empty or partial file.
    if ((syncFn ? syncFn(m_fd) : ::fsync(m_fd)) != 0)
        return fail("cannot flush " + m_target);
    const int fd = m_fd;
    // Linux releases the descriptor even when close fails, so Abandon must not close it a second
    // time.
    m_fd = -1;
    if (::close(fd) != 0)
        return fail("cannot flush " + m_target);
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0)
        return fail("cannot replace " + m_target);
    m_temp.clear();
    SyncFolder(FolderOfPath(m_target));
    return true;
}

// Can be called repeatedly and after a successful Commit, when it finds nothing to do. m_errno
// stays as it was, so the reason for a failure outlives the clean-up.
void ReplaceWriter::Abandon()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}

}  // namespace platform
