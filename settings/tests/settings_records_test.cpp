/// @file Tests of the option records: defaults, reading, the font limit and the close-time write.
#include "settings/settings_records.h"

#include "platform/testing/test_env.h"

#include <gmock/gmock.h>

#include <map>

using app::CSettingsStore;
using app::SettingsRecords;
using platform::testing::TempDir;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Checks how the option records are filled from a CSettingsStore and which of them are written
// back at close. LoadFrom loads every record with a chosen measurement system, and AsStoredText
// turns the result into a map from "section/key" to text, so that a mismatch names its key. The
// tests cover defaults, stored values, empty values, print margins and the font name limit, then
// the keys written at close and their order. This folder is passed to the load as the base of the
// default backup and dictionary paths.
const char kFolder[] = "/home/u/.config/Kettlewick/Plumora-Pro";

// A record field as the text the store would hold, found through the key table.
std::map<std::string, std::string> AsStoredText(const SettingsRecords& records)
{
    // The accessors run on a copy, so the caller's record cannot change while it is being
    // rendered.
    SettingsRecords copy = records;
    std::map<std::string, std::string> values;
    for (const app::SettingKey& entry : app::SettingsKeyTable()) {
        // Each table entry holds one of several accessor types, and visit calls whichever it is.
        // The branches must be `if constexpr`, since std::to_string does not compile for a string,
        // and each has to return std::string because visit needs one common result type.
        std::string text = std::visit(
            [&copy](auto field) {
                const auto& value = field(copy);
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>)
                    return value;
                else if constexpr (std::is_same_v<std::decay_t<decltype(value)>, bool>)
                    return std::string(value ? "1" : "0");
                else
                    return std::to_string(value);
            },
            entry.Field);
        // Section and key together form the map key, since a key name alone need not be unique
        // across sections.
        values[std::string(entry.Section) + "/" + entry.Key] = text;
    }
    return values;
}

// Takes the measurement system as a plain bool and hands it on as the callback that
// LoadAllSettings expects. The store is loaded on first use, so a test can write values into it
// beforehand.
SettingsRecords LoadFrom(CSettingsStore& store, bool metric = true)
{
    SettingsRecords records;
    app::LoadAllSettings(store, records, kFolder, [metric] { return metric; });
    return records;
}

}  // namespace

