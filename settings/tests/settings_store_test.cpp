/// @file Tests of the settings store: typed access, lists, loading, bad files and saving.
#include "settings/settings_store.h"

#include "platform/atomic_file.h"
#include "platform/testing/test_env.h"

#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using app::CSettingsStore;
using app::SessionFile;
using app::SettingsLoadProblem;
using app::StoredExternalTool;
using platform::testing::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Gives the bytes on disk without the store's parser in between, so tests can check the exact
// layout and not just what the store reads back.
std::string ReadBack(const std::string& path)
{
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

// A strict second opinion on well-formedness.
bool IsWellFormed(const std::string& path)
{
    return platform::testing::RunProcess({"/usr/bin/xmllint", "--noout", path}).exitCode == 0;
}

// The body goes in unescaped, so a test can pass broken markup such as a mismatched end tag as
// well as valid sections.
std::string Document(const std::string& body)
{
    return "<?xml version=\"1.0\" ?>\n<appSettings>" + body + "</appSettings>\n";
}

}  // namespace

TEST(CSettingsStore, TypedReadsFollowTheStoredText)
{
    TempDir dir;
    CSettingsStore store(dir.Write("AppSettings.xml", Document("<S>"
                                                               "<Digits><![CDATA[12ab]]></Digits>"
                                                               "<Letters><![CDATA[ab]]></Letters>"
                                                               "<Empty><![CDATA[]]></Empty>"
                                                               "<Bare />"
                                                               "<Negative><![CDATA[-17]]></Negative>"
                                                               "<Plus><![CDATA[+8x]]></Plus>"
                                                               "<Huge><![CDATA[99999999999]]></Huge>"
                                                               "<Plain>41</Plain>"
                                                               "</S>")));
    struct Case {
        const char* key;
        int asInt;           // GetInt with default 7
        bool hasUInt;        // GetUInt's answer
        unsigned asUInt;     // out after GetUInt (starts at 5)
        const char* asText;  // GetString with default "def"
    };
    // Numbers come from the leading digits: "12ab" gives 12 and "+8x" gives 8. Text without digits
    // gives 0, not the default, because a value is stored; empty, bare and missing keys do fall
    // back. Out of range values clamp: 99999999999 becomes 2147483647 as int and 4294967295 as
    // unsigned, and -17 becomes 0 as unsigned.
    const Case cases[] = {
        {"Digits", 12, true, 12, "12ab"},
        {"Letters", 0, true, 0, "ab"},
        {"Empty", 7, false, 5, "def"},
        {"Bare", 7, false, 5, "def"},
        {"Missing", 7, false, 5, "def"},
        {"Negative", -17, true, 0, "-17"},
        {"Plus", 8, true, 8, "+8x"},
        {"Huge", 2147483647, true, 4294967295u, "99999999999"},
        {"Plain", 41, true, 41, "41"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.GetInt("S", c.key, 7), c.asInt);
        // Set afresh for each row, so a 5 afterwards proves that a GetUInt answering false left
        // its output alone.
        unsigned out = 5;
        EXPECT_EQ(store.GetUInt("S", c.key, out), c.hasUInt);
        EXPECT_EQ(out, c.asUInt);
        EXPECT_EQ(store.GetString("S", c.key, "def"), c.asText);
    }
    EXPECT_EQ(store.GetInt("NoSection", "Digits", 3), 3);
    // GetString swaps an empty value for the default, as the Empty row shows; the raw read returns
    // it as stored.
    EXPECT_EQ(store.GetStringRaw("S", "Empty"), "");
}

