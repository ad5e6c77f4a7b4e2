/// @file CFileBackup: binding, copies, version upkeep and the registry bookkeeping of backups.
#include "app/backup/file_backup.h"

#include "app/application/settings_folder.h"
#include "platform/atomic_file.h"
#include "platform/file_replace.h"
#include "platform/message_box.h"
#include "platform/registry_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/defs.h>

namespace fs = std::filesystem;

namespace app {

namespace {

constexpr int kCopyFailedMessage = 6318;
// Bounds the search for a free folder number. Under a root that cannot be examined every name
// looks taken, and the search would otherwise go on without end.
constexpr int kMaxFolderIdProbes = 100000;

const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

// Joins with exactly one slash: "/b//" and "7" give "/b/7", while the root "/" keeps its slash and
// gives "/7".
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
    // A missing or unreadable folder leaves -1, so that the next version number starts at 0.
    long long highest = -1;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // At most nine digits are accepted, so the largest number is 999999999 and both it and its
        // successor fit an int.
        if (backup_files::IsDecimalName(name) && name.size() < 10)
            highest = std::max(highest, std::stoll(name));
    }
    return highest;
}

/// True when nothing at all stands at the path (not even a dangling link).
bool NothingAt(const std::string& path)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    // An error other than absence gives a different type, so a path that cannot be examined counts
    // as taken.
    return status.type() == fs::file_type::not_found;
}

/// True when the path is missing or an empty folder.
bool MissingOrEmptyFolder(const std::string& path)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (status.type() == fs::file_type::not_found)
        return true;
    // The status is that of the path itself, so a link to an empty folder does not pass. A folder
    // that cannot be read does not pass either.
    return fs::is_directory(status) && fs::is_empty(path, ec) && !ec;
}

/// A backup root as it is recorded and compared: without trailing slashes.
std::string NormalRoot(const std::string& root)
{
    // Makes "/b/" and "/b" compare equal, so a trailing slash typed in the options does not look
    // like a change of root.
    std::string normal = root;
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

/// The registry key that records the root a version folder was made under
/// and the document it holds ("BackupFolders\<id>").
std::string FolderRecordKey(int id)
{
    return CFileBackup::FoldersKey() + "\\" + std::to_string(id);
}

constexpr const char* kRecordRoot = "Root";
constexpr const char* kRecordDocument = "Document";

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

// The final newline shows that the marker is complete; without it the folder counts as unmarked.
// Just that one character is removed, so the path comes back exactly as WriteFolderMarker stored
// it.
std::optional<std::string> FolderMarkerDocument(const std::string& folder)
{
    std::string bytes;
    if (!platform::ReadWholeFile(JoinPath(folder, kFolderMarker), bytes) || bytes.empty() || bytes.back() != '\n')
        return std::nullopt;
    bytes.pop_back();
    return bytes;
}

bool WriteFolderMarker(const std::string& folder, const std::string& document, std::string* error)
{
    return platform::WriteFileAtomically(JoinPath(folder, kFolderMarker), document + "\n", error, 0644);
}

bool IsDecimalName(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Prefers the creation time and falls back to the modification time, since not every file system
// records the former; the mask tells which fields were filled in. Links are not followed, and -1
// means that the file could not be examined.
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

// Copies through a temporary that takes the target's name only at Commit, so a failure half way
// leaves an earlier copy at the target as it was. The reason for a failure goes to error, which
// may be null.
bool CopyFileKeepingMode(const std::string& from, const std::string& to, std::string* error)
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(std::strerror(errno));
    struct stat st {};
    if (::fstat(in, &st) != 0) {
        // Kept before the close, which may change errno.
        const int code = errno;
        ::close(in);
        return fail(std::strerror(code));
    }
    // The platform's writer: a temporary beside `to`, writes that cannot spin
    // on a zero-length result, fsync before the rename, the temporary removed
    // on any failure.
    platform::ReplaceWriter writer;
    std::string why;
    bool ok = writer.Begin(to, st.st_mode & 07777, &why);
    // An older copy at `to` gives the writer its mode; the copy takes the file's.
    if (ok && ::fchmod(writer.Fd(), st.st_mode & 07777) != 0) {
        why = std::strerror(errno);
        ok = false;
    } else if (ok && !writer.CopyFrom(in)) {
        why = "cannot copy " + from + " to " + to + ": " + std::strerror(writer.LastErrno());
        ok = false;
    } else if (ok) {
        ok = writer.Commit(&why);
    }
    ::close(in);
    if (!ok)
        return fail(why);
    return ok;
}

// Removes versions, then the marker, then the folder if nothing else is in it. Returns true when
// nothing stands at the path, and false when something other than a real folder does, a link
// included.
bool DeleteVersionFolder(const std::string& folder)
{
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(folder, ec)))
        return !fs::exists(fs::symlink_status(folder, ec));
    bool ok = true;
    // The names are gathered first and removed afterwards, so the folder does not change while it
    // is being read.
    std::vector<fs::path> doomed;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::file_status status = it->symlink_status(ec);
        if (ec)
            continue;
        // Files with other names are left alone. If "notes.txt" lies beside versions 0 and 1, both
        // versions and the marker go, and the folder stays with the notes in it.
        if (IsDecimalName(it->path().filename().string()) && (fs::is_regular_file(status) || fs::is_symlink(status)))
            doomed.push_back(it->path());
    }
    if (ec)
        ok = false;
    for (const fs::path& path : doomed)
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            ok = false;
    // The marker goes last: a folder that keeps versions stays recognisable.
    if (ok && ::unlink(JoinPath(folder, kFolderMarker).c_str()) != 0 && errno != ENOENT)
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