// Loads from a folder without a settings file, so each value has to come from the defaults.
TEST(SettingsRecords, FirstStartUsesEveryDefault)
{
    TempDir dir;
    CSettingsStore store(dir.File("AppSettings.xml"));
    const SettingsRecords records = LoadFrom(store);

    // The whole map is compared, so a key added to the table without a line here fails the test,
    // as does a line whose key has left the table.
    const std::map<std::string, std::string> expected = {
        {"ViewSettings/WordWrap", "0"}, {"ViewSettings/Whitespace", "0"}, {"ViewSettings/LineEndings", "0"},
        {"ViewSettings/CaretLine", "0"}, {"ViewSettings/LineNumbers", "0"}, {"ViewSettings/FontItalic", "0"},
        {"ViewSettings/FontBold", "0"}, {"ViewSettings/CodeFolding", "0"}, {"ViewSettings/FontStyle", "Courier New"},
        {"ViewSettings/FontSize", "10"}, {"ViewSettings/Charset", "1"}, {"ViewSettings/TabGuides", "0"},
        {"ViewSettings/TabAsSpaces", "1"}, {"ViewSettings/TabWidth", "4"}, {"ViewSettings/MatchBracket", "1"},
        {"ViewSettings/BraceBadColour", "255"}, {"ViewSettings/BraceHighlight", "16711680"},
        {"ViewSettings/CaretLineColour", "15651521"}, {"ViewSettings/CaretLineTransparency", "126"},
        {"ViewSettings/UseCaretLineTransparency", "0"}, {"ViewSettings/BlockSelect", "0"},
        {"ViewSettings/LargeTBIcons", "1"}, {"ViewSettings/Theme", "721"}, {"ViewSettings/Rulers", "0"},
        {"ViewSettings/LongLine", "0"}, {"ViewSettings/LongLinePos", "80"}, {"ViewSettings/TransparentDialogs", "1"},
        {"ViewSettings/TransparentPercent", "75"}, {"ViewSettings/CaretStyle", "0"}, {"ViewSettings/CaretSize", "1"},
        {"ViewSettings/SeekwellOutputType", "0"}, {"ViewSettings/ULineCodeFolds", "0"},
        {"PrintSettings/PrintHeader", "0"}, {"PrintSettings/PrintFooter", "0"},
        {"PrintSettings/PrintLineNumbers", "0"}, {"PrintSettings/PrintFormat", "0"},
        {"BackupSettings/Setting", "0"}, {"BackupSettings/BackupFolder", std::string(kFolder) + "/Backup"},
        {"BackupSettings/Versions", "1"}, {"BackupSettings/DeleteOnExit", "0"},
        {"OutputSettings/ReuseWindows", "1"}, {"EditSettings/ResetUndoOnSave", "1"},
        {"GenSettings/RememberOpenFiles", "1"}, {"GenSettings/DictionaryPath", std::string(kFolder) + "/Aspell"},
        {"GenSettings/Dictionary", "en_US"}, {"GenSettings/FileModification", "0"},
        {"GenSettings/AutoFinishHtml", "1"}, {"GenSettings/AutoComplete", "1"}, {"GenSettings/MDITabsActive", "1"},
        {"GenSettings/MDITabPosition", "0"}, {"Settings/UseTransactions", "0"},
    };
    EXPECT_EQ(AsStoredText(records), expected);
    // Margins are not in the key table, so the map above does not cover them. 1500 is the metric
    // value, and LoadFrom asks for metric unless told otherwise.
    EXPECT_EQ(records.Print.MarginLeft, 1500);
    EXPECT_EQ(records.Print.MarginBottom, 1500);
    EXPECT_EQ(app::GetUpdateAddress(store), app::kDefaultUpdateAddress);
    // EnumKeys gives 0 for a section that does not exist, so loading must not have stored its
    // defaults.
    EXPECT_EQ(store.EnumKeys("ViewSettings"), 0);  // reading writes nothing
}

