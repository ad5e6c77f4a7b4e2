/// @file CFileBackup: the backup copies of one text document's file (one ".bak" copy or numbered versions).
#pragma once

#include "settings/settings_records.h"

#include <cstdint>
#include <functional>
#include <list>
#include <optional>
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
///
/// A folder id belongs to the root it was made under: `BackupFolders\<id>`
/// records that root and the document, and the folder holds a marker file
/// naming the document. Versions are trimmed and deleted only in a folder
/// that is recorded for its root and holds the document's marker; under
/// another root, or where a folder of that number holds anything else, the
/// document gets a new number whose folder does not exist yet.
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

    /// The next folder id whose folder under `backupRoot` does not exist.
    static int AllocateFolderId(const std::string& backupRoot, platform::RegistryStore* registry = nullptr);
    /// Deletes the `BackupFolders` bookkeeping and sets `NextFolderId` to 0.
    static void ResetFolderRegistry(platform::RegistryStore* registry = nullptr);
    /// Resets the bookkeeping and deletes what backups made under the root:
    /// in each folder recorded for this root that holds its document's
    /// marker, the decimal-named files and the marker, the folder only once
    /// it is empty. Everything else under the root stays.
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
    /// Missing, empty, or marked as this document's.
    static bool FolderUsableFor(const std::string& folder, const std::string& document);
    /// Records the root and document of a folder id.
    void RecordFolder(int id, const std::string& root, const std::string& document);
    /// The bound folder is recorded for the root it was bound under and holds the document's marker.
    bool OwnsBoundFolder();

    SettingsSource m_settings;
    platform::RegistryStore* m_registry;
    wxWindow* m_owner = nullptr;
    std::list<BackupVersion> m_versions;  ///< oldest first
    std::string m_backupPath;
    std::string m_filePath;
    int m_folderId = -1;
    int m_boundMode = 0;     ///< the mode the binding was made in
    std::string m_boundRoot;  ///< mode 2: the root the folder id was bound under
};

/// Helpers shared with the tests and the benchmark.
namespace backup_files {
/// The file in each version folder that names the document whose versions it holds.
inline constexpr const char* kFolderMarker = ".plumora-backup-of";
/// The document a folder's marker names; nothing without a readable marker.
std::optional<std::string> FolderMarkerDocument(const std::string& folder);
/// Writes the marker (the document's path and a line feed).
bool WriteFolderMarker(const std::string& folder, const std::string& document, std::string* error = nullptr);
/// True for a non-empty name of decimal digits only.
bool IsDecimalName(const std::string& name);
/// The creation time of a file (statx), else its modification time; -1 when missing.
std::int64_t FileTime(const std::string& path);
/// Copies `from` to `to` through the platform's writer (a temporary file
/// beside `to`, flushed and renamed over it), keeping the mode bits. On
/// failure `to` is untouched and no temporary is left; `error` gets the reason.
bool CopyFileKeepingMode(const std::string& from, const std::string& to, std::string* error = nullptr);
/// Removes a folder's decimal-named entries that are files or links, then the
/// folder when it is empty. Follows no links.
bool DeleteVersionFolder(const std::string& folder);
}  // namespace backup_files

}  // namespace app
