/// @file Project pane file operations on Linux: no replacing renames, no link following deletes.
#include "app/panes/project_file_ops.h"

#include "editor/text/encoding.h"
#include "editor/text/file_access.h"
#include "platform/file_replace.h"
#include "platform/text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace app {

// Joins, splits and checks path strings and creates, moves, copies, deletes and previews files
// with direct system calls. The calls that make a new item refuse a target that already exists,
// and deleting removes a link itself, not what it points to. MoveNoReplace tries RenameNoReplace
// first and falls back to copying the tree and deleting the source when the two paths lie on
// different file systems. The helpers report failure through their bool result and errno, which is
// why clean-up code takes care to keep errno.
std::string JoinPath(const std::string& folder, const std::string& name)
{
    // An empty folder adds no slash, so a relative name stays relative instead of turning into a
    // path below the root.
    if (folder.empty())
        return name;
    // A slash is added only when the folder lacks one: "/" and "a" give "/a", "/x" and "a" give
    // "/x/a".
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Trailing slashes are dropped before the split, so "/a/b/" and "/a/b" both give "/a". "/a" gives
// "/", and a bare name gives an empty string, which SyncFolder takes as the current folder.
std::string ParentFolderOf(const std::string& path)
{
    std::string p = path;
    // Stopping at one character keeps the root "/" from becoming empty.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const std::size_t slash = p.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : p.substr(0, slash);
}

// Gives the last part of a path: "/a/b/" is cut to "/a/b" and gives "b", while "/" gives an empty
// string.
std::string NameOfPath(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// A name must stay one single entry of its folder. "." and ".." would address another folder, a
// slash would reach into a different one, and a NUL would cut the name short once it is passed on
// as a C string.
bool IsValidItemName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

namespace {

/// Keeps errno across clean-up calls that may change it.
class ErrnoKeeper {
public:
    // Takes errno when it is constructed, so it has to be declared before the clean-up calls and
    // not after them.
    ErrnoKeeper() : m_saved(errno) {}
    ~ErrnoKeeper() { errno = m_saved; }

private:
    int m_saved;
};

// Flushes a folder's entries to disk, so that a new name in it survives a crash. Flushing a file
// does not by itself cover the entry that names it.
bool SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // EINVAL means this file system has no fsync for folders, which counts as success. Otherwise
    // no move through a copy could complete there.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

// Copies the bytes of one file into a new file and flushes them. If a step fails after the target
// was created, the target is removed again, so no half-written copy stays behind.
bool CopyFileBytes(const std::string& from, const std::string& to, mode_t mode)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        return false;
    // O_EXCL makes the existence check and the creation one step: the open fails with EEXIST when
    // the name is taken, even by a dangling link. Nothing has been made at that point, so the
    // failure path below closes only the source and leaves the target alone.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
    if (out < 0) {
        ErrnoKeeper keep;
        ::close(in);
        return false;
    }
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        // A read interrupted by a signal has moved no data and is simply repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        if (!platform::WriteAll(out, buffer.data(), std::size_t(got))) {
            ok = false;
            break;
        }
    }
    ok = ok && ::fsync(out) == 0;
    {
        ErrnoKeeper keep;
        ::close(in);
    }
    // A write error may be reported only at close, so its result counts too.
    if (::close(out) != 0)
        ok = false;
    if (!ok) {
        // The caller reads errno to learn why the copy failed, and unlink could overwrite it.
        ErrnoKeeper keep;
        ::unlink(to.c_str());
    }
    return ok;
}

/// Copies a file, link or folder tree to a target that does not exist yet.
/// On failure what was made of the target is removed.
bool CopyTreeNoReplace(const std::string& from, const std::string& to)
{
    // lstat describes a link itself, so links inside a tree are recreated as links and never
    // walked through.
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode)) {
        // One extra byte holds the terminating NUL, which readlink does not write. When no length
        // is reported, there is room for 255 characters.
        std::vector<char> target(std::size_t(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t len = ::readlink(from.c_str(), target.data(), target.size() - 1);
        if (len < 0)
            return false;
        target[std::size_t(len)] = '\0';
        return ::symlink(target.data(), to.c_str()) == 0;
    }
    if (S_ISREG(st.st_mode))
        return CopyFileBytes(from, to, st.st_mode);
    if (!S_ISDIR(st.st_mode)) {
        errno = EOPNOTSUPP;  // devices, sockets and pipes stay where they are
        return false;
    }
    // The owner gets full access while the folder is being filled: a source with mode 0555 is
    // created as 0755, since children could not be added otherwise. The real mode is set at the
    // end. An existing target makes mkdir fail before anything is touched.
    if (::mkdir(to.c_str(), (st.st_mode & 07777) | S_IRWXU) != 0)
        return false;
    bool ok = true;
    if (DIR* dir = ::opendir(from.c_str())) {
        while (ok) {
            // readdir returns null both at the end and on an error. Only errno tells them apart,
            // so it must be zero before the call.
            errno = 0;
            const dirent* entry = ::readdir(dir);
            if (!entry) {
                ok = errno == 0;
                break;
            }
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            ok = CopyTreeNoReplace(JoinPath(from, entry->d_name), JoinPath(to, entry->d_name));
        }
        ErrnoKeeper keep;
        ::closedir(dir);
    } else {
        ok = false;
    }
    // The folder is flushed once its children are in place, and its final mode follows after that.
    ok = ok && SyncFolder(to);
    if (ok)
        ::chmod(to.c_str(), st.st_mode & 07777);
    if (!ok) {
        ErrnoKeeper keep;
        // Here the target is known to be made by this call, because mkdir succeeded, so removing
        // it whole cannot hit an older item.
        DeletePathNoFollow(to);
    }
    return ok;
}

}  // namespace

