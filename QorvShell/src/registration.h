/// @file Registering the server per user: class keys, approval value, desktop actions.
#pragma once

#include "platform/com.h"
#include "platform/shell_extension.h"

#include <string>

namespace qorvshell {

/// HKEY_CLASSES_ROOT in the registry store (LocalMachine hive).
inline constexpr const char* kClassesRoot = "Software\\Classes";
inline constexpr const char* kApprovedKey = platform::kShellExtensionsApprovedKey;
inline constexpr const char* kApprovalData = "Plumora Shell Extension";

/// All or nothing: a failing step removes what the earlier ones wrote.
platform::com::HRESULT RegisterServer();
/// Removes the approval value, the class keys and the listed desktop actions.
platform::com::HRESULT UnregisterServer();

}  // namespace qorvshell
