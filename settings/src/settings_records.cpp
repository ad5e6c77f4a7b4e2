/// @file The option records' key table, their readers and the close-time write.
#include "settings/settings_records.h"

#include <langinfo.h>
#include <locale.h>

namespace app {

namespace {

// Makes a field accessor from a lambda without captures; the unary plus turns it into a plain
// function pointer. The type argument decides which alternative of SettingKey::Field is filled,
// and with it how the value is read and written. A bool row naming an int member does not compile,
// because the returned reference cannot bind to it.
#define PLUMORA_FIELD(type, member) +[](SettingsRecords& r) -> type& { return r.member; }

const char kView[] = "ViewSettings";
const char kGen[] = "GenSettings";
const char kPrint[] = "PrintSettings";
const char kBackup[] = "BackupSettings";
const char kOutput[] = "OutputSettings";
const char kEdit[] = "EditSettings";
const char kSettings[] = "Settings";

// Named values for SettingKey::WrittenAtClose, so that a table row shows whether the closing
// writes it.
constexpr bool kClose = true;
constexpr bool kNotAtClose = false;
constexpr RecordGroup kViewGroup = RecordGroup::ViewAndTabs;

}  // namespace

// The table is built on the first call and shared afterwards, so the returned reference stays
// valid between calls. Position and group are independent: a row's place sets when the closing
// writes it, its group sets which reader loads it. That is why FileModification, loaded by
// LoadGeneralSettings, can stand between the two tab keys loaded by LoadViewAndGeneralSettings. A
// new option needs a row here to be loaded by LoadGroup.
const std::vector<SettingKey>& SettingsKeyTable()
{
    // The keys the closing writes come first, in the order it writes them;
    // the keys only the options pages write (or nobody) follow.
    static const std::vector<SettingKey> table = {
        {kView, "ULineCodeFolds", kViewGroup, kClose, PLUMORA_FIELD(bool, View.ULineCodeFolds)},
        {kView, "WordWrap", kViewGroup, kClose, PLUMORA_FIELD(bool, View.WordWrap)},
        {kView, "LongLine", kViewGroup, kClose, PLUMORA_FIELD(bool, View.LongLine)},
        {kView, "LongLinePos", kViewGroup, kClose, PLUMORA_FIELD(int, View.LongLinePos)},
        {kView, "Whitespace", kViewGroup, kClose, PLUMORA_FIELD(bool, View.Whitespace)},
        {kView, "LineEndings", kViewGroup, kClose, PLUMORA_FIELD(bool, View.LineEndings)},
        {kView, "CaretLine", kViewGroup, kClose, PLUMORA_FIELD(bool, View.CaretLine)},
        {kView, "LineNumbers", kViewGroup, kClose, PLUMORA_FIELD(bool, View.LineNumbers)},
        {kView, "FontSize", kViewGroup, kClose, PLUMORA_FIELD(int, View.FontSize)},
        {kView, "Charset", kViewGroup, kClose, PLUMORA_FIELD(int, View.Charset)},
        {kView, "FontBold", kViewGroup, kClose, PLUMORA_FIELD(bool, View.FontBold)},
        {kView, "FontItalic", kViewGroup, kClose, PLUMORA_FIELD(bool, View.FontItalic)},
        {kView, "CodeFolding", kViewGroup, kClose, PLUMORA_FIELD(bool, View.CodeFolding)},
        {kView, "BlockSelect", kViewGroup, kClose, PLUMORA_FIELD(bool, View.BlockSelect)},
        {kView, "LargeTBIcons", kViewGroup, kClose, PLUMORA_FIELD(bool, View.LargeTBIcons)},
        {kView, "FontStyle", kViewGroup, kClose, PLUMORA_FIELD(std::string, View.FontStyle)},
        {kView, "SeekwellOutputType", kViewGroup, kClose, PLUMORA_FIELD(int, View.SeekwellOutputType)},
        {kView, "TabAsSpaces", kViewGroup, kClose, PLUMORA_FIELD(bool, View.TabAsSpaces)},
        {kView, "TabGuides", kViewGroup, kClose, PLUMORA_FIELD(bool, View.TabGuides)},
        {kView, "MatchBracket", kViewGroup, kClose, PLUMORA_FIELD(bool, View.MatchBracket)},
        {kView, "Rulers", kViewGroup, kClose, PLUMORA_FIELD(bool, View.Rulers)},
        {kGen, "MDITabsActive", kViewGroup, kClose, PLUMORA_FIELD(bool, MDITabsActive)},
        {kGen, "FileModification", RecordGroup::General, kClose, PLUMORA_FIELD(int, General.FileModification)},
        {kGen, "MDITabPosition", kViewGroup, kClose, PLUMORA_FIELD(int, MDITabPosition)},
        {kGen, "AutoFinishHtml", RecordGroup::General, kClose, PLUMORA_FIELD(bool, General.AutoFinishHtml)},
        {kGen, "AutoComplete", RecordGroup::General, kClose, PLUMORA_FIELD(bool, General.AutoComplete)},
        {kSettings, "UseTransactions", RecordGroup::Transactions, kClose, PLUMORA_FIELD(int, UseTransactions)},

        {kView, "TransparentDialogs", kViewGroup, kNotAtClose, PLUMORA_FIELD(bool, View.TransparentDialogs)},
        {kView, "TransparentPercent", kViewGroup, kNotAtClose, PLUMORA_FIELD(int, View.TransparentPercent)},
        {kView, "TabWidth", kViewGroup, kNotAtClose, PLUMORA_FIELD(int, View.TabWidth)},
        {kView, "Theme", kViewGroup, kNotAtClose, PLUMORA_FIELD(int, View.Theme)},
        {kView, "BraceBadColour", kViewGroup, kNotAtClose, PLUMORA_FIELD(ColourRef, View.BraceBadColour)},
        {kView, "BraceHighlight", kViewGroup, kNotAtClose, PLUMORA_FIELD(ColourRef, View.BraceHighlight)},
        {kView, "CaretLineColour", kViewGroup, kNotAtClose, PLUMORA_FIELD(ColourRef, View.CaretLineColour)},
        {kView, "CaretLineTransparency", kViewGroup, kNotAtClose, PLUMORA_FIELD(int, View.CaretLineTransparency)},
        {kView, "UseCaretLineTransparency", kViewGroup, kNotAtClose,
         PLUMORA_FIELD(bool, View.UseCaretLineTransparency)},
        {kView, "CaretSize", kViewGroup, kNotAtClose, PLUMORA_FIELD(int, View.CaretSize)},
        {kView, "CaretStyle", kViewGroup, kNotAtClose, PLUMORA_FIELD(int, View.CaretStyle)},

        {kPrint, "PrintHeader", RecordGroup::Print, kNotAtClose, PLUMORA_FIELD(bool, Print.PrintHeader)},
        {kPrint, "PrintFooter", RecordGroup::Print, kNotAtClose, PLUMORA_FIELD(bool, Print.PrintFooter)},
        {kPrint, "PrintLineNumbers", RecordGroup::Print, kNotAtClose, PLUMORA_FIELD(bool, Print.PrintLineNumbers)},
        {kPrint, "PrintFormat", RecordGroup::Print, kNotAtClose, PLUMORA_FIELD(int, Print.PrintFormat)},

        {kBackup, "Setting", RecordGroup::Backup, kNotAtClose, PLUMORA_FIELD(int, Backup.Setting)},
        {kBackup, "BackupFolder", RecordGroup::Backup, kNotAtClose, PLUMORA_FIELD(std::string, Backup.BackupFolder)},
        {kBackup, "Versions", RecordGroup::Backup, kNotAtClose, PLUMORA_FIELD(int, Backup.Versions)},
        {kBackup, "DeleteOnExit", RecordGroup::Backup, kNotAtClose, PLUMORA_FIELD(bool, Backup.DeleteOnExit)},

        {kOutput, "ReuseWindows", RecordGroup::Output, kNotAtClose, PLUMORA_FIELD(bool, Output.ReuseWindows)},
        {kEdit, "ResetUndoOnSave", RecordGroup::Edit, kNotAtClose, PLUMORA_FIELD(bool, Edit.ResetUndoOnSave)},

        {kGen, "RememberOpenFiles", RecordGroup::General, kNotAtClose, PLUMORA_FIELD(bool, General.RememberOpenFiles)},
        {kGen, "DictionaryPath", RecordGroup::General, kNotAtClose, PLUMORA_FIELD(std::string, General.DictionaryPath)},
        {kGen, "Dictionary", RecordGroup::General, kNotAtClose, PLUMORA_FIELD(std::string, General.Dictionary)},
    };
    return table;
}

#undef PLUMORA_FIELD

namespace {

// Joins several lambdas into one visitor, so std::visit picks the lambda by the accessor's type.
// Adding an alternative to SettingKey::Field without a matching lambda in both visitors stops the
// build.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// clang (the fuzz build) does not deduce an aggregate's arguments by itself.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Reads the keys of one group into the records and leaves the fields of other groups as they are.
// The accessor in each row serves twice: on a fresh record to get the default, and on the caller's
// record to get the target.
void LoadGroup(CSettingsStore& store, SettingsRecords& records, RecordGroup group)
{
    // Defaults come from a fresh record, not from the caller's values, so loading again with a
    // missing key resets the field. With no FontSize stored, a record holding 14 goes back to 10.
    SettingsRecords defaults;
    for (const SettingKey& entry : SettingsKeyTable()) {
        if (entry.Group != group)
            continue;
        std::visit(Overloaded{
                       [&](SettingKey::BoolField field) {
                           // Booleans are stored as integers and any value but 0 is true. The word
                           // "true" has no leading digits, reads as 0 and so gives false; only
                           // missing or empty text gives the default.
                           field(records) = store.GetInt(entry.Section, entry.Key, field(defaults) ? 1 : 0) != 0;
                       },
                       [&](SettingKey::IntField field) {
                           field(records) = store.GetInt(entry.Section, entry.Key, field(defaults));
                       },
                       [&](SettingKey::ColourField field) {
                           // GetUInt leaves its output alone when the text is empty, so starting
                           // from the default makes checking its result unnecessary.
                           unsigned value = field(defaults);
                           store.GetUInt(entry.Section, entry.Key, value);
                           field(records) = value;
                       },
                       [&](SettingKey::TextField field) {
                           // An empty stored text counts as missing: an emptied FontStyle loads as
                           // "Courier New". Fields whose default is itself empty stay empty here,
                           // and the folder readers fill them afterwards.
                           field(records) = store.GetString(entry.Section, entry.Key, field(defaults));
                       },
                   },
                   entry.Field);
    }
}

}  // namespace

bool LocaleUsesMetric()
{
    // Ask the user's LC_MEASUREMENT without switching the process locale:
    // glibc answers 1 for metric and 2 for U.S. units.
    locale_t locale = ::newlocale(LC_MEASUREMENT_MASK, "", static_cast<locale_t>(0));
    // A locale that cannot be opened, for instance one that is not installed, counts as metric.
    if (locale == static_cast<locale_t>(0))
        return true;
    // The answer points to a byte holding the number itself, not a digit character, hence the
    // comparison with 2 and not '2'. It belongs to the locale object, so it has to be read before
    // freelocale.
    const char* answer = ::nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale);
    const bool metric = !answer || answer[0] != 2;
    ::freelocale(locale);
    return metric;
}

