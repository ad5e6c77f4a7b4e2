/// @file CDocumentFileHooks, the hooks every text document gets from the application, and command 7500.
#include "app/backup/document_file_hooks.h"

#include "app/backup/backup_history_dlg.h"
#include "app/frame/main_frame.h"
#include "app/application/wispen_app.h"
#include "editor/wispen_doc.h"
#include "platform/id_table.h"

#include <wx/frame.h>

namespace app {

namespace {
constexpr int kCompareBackupCommand = 7500;
}  // namespace

CDocumentFileHooks::CDocumentFileHooks(CFileBackup::SettingsSource settings, platform::RegistryStore* registry,
                                       editor::CFileWatcher::Notify notify)
    : editor::CFileWatchHooks(std::move(notify)), m_backup(std::move(settings), registry)
{
}

// Gives null when the document carries hooks of another class. The backup belongs to the hooks
// object, so the pointer must not outlive it.
CFileBackup* CDocumentFileHooks::BackupOf(editor::CWispenDoc& doc)
{
    auto* hooks = dynamic_cast<CDocumentFileHooks*>(&doc.GetFileHooks());
    return hooks ? &hooks->GetBackup() : nullptr;
}

// A negative entry stands for the current file, as in the dialog's item data. Choosing the same
// entry twice gives two empty paths, which the menu handler takes as nothing to compare.
std::pair<std::string, std::string> BackupComparePaths(const CFileBackup& backup, int first, int second)
{
    if (first == second)
        return {};
    auto pathOf = [&backup](int entry) {
        return entry < 0 ? backup.GetFilePath() : backup.GetVersion(entry).path;
    };
    return {pathOf(first), pathOf(second)};
}

// Both handlers ask for the active document at the time of the event, so they follow the user from
// one document to the next. The menu handler keeps a reference to the frame, which it needs as the
// dialog's parent.
void InstallBackupCommands(wxWindow& frame, std::function<editor::CWispenDoc*()> activeDocument,
                           BackupCompareOpener opener)
{
    const int id = platform::ToWxId(kCompareBackupCommand);
    frame.Bind(
        wxEVT_UPDATE_UI,
        [activeDocument](wxUpdateUIEvent& event) {
            editor::CWispenDoc* doc = activeDocument();
            CFileBackup* backup = doc ? CDocumentFileHooks::BackupOf(*doc) : nullptr;
            event.Enable(backup && backup->IsActive() && backup->GetVersionCount() > 0);
        },
        id);
    frame.Bind(
        wxEVT_MENU,
        [activeDocument, opener = std::move(opener), &frame](wxCommandEvent&) {
            editor::CWispenDoc* doc = activeDocument();
            CFileBackup* backup = doc ? CDocumentFileHooks::BackupOf(*doc) : nullptr;
            // The same conditions as for enabling the command are tested again, because the state
            // may have changed since the last update event.
            if (!backup || !backup->IsActive() || backup->GetVersionCount() == 0)
                return;
            CBackupHistoryDlg dialog(*backup, &frame);
            if (dialog.ShowModal() != wxID_OK)
                return;
            const auto [first, second] = BackupComparePaths(*backup, dialog.GetFirst(), dialog.GetSecond());
            if (!first.empty() && !second.empty())
                opener(first, second);
        },
        id);
}

}  // namespace app

std::unique_ptr<editor::IDocumentFileHooks> CWispenApp::CreateFileHooks(editor::CWispenDoc& doc)
{
    (void)doc;
    // The settings are fetched through the main frame on each call, so changed options reach
    // documents that are already open. The null registry makes the backup use the shared store.
    auto hooks = std::make_unique<app::CDocumentFileHooks>(
        [] {
            CMainFrame* frame = wxGetApp().GetMainFrame();
            return frame ? frame->GetRecords().Backup : app::BackupSettingsRec{};
        },
        nullptr,
        [](const std::string& path) {
            // Message 2024: the main frame gets its own copy after this event.
            if (CMainFrame* frame = wxGetApp().GetMainFrame())
                frame->PostFileChangedOnDisk(path);
        });
    return hooks;
}
