/// @file Tests of the store conventions: combo histories, file types and default extensions.
#include "settings/settings_helpers.h"

#include "platform/testing/test_env.h"

#include <gmock/gmock.h>

using app::CSettingsStore;
using app::ComboHistory;
using platform::testing::TempDir;
using ::testing::ElementsAre;

namespace {

// Checks the conventions that the settings helpers lay over a CSettingsStore: numbered keys for
// combo histories, file types under FileFilter, and single defaults under Settings. Each test
// works on a store in its own temporary folder, writes through the helpers or straight into the
// store, and compares what the helpers read back. Raw reads with GetStringRaw pin the key names,
// where an absent key shows as an empty string.
std::vector<std::string> Numbered(int count, const char* prefix = "item")
{
    std::vector<std::string> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(prefix + std::to_string(i));
    return entries;
}

}  // namespace

// Sixty entries go in and item0 to item49 come back, with the selection kept.
TEST(ComboHistory, KeepsTheFirstFiftyEntriesAcrossASave)
{
    TempDir dir;
    const std::string path = dir.File("AppSettings.xml");
    {
        // The reload below uses a second store on the same path, so what it sees has come from the
        // file and not from this store's memory.
        CSettingsStore store(path);
        app::SaveComboHistory(store, {Numbered(60), 7}, "SearchHistory");
        ASSERT_TRUE(store.Save());
    }
    CSettingsStore reloaded(path);
    const ComboHistory history = app::LoadComboHistory(reloaded, "SearchHistory");
    EXPECT_EQ(history.Entries, Numbered(50));
    EXPECT_EQ(history.Selection, 7);
    // Keys count from 0, so value_50 would be the fifty-first entry.
    EXPECT_EQ(reloaded.GetStringRaw("SearchHistory", "value_50"), "");
}

TEST(ComboHistory, AShorterListReplacesTheOldOne)
{
    TempDir dir;
    CSettingsStore store(dir.File("AppSettings.xml"));
    app::SaveComboHistory(store, {Numbered(5, "old"), 4}, "ReplaceHistory");
    // The new list is shorter than the five old entries, so leftovers such as old3 would show up
    // in the loaded history.
    app::SaveComboHistory(store, {{"new0", "", "new2"}, 0}, "ReplaceHistory");
    const ComboHistory history = app::LoadComboHistory(store, "ReplaceHistory");
    EXPECT_THAT(history.Entries, ElementsAre("new0", "new2"));  // the empty entry is not written
    // An empty result rules out two mistakes at once: old1 left from the first save, and new2
    // moved up into the gap.
    EXPECT_EQ(store.GetStringRaw("ReplaceHistory", "value_1"), "");
}

TEST(ComboHistory, ReadsNumberedKeysInNumericOrder)
{
    TempDir dir;
    CSettingsStore store(dir.File("AppSettings.xml"));
    // Written out of order and with two-digit numbers, because sorted as text value_10 would come
    // before value_2.
    for (int i : {10, 2, 0, 11, 1, 9})
        store.WriteString("DirectoryHistory", "value_" + std::to_string(i), "dir" + std::to_string(i));
    // A suffix that is not a number must keep the key out of the history.
    store.WriteString("DirectoryHistory", "value_x", "not numbered");
    store.WriteString("DirectoryHistory", "Selected", "-1");
    const ComboHistory history = app::LoadComboHistory(store, "DirectoryHistory");
    EXPECT_THAT(history.Entries, ElementsAre("dir0", "dir1", "dir2", "dir9", "dir10", "dir11"));
    // The stored -1 means nothing was selected, and a list with entries then falls back to its
    // first.
    EXPECT_EQ(history.Selection, 0);
}

