/// @file Starting a program detached from the caller, as argv, without a shell.
#pragma once

#include <string>
#include <vector>

namespace qorvshell {

/// Starts argv[0] (a path) with its arguments in a grandchild process: the
/// middle child is reaped at once, so the program is never the caller's
/// child and the caller never waits for it. The start is checked: a failed
/// exec comes back through a close-on-exec pipe. 0 on success, else the errno
/// of the failure (with `error` describing it).
int StartDetached(const std::vector<std::string>& argv, std::string* error = nullptr);

}  // namespace qorvshell