// Three things live under this key: a value named by a document's path holds its folder number, a
// value named by a folder number holds the next version number, and a subkey named by a folder
// number holds the root and document recorded for it.
std::string CFileBackup::FoldersKey()
{
    return platform::AppRegistrySubKey("BackupFolders");
}

std::string CFileBackup::SettingsKey()
{
    return platform::AppRegistrySubKey("BackupSettings");
}

// Asks the source each time, so an options change counts from the next call on. An empty folder
// option is replaced by the default here, and callers compare roots after that replacement.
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

// The index is clamped and the result is a copy: of three versions, -1 gives the oldest and 7 the
// newest. With no versions the result is an empty record.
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

// Mode 1 keeps one .bak file beside the document and counts as active even before a binding is
// made. Mode 2 keeps numbered versions and needs a bound folder.
bool CFileBackup::IsActive() const
{
    const int mode = Settings().Setting;
    return mode == 1 || (mode == 2 && !m_backupPath.empty());
}

// Forgets the binding but deletes nothing on disk. The bound mode of 0 makes the next
// BackupBeforeSave attach again if backups are switched on.
void CFileBackup::Reset()
{
    m_versions.clear();
    m_backupPath.clear();
    m_folderId = -1;
    m_boundMode = 0;
    m_boundRoot.clear();
}

// Binds a document afresh under the current options. Mode 1 takes the path plus ".bak"; mode 2
// finds or allocates a numbered folder and lists its versions. The folder and its marker are not
// created here but at the first backup.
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
        const std::string root = NormalRoot(settings.BackupFolder);
        const std::optional<std::uint32_t> stored = registry.GetInt(platform::Hive::CurrentUser, FoldersKey(), path);
        // The range check keeps the cast to int from giving a negative number, since -1 stands for
        // no folder.
        int id = -1;
        if (stored && *stored <= std::uint32_t(INT32_MAX)) {
            // A number is bound to the root it was made under; an entry from
            // before roots were recorded is taken only where its folder under
            // this root is missing, empty or marked as this document's.
            const std::optional<std::string> recorded =
                registry.GetString(platform::Hive::CurrentUser, FolderRecordKey(int(*stored)), kRecordRoot);
            if ((!recorded || *recorded == root) && FolderUsableFor(FolderOfId(root, int(*stored)), path))
                id = int(*stored);
        }
        // The new number replaces the stored one for this document. The folder that was refused is
        // left as it is.
        if (id < 0) {
            id = AllocateFolderId(root, m_registry);
            registry.SetInt(platform::Hive::CurrentUser, FoldersKey(), path, std::uint32_t(id));
        }
        RecordFolder(id, root, path);
        // The number, the root and the folder path set by ScanFolder must be in place before
        // ApplyVersionLimit, because its ownership test reads all three. Trimming at this point
        // applies a limit that was lowered since the last session.
        m_folderId = id;
        m_boundRoot = root;
        ScanFolder(FolderOfId(root, id));
        ApplyVersionLimit();
    }
}

