/// @file CPageVersion: backup mode, limits and folder; deleting all backups.
#include "app/options/page_version.h"

#include "app/backup/file_backup.h"
#include "app/frame/main_frame.h"
#include "app/options/folder_browse_edit.h"
#include "app/application/settings_folder.h"
#include "editor/wispen_doc.h"
#include "platform/id_table.h"
#include "platform/message_box.h"

#include <filesystem>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace app {

using platform::ToWxId;

namespace {
// Edits the backup mode, the number of versions, the folder and the delete-on-close flag in a
// copy, m_settings, which OnApply carries into the frame's record, the open documents and the
// settings store. The folder and the limits can be edited only in mode 2, numbered versions.
// Deleting all backups stands apart: after a question it acts at once, and on the applied settings
// rather than the edited ones. Switching backups off offers the same deletion during apply.
constexpr int kDeleteAllQuestion = 6340;

// An empty folder in the settings stands for the default one, so paths must be taken from here and
// not from BackupFolder directly.
std::string RootOf(const BackupSettingsRec& settings)
{
    return settings.BackupFolder.empty() ? GetBackupFolder() : settings.BackupFolder;
}

/// Every open document forgets its binding, then the backups go.
void ResetAndDeleteAll(const std::string& root)
{
    // The documents come first, so that none of them is still bound to a backup when the files are
    // deleted.
    for (editor::CWispenDoc* doc : OpenTextDocuments())
        doc->ResetBackupHistory();
    CFileBackup::DeleteAllBackups(root);
}
}  // namespace

CPageVersion::CPageVersion(wxWindow* parent, CMainFrame& frame)
    : COptionsPage(parent, frame, kDialogId), m_settings(frame.GetRecords().Backup)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const char* const labels[] = {"&No backups", "One &copy beside the file (.bak)", "Numbered &versions"};
    const int ids[] = {kModeNone, kModeCopy, kModeVersions};
    // The position of a button is also the value of Setting: 0 for none, 1 for a copy, 2 for
    // versions. The labels, the ids and SetMode depend on this order.
    for (int i = 0; i < 3; ++i) {
        m_modes[i] = new wxRadioButton(this, ToWxId(ids[i]), labels[i], wxDefaultPosition, wxDefaultSize,
                                       i == 0 ? wxRB_GROUP : 0);
        sizer->Add(m_modes[i], 0, wxALL, 4);
        m_modes[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { SetMode(i); });
    }
    m_modes[std::clamp(m_settings.Setting, 0, 2)]->SetValue(true);

    auto* versionsRow = new wxBoxSizer(wxHORIZONTAL);
    auto* versionsLabel = new wxStaticText(this, ToWxId(3011), "Versions kept per file:");
    versionsRow->Add(versionsLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // A stored count of 0 or less starts at 1, the lowest value the field allows.
    m_versions = std::make_unique<CSpinEdit>(this, kVersions, kVersionsSpin, 1, 99, 3, std::max(1, m_settings.Versions));
    versionsRow->Add(m_versions->GetEdit(), 0, wxALIGN_CENTER_VERTICAL);
    versionsRow->Add(m_versions->GetSpin(), 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(versionsRow, 0, wxALL, 4);

    auto* folderLabel = new wxStaticText(this, ToWxId(3012), "Backup folder:");
    sizer->Add(folderLabel, 0, wxLEFT | wxTOP, 4);
    m_folder = new CFolderBrowseEdit(this, ToWxId(kFolder), RootOf(m_settings), "Backup folder");
    sizer->Add(m_folder, 0, wxEXPAND | wxALL, 4);
    m_deleteOnExit = new wxCheckBox(this, ToWxId(kDeleteOnExit), "Delete a file's backups when it is closed");
    m_deleteOnExit->SetValue(m_settings.DeleteOnExit);
    sizer->Add(m_deleteOnExit, 0, wxALL, 4);
    m_deleteAll = new wxButton(this, ToWxId(kDeleteAll), "Delete &All Backups");
    sizer->Add(m_deleteAll, 0, wxALL, 4);
    SetSizer(sizer);

    // EnableModeControls walks this list, so it must be filled before the first call. The delete
    // button is left out and stays usable in every mode.
    m_modeTwoOnly = {versionsLabel, m_versions->GetEdit(), m_versions->GetSpin(), folderLabel, m_folder,
                     m_deleteOnExit};
    EnableModeControls();

    // The callbacks are set after the controls have their first values, so building the page does
    // not mark it as modified.
    m_versions->SetOnChange([this] {
        m_settings.Versions = m_versions->GetValue();
        SetModified();
    });
    m_folder->SetOnChange([this] {
        m_settings.BackupFolder = m_folder->GetFolder();
        SetModified();
    });
    m_deleteOnExit->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        // The setting is flipped and the box then set from it, which keeps the two in step.
        m_settings.DeleteOnExit = !m_settings.DeleteOnExit;
        m_deleteOnExit->SetValue(m_settings.DeleteOnExit);
        SetModified();
    });
    m_deleteAll->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteAll(); });
}