std::string DefaultBackupFolder(const std::string& settingsFolder)
{
    // A plain join that neither checks nor creates the folder: "/home/u/conf" gives
    // "/home/u/conf/Backup".
    return settingsFolder + "/Backup";
}

std::string DefaultDictionaryFolder(const std::string& settingsFolder)
{
    return settingsFolder + "/Aspell";
}

void LoadViewAndGeneralSettings(CSettingsStore& store, SettingsRecords& records)
{
    // This group also holds MDITabsActive and MDITabPosition from GenSettings. The other
    // GenSettings keys are loaded by LoadGeneralSettings.
    LoadGroup(store, records, RecordGroup::ViewAndTabs);
    // The store may hold a face of any length, so the limit is applied after loading. The
    // close-time write then stores the shortened name.
    records.View.FontStyle = LimitFontFace(records.View.FontStyle);
}

void LoadPrintSettings(CSettingsStore& store, SettingsRecords& records, const std::function<bool()>& metric)
{
    LoadGroup(store, records, RecordGroup::Print);
    // An empty function object counts as metric, since calling it would throw.
    records.Print.Metric = metric ? metric() : true;
    // No key in the table stores the margins. All four get the same value, 1500 for metric and 600
    // otherwise, so each call replaces margins set earlier in the record.
    const int margin = records.Print.Metric ? 1500 : 600;
    records.Print.MarginLeft = records.Print.MarginTop = margin;
    records.Print.MarginRight = records.Print.MarginBottom = margin;
}