// A folder with content but no valid marker is refused, because a missing marker never equals a
// path.
bool CFileBackup::FolderUsableFor(const std::string& folder, const std::string& document)
{
    return MissingOrEmptyFolder(folder) || backup_files::FolderMarkerDocument(folder) == document;
}

// Compares before writing, so attaching to an unchanged folder writes nothing to the registry.
void CFileBackup::RecordFolder(int id, const std::string& root, const std::string& document)
{
    platform::RegistryStore& registry = Registry();
    const std::string key = FolderRecordKey(id);
    if (registry.GetString(platform::Hive::CurrentUser, key, kRecordRoot) != root)
        registry.SetString(platform::Hive::CurrentUser, key, kRecordRoot, root);
    if (registry.GetString(platform::Hive::CurrentUser, key, kRecordDocument) != document)
        registry.SetString(platform::Hive::CurrentUser, key, kRecordDocument, document);
}

// Deleting versions depends on this test: the registry must record the bound root for this number,
// and the marker on disk must name this document. A folder without a marker may be used but is not
// owned.
bool CFileBackup::OwnsBoundFolder()
{
    if (m_folderId < 0 || m_boundRoot.empty())
        return false;
    const std::optional<std::string> recorded =
        Registry().GetString(platform::Hive::CurrentUser, FolderRecordKey(m_folderId), kRecordRoot);
    return recorded == m_boundRoot && backup_files::FolderMarkerDocument(m_backupPath) == m_filePath;
}

// Follows the document to a new path. A .bak file does not move along: that mode attaches again,
// and later copies go beside the new path.
void CFileBackup::Move(const std::string& path)
{
    if (path == m_filePath)
        return;
    // A numbered folder this document owns goes with it: its number, its
    // record and its marker name the new path, and its versions stay.
    if (m_boundMode == 2 && Settings().Setting == 2 && !m_filePath.empty() && OwnsBoundFolder() &&
        backup_files::WriteFolderMarker(m_backupPath, path)) {
        // The marker has been written by now, as the last condition above, so a failed write
        // leaves the registry untouched and falls through to Attach. The version counter needs no
        // change, being stored under the folder number.
        platform::RegistryStore& registry = Registry();
        registry.SetInt(platform::Hive::CurrentUser, FoldersKey(), path, std::uint32_t(m_folderId));
        // m_filePath must still hold the old path here, so it is changed last.
        registry.DeleteValue(platform::Hive::CurrentUser, FoldersKey(), m_filePath);
        RecordFolder(m_folderId, m_boundRoot, path);
        m_filePath = path;
        return;
    }
    Attach(path);
}

// Rebuilds the version list from the disk, oldest first, from regular files with decimal names of
// up to nine digits.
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
    // Versions of the same second are ordered by number, not by name: 9 comes before 10, which a
    // text comparison would reverse.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.version.time != b.version.time ? a.version.time < b.version.time : a.number < b.number;
    });
    // The scan flag keeps AddVersion from deleting files while the list is still being filled.
    for (const Found& f : found)
        AddVersion(f.version.path, f.version.time, true);
}

void CFileBackup::AddVersion(const std::string& path, std::int64_t time, bool fromScan)
{
    const BackupSettingsRec settings = Settings();
    if (settings.Setting != 2)
        return;
    // Room is made before the new entry goes in: with a limit of 3 and three versions held, the
    // oldest is deleted and the list ends at three again. A limit below 1 counts as 1. In a folder
    // this document does not own, the list grows past the limit instead.
    if (!fromScan && GetVersionCount() >= std::max(1, settings.Versions) && OwnsBoundFolder()) {
        while (!m_versions.empty() && GetVersionCount() >= std::max(1, settings.Versions)) {
            ::unlink(m_versions.front().path.c_str());
            m_versions.pop_front();
        }
    }
    m_versions.push_back({time, path});
}

