/// @file The program's private temporary folder and unique files in it.
///
/// Temporary files that name the user's data (comparison reports, compare
/// copies) go into "tmp" under the runtime folder, made 0700 and owned by the
/// user, never into a shared folder where others could read or replace them.
#pragma once

#include <string>

namespace platform {

/// The private temporary folder (created 0700 when missing); "" when it
/// cannot be made or is not a folder owned by this user with mode 0700.
std::string GetPrivateTempFolder();

/// Creates a new empty file with a unique name "<prefix>XXXXXX" in the
/// private temporary folder (mkstemp, mode 0600) and returns its path; ""
/// on failure.
std::string CreatePrivateTempFile(const std::string& prefix);

}  // namespace platform
