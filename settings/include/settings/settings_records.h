/// @file The main frame's option records, their store keys and defaults, and the close-time write.
#pragma once

#include "settings/print_settings_rec.h"
#include "settings/settings_store.h"
#include "settings/view_settings_rec.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace app {

/// Backup options (section "BackupSettings").
struct BackupSettingsRec {
    int Setting = 0;           ///< 0 none, 1 one ".bak" copy, 2 numbered versions
    std::string BackupFolder;  ///< empty reads as the settings folder's Backup folder
    int Versions = 1;
    bool DeleteOnExit = false;

    bool operator==(const BackupSettingsRec&) const = default;
};

/// Section "OutputSettings".
struct OutputSettingsRec {
    bool ReuseWindows = true;  ///< reuse the find-results and tool output windows

    bool operator==(const OutputSettingsRec&) const = default;
};

/// Section "EditSettings".
struct EditSettingsRec {
    bool ResetUndoOnSave = true;  ///< empty the undo history after a save

    bool operator==(const EditSettingsRec&) const = default;
};

/// General options (section "GenSettings") and the two file paths.
struct GeneralSettingsRec {
    bool RememberOpenFiles = true;
    std::string DictionaryPath;       ///< empty reads as the settings folder's Aspell folder
    std::string Dictionary = "en_US";
    std::string SettingsFilePath;     ///< AppSettings.xml; not stored, set by the main frame
    std::string LayoutFilePath;       ///< WinSettings.cfg; not stored, set by the main frame
    int FileModification = 0;         ///< 0 ignore, 1 reload without asking, 2 ask
    bool AutoFinishHtml = true;
    bool AutoComplete = true;

    bool operator==(const GeneralSettingsRec&) const = default;
};

/// Every option record of the main frame, in the frame's member order, plus
/// the two tab values that GenSettings holds for the frame itself.
struct SettingsRecords {
    int UseTransactions = 0;  ///< Settings\UseTransactions; SQL documents keep a pointer to it
    ViewSettingsRec View;
    PrintSettingsRec Print;
    BackupSettingsRec Backup;
    OutputSettingsRec Output;
    EditSettingsRec Edit;
    GeneralSettingsRec General;
    bool MDITabsActive = true;   ///< GenSettings\MDITabsActive (a first start shows the tabs)
    int MDITabPosition = 0;      ///< GenSettings\MDITabPosition: 0 top, 1 left, 2 bottom, 3 right

    bool operator==(const SettingsRecords&) const = default;
};

/// Which reader loads a key.
enum class RecordGroup { ViewAndTabs, Print, Backup, Output, Edit, General, Transactions };

/// One stored option: where it lives, which record field holds it, and
/// whether the main frame's closing writes it. The default is the field's
/// value in a default-constructed SettingsRecords.
struct SettingKey {
    using BoolField = bool& (*)(SettingsRecords&);
    using IntField = int& (*)(SettingsRecords&);
    using ColourField = ColourRef& (*)(SettingsRecords&);
    using TextField = std::string& (*)(SettingsRecords&);

    const char* Section;
    const char* Key;
    RecordGroup Group;
    bool WrittenAtClose;
    std::variant<BoolField, IntField, ColourField, TextField> Field;
};

/// The key table, keys written at close in their writing order.
const std::vector<SettingKey>& SettingsKeyTable();

/// True when the user's locale (LC_MEASUREMENT) measures in metric units.
bool LocaleUsesMetric();

/// Folder defaults of the readers; the folder is the settings folder.
std::string DefaultBackupFolder(const std::string& settingsFolder);
std::string DefaultDictionaryFolder(const std::string& settingsFolder);

/// The readers, called in this order while the main frame is created. Each
/// reads its keys with their defaults.
void LoadViewAndGeneralSettings(CSettingsStore& store, SettingsRecords& records);
/// `metric` is asked once; tests put their own answer in place of the locale's.
void LoadPrintSettings(CSettingsStore& store, SettingsRecords& records,
                       const std::function<bool()>& metric = LocaleUsesMetric);
void LoadBackupSettings(CSettingsStore& store, SettingsRecords& records, const std::string& settingsFolder);
void LoadOutputSettings(CSettingsStore& store, SettingsRecords& records);
void LoadUndoSetting(CSettingsStore& store, SettingsRecords& records);
void LoadGeneralSettings(CSettingsStore& store, SettingsRecords& records, const std::string& settingsFolder);
void LoadUseTransactions(CSettingsStore& store, SettingsRecords& records);
/// All of the readers above in their order.
void LoadAllSettings(CSettingsStore& store, SettingsRecords& records, const std::string& settingsFolder,
                     const std::function<bool()>& metric = LocaleUsesMetric);

/// The main frame's closing write: the keys the table marks, in its order.
/// Writes into the store only; Save writes the file. False when a write failed.
bool WriteSettingsAtClose(CSettingsStore& store, const SettingsRecords& records);

/// The address the check-for-updates command opens (Settings\CheckForUpdates,
/// the built-in one when unset).
inline constexpr char kDefaultUpdateAddress[] = "https://plumora.example.org/pro/updates";
std::string GetUpdateAddress(CSettingsStore& store);

}  // namespace app
