/// @file Starting the desktop's terminal in a folder.
#pragma once

#include <string>

namespace platform {

/// The terminal program the panes start (Debian's alternatives name).
inline constexpr const char* kTerminalProgram = "x-terminal-emulator";

/// Starts the terminal with `folder` as its working directory: argv only, the
/// folder never part of a command line. False (errno set) when no terminal
/// is installed or it cannot be started. The terminal is not waited for.
bool StartTerminalIn(const std::string& folder);

}  // namespace platform