TEST(SettingsRecords, StoredValuesReachTheirOwnFields)
{
    // Every key holds a value other than its default, so a key read into the
    // wrong field shows up.
    TempDir dir;
    // Raw XML with plain text values instead of the CDATA that the store writes itself;
    // ElementText accepts both.
    CSettingsStore store(dir.Write(
        "AppSettings.xml",
        "<?xml version=\"1.0\" ?><appSettings>"
        "<ViewSettings><WordWrap>1</WordWrap><Whitespace>1</Whitespace><LineEndings>1</LineEndings>"
        "<CaretLine>1</CaretLine><LineNumbers>1</LineNumbers><FontItalic>1</FontItalic><FontBold>1</FontBold>"
        "<CodeFolding>1</CodeFolding><FontStyle>DejaVu Sans Mono</FontStyle><FontSize>12</FontSize>"
        "<Charset>3</Charset><TabGuides>1</TabGuides><TabAsSpaces>0</TabAsSpaces><TabWidth>8</TabWidth>"
        "<MatchBracket>0</MatchBracket><BraceBadColour>11</BraceBadColour><BraceHighlight>12</BraceHighlight>"
        "<CaretLineColour>13abc</CaretLineColour><CaretLineTransparency>14</CaretLineTransparency>"
        "<UseCaretLineTransparency>1</UseCaretLineTransparency><BlockSelect>1</BlockSelect>"
        "<LargeTBIcons>0</LargeTBIcons><Theme>723</Theme><Rulers>1</Rulers><LongLine>1</LongLine>"
        "<LongLinePos>100</LongLinePos><TransparentDialogs>0</TransparentDialogs>"
        "<TransparentPercent>50</TransparentPercent><CaretStyle>2</CaretStyle><CaretSize>3</CaretSize>"
        "<SeekwellOutputType>1</SeekwellOutputType><ULineCodeFolds>1</ULineCodeFolds></ViewSettings>"
        "<PrintSettings><PrintHeader>1</PrintHeader><PrintFooter>1</PrintFooter>"
        "<PrintLineNumbers>1</PrintLineNumbers><PrintFormat>2</PrintFormat></PrintSettings>"
        "<BackupSettings><Setting>2</Setting><BackupFolder>/srv/bak</BackupFolder><Versions>5</Versions>"
        "<DeleteOnExit>1</DeleteOnExit></BackupSettings>"
        "<OutputSettings><ReuseWindows>0</ReuseWindows></OutputSettings>"
        "<EditSettings><ResetUndoOnSave>0</ResetUndoOnSave></EditSettings>"
        "<GenSettings><MDITabsActive>1</MDITabsActive><MDITabPosition>2</MDITabPosition>"
        "<FileModification>2</FileModification><AutoFinishHtml>0</AutoFinishHtml><AutoComplete>0</AutoComplete>"
        "<RememberOpenFiles>0</RememberOpenFiles><DictionaryPath>/usr/share/aspell</DictionaryPath>"
        "<Dictionary>de_DE</Dictionary></GenSettings>"
        "<Settings><UseTransactions>1</UseTransactions>"
        "<CheckForUpdates>https://example.org/check</CheckForUpdates></Settings>"
        "</appSettings>"));
    // Metric is off here, so the expected margins are 600 and not 1500.
    const SettingsRecords records = LoadFrom(store, false);

    // Starts from a default record and sets each loaded field by hand, independent of the key
    // table that the loading code may share.
    SettingsRecords expected;
    app::ViewSettingsRec& v = expected.View;
    v.WordWrap = v.Whitespace = v.LineEndings = v.CaretLine = v.LineNumbers = true;
    v.FontItalic = v.FontBold = v.CodeFolding = v.TabGuides = true;
    v.FontStyle = "DejaVu Sans Mono";
    v.FontSize = 12;
    v.Charset = 3;
    v.TabAsSpaces = false;
    v.TabWidth = 8;
    v.MatchBracket = false;
    v.BraceBadColour = 11;
    v.BraceHighlight = 12;
    v.CaretLineColour = 13;  // letters after the digits are ignored
    v.CaretLineTransparency = 14;
    v.UseCaretLineTransparency = v.BlockSelect = true;
    v.LargeTBIcons = false;
    v.Theme = 723;
    v.Rulers = v.LongLine = true;
    v.LongLinePos = 100;
    v.TransparentDialogs = false;
    v.TransparentPercent = 50;
    v.CaretStyle = 2;
    v.CaretSize = 3;
    v.SeekwellOutputType = 1;
    v.ULineCodeFolds = true;
    // The third value is Metric, false because of the callback passed above. The four 600s are the
    // margins that follow from it, and the final 2 is PrintFormat.
    expected.Print = {true, true, false, true, 600, 600, 600, 600, 2};
    expected.Backup = {2, "/srv/bak", 5, true};
    expected.Output.ReuseWindows = false;
    expected.Edit.ResetUndoOnSave = false;
    expected.General.RememberOpenFiles = false;
    expected.General.DictionaryPath = "/usr/share/aspell";
    expected.General.Dictionary = "de_DE";
    expected.General.FileModification = 2;
    expected.General.AutoFinishHtml = expected.General.AutoComplete = false;
    expected.MDITabsActive = true;
    expected.MDITabPosition = 2;
    expected.UseTransactions = 1;
    // Compared as text first because a failure then shows the key by name.
    EXPECT_EQ(AsStoredText(records), AsStoredText(expected));
    // The full comparison adds what the map lacks, such as the margins and Metric.
    EXPECT_EQ(records, expected);
    // The update address is not part of the records, so it is read from the store separately.
    EXPECT_EQ(app::GetUpdateAddress(store), "https://example.org/check");
}

