/// @file The environment of the programs this program starts (tools, the
/// browser, the file manager, the terminal): this process's own, less what
/// was set for this process only.
#pragma once

#include <string>
#include <vector>

namespace platform {

/// Sets a variable for this process alone, before any thread that reads
/// the environment starts; it stays set for the life of the process (it is
/// never unset, which would race with readers on other threads), and the
/// programs this process starts do not get it. Call on the main thread.
void SetForThisProcessOnly(const char* name, const char* value);

/// The names SetForThisProcessOnly set.
std::vector<std::string> NamesForThisProcessOnly();

/// "NAME=value" entries for a program this process starts.
std::vector<std::string> ChildEnvironment();

/// ChildEnvironment as a null-terminated array for exec and spawn calls;
/// valid while `entries` lives.
std::vector<char*> EnvironmentPointers(std::vector<std::string>& entries);

}  // namespace platform
