/// @file Where the program keeps its settings files and folders.
///
/// The settings folder is the program folder (so a program run from its build
/// tree keeps everything beside itself), or, when the program is installed
/// under /usr/ or /opt/, $XDG_CONFIG_HOME/Kettlewick/Plumora-Pro.
/// $PLUMORA_SETTINGS_DIR overrides both (tests).
#pragma once

#include <string>

/// Folder of the running program, with a trailing '/'.
std::string GetProgramFolder();
/// The settings folder (no trailing '/').
std::string GetSettingsFolder();
std::string GetBackupFolder();
std::string GetAspellFolder();
std::string GetConfigFolder();
std::string GetTidyFolder();
/// Full path of AppSettings.xml.
std::string GetAppSettingsPath();
/// Full path of WinSettings.cfg (the docking layout).
std::string GetLayoutFilePath();

/// True when a program in this folder counts as installed (/usr/ or /opt/;
/// exact, case-sensitive prefix).
bool IsInstalledProgramFolder(const std::string& programFolder);
/// The settings folder for a given program folder (the rule without the
/// environment override).
std::string SettingsFolderFor(const std::string& programFolder);

/// Makes sure an installed program's per-user settings folder exists (mode
/// 0700) and seeds its Config, Tidy and Aspell folders from the installed
/// data folder when they are missing. Does nothing for a program run from its
/// own folder. False when the folder cannot be made.
bool PrepareSettingsFolder();
/// The installed data folder that seeds new settings folders:
/// $PLUMORA_DATA_DIR, else <prefix>/share/plumora-pro.
std::string GetInstalledDataFolder();
