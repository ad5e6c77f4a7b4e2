/// @file Copies of old contents kept while a file is overwritten in place.
#include "platform/inplace_copy.h"

#include "platform/atomic_file.h"
#include "platform/file_replace.h"
#include "platform/folders.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Overwrites a file where it stands while a copy of its old contents is kept, so they can be
// brought back after a failure or crash. InPlaceCopy::Make writes the copy and then a record with
// its size and the target's path; WriteFileInPlace calls it before touching the file, and Discard
// once the copy is no longer needed. After a crash the pair stays behind, FindLeftoverCopies lists
// it, and RestoreLeftoverCopy or RemoveLeftoverCopy clears it away. The record comes last and goes
// first, so a copy without one means that no overwrite was under way.
constexpr const char* kCopySuffix = ".copy";
constexpr const char* kRecordSuffix = ".target";

std::string Why(const std::string& what, int error) { return what + ": " + std::strerror(error); }

bool EndsWith(const std::string& s, const char* suffix)
{
    const std::size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// The PID in "NAME.plumora-PID-N" (0 when the stem has no such tail).
pid_t PidOfStem(const std::string& stem)
{
    const auto mark = stem.rfind(".plumora-");
    if (mark == std::string::npos)
        return 0;
    // Nine is the length of ".plumora-". From "a.txt.plumora-123-0" the tail is "123-0", the dash
    // is at 3 and the PID is 123; at most nine digits fit pid_t.
    const std::string tail = stem.substr(mark + 9);
    const auto dash = tail.find('-');
    if (dash == std::string::npos || dash == 0 || dash > 9)
        return 0;
    for (std::size_t i = 0; i < dash; ++i)
        if (tail[i] < '0' || tail[i] > '9')
            return 0;
    return static_cast<pid_t>(std::stol(tail.substr(0, dash)));
}

bool Running(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

bool CopyFd(int from, int to)
{
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        if (!WriteAll(to, buffer.data(), static_cast<std::size_t>(n)))
            return false;
    }
}

void SyncFolder(const std::string& folder)
{
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Opens a new copy file "<folder>/<prefix>NAME.plumora-PID-N.copy".
int CreateCopyFile(const std::string& folder, const std::string& prefix, const std::string& name, std::string& path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = folder + "/" + prefix + name + ".plumora-" + std::to_string(::getpid()) + "-" +
               std::to_string(attempt) + kCopySuffix;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // Only a name already taken is worth another number; other errors go straight to the
        // caller, with errno set.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes `bytes` over the open file from offset 0 and cuts it to their length.
bool OverwriteFd(int fd, std::string_view bytes)
{
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return false;
    if (!WriteAll(fd, bytes.data(), bytes.size()))
        return false;
    // The cut comes last: 4 new bytes over 10 old ones leave 6 stale bytes, which this removes.
    return ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
}

}  // namespace

std::string GetRecoveryFolder()
{
    std::string settings = GetEnv(kEnvSettingsDir);
    if (settings.empty())
        settings = GetXdgConfigHome() + "/Kettlewick/Plumora-Pro";
    return settings + "/Recovery";
}

bool InPlaceCopy::Make(const std::string& target, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    const int source = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (source < 0)
        return fail(Why("The file could not be read before writing it", errno));
    const auto slash = target.rfind('/');
    // The record names the file in full; the copy's own name only has to be
    // recognisable, and must leave room under the length limit.
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.size() > 100) {
        // The cut may split a UTF-8 character. Trailing continuation bytes go first, then their
        // lead byte: with a two-byte character at bytes 100 and 101, its first half is dropped and
        // 99 bytes remain.
        name.resize(100);
        while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80)
            name.pop_back();
        if (!name.empty() && static_cast<unsigned char>(name.back()) >= 0xC0)
            name.pop_back();
    }
    std::string copy;
    int fd = -1;
    const std::string recovery = GetRecoveryFolder();
    if (MakeFolders(recovery, 0700))
        fd = CreateCopyFile(recovery, "", name, copy);
    // Without a usable recovery folder the copy goes beside the target, hidden by a leading dot.
    if (fd < 0)
        fd = CreateCopyFile(FolderOfPath(target), ".", name, copy);
    if (fd < 0) {
        const int saved = errno;
        ::close(source);
        return fail(Why("No safety copy of the old contents could be made (in " + recovery + " or beside the file)",
                        saved));
    }
    // The copy must be on disk before the caller starts to overwrite the original.
    const bool copied = CopyFd(source, fd) && ::fsync(fd) == 0;
    // Saved before the calls below can change errno.
    const int saved = errno;
    struct stat st {};
    ::fstat(fd, &st);
    ::close(fd);
    ::close(source);
    if (!copied) {
        ::unlink(copy.c_str());
        return fail(Why("No safety copy of the old contents could be made", saved));
    }
    // Swaps only the ending, so FindLeftoverCopies can pair the two files by their common stem.
    const std::string record = copy.substr(0, copy.size() - std::strlen(kCopySuffix)) + kRecordSuffix;
    std::string why;
    // Absolute, so the next start can name it whatever its working folder.
    std::string absolute = target;
    if (absolute.empty() || absolute[0] != '/') {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd))
            absolute = std::string(cwd) + "/" + target;
    }
    // A 13-byte file "/d/a.txt" gives a record of "13", a newline and "/d/a.txt". Without the
    // record a later start could not tell where the copy belongs, so a failure here deletes the
    // copy and reports an error.
    if (!WriteFileAtomically(record, std::to_string(st.st_size) + "\n" + absolute, &why, 0600)) {
        ::unlink(copy.c_str());
        return fail("No record of the safety copy could be made: " + why);
    }
    // Flushes the new names too, so that after a crash during the overwrite both copy and record
    // can be found.
    SyncFolder(FolderOfPath(copy));
    m_copy = copy;
    m_record = record;
    return true;
}