TEST(CSettingsStore, AwkwardValuesRoundTripThroughAWellFormedFile)
{
    TempDir dir;
    const std::string path = dir.File("AppSettings.xml");
    // Each value breaks a simple writer in its own way. A CDATA section ends at the first "]]>",
    // so that sequence cannot be copied into one as it stands. XML parsers turn "\r\n" and a lone
    // "\r" into "\n", so carriage returns survive only if they are written in some escaped form.
    const std::pair<const char*, std::string> values[] = {
        {"CdataEnd", "a]]>b"},
        {"CdataEndTwice", "]]>]]]]>>"},
        {"Newlines", "one\ntwo\r\nthree\rfour\n"},
        {"Markup", "<tag attr=\"x\">&amp;</tag>"},
        {"Blanks", "  padded  "},
        {"Utf8", "Grüße, 東京 \xF0\x9F\x98\x80"},
        {"Control", "tab\there"},
    };
    {
        // The store lives only in this block, so the checks below see what reached the file and
        // not what was in memory.
        CSettingsStore store(path);
        for (const auto& [key, value] : values)
            ASSERT_TRUE(store.WriteString("Values", key, value));
        // The attribute needs its own escaping: a quote would end it, and a strict parser turns a
        // literal newline inside an attribute into a space.
        ASSERT_TRUE(store.WriteStringWithAttribute("Values", "WithAttr", "v", "note", "a\"b<c>&\nd"));
        std::string error;
        ASSERT_TRUE(store.Save(&error)) << error;
    }
    EXPECT_TRUE(IsWellFormed(path)) << ReadBack(path);
    CSettingsStore reloaded(path);
    for (const auto& [key, value] : values) {
        SCOPED_TRACE(key);
        EXPECT_EQ(reloaded.GetStringRaw("Values", key), value);
    }
    EXPECT_EQ(reloaded.GetAttribute("Values", "WithAttr", "note"), "a\"b<c>&\nd");
}

// The samples cover different faults: a lone E9 before a dot, a three-byte character cut after two
// bytes, and the overlong pair C0 80 beside the valid four-byte U+10FF80. The last one holds text
// that looks like a character reference and must come back as those characters, not as the letter
// A.
TEST(CSettingsStore, ValuesThatAreNotUtf8ReadBackAsTheSameBytes)
{
    // An Ansi file name in the reopen list, a value typed in an Ansi
    // document, a hand-edited attribute: written so that the next start reads
    // the same bytes, in a file a strict reader takes.
    const std::string values[] = {
        "/home/u/caf\xE9.txt",
        "\xD4\xD1\x9C\xDD",
        "cut \xE2\x82",
        "\xF4\x8F\xBE\x80 and \xC0\x80",
        "&#x41; ]]> \xFF",
    };
    TempDir dir;
    const std::string path = dir.File("AppSettings.xml");
    {
        CSettingsStore store(path);
        for (std::size_t i = 0; i < std::size(values); ++i) {
            const std::string key = "File_" + std::to_string(i);
            // Each value is stored once as element text and once, on the next line, as an
            // attribute, because the two places are escaped by different rules.
            ASSERT_TRUE(store.WriteStringWithAttribute("FilesToOpen", key, values[i], "cursor", "7"));
            ASSERT_TRUE(store.WriteStringWithAttribute("Values", key, "v", "note", values[i]));
        }
        std::string error;
        ASSERT_TRUE(store.Save(&error)) << error;
    }
    EXPECT_TRUE(IsWellFormed(path)) << ReadBack(path);
    CSettingsStore reloaded(path);
    int problems = 0;
    reloaded.SetProblemHandler([&](const SettingsLoadProblem&) { ++problems; });
    std::vector<SessionFile> files;
    // The return value is the number of entries. It is asserted because the loop below indexes
    // files with the same i, which also relies on entries coming back in the order they were
    // written.
    ASSERT_EQ(reloaded.ReadSessionFiles("FilesToOpen", files), int(std::size(values)));
    for (std::size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE(values[i]);
        EXPECT_EQ(files[i].Path, values[i]);
        EXPECT_EQ(reloaded.GetAttribute("Values", "File_" + std::to_string(i), "note"), values[i]);
    }
    EXPECT_EQ(problems, 0);
}

TEST(CSettingsStore, HandEditedBytesThatAreNotUtf8SurviveASave)
{
    // An unquoted value with bytes that are not UTF-8, and a stray lead byte
    // after the root: both load, and the saved file loads the same again.
    TempDir dir;
    const std::string path = dir.Write("AppSettings.xml", "<?xml version=\"1.0\" ?>\n<appSettings><S>"
                                                          "<T ext=\xD4\xD1\x9C\xDD lang=\"C\"/></S></appSettings>\xE1\n");
    // Round 0 reads the hand-edited file and round 1 reads what round 0 saved, so the bytes must
    // survive both the lenient parse and the store's own writing.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CSettingsStore store(path);
        int problems = 0;
        store.SetProblemHandler([&](const SettingsLoadProblem&) { ++problems; });
        EXPECT_EQ(store.GetAttribute("S", "T", "ext"), "\xD4\xD1\x9C\xDD");
        EXPECT_EQ(store.GetAttribute("S", "T", "lang"), "C");
        EXPECT_EQ(problems, 0);
        ASSERT_TRUE(store.WriteInt("S", "Round", round));
        ASSERT_TRUE(store.Save());
    }
    // A load that gave up on the file would have moved its content to this name.
    EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
}