TEST(ComboHistory, SelectionRules)
{
    // One row of the table: how many entries to store, the raw text of the Selected key and the
    // selection expected after loading.
    struct Case {
        const char* name;
        int entries;
        const char* selected;  // nullptr: key missing
        int expected;
    };
    // A stored -1 and a missing key select entry 0 if there is one. Other values outside the list
    // give -1: with three entries the valid positions are 0 to 2, so "3" is already too far.
    const Case cases[] = {
        {"none selected picks the first", 3, "-1", 0},
        {"none selected in an empty list", 0, "-1", -1},
        {"missing key picks the first", 3, nullptr, 0},
        {"in range", 3, "2", 2},
        {"one past the end", 3, "3", -1},
        {"far past the end", 3, "40", -1},
        {"other negative", 3, "-4", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case keeps the entries of one case from counting in the next.
        TempDir dir;
        CSettingsStore store(dir.File("AppSettings.xml"));
        for (int i = 0; i < c.entries; ++i)
            store.WriteString("ExtensionHistory", "value_" + std::to_string(i), "*.c" + std::to_string(i));
        // Skipping the write is what produces the missing-key case.
        if (c.selected)
            store.WriteString("ExtensionHistory", "Selected", c.selected);
        EXPECT_EQ(app::LoadComboHistory(store, "ExtensionHistory").Selection, c.expected);
    }
}

TEST(FileFilter, DialogFilterComboAndPositionsAgree)
{
    TempDir dir;
    CSettingsStore store(dir.File("AppSettings.xml"));
    // Written out of order, with a broken entry and one the page did not name.
    store.WriteFileType("FileFilter", "entry_10", "*.sql", "SQL");
    store.WriteFileType("FileFilter", "custom", "*.md", "Markdown");
    store.WriteFileType("FileFilter", "entry_2", "*.cpp;*.h", "C++");
    // Has plain text but no label and extension children, so ReadFileType rejects it and it must
    // appear in none of the lists.
    store.WriteString("FileFilter", "entry_3", "no children");
    store.WriteFileType("FileFilter", "entry_0", "*.txt", "Text");

    // Numbered keys come first in numeric order, 0, 2, 10, and the key without a number follows.
    // The catch-all entry closes the dialog filter but opens the combo list.
    EXPECT_EQ(app::BuildFileDialogFilter(store),
              "Text (*.txt)|*.txt|C++ (*.cpp;*.h)|*.cpp;*.h|SQL (*.sql)|*.sql|Markdown (*.md)|*.md|All Files (*)|*");
    EXPECT_THAT(app::FileFilterComboEntries(store), ElementsAre("*", "*.txt", "*.cpp;*.h", "*.sql", "*.md"));
    // Positions count the usable entries, not the key numbers: position 1 is entry_2. Position 4
    // is the dialog's "All Files" entry and 5 is past the end; both give an empty string.
    const char* atPosition[] = {"*.txt", "*.cpp;*.h", "*.sql", "*.md", "", ""};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(app::GetFileFilterExtensionAt(store, i), atPosition[i]);
    }
    EXPECT_EQ(app::GetFileFilterExtensionAt(store, -1), "");
}

// The catch-all entry has to be there even when the store holds no FileFilter section.
TEST(FileFilter, NoFileTypesLeaveAllFiles)
{
    TempDir dir;
    CSettingsStore store(dir.File("AppSettings.xml"));
    EXPECT_EQ(app::BuildFileDialogFilter(store), "All Files (*)|*");
    EXPECT_THAT(app::FileFilterComboEntries(store), ElementsAre("*"));
}

TEST(SettingsDefaults, ExtensionAndFindInFilesIndex)
{
    TempDir dir;
    CSettingsStore store(dir.File("AppSettings.xml"));
    // Nothing is stored yet, so these are the built-in defaults.
    EXPECT_EQ(app::GetDefaultExtension(store), "txt");
    EXPECT_EQ(app::GetFindInFilesFilterIndex(store), -2);
    app::SetDefaultExtension(store, "cpp");
    app::SetFindInFilesFilterIndex(store, 3);
    EXPECT_EQ(app::GetDefaultExtension(store), "cpp");
    EXPECT_EQ(app::GetFindInFilesFilterIndex(store), 3);
    // The raw reads fix the section and key names, which a getter and setter that agreed on a
    // wrong name would not reveal.
    EXPECT_EQ(store.GetStringRaw("Settings", "DefExt"), "cpp");
    EXPECT_EQ(store.GetStringRaw("Settings", "DefFInFExt"), "3");
}
