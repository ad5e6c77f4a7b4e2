/// @file Crash-safe file replacement on POSIX file systems.
#include "platform/atomic_file.h"

#include "platform/file_replace.h"
#include "platform/inplace_copy.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

bool WriteFileAtomically(const std::string& requested, std::string_view bytes, std::string* error,
                         unsigned newFileMode)
{
    // A link is followed: the file it names is replaced, the link stays.
    const std::string path = ResolveSymlinks(requested);
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    // Replacing a file with several names would cut it off from the others:
    // write it where it is, under a safety copy of the old contents.
    if (exists && S_ISREG(st.st_mode) && st.st_nlink > 1)
        return WriteFileInPlace(path, bytes, error);
    ReplaceWriter writer;
    if (!writer.Begin(path, newFileMode, error)) {
        if (exists && S_ISREG(st.st_mode) && (writer.LastErrno() == EACCES || writer.LastErrno() == EPERM))
            return WriteFileInPlace(path, bytes, error);  // a folder we cannot write: the file itself may be
        return false;
    }
    if (!writer.Write(bytes.data(), bytes.size())) {
        if (error)
            *error = "cannot write " + path + ": " + std::strerror(writer.LastErrno());
        return false;
    }
    return writer.Commit(error);
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    // Non-blocking open and a type check: a FIFO or device of that name must
    // not hang the reader.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return false;
    }
    bytes.clear();
    char buf[65536];
    const ReadFunction readFn = GetReadFunction();
    for (;;) {
        ssize_t n = readFn ? readFn(fd, buf, sizeof buf) : ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return false;
        }
        if (n == 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace platform