TEST(CSettingsStore, RewritingAKeyKeepsOneElementAndItsAttributes)
{
    TempDir dir;
    const std::string path = dir.File("AppSettings.xml");
    CSettingsStore store(path);
    ASSERT_TRUE(store.WriteStringWithAttribute("FilesToOpen", "File_0", "/tmp/a.txt", "cursor", "120"));
    // Writing an existing key replaces its text and leaves its attributes, so cursor is still 120
    // after this write and the next one.
    ASSERT_TRUE(store.WriteString("FilesToOpen", "File_0", "/tmp/b.txt"));
    ASSERT_TRUE(store.WriteInt("FilesToOpen", "File_0", -3));
    EXPECT_EQ(store.GetAttribute("FilesToOpen", "File_0", "cursor"), "120");
    EXPECT_EQ(store.GetAttribute("FilesToOpen", "File_0", "Cursor"), "0");  // names are case-sensitive
    // A missing key answers "0" just as a missing attribute does, so the caller cannot tell the
    // two apart.
    EXPECT_EQ(store.GetAttribute("FilesToOpen", "File_9", "cursor"), "0");
    EXPECT_EQ(store.GetInt("FilesToOpen", "File_0", 0), -3);
    ASSERT_TRUE(store.WriteUInt("Colours", "Caret", 0xEED2C1u));
    ASSERT_TRUE(store.Save());

    const std::string text = ReadBack(path);
    // The first and last match fall on the same offset only when the element was not duplicated by
    // the three writes.
    EXPECT_EQ(text.find("<File_0"), text.rfind("<File_0")) << text;
    // Unsigned values are stored in decimal: 0xEED2C1 is 238 * 65536 + 210 * 256 + 193 = 15651521.
    EXPECT_THAT(text, HasSubstr("<![CDATA[15651521]]>"));
    // Searching backwards from offset 0 can match only at the very start, so this checks that the
    // declaration opens the file.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" ?>", 0), 0u) << text;
}

TEST(CSettingsStore, NamesThatAreNotXmlNamesAreRefused)
{
    TempDir dir;
    const std::string path = dir.File("AppSettings.xml");
    CSettingsStore store(path);
    // Spaces, slashes, angle brackets and ampersands would break the markup, and digits, dashes
    // and dots may not start a name. A leading colon is refused too, although a colon inside a
    // name is accepted in the good list below.
    const char* bad[] = {"", "1st", "two words", "a<b", "-dash", ".dot", ":colon", "a/b", "bad\xFFutf8", "x&y"};
    for (const char* name : bad) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(store.WriteString(name, "Key", "v"));
        EXPECT_FALSE(store.WriteString("Section", name, "v"));
        EXPECT_FALSE(store.WriteStringWithAttribute("Section", "Key", "v", name, "1"));
        EXPECT_FALSE(store.WriteFileType("FileFilter", name, "*.c", "C"));
        std::vector<StoredExternalTool> none;
        // The list is empty, so the -1 shows that the element name is checked even when there is
        // no tool to write.
        EXPECT_EQ(store.WriteExternalTools("ExternalTools", name, none), -1);
    }
    const char* good[] = {"value_12", "Größe", "a.b-c:d", "_x"};
    for (const char* name : good) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(store.WriteString("Section", name, "v"));
    }
    ASSERT_TRUE(store.Save());
    // Also shows that the refused writes left nothing behind that would spoil the document.
    EXPECT_TRUE(IsWellFormed(path)) << ReadBack(path);
}