// Takes the larger of the stored counter and one past the highest file. A counter of 4 with a file
// 6 gives 7 and stores 8; a counter of 9 with a highest file 3 gives 9, so numbers of deleted
// versions are not used again.
int CFileBackup::NextVersionNumber()
{
    if (m_folderId < 0)
        return 0;
    platform::RegistryStore& registry = Registry();
    const std::string name = std::to_string(m_folderId);
    const std::optional<std::uint32_t> stored = registry.GetInt(platform::Hive::CurrentUser, FoldersKey(), name);
    long long next = stored ? (long long)*stored : 0;
    next = std::max(next, HighestVersionFile(m_backupPath) + 1);
    // Stored before the copy is made, so a failed copy leaves a gap in the numbers and its number
    // is not handed out twice.
    registry.SetInt(platform::Hive::CurrentUser, FoldersKey(), name, std::uint32_t(next + 1));
    return int(next);
}

// Copies the file as it stands on disk, before the save replaces it. True means that the copy was
// made or none was needed; false means that it failed and the user has been told.
bool CFileBackup::BackupBeforeSave(const std::string& path)
{
    const BackupSettingsRec settings = Settings();
    if (settings.Setting == 0)
        return true;
    // A binding made under another mode, root or file is made again first,
    // so the copy lands where the current options say.
    const bool rootMoved =
        settings.Setting == 2 && m_folderId >= 0 && m_boundRoot != NormalRoot(settings.BackupFolder);
    // Also covers the state after DeleteHistoryOnClose, whose bound mode of 0 differs from any
    // mode that makes copies.
    if (settings.Setting != m_boundMode || path != m_filePath || rootMoved ||
        (settings.Setting == 2 && m_backupPath.empty()))
        Attach(path);
    // A folder that someone else filled since the binding is left to them.
    if (settings.Setting == 2 && !FolderUsableFor(m_backupPath, m_filePath))
        Attach(path);
    if (!FileExists(m_filePath))
        return true;  // nothing on disk to keep yet

    std::string error;
    std::string target;
    if (settings.Setting == 1) {
        // The same name is used each time, so this mode holds just the state before the latest
        // save.
        target = m_backupPath;
        if (backup_files::CopyFileKeepingMode(m_filePath, target, &error))
            return true;
    } else {
        const int n = NextVersionNumber();
        target = JoinPath(m_backupPath, std::to_string(n));
        // The error is not looked at, because a folder that could not be made shows up as a
        // failure to write the marker, which supplies the reason for the message.
        std::error_code ec;
        fs::create_directories(m_backupPath, ec);
        // The marker names the document: only a folder that holds it is ever trimmed or deleted.
        const bool marked = backup_files::FolderMarkerDocument(m_backupPath) == m_filePath ||
                            backup_files::WriteFolderMarker(m_backupPath, m_filePath, &error);
        if (marked && backup_files::CopyFileKeepingMode(m_filePath, target, &error)) {
            // Called after the copy has succeeded, because it may delete the oldest version: a
            // failed copy then costs no earlier one.
            AddVersion(target, std::int64_t(std::time(nullptr)), false);
            return true;
        }
    }
    platform::ShowMessageBox(kCopyFailedMessage, wxOK | wxICON_EXCLAMATION, {target, error}, m_owner);
    return false;
}

// Trims the list from the oldest end. With backups switched off it only drops the binding, and the
// files stay. In .bak mode the list is empty, so there is nothing to trim.
void CFileBackup::ApplyVersionLimit()
{
    const BackupSettingsRec settings = Settings();
    if (settings.Setting == 0) {
        Reset();
        return;
    }
    const int attempts = GetVersionCount() - std::max(1, settings.Versions);
    if (attempts <= 0 || (m_boundMode == 2 && !OwnsBoundFolder()))
        return;
    // The number of attempts is fixed beforehand: five versions with a limit of 3 allow two. A
    // file that cannot be removed keeps its entry and uses up an attempt, so the loop still ends.
    for (int i = 0; i < attempts && !m_versions.empty(); ++i) {
        if (::unlink(m_versions.front().path.c_str()) == 0 || errno == ENOENT)
            m_versions.pop_front();
    }
}

