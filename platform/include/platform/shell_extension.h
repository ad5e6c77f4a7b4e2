/// @file What the program and the file-manager extension share: the class id
/// whose approval value says that the extension is registered.
#pragma once

namespace platform {

/// The extension's class identifier in its registry text form.
inline constexpr const char* kExplorerMenuClsidText = "{36958855-0593-4D73-91C7-992672861C1F}";
/// Under the LocalMachine hive: one string value per approved extension,
/// named by its class identifier.
inline constexpr const char* kShellExtensionsApprovedKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
/// The extension library, loaded by name from the program's library folders.
inline constexpr const char* kShellExtensionLibrary = "libqorvshell.so";
/// The configuration program that registers ("true") or unregisters ("false") it.
inline constexpr const char* kConfigUtilitiesProgram = "plumora-config-utilities";

}  // namespace platform