TEST(CSettingsStore, SectionsAndKeysAreClearedDeletedAndEnumeratedInFileOrder)
{
    TempDir dir;
    const std::string path = dir.File("AppSettings.xml");
    CSettingsStore store(path);
    for (const char* key : {"value_10", "value_2", "Selected", "value_1"})
        store.WriteString("History", key, "x");
    std::vector<std::string> list;
    std::set<std::string> names;
    // The count is the return value; the set and the list are optional outputs, as the calls
    // without them show. Only the list keeps file order, so value_10 stays ahead of value_2 and
    // nothing is sorted by number or name.
    EXPECT_EQ(store.EnumKeys("History", &names, &list), 4);
    EXPECT_THAT(list, ElementsAre("value_10", "value_2", "Selected", "value_1"));
    EXPECT_EQ(names.size(), 4u);
    EXPECT_EQ(store.EnumKeys("Missing"), 0);

    EXPECT_TRUE(store.DeleteKey("History", "value_2"));
    // The key is gone by now, so a second delete answers false; the result tells whether something
    // was removed.
    EXPECT_FALSE(store.DeleteKey("History", "value_2"));
    EXPECT_FALSE(store.DeleteKey("Missing", "value_2"));
    EXPECT_EQ(store.EnumKeys("History"), 3);

    EXPECT_TRUE(store.ClearSection("History"));
    EXPECT_FALSE(store.ClearSection("Missing"));
    EXPECT_EQ(store.EnumKeys("History"), 0);
    ASSERT_TRUE(store.Save());
    // Clearing removes the keys but keeps the section's own element, which is saved as an empty
    // one. This differs from a missing section, for which ClearSection answers false.
    EXPECT_THAT(ReadBack(path), HasSubstr("<History />"));
}

TEST(CSettingsStore, FileTypesNeedBothLabelAndExtension)
{
    TempDir dir;
    // One entry has no label element and the other has one without text. Both are refused, so an
    // empty label counts as no label.
    CSettingsStore store(dir.Write("AppSettings.xml", Document("<FileFilter>"
                                                               "<NoLabel><extension><![CDATA[*.c]]></extension></NoLabel>"
                                                               "<EmptyLabel><label /><extension>*.h</extension></EmptyLabel>"
                                                               "</FileFilter>")));
    ASSERT_TRUE(store.WriteFileType("FileFilter", "entry_0", "*.cpp;*.h", "C++ files"));
    // The second write must replace both parts of the entry and not add another label and
    // extension beside the first pair.
    ASSERT_TRUE(store.WriteFileType("FileFilter", "entry_0", "*.cxx", "C++"));
    std::string extension = "unchanged", label = "unchanged";
    EXPECT_TRUE(store.ReadFileType("FileFilter", "entry_0", extension, label));
    EXPECT_EQ(extension, "*.cxx");
    EXPECT_EQ(label, "C++");
    for (const char* key : {"NoLabel", "EmptyLabel", "Missing"}) {
        SCOPED_TRACE(key);
        // Reset before each key: a refused read may not change either output, even for NoLabel and
        // EmptyLabel, where a usable extension is there to be found.
        extension = label = "unchanged";
        EXPECT_FALSE(store.ReadFileType("FileFilter", key, extension, label));
        EXPECT_EQ(extension, "unchanged");
        EXPECT_EQ(label, "unchanged");
    }
}

TEST(CSettingsStore, ExternalToolsRoundTripInListOrder)
{
    TempDir dir;
    const std::string path = dir.File("AppSettings.xml");
    std::vector<StoredExternalTool> tools(2);
    // These lists fill the record by position, so a change to the member order of
    // StoredExternalTool has to be repeated here. Between them the two tools cover quotes, markup,
    // a CDATA end, empty strings and both values of the flag.
    tools[0] = {8001, "Make", "-C \"$(FileDir)\"", "$(FileDir)", "/usr/bin/make", 1, true, "Ctrl+F7"};
    tools[1] = {0, "Odd ]]> title", "a&b<c>", "", "tool", 2, false, ""};
    {
        CSettingsStore store(path);
        // The write below must replace the whole section. If this key stayed, the count after
        // reloading would be 3 instead of 2.
        store.WriteString("ExternalTools", "Stale", "gone after the write");
        EXPECT_EQ(store.WriteExternalTools("ExternalTools", "Tool", tools), 1);
        ASSERT_TRUE(store.Save());
    }
    CSettingsStore reloaded(path);
    std::vector<StoredExternalTool> read;
    EXPECT_EQ(reloaded.ReadExternalTools("ExternalTools", "Tool", read), 1);
    EXPECT_EQ(read, tools);
    // Both tools share the element name Tool and still count as two, so EnumKeys counts elements
    // and not distinct names.
    EXPECT_EQ(reloaded.EnumKeys("ExternalTools"), 2);
    // The answer is 0 for an absent section, 1 for one that was read and -1 when no document is
    // loaded; it is not the number of tools.
    EXPECT_EQ(reloaded.ReadExternalTools("NoSuchSection", "Tool", read), 0);
}