void LoadBackupSettings(CSettingsStore& store, SettingsRecords& records, const std::string& settingsFolder)
{
    LoadGroup(store, records, RecordGroup::Backup);
    // The default depends on the settings folder, so it cannot be a fixed initialiser and is
    // filled in after loading. Only the record changes: the closing does not write BackupFolder,
    // so the key stays unset and a later run derives the folder again.
    if (records.Backup.BackupFolder.empty())
        records.Backup.BackupFolder = DefaultBackupFolder(settingsFolder);
}

void LoadOutputSettings(CSettingsStore& store, SettingsRecords& records)
{
    LoadGroup(store, records, RecordGroup::Output);
}

void LoadUndoSetting(CSettingsStore& store, SettingsRecords& records)
{
    LoadGroup(store, records, RecordGroup::Edit);
}

void LoadGeneralSettings(CSettingsStore& store, SettingsRecords& records, const std::string& settingsFolder)
{
    // SettingsFilePath and LayoutFilePath have no table row, so the values the main frame put
    // there survive this call.
    LoadGroup(store, records, RecordGroup::General);
    // Filled in like the backup folder: only an empty path is replaced, and the store is not
    // changed.
    if (records.General.DictionaryPath.empty())
        records.General.DictionaryPath = DefaultDictionaryFolder(settingsFolder);
}

