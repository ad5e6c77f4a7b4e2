/// @file The names in a folder, for tests of which files a command wrote.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace app_testing {

/// The names in a folder (not below it), sorted, as their bytes.
inline std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace app_testing
