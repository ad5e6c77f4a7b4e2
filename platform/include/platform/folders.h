/// @file Where the program keeps per-user files, with environment overrides for tests.
#pragma once

#include <string>

namespace platform {

/// Environment variables that redirect the program's folders (tests use them so
/// that nothing touches the real home).
inline constexpr const char* kEnvSettingsDir = "PLUMORA_SETTINGS_DIR";  ///< settings folder
inline constexpr const char* kEnvRegistryDir = "PLUMORA_REGISTRY_DIR";  ///< registry store files
inline constexpr const char* kEnvRuntimeDir = "PLUMORA_RUNTIME_DIR";    ///< locks, sockets, temp files
inline constexpr const char* kEnvLibraryDir = "PLUMORA_LIBRARY_DIR";    ///< where libraries loaded by name are looked for
inline constexpr const char* kEnvDataDir = "PLUMORA_DATA_DIR";          ///< installed data (Config, Tidy, Aspell seeds)

/// Value of an environment variable, "" when unset.
std::string GetEnv(const char* name);
/// $XDG_CONFIG_HOME or ~/.config.
std::string GetXdgConfigHome();
/// $XDG_DATA_HOME or ~/.local/share.
std::string GetXdgDataHome();
/// The user's home folder ($HOME, else the password database).
std::string GetHomeFolder();
/// Folder of the registry store files: $PLUMORA_REGISTRY_DIR, else
/// $XDG_CONFIG_HOME/Kettlewick/registry.
std::string GetRegistryFolder();
/// Folder for runtime files: $PLUMORA_RUNTIME_DIR, else $XDG_RUNTIME_DIR/plumora-pro,
/// else /run/user/<uid>/plumora-pro when that folder is the user's, else
/// /tmp/plumora-pro-<uid>.
std::string GetRuntimeFolder();
/// Full path of the running executable (/proc/self/exe), "" when unknown.
std::string GetExecutablePath();
/// Folder of the running executable with a trailing '/'.
std::string GetExecutableFolder();
/// Create a folder and its missing parents with the given mode; true when it exists afterwards.
bool MakeFolders(const std::string& path, unsigned mode = 0755);

}  // namespace platform