TEST(CSettingsStore, ExternalToolsMissingAttributesKeepTheRecordDefaults)
{
    TempDir dir;
    // Only direct children named Tool are taken, so Other is skipped. The titles show that plain
    // text and CDATA read alike, and the type "oops", which is no number, reads as 0.
    CSettingsStore store(dir.Write("AppSettings.xml", Document("<ExternalTools>"
                                                               "<Tool cmd=\"ls\" type=\"oops\">List</Tool>"
                                                               "<Other>skipped</Other>"
                                                               "<Tool save=\"1\"><![CDATA[Second]]></Tool>"
                                                               "</ExternalTools><Empty><ExternalTools /></Empty>")));
    std::vector<StoredExternalTool> read;
    EXPECT_EQ(store.ReadExternalTools("ExternalTools", "Tool", read), 1);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].Title, "List");
    EXPECT_EQ(read[0].Command, "ls");
    EXPECT_EQ(read[0].Type, 0);
    EXPECT_EQ(read[0].Arguments, "");
    EXPECT_EQ(read[1].Title, "Second");
    EXPECT_TRUE(read[1].SaveFirst);

    // An empty section still counts as read, so the default tools are not added again.
    TempDir other;
    CSettingsStore empty(other.Write("AppSettings.xml", Document("<ExternalTools />")));
    std::vector<StoredExternalTool> none;
    EXPECT_EQ(empty.ReadExternalTools("ExternalTools", "Tool", none), 1);
    EXPECT_TRUE(none.empty());
}

TEST(CSettingsStore, SessionListRoundTripsInFileOrder)
{
    TempDir dir;
    const std::string path = dir.File("AppSettings.xml");
    {
        CSettingsStore store(path);
        store.WriteStringWithAttribute("FilesToOpen", "File_3", "/home/u/b c.txt", "cursor", "120");
        store.WriteString("FilesToOpen", "File_0", "/home/u/hex.bin");
        store.WriteStringWithAttribute("FilesToOpen", "File_7", "/home/u/ü.cpp", "cursor", "9");
        store.WriteString("FileToOpenDefault", "PathName", "/home/u/b c.txt");
        ASSERT_TRUE(store.Save());
    }
    CSettingsStore reloaded(path);
    std::vector<SessionFile> files;
    EXPECT_EQ(reloaded.ReadSessionFiles("FilesToOpen", files), 3);
    // The order is that of the writes, 3, 0, 7, not that of the numbers in the keys. File_0 was
    // written without a cursor attribute, so its position is 0.
    EXPECT_THAT(files, ElementsAre(SessionFile{"File_3", "/home/u/b c.txt", 120}, SessionFile{"File_0", "/home/u/hex.bin", 0},
                                   SessionFile{"File_7", "/home/u/ü.cpp", 9}));
    EXPECT_EQ(reloaded.GetAttribute("FilesToOpen", "File_0", "cursor"), "0");
    EXPECT_EQ(reloaded.GetString("FileToOpenDefault", "PathName"), "/home/u/b c.txt");
    std::vector<SessionFile> none;
    // A missing section is an empty session and gives 0; -1 is kept for a store that has no
    // document.
    EXPECT_EQ(reloaded.ReadSessionFiles("Missing", none), 0);
}

