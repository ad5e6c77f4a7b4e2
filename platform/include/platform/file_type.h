/// @file The desktop's name and icon for a file's type (from its content type).
#pragma once

#include <string>
#include <vector>

namespace platform {

/// What the desktop calls a file's type: its description ("Plain text
/// document") and the icon names of its theme, best first.
struct FileTypeInfo {
    std::string description;
    std::vector<std::string> iconNames;
};

/// Guesses the content type from the name and the first bytes of the file;
/// false when the desktop knows nothing of it.
bool GetFileTypeInfo(const std::string& path, FileTypeInfo& info);

}  // namespace platform
