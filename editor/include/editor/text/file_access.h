/// @file A text file opened for block reading or for checked writing, with the busy-file retry.
#pragma once

#include "editor/text/encoding.h"

#include <cstdint>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace editor {

/// The system calls the file access goes through; tests replace them to make
/// a file busy, a write short or the disk full. Every call answers like the
/// system call: -1 with errno set on failure.
struct FileOps {
    std::function<int(const char* path, int flags, mode_t mode)> open;
    std::function<ssize_t(int fd, const void* bytes, std::size_t length)> write;
    std::function<void(int milliseconds)> sleep;
    std::function<int(int fd)> close;  ///< may be empty: ::close

    /// The real system calls.
    static FileOps System();
};

/// How often opening a busy file (EBUSY, ETXTBSY) is tried, and how long to
/// wait between tries. Any other error ends at once.
struct RetryPolicy {
    int attempts = 20;
    int delayMs = 50;
};

/// One file for reading in blocks or for writing. Owned by its user (the
/// document, an export); main thread or whichever single thread uses it.
class CFileAccess final : public ByteSink {
public:
    explicit CFileAccess(FileOps ops = FileOps::System(), RetryPolicy retry = {});
    ~CFileAccess() override;
    CFileAccess(const CFileAccess&) = delete;
    CFileAccess& operator=(const CFileAccess&) = delete;

    /// Opens `path` for writing with `flags` (O_WRONLY etc.), retrying while
    /// the file is busy. False with GetError() set on failure.
    bool CreateWithRetry(const std::string& path, int flags, mode_t mode = 0666);
    /// Creates or truncates `path` for writing (a plain replacement, used for
    /// files nobody edits by hand; documents save through SaveTextFile).
    bool CreateForWrite(const std::string& path);
    /// Opens a regular file for reading and records its attributes.
    bool OpenForRead(const std::string& path);

    /// Length of the file opened for reading, -1 without one.
    std::int64_t GetSize() const;
    /// Positions the read from the start, or from the end when fromEnd.
    bool Seek(std::int64_t offset, bool fromEnd);
    /// Reads up to `size` bytes into `buffer` (which must hold size + 1) and
    /// cuts the block before its last space, CR or LF, so that the next block
    /// starts with it; the first byte is never a cut point. For UTF-16 the cut
    /// falls only on whole code units (counted from the start of the file) and
    /// never inside a surrogate pair. A 0 byte follows the block. False at the
    /// end of the file or on a read error (see GetError()).
    bool ReadBlock(char* buffer, std::size_t size, TextEncoding encoding = TextEncoding::Ansi);
    /// True when the file has no write permission bit (the read-only attribute).
    bool IsReadOnly() const;

    /// Writes every byte; a failed or short write is a failure (GetError()).
    bool WriteAll(const char* bytes, std::size_t length) override;
    /// Flushes the written data to the disk.
    bool Sync();
    /// Closes whichever side is open; false when closing a written file failed.
    bool Close();

    int GetHandle() const { return m_fd; }
    std::size_t GetBlockLength() const { return m_blockLength; }
    /// Attributes of the file opened for reading.
    const struct stat& GetAttributes() const { return m_attributes; }
    /// errno of the last failure (0 when a write came back short).
    int GetError() const { return m_error; }
    /// The last open for reading refused a FIFO, a device or a socket.
    bool IsNotRegular() const { return m_notRegular; }
    /// The system's text for the last failure.
    std::string GetErrorText() const;
    const FileOps& GetOps() const { return m_ops; }

private:
    bool Fail(int error);

    FileOps m_ops;
    RetryPolicy m_retry;
    int m_fd = -1;
    bool m_writing = false;
    std::size_t m_blockLength = 0;
    std::int64_t m_readOffset = 0;
    struct stat m_attributes {};
    int m_error = 0;
    bool m_shortWrite = false;
    bool m_notRegular = false;
};

}  // namespace editor
