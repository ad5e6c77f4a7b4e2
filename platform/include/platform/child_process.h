/// @file Starting other programs (the file manager, the browser, helpers)
/// with the environment meant for them (child_environment.h).
#pragma once

#include <string>
#include <vector>

class wxProcess;

namespace platform {

/// Starts argv (never through a shell) on its own; `process`, when given,
/// hears of its end as with wxExecute. The new process's id, or 0 when it
/// could not be started.
long StartProgram(const std::vector<std::string>& argv, wxProcess* process = nullptr);

/// Opens an address (a web page, a file: URL) with the desktop's handler
/// for it. False when there is none or it could not be started.
bool OpenInBrowser(const std::string& address);

}  // namespace platform
