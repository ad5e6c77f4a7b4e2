/// @file CFileBackup: binding, copies, version upkeep and the registry bookkeeping of backups.
#include "app/backup/file_backup.h"

#include "app/application/settings_folder.h"
#include "platform/message_box.h"
#include "platform/registry_store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/defs.h>

namespace fs = std::filesystem;

namespace app {

namespace {

constexpr int kCopyFailedMessage = 6318;
constexpr int kMaxFolderIdProbes = 100000;

const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

std::string JoinPath(const std::string& folder, const std::string& name)
{
    std::string joined = folder;
    while (joined.size() > 1 && joined.back() == '/')
        joined.pop_back();
    if (joined.empty() || joined.back() != '/')
        joined += '/';
    return joined + name;
}

std::string FolderOfId(const std::string& root, int id)
{
    return JoinPath(root, std::to_string(id));
}

/// The highest decimal file name in a folder, -1 when there is none.
long long HighestVersionFile(const std::string& folder)
{
    long long highest = -1;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (backup_files::IsDecimalName(name) && name.size() < 10)
            highest = std::max(highest, std::stoll(name));
    }
    return highest;
}

/// True when the path exists and is anything but an empty folder.
bool HoldsSomething(const std::string& path)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status))
        return false;
    if (!fs::is_directory(status))
        return true;
    return !fs::is_empty(path, ec) || ec;
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string FormatBackupTime(std::int64_t time)
{
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    if (!::localtime_r(&t, &local))
        return {};
    const char* month = local.tm_mon >= 0 && local.tm_mon < 12 ? kMonths[local.tm_mon] : "";
    char text[96];
    std::snprintf(text, sizeof text, "%02d %s %d  %02d:%02d", local.tm_mday, month, local.tm_year + 1900,
                  local.tm_hour, local.tm_min);
    return text;
}

// --- files -------------------------------------------------------------------

namespace backup_files {

bool IsDecimalName(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::int64_t FileTime(const std::string& path)
{
    struct statx stx {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &stx) == 0) {
        if (stx.stx_mask & STATX_BTIME)
            return stx.stx_btime.tv_sec;
        return stx.stx_mtime.tv_sec;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0)
        return st.st_mtime;
    return -1;
}

bool CopyFileKeepingMode(const std::string& from, const std::string& to, std::string* error)
{
    auto fail = [error](int code) {
        if (error)
            *error = std::strerror(code);
        return false;
    };
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(errno);
    struct stat st {};
    if (::fstat(in, &st) != 0) {
        const int code = errno;
        ::close(in);
        return fail(code);
    }
    std::string temp = to + ".XXXXXX";
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        const int code = errno;
        ::close(in);
        return fail(code);
    }
    int code = 0;
    // The kernel copies within the file system; plain reads and writes where it cannot.
    bool kernelCopy = true;
    off_t done = 0;
    std::vector<char> buffer;
    while (code == 0 && done < st.st_size) {
        if (kernelCopy) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, std::size_t(st.st_size - done), 0);
            if (n > 0) {
                done += n;
                continue;
            }
            if (n == 0)
                break;
            if (errno == EINTR)
                continue;
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) {
                kernelCopy = false;
                continue;
            }
            code = errno;
            break;
        }
        if (buffer.empty())
            buffer.resize(1 << 20);
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            code = errno;
            break;
        }
        if (n == 0)
            break;
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(out, buffer.data() + written, std::size_t(n - written));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                code = errno;
                break;
            }
            written += w;
        }
        done += n;
    }
    // A file that grew while being copied is copied to its end.
    if (code == 0 && kernelCopy) {
        for (;;) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 20, 0);
            if (n > 0)
                continue;
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                code = errno;
            break;
        }
    }
    if (code == 0 && ::fchmod(out, st.st_mode & 07777) != 0)
        code = errno;
    if (::close(out) != 0 && code == 0)
        code = errno;
    ::close(in);
    if (code == 0 && ::rename(temp.c_str(), to.c_str()) != 0)
        code = errno;
    if (code != 0) {
        ::unlink(temp.c_str());
        return fail(code);
    }
    return true;
}

bool DeleteVersionFolder(const std::string& folder)
{
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(folder, ec)))
        return !fs::exists(fs::symlink_status(folder, ec));
    bool ok = true;
    std::vector<fs::path> doomed;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::file_status status = it->symlink_status(ec);
        if (ec)
            continue;
        if (IsDecimalName(it->path().filename().string()) && (fs::is_regular_file(status) || fs::is_symlink(status)))
            doomed.push_back(it->path());
    }
    if (ec)
        ok = false;
    for (const fs::path& path : doomed)
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            ok = false;
    if (fs::is_empty(folder, ec) && !ec) {
        if (::rmdir(folder.c_str()) != 0 && errno != ENOENT)
            ok = false;
    }
    return ok;
}

}  // namespace backup_files

