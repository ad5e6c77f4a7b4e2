/// @file CFileBackup: the backup copies of one text document's file (one ".bak" copy or numbered versions).
#pragma once

#include "settings/settings_records.h"

#include <cstdint>
#include <functional>
#include <list>
#include <string>

class wxWindow;

namespace platform {
class RegistryStore;
}

namespace app {

/// One backup copy: when it was made and where it lies.
struct BackupVersion {
    std::int64_t time = 0;  ///< seconds since 1970-01-01 UTC
    std::string path;       ///< full path of the copy
};

/// The day, English month name, year, hour and minute of a time in local
/// time: "%02d %s %d  %02d:%02d" (two blanks before the hour).
std::string FormatBackupTime(std::int64_t time);

/// The backups of one text document. Mode 1 keeps "<file>.bak" beside the
/// file; mode 2 keeps numbered versions in `<BackupFolder>/<id>/<n>`, with the
/// file's folder id and every folder's next version number kept in the
/// registry store under the application key. A binding remembers the mode it
/// was made in: a save under another mode binds again before it copies.
/// Main thread only.
class CFileBackup {
public:
    using SettingsSource = std::function<BackupSettingsRec()>;

    /// `settings` gives the current backup options at every call; `registry`
    /// null means the process-wide store.
    explicit CFileBackup(SettingsSource settings, platform::RegistryStore* registry = nullptr);

    /// Binds the store to the document's file (after loading, Save As, or a
    /// save while inactive); in mode 2 reads the file's versions.
    void Attach(const std::string& path);
    /// The file was renamed or moved: numbered versions stay where they are
    /// and are bound to the new path; otherwise the store binds anew.
    void Move(const std::string& path);
    /// Copies the file's current content before a save overwrites it. False
    /// only when a copy was due and failed (message 6318 was shown).
    bool BackupBeforeSave(const std::string& path);
    /// Mode 1, or mode 2 with a bound version folder.
    bool IsActive() const;
    /// With DeleteOnExit: removes the file's backups and its bookkeeping.
    void DeleteHistoryOnClose();
    /// Keeps at most `Versions` versions (mode 0 unbinds).
    void ApplyVersionLimit();
    /// Forgets the binding and the versions.
    void Reset();

    int GetVersionCount() const { return int(m_versions.size()); }
    /// Version i, 0 the oldest; i must be below the count.
    BackupVersion GetVersion(int i) const;
    const std::string& GetFilePath() const { return m_filePath; }
    const std::string& GetBackupPath() const { return m_backupPath; }
    int GetFolderId() const { return m_folderId; }
    void ClearVersions() { m_versions.clear(); }
    void RemoveOldest();
    /// The running version number of the bound folder: the larger of the
    /// registry counter and one above the highest version file, stored + 1.
    int NextVersionNumber();

    /// The window that owns message boxes (null: the application's top window).
    void SetOwner(wxWindow* owner) { m_owner = owner; }

    /// The next folder id whose folder under `backupRoot` holds no files.
    static int AllocateFolderId(const std::string& backupRoot, platform::RegistryStore* registry = nullptr);
    /// Deletes the `BackupFolders` bookkeeping and sets `NextFolderId` to 0.
    static void ResetFolderRegistry(platform::RegistryStore* registry = nullptr);
    /// Resets the bookkeeping and deletes what backups made under the root:
    /// decimal-named version folders and the decimal-named files in them, a
    /// folder only once it is empty. The root, other files and links stay.
    /// 0, or the first error number met.
    static int DeleteAllBackups(const std::string& backupRoot, platform::RegistryStore* registry = nullptr);

    /// Registry keys of the bookkeeping.
    static std::string FoldersKey();
    static std::string SettingsKey();

private:
    BackupSettingsRec Settings() const;
    platform::RegistryStore& Registry() const;
    void ScanFolder(const std::string& folder);
    void AddVersion(const std::string& path, std::int64_t time, bool fromScan);

    SettingsSource m_settings;
    platform::RegistryStore* m_registry;
    wxWindow* m_owner = nullptr;
    std::list<BackupVersion> m_versions;  ///< oldest first
    std::string m_backupPath;
    std::string m_filePath;
    int m_folderId = -1;
    int m_boundMode = 0;  ///< the mode the binding was made in
};

/// Helpers shared with the tests and the benchmark.
namespace backup_files {
/// True for a non-empty name of decimal digits only.
bool IsDecimalName(const std::string& name);
/// The creation time of a file (statx), else its modification time; -1 when missing.
std::int64_t FileTime(const std::string& path);
/// Copies `from` to `to` through a temporary file beside `to` that is renamed
/// over it, keeping the mode bits. On failure `to` is untouched; `error` gets
/// the reason.
bool CopyFileKeepingMode(const std::string& from, const std::string& to, std::string* error = nullptr);
/// Removes a folder's decimal-named entries that are files or links, then the
/// folder when it is empty. Follows no links.
bool DeleteVersionFolder(const std::string& folder);
}  // namespace backup_files

}  // namespace app
