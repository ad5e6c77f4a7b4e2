/// @file The loaded file's bytes: read into memory when small, memory-mapped when large.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bytewarden {

/// Read-only bytes of one file as it was when loaded. A mapping stays valid
/// after the file is replaced by a save (rename keeps the old inode alive
/// while mapped). Destroying the image unmaps it.
class FileImage {
public:
    /// Open `path` (a regular file); nothing with `error` set when it cannot be read.
    static std::shared_ptr<FileImage> Open(const std::string& path, std::uint64_t mapThreshold, std::string& error);
    ~FileImage();
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;

    const std::uint8_t* Data() const { return m_data; }
    std::uint64_t Size() const { return m_size; }
    bool IsMapped() const { return m_mapped; }

private:
    FileImage() = default;
    const std::uint8_t* m_data = nullptr;
    std::uint64_t m_size = 0;
    bool m_mapped = false;
    std::vector<std::uint8_t> m_bytes;  ///< the content when read instead of mapped
};

}  // namespace bytewarden