// --- CFileBackup ---------------------------------------------------------------

CFileBackup::CFileBackup(SettingsSource settings, platform::RegistryStore* registry)
    : m_settings(std::move(settings)), m_registry(registry)
{
}

std::string CFileBackup::FoldersKey()
{
    return platform::AppRegistrySubKey("BackupFolders");
}

std::string CFileBackup::SettingsKey()
{
    return platform::AppRegistrySubKey("BackupSettings");
}

BackupSettingsRec CFileBackup::Settings() const
{
    BackupSettingsRec settings = m_settings ? m_settings() : BackupSettingsRec{};
    if (settings.BackupFolder.empty())
        settings.BackupFolder = GetBackupFolder();
    return settings;
}

platform::RegistryStore& CFileBackup::Registry() const
{
    return m_registry ? *m_registry : platform::RegistryStore::Instance();
}

BackupVersion CFileBackup::GetVersion(int i) const
{
    auto it = m_versions.begin();
    std::advance(it, std::clamp(i, 0, std::max(0, GetVersionCount() - 1)));
    return it == m_versions.end() ? BackupVersion{} : *it;
}

void CFileBackup::RemoveOldest()
{
    if (!m_versions.empty())
        m_versions.pop_front();
}

bool CFileBackup::IsActive() const
{
    const int mode = Settings().Setting;
    return mode == 1 || (mode == 2 && !m_backupPath.empty());
}

void CFileBackup::Reset()
{
    m_versions.clear();
    m_backupPath.clear();
    m_folderId = -1;
    m_boundMode = 0;
}

void CFileBackup::Attach(const std::string& path)
{
    const BackupSettingsRec settings = Settings();
    m_filePath = path;
    m_versions.clear();
    m_backupPath.clear();
    m_folderId = -1;
    m_boundMode = settings.Setting;
    if (settings.Setting == 1) {
        m_backupPath = path + ".bak";
    } else if (settings.Setting == 2) {
        platform::RegistryStore& registry = Registry();
        const std::optional<std::uint32_t> stored = registry.GetInt(platform::Hive::CurrentUser, FoldersKey(), path);
        int id = stored ? int(*stored) : -1;
        if (id < 0) {
            id = AllocateFolderId(settings.BackupFolder, m_registry);
            registry.SetInt(platform::Hive::CurrentUser, FoldersKey(), path, std::uint32_t(id));
        }
        m_folderId = id;
        ScanFolder(FolderOfId(settings.BackupFolder, id));
        ApplyVersionLimit();
    }
}

void CFileBackup::Move(const std::string& path)
{
    if (path == m_filePath)
        return;
    if (m_boundMode == 2 && Settings().Setting == 2 && m_folderId >= 0 && !m_filePath.empty()) {
        platform::RegistryStore& registry = Registry();
        registry.SetInt(platform::Hive::CurrentUser, FoldersKey(), path, std::uint32_t(m_folderId));
        registry.DeleteValue(platform::Hive::CurrentUser, FoldersKey(), m_filePath);
        m_filePath = path;
        return;
    }
    Attach(path);
}

void CFileBackup::ScanFolder(const std::string& folder)
{
    m_backupPath = folder;
    struct Found {
        BackupVersion version;
        long long number;
    };
    std::vector<Found> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!backup_files::IsDecimalName(name) || name.size() >= 10)
            continue;
        std::error_code statusError;
        if (!fs::is_regular_file(it->symlink_status(statusError)))
            continue;
        const std::string full = JoinPath(folder, name);
        found.push_back({{backup_files::FileTime(full), full}, std::stoll(name)});
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.version.time != b.version.time ? a.version.time < b.version.time : a.number < b.number;
    });
    for (const Found& f : found)
        AddVersion(f.version.path, f.version.time, true);
}

void CFileBackup::AddVersion(const std::string& path, std::int64_t time, bool fromScan)
{
    const BackupSettingsRec settings = Settings();
    if (settings.Setting != 2)
        return;
    if (!fromScan) {
        while (!m_versions.empty() && GetVersionCount() >= std::max(1, settings.Versions)) {
            ::unlink(m_versions.front().path.c_str());
            m_versions.pop_front();
        }
    }
    m_versions.push_back({time, path});
}

int CFileBackup::NextVersionNumber()
{
    if (m_folderId < 0)
        return 0;
    platform::RegistryStore& registry = Registry();
    const std::string name = std::to_string(m_folderId);
    const std::optional<std::uint32_t> stored = registry.GetInt(platform::Hive::CurrentUser, FoldersKey(), name);
    long long next = stored ? (long long)*stored : 0;
    next = std::max(next, HighestVersionFile(m_backupPath) + 1);
    registry.SetInt(platform::Hive::CurrentUser, FoldersKey(), name, std::uint32_t(next + 1));
    return int(next);
}

