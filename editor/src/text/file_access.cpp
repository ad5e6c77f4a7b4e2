/// @file Block reading with whitespace cuts, checked writes and the busy-file retry.
#include "editor/text/file_access.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace editor {

// Holds one file descriptor, open either for reading in blocks or for checked writing, with some
// system calls replaceable through FileOps. Opening closes the file held before, and m_writing
// then decides which calls are accepted. ReadBlock cuts a full block at whitespace where it can
// and seeks back, so that the rest opens the next block. A writer goes through WriteAll and Sync
// to Close, which can still report an error. Failures are kept as an errno value with two flags
// that GetErrorText puts into words.
FileOps FileOps::System()
{
    FileOps ops;
    ops.open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags | O_CLOEXEC, mode); };
    ops.write = [](int fd, const void* bytes, std::size_t length) { return ::write(fd, bytes, length); };
    ops.sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    return ops;
}

CFileAccess::CFileAccess(FileOps ops, RetryPolicy retry) : m_ops(std::move(ops)), m_retry(retry) {}

// The result is lost here, so a writer that must know about a failed close calls Close itself.
CFileAccess::~CFileAccess() { Close(); }

bool CFileAccess::Fail(int error)
{
    m_error = error;
    // Both flags are cleared, so a caller that wants one of them sets it after this call.
    m_shortWrite = false;
    m_notRegular = false;
    return false;
}

std::string CFileAccess::GetErrorText() const
{
    if (m_shortWrite)
        return "The disk accepted only part of the data (disk full?).";
    if (m_notRegular)
        return "It is not a regular file.";
    return std::strerror(m_error);
}

bool CFileAccess::CreateWithRetry(const std::string& path, int flags, mode_t mode)
{
    Close();
    for (int attempt = 1;; ++attempt) {
        const int fd = m_ops.open(path.c_str(), flags, mode);
        if (fd >= 0) {
            m_fd = fd;
            m_writing = true;
            m_error = 0;
            return true;
        }
        // Copied at once, before another call can change errno.
        const int error = errno;
        if (error == EINTR)
            continue;
        // Only a busy file is worth waiting for. With 3 attempts and a file that stays busy, there
        // are two sleeps before the third failure is reported.
        if ((error != EBUSY && error != ETXTBSY) || attempt >= m_retry.attempts)
            return Fail(error);
        m_ops.sleep(m_retry.delayMs);
    }
}