TEST(CSettingsStore, FirstStartUsesDefaultsAndSaveCreatesTheFile)
{
    TempDir dir;
    const std::string path = dir.File("AppSettings.xml");
    int problems = 0;
    CSettingsStore store(path);
    store.SetProblemHandler([&](const SettingsLoadProblem&) { ++problems; });
    EXPECT_EQ(store.GetInt("ViewSettings", "WordWrap", 1), 1);
    // A file that does not exist counts as an empty document that loaded well, so the problem
    // handler must stay silent.
    EXPECT_TRUE(store.IsLoaded());
    EXPECT_EQ(::access(path.c_str(), F_OK), -1);  // reading never writes
    // Nothing was written to the store, yet Save still creates the file with a bare root element.
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadBack(path), "<?xml version=\"1.0\" ?>\n<appSettings />\n");
    EXPECT_EQ(problems, 0);
}

TEST(CSettingsStore, WithoutAPathNothingLoadsUntilOneIsGiven)
{
    TempDir dir;
    std::string path;
    // The callback captures path by reference and the store asks it again on later calls, so the
    // assignment further down takes effect without a new store.
    CSettingsStore store([&path] { return path; });
    EXPECT_FALSE(store.Load());
    EXPECT_FALSE(store.WriteString("S", "K", "v"));
    EXPECT_EQ(store.GetString("S", "K", "def"), "def");
    // With no document the count is -1, while a missing section in a loaded document gives 0.
    EXPECT_EQ(store.EnumKeys("S"), -1);
    std::vector<StoredExternalTool> tools;
    EXPECT_EQ(store.ReadExternalTools("ExternalTools", "Tool", tools), -1);
    EXPECT_EQ(store.WriteExternalTools("ExternalTools", "Tool", tools), -1);
    std::vector<SessionFile> files;
    EXPECT_EQ(store.ReadSessionFiles("FilesToOpen", files), -1);
    std::string error;
    EXPECT_FALSE(store.Save(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(store.IsLoaded());

    path = dir.Write("AppSettings.xml", Document("<S><K><![CDATA[stored]]></K></S>"));
    // No explicit Load is needed: this read finds a path and loads. The write refused earlier was
    // not queued either, or "v" would hide the stored text.
    EXPECT_EQ(store.GetString("S", "K", "def"), "stored");
}

TEST(CSettingsStore, UnusableFileIsKeptAsBadAndReportedOnce)
{
    struct Case {
        const char* name;
        std::string content;
    };
    // A zero-length file is malformed, unlike a missing one. The NUL case needs an explicit
    // length, or the string would stop after 13 characters; 13 + 1 + 14 is 28, so 29 also takes
    // the literal's terminator and the content holds two NUL bytes. In the last case F3 announces
    // a four-byte character with no bytes after it, which a parser that skips by the lead byte
    // would overrun.
    const Case cases[] = {
        {"unclosed", "<?xml version=\"1.0\" ?>\n<appSettings><A><![CDATA[1]]></A>"},
        {"mismatched", Document("<A></B>")},
        {"foreign root", "<?xml version=\"1.0\" ?>\n<other />\n"},
        {"not xml", "just text\n"},
        {"empty", ""},
        {"nul byte", std::string("<appSettings>\0</appSettings>", 29)},
        {"ends inside a character", "<appSettings><Sec><K a=\"1\">\xF3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.Write("AppSettings.xml", c.content);
        std::vector<SettingsLoadProblem> problems;
        CSettingsStore store(path);
        // Called from inside the load. The empty document must be in place and marked as loaded
        // before the call, or the read in this handler would start another load and recurse.
        store.SetProblemHandler([&](const SettingsLoadProblem& p) {
            problems.push_back(p);
            // The owner may show a dialog that reads settings meanwhile.
            EXPECT_TRUE(store.IsLoaded());
            EXPECT_EQ(store.GetInt("A", "B", 9), 9);
        });
        EXPECT_EQ(store.GetInt("A", "B", 4), 4);
        // A second read must not parse or report again; the count checked below stays at 1.
        EXPECT_EQ(store.GetInt("A", "C", 5), 5);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].What, SettingsLoadProblem::Kind::Malformed);
        EXPECT_EQ(problems[0].KeptAs, path + ".bad");
        EXPECT_EQ(ReadBack(path + ".bad"), c.content);

        ASSERT_TRUE(store.WriteInt("A", "B", 1));
        ASSERT_TRUE(store.Save());
        // Saving writes a fresh file under the original name and must leave the kept copy as it
        // was.
        EXPECT_EQ(ReadBack(path + ".bad"), c.content);
        CSettingsStore reloaded(path);
        EXPECT_EQ(reloaded.GetInt("A", "B", 0), 1);
        EXPECT_EQ(problems.size(), 1u);
    }
}

TEST(CSettingsStore, UnreadableFileIsNeverReplaced)
{
    // Tests may run as root, where permission bits do not stop reading; a
    // folder in the file's place cannot be read as a file by anyone.
    TempDir dir;
    const std::string path = dir.File("AppSettings.xml");
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    std::vector<SettingsLoadProblem> problems;
    CSettingsStore store(path);
    store.SetProblemHandler([&](const SettingsLoadProblem& p) { problems.push_back(p); });
    EXPECT_EQ(store.GetInt("A", "B", 4), 4);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].What, SettingsLoadProblem::Kind::Unreadable);
    // The store still takes changes in memory after an unreadable load; it is only Save that
    // refuses, so these changes last no longer than the store.
    EXPECT_TRUE(store.WriteInt("A", "B", 1));
    std::string error;
    EXPECT_FALSE(store.Save(&error));
    EXPECT_THAT(error, HasSubstr(path));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST(CSettingsStore, FailedSaveIsReportedAndLeavesTheOldFile)
{
    TempDir dir;
    // The parent folders do not exist, so there is nowhere to create the new file. The store does
    // not make them and has to report the failure.
    const std::string missingFolder = dir.File("no/such/folder/AppSettings.xml");
    CSettingsStore store(missingFolder);
    store.WriteInt("A", "B", 1);
    std::string error;
    EXPECT_FALSE(store.Save(&error));
    EXPECT_FALSE(error.empty());

    // A read-only folder refuses the temporary file even though the old
    // file itself is writable (skipped as root, who may write anyway).
    if (::geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";
    const std::string folder = dir.File("ro");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/AppSettings.xml";
    const std::string old = Document("<A><B><![CDATA[0]]></B></A>");
    // Written directly and not through a store, so the exact bytes to compare with afterwards are
    // known.
    ASSERT_TRUE(platform::WriteFileAtomically(path, old));
    // Has to follow the write above. Creating or renaming an entry needs write permission on the
    // folder, whatever the mode of the file.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    CSettingsStore readOnly(path);
    readOnly.WriteInt("A", "B", 2);
    EXPECT_FALSE(readOnly.Save());
    EXPECT_EQ(ReadBack(path), old);
    ::chmod(folder.c_str(), 0755);
}

TEST(CSettingsStore, KilledDuringSavesLeavesTheOldOrTheNewFileWhole)
{
    TempDir dir;
    const std::string path = dir.File("AppSettings.xml");
    // Two versions large enough that writing one takes several system calls.
    const std::string first(300000, 'a');
    // Differs from the first version in both letter and length, so a cut or mixed file equals
    // neither of them.
    const std::string second(200000, 'b');
    {
        CSettingsStore store(path);
        store.WriteString("Big", "Value", first);
        ASSERT_TRUE(store.Save());
    }
    // The delay before the kill grows by 1700 microseconds a round, from 3000 to 21700, so the
    // signal lands at different points of a save.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CSettingsStore store(path);
            // The child must not leave this loop, or it would go on running the tests as a second
            // process; the signal is its only way out. It starts with the second version because
            // the file first holds the other one.
            for (int i = 0;; ++i) {
                store.WriteString("Big", "Value", i % 2 ? first : second);
                store.Save();
            }
        }
        ::usleep(3000 + round * 1700);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        // Opened after the child has been reaped, so no writer is left and the file can no longer
        // change under the check.
        CSettingsStore after(path);
        int problems = 0;
        after.SetProblemHandler([&](const SettingsLoadProblem&) { ++problems; });
        const std::string value = after.GetStringRaw("Big", "Value");
        // Checked apart from the value: a damaged file would be set aside and reported here, while
        // the read itself would just return something else.
        EXPECT_EQ(problems, 0);
        EXPECT_TRUE(value == first || value == second) << "length " << value.size();
    }
}