// Separates two kinds of unusable value: an empty one gives the default, while text without digits
// is taken as the number 0.
TEST(SettingsRecords, EmptyFoldersAndColoursReadAsTheirDefaults)
{
    TempDir dir;
    CSettingsStore store(dir.File("AppSettings.xml"));
    // The key exists but is empty, which GetStringRaw cannot tell from a missing key.
    store.WriteString("BackupSettings", "BackupFolder", "");
    store.WriteString("GenSettings", "DictionaryPath", "");
    store.WriteString("ViewSettings", "CaretLineColour", "");
    store.WriteString("ViewSettings", "BraceHighlight", "abc");  // present, without digits
    const SettingsRecords records = LoadFrom(store);
    EXPECT_EQ(records.Backup.BackupFolder, std::string(kFolder) + "/Backup");
    EXPECT_EQ(records.General.DictionaryPath, std::string(kFolder) + "/Aspell");
    // The same number as the 15651521 in the first-start test, written in hex.
    EXPECT_EQ(records.View.CaretLineColour, 0xEED2C1u);
    // Parsing finds no digits in "abc" and yields 0; the default of 16711680 is not used.
    EXPECT_EQ(records.View.BraceHighlight, 0u);
}

TEST(SettingsRecords, MarginsFollowTheMeasurementSystem)
{
    TempDir dir;
    CSettingsStore store(dir.File("AppSettings.xml"));
    // Covers both answers of the callback, with a fresh record each time so that margins from the
    // first pass cannot carry over.
    for (bool metric : {true, false}) {
        SCOPED_TRACE(metric);
        SettingsRecords records;
        // Loads the print block by itself, which shows that it needs nothing from the other
        // records.
        app::LoadPrintSettings(store, records, [metric] { return metric; });
        const int margin = metric ? 1500 : 600;
        EXPECT_EQ(records.Print.Metric, metric);
        EXPECT_THAT((std::vector<int>{records.Print.MarginLeft, records.Print.MarginTop, records.Print.MarginRight,
                                      records.Print.MarginBottom}),
                    ElementsAre(margin, margin, margin, margin));
    }
}