// The record goes first: if the process ends between the two steps, a copy without a record is
// left, which FindLeftoverCopies deletes. The other order would leave a record that points to a
// missing copy.
void InPlaceCopy::Discard()
{
    if (m_record.empty())
        return;
    ::unlink(m_record.c_str());
    ::unlink(m_copy.c_str());
    SyncFolder(FolderOfPath(m_copy));
    m_record.clear();
    m_copy.clear();
}

bool WriteFileInPlace(const std::string& path, std::string_view bytes, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    // Kept in memory to undo a failed write at once; the copy on disk is for the case that this
    // process does not survive.
    std::string old;
    if (!ReadWholeFile(path, old))
        return fail(Why("cannot read " + path, errno));
    InPlaceCopy copy;
    if (!copy.Make(path, error))
        return false;
    // There is no O_TRUNC, so the old contents stay until OverwriteFd writes over them.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        const int saved = errno;
        copy.Discard();
        return fail(Why("cannot open " + path + " for writing", saved));
    }
    if (!OverwriteFd(fd, bytes) || ::fsync(fd) != 0) {
        const int saved = errno;
        // Put the old contents back; keep the copy when even that fails.
        const bool restored = OverwriteFd(fd, old) && ::fsync(fd) == 0;
        ::close(fd);
        if (restored)
            copy.Discard();
        return fail(Why("cannot write " + path, saved) +
                    (restored ? std::string() : "; the old contents are kept in " + copy.CopyPath()));
    }
    if (::close(fd) != 0) {
        const int saved = errno;
        // The new contents were flushed whole: only the close complained.
        copy.Discard();
        return fail(Why("closing " + path + " reported an error after a complete write", saved));
    }
    copy.Discard();
    return true;
}

std::vector<LeftoverCopy> FindLeftoverCopies(const std::string& folder)
{
    std::vector<LeftoverCopy> found;
    RemoveStaleTemporaries(folder);  // records whose writer died before their rename
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return found;
    // Names are gathered first because the loop below deletes files from this folder.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        names.emplace_back(entry->d_name);
    ::closedir(dir);
    for (const auto& entry : names) {
        const bool isRecord = EndsWith(entry, kRecordSuffix);
        const bool isCopy = EndsWith(entry, kCopySuffix);
        if (!isRecord && !isCopy)
            continue;
        const std::string stem = entry.substr(0, entry.size() - std::strlen(isRecord ? kRecordSuffix : kCopySuffix));
        const pid_t pid = PidOfStem(stem);
        // A process that still runs may be using its copy at this moment.
        if (pid <= 0 || Running(pid))
            continue;
        const std::string copyPath = folder + "/" + stem + kCopySuffix;
        const std::string recordPath = folder + "/" + stem + kRecordSuffix;
        if (isCopy) {
            // A copy without a record: its writer ended before touching the file.
            if (::access(recordPath.c_str(), F_OK) != 0)
                ::unlink(copyPath.c_str());
            continue;
        }
        std::string text;
        if (!ReadWholeFile(recordPath, text))
            continue;
        // Only the first newline separates the fields, so a path that contains newlines stays
        // whole.
        const auto newline = text.find('\n');
        if (newline == std::string::npos)
            continue;
        LeftoverCopy copy;
        copy.copyPath = copyPath;
        copy.recordPath = recordPath;
        copy.targetPath = text.substr(newline + 1);
        try {
            copy.size = std::stoull(text.substr(0, newline));
        } catch (...) {
            continue;
        }
        struct stat st {};
        // A missing or short copy is still reported, with complete set to false, so the caller can
        // tell.
        copy.complete = ::stat(copyPath.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) == copy.size;
        found.push_back(std::move(copy));
    }
    return found;
}

// Writes the copy back over the target, creating the target if it is gone. copy.complete is not
// looked at, so that is for the caller to check. Copy and record are removed only after the flush;
// a failure before that keeps both for another try. False can also mean that the contents are back
// but a leftover could not be deleted.
bool RestoreLeftoverCopy(const LeftoverCopy& copy, std::string* error)
{
    std::string bytes;
    if (!ReadWholeFile(copy.copyPath, bytes)) {
        if (error)
            *error = Why("cannot read " + copy.copyPath, errno);
        return false;
    }
    const int fd = ::open(copy.targetPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || !OverwriteFd(fd, bytes) || ::fsync(fd) != 0) {
        const int saved = errno;
        if (fd >= 0)
            ::close(fd);
        if (error)
            *error = Why("cannot write " + copy.targetPath, saved);
        return false;
    }
    ::close(fd);
    return RemoveLeftoverCopy(copy);
}

bool RemoveLeftoverCopy(const LeftoverCopy& copy)
{
    // A file already gone counts as removed, and the second unlink is tried even when the first
    // fails.
    const bool record = ::unlink(copy.recordPath.c_str()) == 0 || errno == ENOENT;
    const bool data = ::unlink(copy.copyPath.c_str()) == 0 || errno == ENOENT;
    return record && data;
}

}  // namespace platform