void LoadUseTransactions(CSettingsStore& store, SettingsRecords& records)
{
    // The value is assigned into the existing field, so a pointer to it held by a document stays
    // valid and sees the loaded number.
    LoadGroup(store, records, RecordGroup::Transactions);
}

void LoadAllSettings(CSettingsStore& store, SettingsRecords& records, const std::string& settingsFolder,
                     const std::function<bool()>& metric)
{
    // The readers fill separate fields, so none overwrites what an earlier one has loaded.
    LoadViewAndGeneralSettings(store, records);
    LoadPrintSettings(store, records, metric);
    LoadBackupSettings(store, records, settingsFolder);
    LoadOutputSettings(store, records);
    LoadUndoSetting(store, records);
    LoadGeneralSettings(store, records, settingsFolder);
    LoadUseTransactions(store, records);
}

bool WriteSettingsAtClose(CSettingsStore& store, const SettingsRecords& records)
{
    // The accessors take a mutable record; this copy keeps the caller's const.
    SettingsRecords values = records;
    bool ok = true;
    for (const SettingKey& entry : SettingsKeyTable()) {
        if (!entry.WrittenAtClose)
            continue;
        // The &= evaluates its right side even when ok is already false, so one failed write does
        // not keep the remaining keys from being written.
        ok &= std::visit(Overloaded{
                             [&](SettingKey::BoolField field) {
                                 // Written as 1 or 0, the form LoadGroup turns back into a bool.
                                 return store.WriteInt(entry.Section, entry.Key, field(values) ? 1 : 0);
                             },
                             [&](SettingKey::IntField field) {
                                 return store.WriteInt(entry.Section, entry.Key, field(values));
                             },
                             [&](SettingKey::ColourField field) {
                                 // No colour row is marked for the closing at present, but the
                                 // visitor must handle every alternative of the variant to
                                 // compile.
                                 return store.WriteUInt(entry.Section, entry.Key, field(values));
                             },
                             [&](SettingKey::TextField field) {
                                 return store.WriteString(entry.Section, entry.Key, field(values));
                             },
                         },
                         entry.Field);
    }
    return ok;
}

std::string GetUpdateAddress(CSettingsStore& store)
{
    // This key has no table row: it is asked from the store at each call, and neither the readers
    // nor the closing touch it. An empty stored text also gives the built-in address.
    return store.GetString(kSettings, "CheckForUpdates", kDefaultUpdateAddress);
}

}  // namespace app
