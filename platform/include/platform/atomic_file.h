/// @file Crash-safe whole-file writes: temporary file, fsync, rename.
#pragma once

#include <string>
#include <string_view>

namespace platform {

/// Replace `path` with `bytes` so that a crash at any moment leaves either the
/// whole old file or the whole new one. The temporary file lives beside the
/// target (named ".NAME.plumora-PID-N"); the target keeps its permission
/// bits and extended attributes when it existed. A symbolic link is followed
/// and its target replaced; a file with several hard links (or in a folder
/// that cannot be written) is overwritten in place under a safety copy of its
/// old contents. On failure the target is untouched and `error` says why.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                         unsigned newFileMode = 0644);

/// Read a whole regular file; false (errno set) when it cannot be read or is
/// not a regular file (a FIFO or device is refused, never waited on).
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace platform