// Takes the button position as the mode, selects the button again from the stored value and
// adjusts the dependent controls.
void CPageVersion::SetMode(int mode)
{
    m_settings.Setting = std::clamp(mode, 0, 2);
    m_modes[m_settings.Setting]->SetValue(true);
    EnableModeControls();
    SetModified();
}

void CPageVersion::EnableModeControls()
{
    const bool on = m_settings.Setting == 2;
    for (wxWindow* window : m_modeTwoOnly)
        window->Enable(on);
}

void CPageVersion::DeleteAll()
{
    if (platform::ShowMessageBox(kDeleteAllQuestion, wxYES_NO | wxICON_QUESTION, {}, this) != wxYES)
        return;
    // Uses the applied record: a folder that was chosen here but not yet applied is not touched.
    ResetAndDeleteAll(RootOf(m_frame.GetRecords().Backup));
}

bool CPageVersion::OnApply()
{
    BackupSettingsRec& record = m_frame.GetRecords().Backup;
    // The old mode and folder are read before the record is overwritten; the question about
    // deletion further down needs both.
    const int oldMode = record.Setting;
    const std::string oldRoot = RootOf(record);
    record.Setting = m_settings.Setting;
    record.DeleteOnExit = m_settings.DeleteOnExit;
    // A count of 150 is stored as 99, and 0 as 1.
    record.Versions = std::clamp(m_settings.Versions, 1, 99);
    // In the other modes the folder field is disabled, and the record keeps the folder it had.
    if (record.Setting == 2) {
        const std::string folder = m_folder->GetFolder();
        std::error_code ec;
        // With the error_code overload, a folder that cannot be created does not throw out of the
        // apply.
        if (!folder.empty())
            std::filesystem::create_directories(folder, ec);
        record.BackupFolder = folder;
    }
    // The record is already filled at this point, so the documents are asked to apply the new
    // values, not the old ones.
    for (editor::CWispenDoc* doc : OpenTextDocuments())
        doc->ApplyBackupSettings();
    // Switching backups off offers to delete the numbered ones.
    if (record.Setting == 0 && oldMode != 0 &&
        platform::ShowMessageBox(kDeleteAllQuestion, wxYES_NO | wxICON_QUESTION, {}, this) == wxYES)
        ResetAndDeleteAll(oldRoot);

    CSettingsStore& store = m_frame.GetSettingsStore();
    store.WriteInt("BackupSettings", "DeleteOnExit", record.DeleteOnExit ? 1 : 0);
    store.WriteInt("BackupSettings", "Setting", record.Setting);
    store.WriteString("BackupSettings", "BackupFolder", record.BackupFolder);
    store.WriteInt("BackupSettings", "Versions", record.Versions);
    SetModified(false);
    return true;
}

}  // namespace app
