/// @file FileImage on Linux: read(2) for small files; pread(2) and copy_file_range(2) for large ones.
#include "file_image.h"
#include "platform/file_replace.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bytewarden {

namespace {
std::string Why(const std::string& what) { return what + ": " + std::strerror(errno); }

struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int Release()
    {
        const int kept = fd;
        fd = -1;
        return kept;
    }
};
}  // namespace

bool WriteAll(int fd, const std::uint8_t* p, std::uint64_t count)
{
    // The shared road: a write that keeps moving nothing fails instead of spinning.
    return platform::WriteAll(fd, p, static_cast<std::size_t>(count));
}

std::shared_ptr<FileImage> FileImage::Open(const std::string& path, std::uint64_t pageThreshold, std::string& error)
{
    Fd file;
    // Non-blocking, so that a FIFO named by mistake is refused instead of
    // waiting for a writer; regular files read the same either way.
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file.fd < 0) {
        error = Why("cannot open " + path);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        error = Why("cannot read " + path);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + " is not a regular file";
        return nullptr;
    }
    std::shared_ptr<FileImage> image(new FileImage);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size >= pageThreshold && size > 0) {
        // Prove the file readable now rather than at the first paint.
        std::uint8_t probe = 0;
        if (::pread(file.fd, &probe, 1, 0) < 0) {
            error = Why("cannot read " + path);
            return nullptr;
        }
        image->m_fd = file.Release();
        image->m_size = size;
        return image;
    }
    // Small files are read whole, so that a read error shows now and later
    // changes to the file cannot reach the view.
    image->m_bytes.resize(size);
    std::uint64_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(file.fd, image->m_bytes.data() + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = Why("cannot read " + path);
            return nullptr;
        }
        if (n == 0)
            break;  // the file shrank meanwhile: keep what is there
        got += static_cast<std::uint64_t>(n);
    }
    image->m_bytes.resize(got);
    image->m_size = got;
    return image;
}

FileImage::~FileImage()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileImage::Read(std::uint64_t offset, std::uint8_t* out, std::size_t count) const
{
    if (m_fd < 0) {
        std::memcpy(out, m_bytes.data() + offset, count);
        return true;
    }
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(m_fd, out + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    // Another program shortened the file: show zeros rather than stale memory.
    std::memset(out + got, 0, count - got);
    return got == count;
}

bool FileImage::WriteTo(int fd, std::uint64_t offset, std::uint64_t count) const
{
    if (m_fd < 0)
        return WriteAll(fd, m_bytes.data() + offset, count);
    // In-kernel copy first; buffered copy where the file systems do not offer it.
    auto from = static_cast<off64_t>(offset);
    while (count > 0) {
        const ssize_t n = ::copy_file_range(m_fd, &from, fd, nullptr, count, 0);
        if (n > 0) {
            count -= static_cast<std::uint64_t>(n);
            continue;
        }
        if (n == 0) {
            errno = ENODATA;  // the file shrank since it was loaded
            return false;
        }
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return false;
        break;
    }
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(std::min<std::uint64_t>(count, 1u << 20)));
    while (count > 0) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, buf.size()));
        if (!Read(static_cast<std::uint64_t>(from), buf.data(), n)) {
            errno = ENODATA;
            return false;
        }
        if (!WriteAll(fd, buf.data(), n))
            return false;
        from += static_cast<off64_t>(n);
        count -= n;
    }
    return true;
}

}  // namespace bytewarden
