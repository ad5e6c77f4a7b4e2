/// @file CDocumentFileHooks: what a text document's opens, saves and close do with its backups.
#pragma once

#include "app/backup/file_backup.h"
#include "editor/file_watcher.h"
#include "editor/wispen_host.h"

#include <functional>
#include <string>

class wxWindow;

namespace editor {
class CWispenDoc;
}

namespace app {

/// The one hooks object of a text document: its file watcher and its backups.
class CDocumentFileHooks : public editor::CFileWatchHooks {
public:
    explicit CDocumentFileHooks(CFileBackup::SettingsSource settings, platform::RegistryStore* registry = nullptr,
                                editor::CFileWatcher::Notify notify = {});

    void BackupAttach(const std::string& path) override { m_backup.Attach(path); }
    void BackupMoved(const std::string& path) override { m_backup.Move(path); }
    void BackupBeforeSave(const std::string& path) override { m_backup.BackupBeforeSave(path); }
    void DeleteHistoryOnClose() override { m_backup.DeleteHistoryOnClose(); }
    bool BackupIsActive() const override { return m_backup.IsActive(); }
    void BackupApplyVersionLimit() override { m_backup.ApplyVersionLimit(); }
    void BackupReset() override { m_backup.Reset(); }

    CFileBackup& GetBackup() { return m_backup; }

    /// The backups of a text document, null when it has other hooks.
    static CFileBackup* BackupOf(editor::CWispenDoc& doc);

private:
    CFileBackup m_backup;
};

/// Opens the comparison of two files, the first shown on the left.
using BackupCompareOpener = std::function<void(const std::string& first, const std::string& second)>;

/// Command 7500 on a frame: compare two entries of the active text
/// document's backup history (dialog 139) through the opener. Enabled while
/// the backups are active and hold a version.
void InstallBackupCommands(wxWindow& frame, std::function<editor::CWispenDoc*()> activeDocument,
                           BackupCompareOpener opener);

/// The two paths command 7500 compares for the chosen entries (-1 the
/// document's file), upper entry first; empty when they are the same.
std::pair<std::string, std::string> BackupComparePaths(const CFileBackup& backup, int first, int second);

}  // namespace app
