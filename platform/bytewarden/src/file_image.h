/// @file The loaded file's bytes: held in memory when small, paged from the open file when large.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bytewarden {

/// Read-only bytes of one file as it was when loaded. A large file is not
/// held in memory: its descriptor stays open and bytes are read on demand,
/// so a search through it leaves them in the page cache, not in this
/// process. The open descriptor keeps the loaded file's content reachable
/// after a save replaces the file by rename.
class FileImage {
public:
    /// Open `path` (a regular file); nothing with `error` set when it cannot be read.
    static std::shared_ptr<FileImage> Open(const std::string& path, std::uint64_t pageThreshold, std::string& error);
    ~FileImage();
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;

    std::uint64_t Size() const { return m_size; }
    bool IsPaged() const { return m_fd >= 0; }
    /// Copy bytes; false (the rest zero-filled) when the file no longer has them.
    bool Read(std::uint64_t offset, std::uint8_t* out, std::size_t count) const;
    /// Append bytes to the file open as `fd`; false with errno set on failure.
    bool WriteTo(int fd, std::uint64_t offset, std::uint64_t count) const;

private:
    FileImage() = default;
    int m_fd = -1;  ///< the open file when paged
    std::uint64_t m_size = 0;
    std::vector<std::uint8_t> m_bytes;  ///< the content when held in memory
};

/// Write all of `count` bytes; false with errno set on failure.
bool WriteAll(int fd, const std::uint8_t* p, std::uint64_t count);

}  // namespace bytewarden