bool RenameNoReplace(const std::string& from, const std::string& to)
{
    // With RENAME_NOREPLACE the kernel checks and renames in one step, so no other program can
    // create the target in between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL and ENOSYS mean that the flag or the call is not supported, and only these lead to
    // the fallback. Others, such as EEXIST or EXDEV, go back to the caller with errno intact;
    // MoveNoReplace depends on seeing EXDEV.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // The file system cannot refuse a replacement itself: a hard link can,
    // for anything but a folder.
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0)
        return false;
    if (S_ISDIR(st.st_mode)) {
        errno = EOPNOTSUPP;
        return false;
    }
    // link fails with EEXIST when the target name is taken, which gives the same refusal as the
    // flag above. For a moment the file has both names.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    // If the old name cannot be removed, the new one is taken back, so the file ends up where it
    // was.
    if (::unlink(from.c_str()) != 0) {
        ErrnoKeeper keep;
        ::unlink(to.c_str());
        return false;
    }
    return true;
}

bool MoveNoReplace(const std::string& from, const std::string& to)
{
    if (RenameNoReplace(from, to))
        return true;
    // EXDEV says that the paths are on different file systems, where a rename cannot work. Any
    // other error is final.
    if (errno != EXDEV)
        return false;
    struct stat st {};
    // Checking first gives a clear EEXIST before any copying. A dangling link at the target counts
    // as taken as well, because lstat does not follow it.
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    if (!CopyTreeNoReplace(from, to))
        return false;
    // The source may only be deleted once the target's own entry is on disk. If that cannot be
    // ensured, the copy is undone and the source stays.
    if (!SyncFolder(ParentFolderOf(to))) {
        ErrnoKeeper keep;
        DeletePathNoFollow(to);
        return false;
    }
    // The copy is complete and on disk: only now does the source go.
    return DeletePathNoFollow(from);
}

bool CopyFileNoReplace(const std::string& from, const std::string& to)
{
    struct stat st {};
    // stat follows links, unlike the lstat used elsewhere here, so type and mode are those of the
    // file behind a link.
    if (::stat(from.c_str(), &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    // The chosen file is copied, also when it was picked through a link.
    const std::string source = platform::ResolveSymlinks(from);
    if (!CopyFileBytes(source, to, st.st_mode))
        return false;
    // The result is not checked: the source still exists, so a failed flush of the folder does not
    // undo the copy.
    SyncFolder(ParentFolderOf(to));
    return true;
}

// Removes an item and, for a folder, everything below it. A path that is already gone counts as
// success. Links are unlinked and never entered, so files they point to outside the tree survive.
bool DeletePathNoFollow(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(path.c_str()) == 0;
    bool ok = true;
    if (DIR* dir = ::opendir(path.c_str())) {
        // The names are collected first, so the folder is not changed while it is being read, and
        // its handle is closed before the descent into subfolders.
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..")
                names.emplace_back(name);
        }
        ::closedir(dir);
        for (const std::string& name : names)
            ok = DeletePathNoFollow(JoinPath(path, name)) && ok;
    } else {
        ok = false;
    }
    // rmdir refuses a folder that still holds something, so leftovers are never lost silently.
    return ::rmdir(path.c_str()) == 0 && ok;
}

// Reads at most kCopyTextLimit bytes of a file and returns them as UTF-8 text. An empty result
// means an empty or unreadable file; a path that is not a regular file also fills refused when the
// caller passed one.
std::string ReadFileTextForCopy(const std::string& path, std::string* refused)
{
    std::string bytes;
    // The same open as every document's: never blocks, reads regular files only.
    editor::CFileAccess file;
    if (!file.OpenForRead(path)) {
        if (refused && file.IsNotRegular())
            *refused = file.GetErrorText() + "\n\n" + path;
        return {};
    }
    const int fd = file.GetHandle();
    bytes.resize(kCopyTextLimit);
    std::size_t have = 0;
    // One read may return less than asked for, so reading goes on until the limit, the end or an
    // error. After an error the bytes read so far are still used.
    while (have < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        have += std::size_t(got);
    }
    file.Close();
    // A file exactly as long as the limit counts as cut, because nothing shows that its end was
    // reached.
    const bool wholeFile = have < bytes.size();
    bytes.resize(have);

    editor::CEncodingDetector detector;
    detector.DetectBytes(bytes, wholeFile);
    const editor::EncodingInfo info = detector.GetResult();
    std::string text;
    if (info.encoding == editor::TextEncoding::Utf8) {
        text = bytes.substr(std::size_t(info.hasBom ? info.bomLength : 0));
        // A character cut by the byte limit is left out whole.
        std::size_t start = text.size();
        // Walks back over trailing continuation bytes and compares their number with what the lead
        // byte asks for. An ending E2 82 has one of the two that E2 needs, so both bytes go; E2 82
        // AC is complete and stays.
        int back = 0;
        while (start > 0 && back < 4 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) {
            --start;
            ++back;
        }
        if (start > 0) {
            const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
            const int need = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
            if (need > back)
                text.resize(start - 1);
        }
        if (!platform::IsValidUtf8(text))
            text = platform::Utf16ToUtf8(platform::Utf8ToUtf16(text));
    } else {
        // UTF-16 carries a unit cut by the limit; it is dropped by not finishing.
        editor::CEncodingReader reader;
        reader.Init(info.encoding, info.bomLength, info.hasBom);
        const std::size_t length = reader.ConvertBlock(bytes.data(), bytes.size());
        text.assign(reader.GetOutput(), length);
    }
    // The text ends at the first NUL, so binary content gives only the part before it.
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    return text;
}

}  // namespace app
