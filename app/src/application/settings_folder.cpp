/// @file Settings folder rules.
#include "app/application/settings_folder.h"

#include "platform/folders.h"
#include "platform/resources.h"

#include <filesystem>

namespace {

// The application title names the per-user folder (string 57344).
std::string AppTitle()
{
    std::string title = platform::Resources::Instance().String(57344);
    // The fallback equals the built-in string, so the folder name stays the same when the lookup
    // gives nothing.
    return title.empty() ? std::string("Plumora-Pro") : title;
}

std::string Join(const std::string& folder, const char* name)
{
    // Adds a slash only where one is missing: "/a" and "/a/" both give "/a/Backup".
    return (!folder.empty() && folder.back() == '/') ? folder + name : folder + "/" + name;
}

}  // namespace

std::string GetProgramFolder() { return platform::GetExecutableFolder(); }

bool IsInstalledProgramFolder(const std::string& programFolder)
{
    if (programFolder.starts_with("/usr/") || programFolder.starts_with("/opt/"))
        return true;
    // Any other prefix the install step laid the program under: <prefix>/bin
    // beside <prefix>/share/plumora-pro.
    if (!programFolder.ends_with("/bin/"))
        return false;
    std::error_code ec;
    // Cutting the four characters "bin/" leaves the prefix with its slash: /home/u/.local/bin/ is
    // checked as /home/u/.local/share/plumora-pro. An error counts as not installed.
    return std::filesystem::is_directory(programFolder.substr(0, programFolder.size() - 4) + "share/plumora-pro", ec);
}

std::string SettingsFolderFor(const std::string& programFolder)
{
    // A program that is not installed keeps its settings beside itself; an installed one uses the
    // user's configuration folder.
    if (!IsInstalledProgramFolder(programFolder))
        return programFolder;
    return platform::GetXdgConfigHome() + "/Kettlewick/" + AppTitle();
}

std::string GetSettingsFolder()
{
    // The environment value wins over both rules and is returned as given, without a check that
    // the folder exists.
    std::string env = platform::GetEnv(platform::kEnvSettingsDir);
    if (!env.empty())
        return env;
    return SettingsFolderFor(GetProgramFolder());
}

std::string GetBackupFolder() { return Join(GetSettingsFolder(), "Backup"); }
std::string GetAspellFolder() { return Join(GetSettingsFolder(), "Aspell"); }
std::string GetConfigFolder() { return Join(GetSettingsFolder(), "Config"); }
std::string GetTidyFolder() { return Join(GetSettingsFolder(), "Tidy"); }
std::string GetAppSettingsPath() { return Join(GetSettingsFolder(), "AppSettings.xml"); }
std::string GetLayoutFilePath() { return Join(GetSettingsFolder(), "WinSettings.cfg"); }

std::string GetInstalledDataFolder()
{
    std::string env = platform::GetEnv(platform::kEnvDataDir);
    if (!env.empty())
        return env;
    std::string prog = GetProgramFolder();  // <prefix>/bin/
    if (prog.ends_with("/bin/"))
        return prog.substr(0, prog.size() - 4) + "share/plumora-pro";
    return prog;
}

bool PrepareSettingsFolder()
{
    // Only the per-user folder of an installed program is created and filled; with an override or
    // a program run in place, nothing is touched.
    if (!platform::GetEnv(platform::kEnvSettingsDir).empty() || !IsInstalledProgramFolder(GetProgramFolder()))
        return true;
    const std::string folder = GetSettingsFolder();
    // Mode 0700 keeps the folder private to the user.
    if (!platform::MakeFolders(folder, 0700))
        return false;
    namespace fs = std::filesystem;
    const std::string data = GetInstalledDataFolder();
    for (const char* sub : {"Config", "Tidy", "Aspell"}) {
        std::error_code ec;
        const fs::path target = fs::path(folder) / sub;
        const fs::path source = fs::path(data) / sub;
        // A subfolder that already exists is skipped whole, so the user's own changes are never
        // overwritten; files added to the installed data later do not reach it either.
        if (fs::exists(target, ec) || !fs::is_directory(source, ec))
            continue;
        // Errors go to `ec` and do not stop the loop: a failed copy still lets the function return
        // true.
        fs::copy(source, target, fs::copy_options::recursive, ec);
    }
    return true;
}