bool CFileBackup::BackupBeforeSave(const std::string& path)
{
    const BackupSettingsRec settings = Settings();
    if (settings.Setting == 0)
        return true;
    // A binding made under another mode, root or file is made again first,
    // so the copy lands where the current options say.
    const bool rootMoved = settings.Setting == 2 && m_folderId >= 0 &&
                           m_backupPath != FolderOfId(settings.BackupFolder, m_folderId);
    if (settings.Setting != m_boundMode || path != m_filePath || rootMoved ||
        (settings.Setting == 2 && m_backupPath.empty()))
        Attach(path);
    if (!FileExists(m_filePath))
        return true;  // nothing on disk to keep yet

    std::string error;
    std::string target;
    if (settings.Setting == 1) {
        target = m_backupPath;
        if (backup_files::CopyFileKeepingMode(m_filePath, target, &error))
            return true;
    } else {
        const int n = NextVersionNumber();
        target = JoinPath(m_backupPath, std::to_string(n));
        std::error_code ec;
        fs::create_directories(m_backupPath, ec);
        if (backup_files::CopyFileKeepingMode(m_filePath, target, &error)) {
            AddVersion(target, std::int64_t(std::time(nullptr)), false);
            return true;
        }
    }
    platform::ShowMessageBox(kCopyFailedMessage, wxOK | wxICON_EXCLAMATION, {target, error}, m_owner);
    return false;
}

void CFileBackup::ApplyVersionLimit()
{
    const BackupSettingsRec settings = Settings();
    if (settings.Setting == 0) {
        Reset();
        return;
    }
    const int attempts = GetVersionCount() - std::max(1, settings.Versions);
    for (int i = 0; i < attempts && !m_versions.empty(); ++i) {
        if (::unlink(m_versions.front().path.c_str()) == 0 || errno == ENOENT)
            m_versions.pop_front();
    }
}

void CFileBackup::DeleteHistoryOnClose()
{
    const BackupSettingsRec settings = Settings();
    if (!IsActive() || m_backupPath.empty() || !settings.DeleteOnExit)
        return;
    platform::RegistryStore& registry = Registry();
    if (m_folderId >= 0)
        registry.DeleteValue(platform::Hive::CurrentUser, FoldersKey(), std::to_string(m_folderId));
    registry.DeleteValue(platform::Hive::CurrentUser, FoldersKey(), m_filePath);
    if (m_boundMode == 1)
        ::unlink(m_backupPath.c_str());
    else if (m_boundMode == 2)
        backup_files::DeleteVersionFolder(m_backupPath);
    // The history is gone: a second close (wx closes once per manager and
    // once per last view) finds nothing bound.
    const std::string filePath = m_filePath;
    Reset();
    m_filePath = filePath;
}

int CFileBackup::AllocateFolderId(const std::string& backupRoot, platform::RegistryStore* registry)
{
    platform::RegistryStore& store = registry ? *registry : platform::RegistryStore::Instance();
    int id = 0;
    for (int probe = 0; probe < kMaxFolderIdProbes; ++probe) {
        const std::optional<std::uint32_t> stored =
            store.GetInt(platform::Hive::CurrentUser, SettingsKey(), "NextFolderId");
        id = stored ? int(*stored) : 0;
        store.SetInt(platform::Hive::CurrentUser, SettingsKey(), "NextFolderId", std::uint32_t(id + 1));
        // A folder that still holds files belongs to an earlier history.
        if (backupRoot.empty() || !HoldsSomething(FolderOfId(backupRoot, id)))
            break;
    }
    return id;
}

void CFileBackup::ResetFolderRegistry(platform::RegistryStore* registry)
{
    platform::RegistryStore& store = registry ? *registry : platform::RegistryStore::Instance();
    store.DeleteKey(platform::Hive::CurrentUser, FoldersKey());
    store.SetInt(platform::Hive::CurrentUser, SettingsKey(), "NextFolderId", 0);
}

int CFileBackup::DeleteAllBackups(const std::string& backupRoot, platform::RegistryStore* registry)
{
    ResetFolderRegistry(registry);
    std::error_code ec;
    if (backupRoot.empty() || !fs::is_directory(fs::symlink_status(backupRoot, ec)))
        return 0;
    int result = 0;
    std::vector<std::string> folders;
    for (fs::directory_iterator it(backupRoot, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code statusError;
        const fs::file_status status = it->symlink_status(statusError);
        if (!statusError && fs::is_directory(status) && backup_files::IsDecimalName(it->path().filename().string()))
            folders.push_back(it->path().string());
    }
    if (ec)
        result = ec.value();
    for (const std::string& folder : folders)
        if (!backup_files::DeleteVersionFolder(folder) && result == 0)
            result = EIO;
    return result;
}

}  // namespace app
