/// @file CPageVersion: the backup options (dialog 3001).
#pragma once

#include "app/options/options_page.h"
#include "settings/settings_records.h"

#include <memory>

class wxCheckBox;
class wxRadioButton;
class wxButton;

namespace app {

class CFolderBrowseEdit;

/// Mode, versions, backup folder and delete-on-close; "delete all" after a
/// question. Switching backups off from mode 1 or 2 offers to delete them.
class CPageVersion : public COptionsPage {
public:
    enum {
        kDialogId = 3001,
        kModeNone = 6242,
        kModeCopy = 6243,
        kModeVersions = 6244,
        kVersions = 3016,
        kVersionsSpin = 3015,
        kFolder = 1006,
        kDeleteOnExit = 3017,
        kDeleteAll = 1002,
    };

    CPageVersion(wxWindow* parent, CMainFrame& frame);
    wxString GetCaption() const override { return "Backup"; }
    bool OnApply() override;

    /// The mode the radios show (0, 1, 2); SetMode acts as a click.
    int GetMode() const { return m_settings.Setting; }
    void SetMode(int mode);
    CSpinEdit& GetVersions() { return *m_versions; }
    CFolderBrowseEdit* GetFolderEdit() const { return m_folder; }
    wxCheckBox* GetDeleteOnExit() const { return m_deleteOnExit; }
    /// Button 1002: question 6340, then every document forgets its backups
    /// and all backups are deleted.
    void DeleteAll();

private:
    void EnableModeControls();

    BackupSettingsRec m_settings;
    wxRadioButton* m_modes[3];
    std::unique_ptr<CSpinEdit> m_versions;
    CFolderBrowseEdit* m_folder;
    wxCheckBox* m_deleteOnExit;
    wxButton* m_deleteAll;
    std::vector<wxWindow*> m_modeTwoOnly;
};

}  // namespace app
