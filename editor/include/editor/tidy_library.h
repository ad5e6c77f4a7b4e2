/// @file HTML Tidy, loaded by file name the first time a Tidy command needs it.
#pragma once

#include <string>

namespace editor {

/// Loads libtidy and binds the functions the program calls (once; later
/// calls answer at once). False when it cannot be loaded, with the loader's
/// reason in `error`; the Tidy commands then tell the user and do nothing.
bool LoadTidy(std::string* error = nullptr);

/// Whether libtidy has been loaded in this process.
bool IsTidyLoaded();

/// The file name libtidy is loaded by (its soname).
const char* TidyLibraryName();

/// "Failed to load the library %s".
constexpr int kMsgTidyLoadFailed = 6348;

}  // namespace editor