// Acts only when the options ask for deletion on exit and a backup is bound.
void CFileBackup::DeleteHistoryOnClose()
{
    const BackupSettingsRec settings = Settings();
    if (!IsActive() || m_backupPath.empty() || !settings.DeleteOnExit)
        return;
    // Must be settled before the registry entries go, since the test reads the folder record
    // deleted just below. Asked afterwards, it would fail and the versions would stay on disk.
    const bool owned = m_boundMode == 2 && OwnsBoundFolder();
    platform::RegistryStore& registry = Registry();
    if (m_folderId >= 0) {
        registry.DeleteValue(platform::Hive::CurrentUser, FoldersKey(), std::to_string(m_folderId));
        registry.DeleteKey(platform::Hive::CurrentUser, FolderRecordKey(m_folderId));
    }
    registry.DeleteValue(platform::Hive::CurrentUser, FoldersKey(), m_filePath);
    if (m_boundMode == 1)
        ::unlink(m_backupPath.c_str());
    else if (owned)
        backup_files::DeleteVersionFolder(m_backupPath);
    // The history is gone: a second close (wx closes once per manager and
    // once per last view) finds nothing bound.
    const std::string filePath = m_filePath;
    Reset();
    m_filePath = filePath;
}

// The counter moves on with each probe, taken or not. If it stands at 5 and something exists at 5
// but not at 6, the result is 6 and the counter becomes 7. With an empty root the first number is
// accepted without looking at the disk.
int CFileBackup::AllocateFolderId(const std::string& backupRoot, platform::RegistryStore* registry)
{
    platform::RegistryStore& store = registry ? *registry : platform::RegistryStore::Instance();
    int id = 0;
    for (int probe = 0; probe < kMaxFolderIdProbes; ++probe) {
        const std::optional<std::uint32_t> stored =
            store.GetInt(platform::Hive::CurrentUser, SettingsKey(), "NextFolderId");
        id = stored ? int(*stored) : 0;
        store.SetInt(platform::Hive::CurrentUser, SettingsKey(), "NextFolderId", std::uint32_t(id + 1));
        // A new number gets a folder that does not exist yet: whatever stands
        // under the root at that name belongs to someone or something else.
        if (backupRoot.empty() || NothingAt(FolderOfId(backupRoot, id)))
            break;
    }
    return id;
}

// Numbering starts again at 0 while folders may remain on disk; AllocateFolderId then steps over
// the names that are still in use.
void CFileBackup::ResetFolderRegistry(platform::RegistryStore* registry)
{
    platform::RegistryStore& store = registry ? *registry : platform::RegistryStore::Instance();
    store.DeleteKey(platform::Hive::CurrentUser, FoldersKey());
    store.SetInt(platform::Hive::CurrentUser, SettingsKey(), "NextFolderId", 0);
}

// Covers numbered folders, not .bak files. Returns 0, or EIO if some folder could not be deleted;
// the others are still tried.
int CFileBackup::DeleteAllBackups(const std::string& backupRoot, platform::RegistryStore* registry)
{
    platform::RegistryStore& store = registry ? *registry : platform::RegistryStore::Instance();
    const std::string root = NormalRoot(backupRoot);
    // Only the folders recorded as made under this root that still hold the
    // marker of the document recorded with them.
    std::vector<std::string> folders;
    // The folders are picked before the reset, which removes the records this choice rests on.
    for (const std::string& name : store.EnumKeys(platform::Hive::CurrentUser, FoldersKey())) {
        if (!backup_files::IsDecimalName(name) || name.size() >= 10)
            continue;
        const std::string key = FoldersKey() + "\\" + name;
        const std::optional<std::string> recordedRoot = store.GetString(platform::Hive::CurrentUser, key, kRecordRoot);
        const std::optional<std::string> document = store.GetString(platform::Hive::CurrentUser, key, kRecordDocument);
        const std::string folder = JoinPath(root, name);
        // The document is tested for presence first, because two missing values compare equal and
        // a folder with neither record nor marker would otherwise be chosen.
        if (!root.empty() && recordedRoot == root && document && backup_files::FolderMarkerDocument(folder) == document)
            folders.push_back(folder);
    }
    ResetFolderRegistry(registry);
    int result = 0;
    for (const std::string& folder : folders)
        if (!backup_files::DeleteVersionFolder(folder) && result == 0)
            result = EIO;
    return result;
}

}  // namespace app
