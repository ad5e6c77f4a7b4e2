/// @file Crash-safe whole-file writes: temporary file, fsync, rename.
#pragma once

#include <string>
#include <string_view>

namespace platform {

/// Replace `path` with `bytes` so that a crash at any moment leaves either the
/// whole old file or the whole new one. The temporary file lives beside the
/// target; the target keeps its permission bits when it existed. On failure
/// the target is untouched and `error` (when given) says why.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                         unsigned newFileMode = 0644);

/// Read a whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace platform