bool CFileAccess::CreateForWrite(const std::string& path)
{
    // O_TRUNC empties an existing file as soon as it opens. The in-place save calls
    // CreateWithRetry without it, to keep the old contents until they are overwritten.
    return CreateWithRetry(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
}

bool CFileAccess::OpenForRead(const std::string& path)
{
    Close();
    // Non-blocking so that a FIFO cannot hang the open; only regular files
    // are read (a device such as /dev/zero would never end).
    const int fd = m_ops.open(path.c_str(), O_RDONLY | O_NONBLOCK, 0);
    if (fd < 0)
        return Fail(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return Fail(error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        Fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        // Set after Fail, which clears it. A directory keeps the system's own text for EISDIR.
        m_notRegular = !S_ISDIR(st.st_mode);
        return false;
    }
    m_attributes = st;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Stored only after every check has passed, so a refused file leaves the object closed.
    m_fd = fd;
    m_writing = false;
    m_error = 0;
    m_readOffset = 0;
    m_blockLength = 0;
    return true;
}

std::int64_t CFileAccess::GetSize() const
{
    if (m_fd < 0 || m_writing)
        return -1;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return -1;
    return st.st_size;
}

bool CFileAccess::Seek(std::int64_t offset, bool fromEnd)
{
    if (m_fd < 0)
        return false;
    const off_t at = ::lseek(m_fd, static_cast<off_t>(offset), fromEnd ? SEEK_END : SEEK_SET);
    if (at < 0)
        return Fail(errno);
    // ReadBlock needs the true offset to find where UTF-16 code units begin.
    m_readOffset = at;
    return true;
}

bool CFileAccess::IsReadOnly() const
{
    // Judges the mode bits taken at open: true only when owner, group and others all lack write
    // permission, whatever this process may do.
    return (m_attributes.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// The buffer needs size + 1 bytes, since a zero follows the text. False means the end of the file
// as well as a failure; GetError tells them apart.
bool CFileAccess::ReadBlock(char* buffer, std::size_t size, TextEncoding encoding)
{
    m_blockLength = 0;
    if (m_fd < 0 || m_writing)
        return false;
    std::size_t got = 0;
    // Reads until the buffer is full, so that fewer bytes than asked for can only mean the end of
    // the file.
    while (got < size) {
        const ssize_t n = ::read(m_fd, buffer + got, size - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            buffer[0] = 0;
            return Fail(errno);
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got == 0) {
        buffer[0] = 0;
        return false;
    }

    std::size_t length = got;
    if (got == size) {  // a short read is the end of the file: nothing to cut
        const auto* u = reinterpret_cast<const unsigned char*>(buffer);
        if (encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be) {
            const bool little = encoding == TextEncoding::Utf16Le;
            // First byte of the first whole code unit, counted from the file's start.
            const std::size_t first = (m_readOffset % 2 == 0) ? 0 : 1;
            auto unitAt = [&](std::size_t k) {
                return little ? (u[k] | u[k + 1] << 8) : (u[k] << 8 | u[k + 1]);
            };
            // With first = 1 and 4096 bytes read, end is 4095: the last byte is half a unit and
            // stays for the next block.
            std::size_t end = first + (got - first) / 2 * 2;  // whole units only
            std::size_t cut = 0;
            // The cut goes before the whitespace, and the lower bound keeps at least one unit in
            // front of it, so a block is never empty. A CR LF may be split, with the LF opening
            // the next block.
            for (std::size_t k = end; k >= first + 4; k -= 2) {
                const unsigned unit = unitAt(k - 2);
                if (unit == 0x20 || unit == 0x0D || unit == 0x0A) {
                    cut = k - 2;
                    break;
                }
            }
            if (cut == 0 && end >= first + 4) {
                // No whitespace: keep a high surrogate with its partner.
                const unsigned last = unitAt(end - 2);
                if (last >= 0xD800 && last <= 0xDBFF)
                    end -= 2;
                cut = end;
            }
            if (cut > 0)
                length = cut;
        } else {
            // "ab cd" in a block of 5 is cut to "ab", and " cd" is read again. These bytes never
            // occur inside a UTF-8 sequence, but a block without them is delivered whole and may
            // end in the middle of one.
            for (std::size_t k = got - 1; k >= 1; --k) {
                if (u[k] == 0x20 || u[k] == 0x0D || u[k] == 0x0A) {
                    length = k;
                    break;
                }
            }
        }
        if (length < got && ::lseek(m_fd, -static_cast<off_t>(got - length), SEEK_CUR) < 0) {
            buffer[0] = 0;
            return Fail(errno);
        }
    }
    buffer[length] = 0;
    m_blockLength = length;
    // Counts the bytes delivered, not those read, to match the position after the seek back.
    m_readOffset += static_cast<std::int64_t>(length);
    return true;
}

bool CFileAccess::WriteAll(const char* bytes, std::size_t length)
{
    if (m_fd < 0 || !m_writing)
        return Fail(EBADF);
    while (length > 0) {
        const ssize_t n = m_ops.write(m_fd, bytes, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Fail(errno);
        }
        // This also catches a write of 0 bytes, which would otherwise repeat forever. The fields
        // are set directly because Fail would clear m_shortWrite.
        if (static_cast<std::size_t>(n) < length) {
            // A regular file writes short only when it runs out of room.
            m_error = ENOSPC;
            m_shortWrite = true;
            return false;
        }
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

bool CFileAccess::Sync()
{
    if (m_fd < 0 || !m_writing)
        return Fail(EBADF);
    // The replacing save needs this before its rename, or the new name could reach the disk ahead
    // of the data.
    if (::fsync(m_fd) != 0)
        return Fail(errno);
    return true;
}

bool CFileAccess::Close()
{
    if (m_fd < 0)
        return true;
    const bool writing = m_writing;
    const int result = m_ops.close ? m_ops.close(m_fd) : ::close(m_fd);
    // Given up even when the close failed, so a second Close does nothing and returns true.
    m_fd = -1;
    m_writing = false;
    // A failed close matters only after writing, where it can mean that data was lost.
    if (result != 0 && writing)
        return Fail(errno);
    return true;
}

}  // namespace editor