// The limit is 31 bytes, not characters. A longer name is cut there, or earlier if the cut would
// split a UTF-8 sequence.
TEST(SettingsRecords, FontFaceIsCutAtACharacterBoundary)
{
    struct Case {
        const char* name;
        std::string stored;
        std::string used;
    };
    const std::string a31(31, 'a');
    // In "two-byte at the edge" the é fills bytes 30 and 31. The cut starts at 31, finds the
    // continuation byte A9, steps back to the lead byte at 30 and keeps 30 bytes. With 29 letters
    // the é ends at byte 30, so all 31 bytes stay. The four-byte character starts at 29, so the
    // cut steps back from 31 to 29.
    const Case cases[] = {
        {"short", "Courier", "Courier"},
        {"exactly 31", a31, a31},
        {"40 characters", std::string(40, 'x'), std::string(31, 'x')},
        // "é" is two bytes: one that would straddle byte 31 is left out whole.
        {"two-byte at the edge", std::string(30, 'a') + "\xC3\xA9zz", std::string(30, 'a')},
        {"two-byte fits", std::string(29, 'a') + "\xC3\xA9zz", std::string(29, 'a') + "\xC3\xA9"},
        {"four-byte at the edge", std::string(29, 'a') + "\xF0\x9F\x98\x80", std::string(29, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tests the function directly first; the load below then shows that the limit is also
        // applied to a stored name.
        EXPECT_EQ(app::LimitFontFace(c.stored), c.used);
        TempDir dir;
        CSettingsStore store(dir.File("AppSettings.xml"));
        // The store takes the full name, so the shortening has to happen while loading.
        store.WriteString("ViewSettings", "FontStyle", c.stored);
        EXPECT_EQ(LoadFrom(store).View.FontStyle, c.used);
    }
}

// Fixes both the set of keys written at close and their order in the file. The file starts out
// missing, so each key found after the reload was put there by the close-time write.
TEST(SettingsRecords, ClosingWritesExactlyItsKeysInOrder)
{
    TempDir dir;
    const std::string path = dir.File("AppSettings.xml");
    {
        CSettingsStore store(path);
        // Loading fills the defaults but stores nothing, as the first-start test shows, so these
        // sections are still empty before the write.
        SettingsRecords records = LoadFrom(store);
        records.View.FontStyle = "Liberation Mono";
        records.View.TabWidth = 2;  // an options-page value: not written at close
        records.View.WordWrap = true;
        records.MDITabPosition = 3;
        records.UseTransactions = 1;
        // Changes the tree in memory; the separate Save below is what creates the file that the
        // reload needs.
        ASSERT_TRUE(app::WriteSettingsAtClose(store, records));
        ASSERT_TRUE(store.Save());
    }
    CSettingsStore reloaded(path);
    std::vector<std::string> view, gen, settings;
    // The list output is used because it keeps document order, which for newly created keys is the
    // order of writing; the set output would sort them.
    reloaded.EnumKeys("ViewSettings", nullptr, &view);
    reloaded.EnumKeys("GenSettings", nullptr, &gen);
    reloaded.EnumKeys("Settings", nullptr, &settings);
    // TabWidth and Theme are among the keys that must be absent here. An exact match catches an
    // extra key as well as a missing or moved one.
    EXPECT_THAT(view, ElementsAreArray({"ULineCodeFolds", "WordWrap", "LongLine", "LongLinePos", "Whitespace",
                                        "LineEndings", "CaretLine", "LineNumbers", "FontSize", "Charset", "FontBold",
                                        "FontItalic", "CodeFolding", "BlockSelect", "LargeTBIcons", "FontStyle",
                                        "SeekwellOutputType", "TabAsSpaces", "TabGuides", "MatchBracket", "Rulers"}));
    EXPECT_THAT(gen, ElementsAre("MDITabsActive", "FileModification", "MDITabPosition", "AutoFinishHtml",
                                 "AutoComplete"));
    EXPECT_THAT(settings, ElementsAre("UseTransactions"));
    // No key may appear in these four sections; a count of 0 fits an absent section as well as an
    // empty one.
    for (const char* section : {"PrintSettings", "BackupSettings", "OutputSettings", "EditSettings"}) {
        SCOPED_TRACE(section);
        EXPECT_EQ(reloaded.EnumKeys(section), 0);
    }

    // A second load closes the circle: values written at close must come back into their fields.
    const SettingsRecords again = LoadFrom(reloaded);
    EXPECT_EQ(again.View.FontStyle, "Liberation Mono");
    EXPECT_TRUE(again.View.WordWrap);
    // The 2 set above was not written, so the default of 4 returns.
    EXPECT_EQ(again.View.TabWidth, 4);
    EXPECT_EQ(again.MDITabPosition, 3);
    EXPECT_EQ(again.UseTransactions, 1);
    // Not changed by this test, yet written: the close stores its keys even when they hold their
    // defaults, and a bool is stored as "1".
    EXPECT_EQ(reloaded.GetStringRaw("ViewSettings", "TabAsSpaces"), "1");
}

// Guards the split between the two writers: a value changed just for the current run must not
// overwrite the one chosen on an options page.
TEST(SettingsRecords, ClosingKeepsValuesTheOptionsPagesWrote)
{
    TempDir dir;
    CSettingsStore store(dir.File("AppSettings.xml"));
    // Stands in for the options page, which has written its value before the program closes.
    store.WriteInt("ViewSettings", "Theme", 724);
    SettingsRecords records = LoadFrom(store);
    records.View.Theme = 720;  // changed for the run only
    ASSERT_TRUE(app::WriteSettingsAtClose(store, records));
    // 720 here would mean the close had written the run's value, and the fallback of 0 would mean
    // it had removed the key or emptied the section.
    EXPECT_EQ(store.GetInt("ViewSettings", "Theme", 0), 724);
}
