/// @file Tests of the language records: reading ".config" files, lookups and writing back.
#include "editor/language_config.h"

#include "platform/atomic_file.h"
#include "platform/testing/test_env.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <tinyxml.h>
#include <unistd.h>

using editor::CLanguageConfig;
using editor::CLanguageConfigList;
using editor::LanguageStyle;
using platform::testing::TempDir;
using ::testing::ElementsAre;

namespace {

/// A language file with the given lines inside PROPERTIES.
std::string LanguageFile(const std::string& body)
{
    // The body goes in as raw XML: a caller has to escape it and to end it with a line break if
    // the closing tag is to start a line.
    return "<?xml version=\"1.0\" ?>\n<PROPERTIES>\n" + body + "</PROPERTIES>\n";
}

// A file without a usable style is not added to the list, so tests about other elements append
// this one to get a record at all.
const char* const kOneStyle =
    "<COLOURS><COLOUR STYLE=\"0\" HEXFORE=\"#000000\" HEXBACK=\"#FFFFFF\">Default</COLOUR></COLOURS>\n";

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. Each call writes
// the same file name again, so one folder serves several calls, and each call has its own list.
CLanguageConfig ReadOne(const TempDir& dir, const std::string& body)
{
    CLanguageConfigList list;
    const std::string path = dir.Write("one.config", LanguageFile(body));
    EXPECT_TRUE(list.ReadLanguageFile(path));
    EXPECT_EQ(list.GetCount(), 1);
    return list.GetLanguage(0);
}

}  // namespace

TEST(CLanguageConfigList, ReadsEveryElementOfALanguageFile)
{
    TempDir dir;
    const CLanguageConfig record = ReadOne(dir,
        "<MENU>C++</MENU><EXTENSION>.cpp;.h</EXTENSION><LEXER>cpp</LEXER><LEXERID>3</LEXERID>\n"
        "<AUTONEST>y</AUTONEST><BACKGROUND>#102030</BACKGROUND><DEFAULTTEXT>#A0B0C0</DEFAULTTEXT>\n"
        "<COLOURDOC>2</COLOURDOC>\n"
        "<KEYWORDS><KEYWORD>int char</KEYWORD><KEYWORD/><KEYWORD>std</KEYWORD></KEYWORDS>\n"
        "<COLOURS>\n"
        "  <COLOUR STYLE=\"5\" HEXFORE=\"#0000FF\" HEXBACK=\"#FFFFFF\" BOLD=\"True\" ITALIC=\"true\"\n"
        "          EOLFILLED=\"True\" UNDERLINE=\"TRUE\" USEBACKGROUND=\"True\">Keyword</COLOUR>\n"
        "  <COLOUR STYLE=\"6\" HEXBACK=\"#FFFFFF\">No fore colour</COLOUR>\n"
        "  <COLOUR HEXFORE=\"#FFFFFF\">No style number</COLOUR>\n"
        "</COLOURS>\n"
        "<COMMENT><GROUPSTART>/*</GROUPSTART><GROUPEND>*/</GROUPEND><LINE>//</LINE></COMMENT>\n");

    EXPECT_TRUE(record.IsFromFile());
    EXPECT_FALSE(record.IsModified());
    EXPECT_EQ(record.GetMenu(), "C++");
    EXPECT_EQ(record.GetExtension(), ".cpp;.h");
    EXPECT_EQ(record.GetLexer(), "cpp");
    EXPECT_EQ(record.GetLexerId(), 3);
    EXPECT_TRUE(record.GetAutoNest());
    // Colours are stored with red in the lowest byte, so the pairs of "#102030" are reversed to
    // 0x302010.
    EXPECT_EQ(record.GetBackground(), 0x302010u);
    EXPECT_EQ(record.GetDefaultText(), 0xC0B0A0u);
    EXPECT_EQ(record.GetColourDoc(), 2);
    EXPECT_TRUE(record.GetAutoComp());  // no AUTOCOMP element
    // The empty KEYWORD takes no list number.
    ASSERT_EQ(record.GetKeywordListCount(), 2);
    EXPECT_EQ(record.GetKeywordList(0), "int char");
    EXPECT_EQ(record.GetKeywordList(1), "std");
    // Only the COLOUR with both STYLE and HEXFORE is a style; flags need "True" exactly.
    ASSERT_EQ(record.GetStyleCount(), 1);
    const LanguageStyle style = record.GetStyle(0);
    EXPECT_EQ(style.name, "Keyword");
    EXPECT_EQ(style.style, 5);
    // The same reversal: pure blue "#0000FF" has its bits in the highest of the three bytes.
    EXPECT_EQ(style.fore, 0xFF0000u);
    EXPECT_EQ(style.bold, 1);
    // The file has "true" here and "TRUE" for UNDERLINE; neither is the exact spelling, so both
    // flags stay off.
    EXPECT_EQ(style.italic, 0);
    EXPECT_EQ(style.eolFilled, 1);
    EXPECT_EQ(style.underline, 0);
    EXPECT_EQ(style.useBackground, 1);
    EXPECT_EQ(record.GetLineComment(), "//");
}

TEST(CLanguageConfigList, MissingElementsKeepTheirDefaults)
{
    TempDir dir;
    const CLanguageConfig record = ReadOne(dir, kOneStyle);
    EXPECT_EQ(record.GetMenu(), "");
    EXPECT_EQ(record.GetExtension(), "");
    // -1 stands for "no lexer number", which also is the result when LEXERID holds text that
    // cannot be used.
    EXPECT_EQ(record.GetLexerId(), -1);
    EXPECT_FALSE(record.GetAutoNest());
    EXPECT_EQ(record.GetBackground(), 0xFFFFFFu);
    EXPECT_EQ(record.GetDefaultText(), 0u);
    // The two switches differ when their element is missing: AUTOCOMP counts as on, AUTONEST as
    // off.
    EXPECT_TRUE(record.GetAutoComp());
    EXPECT_EQ(record.GetColourDoc(), 0);
    // Comment markers missing under COMMENT read as empty.
    EXPECT_EQ(record.GetGroupStart(), "");
    EXPECT_EQ(record.GetLineComment(), "");
}

TEST(CLanguageConfigList, AutoCompIsOnForYInAnyCase)
{
    // Only the single letter counts, so "yes" is off. An empty element is off as well, while
    // leaving the element out keeps it on.
    struct Case {
        const char* element;
        bool on;
    } cases[] = {{"<AUTOCOMP>Y</AUTOCOMP>", true}, {"<AUTOCOMP>y</AUTOCOMP>", true},
                 {"<AUTOCOMP>N</AUTOCOMP>", false}, {"<AUTOCOMP>yes</AUTOCOMP>", false},
                 {"<AUTOCOMP/>", false}, {"", true}};
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        EXPECT_EQ(ReadOne(dir, std::string(c.element) + kOneStyle).GetAutoComp(), c.on);
    }
}

// One entry more than fits is written to each list. The first 9 keyword lists and the first 255
// styles are kept and the last of each is dropped without failing the read.
TEST(CLanguageConfigList, IgnoresTheTenthKeywordListAndThe256thStyle)
{
    std::string body = "<KEYWORDS>";
    for (int i = 0; i < 10; ++i)
        body += "<KEYWORD>list" + std::to_string(i) + "</KEYWORD>";
    body += "</KEYWORDS><COLOURS>";
    // The numbers run from 0 to 255 and each is valid by itself, so it is the count of styles that
    // drops s255, not its number.
    for (int i = 0; i < 256; ++i)
        body += "<COLOUR STYLE=\"" + std::to_string(i) + "\" HEXFORE=\"#000000\">s" + std::to_string(i) + "</COLOUR>";
    body += "</COLOURS>";
    TempDir dir;
    const CLanguageConfig record = ReadOne(dir, body);
    EXPECT_EQ(record.GetKeywordListCount(), 9);
    EXPECT_EQ(record.GetKeywordList(8), "list8");
    EXPECT_EQ(record.GetStyleCount(), 255);
    EXPECT_EQ(record.GetStyle(254).name, "s254");
}

TEST(CLanguageConfigList, CorruptNumbersAreReportedAndSkipped)
{
    // Each body follows one good style, so 1 means that the added COLOUR was refused and 2 that it
    // was kept. A null warning means that none may be reported.
    struct Case {
        const char* name;
        std::string body;
        int styles;     // styles kept
        int lexerId;    // -2: not checked
        const char* warning;
    } cases[] = {
        {"negative style", R"(<COLOUR STYLE="-1" HEXFORE="#000000">bad</COLOUR>)", 1, -2, "STYLE \"-1\""},
        {"huge style", R"(<COLOUR STYLE="300000000" HEXFORE="#000000">bad</COLOUR>)", 1, -2, "300000000"},
        {"style 256", R"(<COLOUR STYLE="256" HEXFORE="#000000">bad</COLOUR>)", 1, -2, "256"},
        {"beyond long", R"(<COLOUR STYLE="99999999999999999999" HEXFORE="#000000">bad</COLOUR>)", 1, -2, "STYLE"},
        {"not a number", R"(<COLOUR STYLE="five" HEXFORE="#000000">bad</COLOUR>)", 1, -2, "five"},
        {"trailing text", R"(<COLOUR STYLE="5x" HEXFORE="#000000">bad</COLOUR>)", 1, -2, "5x"},
        {"style 255 is fine", R"(<COLOUR STYLE="255" HEXFORE="#000000">ok</COLOUR>)", 2, -2, nullptr},
        {"bad colour keeps the entry", R"(<COLOUR STYLE="3" HEXFORE="red">ok</COLOUR>)", 2, -2, "\"red\""},
    };
    // A fresh folder and list for each case, so the warnings counted below belong to this case
    // alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        CLanguageConfigList list;
        const std::string path = dir.Write(
            "one.config", LanguageFile("<COLOURS><COLOUR STYLE=\"0\" HEXFORE=\"#000000\">Default</COLOUR>" +
                                       c.body + "</COLOURS>\n"));
        ASSERT_TRUE(list.ReadLanguageFile(path));
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(list.GetLanguage(0).GetStyleCount(), c.styles);
        if (c.warning) {
            // Exactly one: a bad value is reported once, and its text is quoted so that a user can
            // find it in the file.
            ASSERT_EQ(list.GetWarnings().size(), 1u);
            EXPECT_THAT(list.GetWarnings()[0], ::testing::HasSubstr(c.warning));
        } else {
            EXPECT_THAT(list.GetWarnings(), ::testing::IsEmpty());
        }
    }
    // Negative, too large and not a number end alike: the record is kept, the number falls back to
    // -1 and one warning names the element.
    for (const char* lexerId : {"-5", "2000000000000", "cpp"}) {
        SCOPED_TRACE(lexerId);
        TempDir dir;
        CLanguageConfigList list;
        const std::string path =
            dir.Write("one.config", LanguageFile(std::string("<LEXERID>") + lexerId + "</LEXERID>" + kOneStyle));
        ASSERT_TRUE(list.ReadLanguageFile(path));
        EXPECT_EQ(list.GetLanguage(0).GetLexerId(), -1);
        ASSERT_EQ(list.GetWarnings().size(), 1u);
        EXPECT_THAT(list.GetWarnings()[0], ::testing::HasSubstr("LEXERID"));
    }
}

TEST(CLanguageConfigList, FilesWithoutAStyleOrNotXmlAreNoLanguages)
{
    TempDir dir;
    CLanguageConfigList list;
    // The file is well-formed, so reading succeeds although it yields no language; the count of 0
    // at the end proves that nothing was added.
    EXPECT_TRUE(list.ReadLanguageFile(dir.Write("a.config", LanguageFile("<COLOURS><COLOUR HEXFORE=\"#000000\">x</COLOUR></COLOURS>"))));
    EXPECT_FALSE(list.ReadLanguageFile(dir.Write("b.config", "<PROPERTIES><MENU>broken</PROPERTIES>")));
    // Ends inside a character.
    EXPECT_FALSE(list.ReadLanguageFile(dir.Write("c.config", "<PROPERTIES><MENU>C</MENU>\xE2")));
    // A missing file fails like a broken one and leaves the list as it was.
    EXPECT_FALSE(list.ReadLanguageFile(dir.File("missing.config")));
    EXPECT_EQ(list.GetCount(), 0);
}

// A language file nested 60,000 deep crashed every start inside TinyXML.
TEST(CLanguageConfigList, HostileFilesAreSkippedAndReported)
{
    platform::testing::TempDir dir;
    // The tags are never closed, yet the warning expected below is about the depth, so the depth
    // has to be noticed before the missing end tags are.
    std::string deep = "<PROPERTIES>";
    for (int i = 0; i < 60000; ++i)
        deep += "<X>";
    dir.Write("deep.config", deep);
    // The second way to overload the parser: 40000 different attributes on a single element, with
    // hardly any nesting.
    std::string crowded = "<PROPERTIES><MENU>Crowded</MENU><COLOURS><COLOUR";
    for (int i = 0; i < 40000; ++i)
        crowded += " A" + std::to_string(i) + "=\"1\"";
    dir.Write("crowded.config", crowded + ">Default</COLOUR></COLOURS></PROPERTIES>");
    CLanguageConfigList list;
    list.LoadLanguages(dir.Path());
    EXPECT_EQ(list.GetCount(), 0);
    // Files load in name order, so the warning for crowded.config comes before the one for
    // deep.config.
    ASSERT_EQ(list.GetWarnings().size(), 2u);
    EXPECT_THAT(list.GetWarnings()[0], ::testing::HasSubstr("attributes"));
    EXPECT_THAT(list.GetWarnings()[1], ::testing::HasSubstr("nested deeper"));
}

TEST(CLanguageConfigList, UnknownLexerIsReportedAndTheLanguageKept)
{
    TempDir dir;
    CLanguageConfigList list;
    // An unknown lexer name is no reason to refuse the file: the read succeeds, the language is
    // added and only a warning tells of it.
    ASSERT_TRUE(list.ReadLanguageFile(dir.Write("x.config", LanguageFile(std::string("<LEXER>nosuchlexer</LEXER>") + kOneStyle))));
    EXPECT_EQ(list.GetCount(), 1);
    ASSERT_EQ(list.GetWarnings().size(), 1u);
    EXPECT_THAT(list.GetWarnings()[0], ::testing::HasSubstr("nosuchlexer"));
    ASSERT_TRUE(list.ReadLanguageFile(dir.Write("y.config", LanguageFile(std::string("<LEXER>cpp</LEXER>") + kOneStyle))));
    // Still 1: a known lexer adds no warning, and reading another file does not clear the earlier
    // ones.
    EXPECT_EQ(list.GetWarnings().size(), 1u);
}

TEST(CLanguageConfig, MatchesExtensionIgnoringCase)
{
    // Parts between semicolons are compared whole and without case. So ".ht" does not match
    // ".htm", ".c" does not match ".cpp", and ".*" is no wildcard but matches only the text ".*".
    struct Case {
        const char* list;
        const char* extension;
        bool matches;
    } cases[] = {
        {".html;.htm", ".html", true},  {".HTML", ".html", true},      {".html;.htm", ".HTM", true},
        {"html;htm", ".html", false},   {".html;.htm", ".ht", false},  {".*", ".*", true},
        {".*", ".cpp", false},          {".txt;.*", ".*", true},       {"", ".txt", false},
        {".c;.h", ".cpp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " / " + c.extension);
        CLanguageConfig record;
        record.SetExtension(c.list);
        EXPECT_EQ(record.MatchesExtension(c.extension), c.matches);
    }
}

TEST(CLanguageConfig, PartsWithoutADotNameWholeFiles)
{
    // Here a part with a dot never names a file: ".makefile" does not match "makefile". The whole
    // name has to agree apart from case, so "Makefile.bak" is refused, and empty text matches
    // nothing.
    struct Case {
        const char* list;
        const char* fileName;
        bool matches;
    } cases[] = {
        {".mk;Makefile;GNUmakefile", "Makefile", true}, {"Makefile", "makefile", true},
        {".mk;GNUmakefile", "GNUmakefile", true},       {".makefile", "makefile", false},
        {"Makefile", "Makefile.bak", false},            {"html;htm", "index.html", false},
        {"Makefile", "", false},                         {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " / " + c.fileName);
        CLanguageConfig record;
        record.SetExtension(c.list);
        EXPECT_EQ(record.MatchesFileName(c.fileName), c.matches);
    }
}

TEST(CLanguageConfig, KeywordListsDropLineBreaksAndGuardTheirIndex)
{
    CLanguageConfig record;
    // Line breaks are removed, not turned into spaces, so words on both sides of one run together:
    // "else", "while" and "for" become "elsewhilefor".
    record.AddKeywordList("if else\r\nwhile\nfor");
    // An empty list is not stored and takes no number, which is why the next one is found at index
    // 1.
    record.AddKeywordList("");
    record.AddKeywordList("int  char");
    ASSERT_EQ(record.GetKeywordListCount(), 2);
    EXPECT_EQ(record.GetKeywordList(0), "if elsewhilefor");
    std::vector<std::string> words;
    record.SplitKeywords(1, words);
    // The double space between the words gives no empty word.
    EXPECT_THAT(words, ElementsAre("int", "char"));
    // An index equal to the count (or beyond, or negative) reads nothing.
    for (int index : {2, 3, -1}) {
        SCOPED_TRACE(index);
        std::vector<std::string> none;
        record.SplitKeywords(index, none);
        EXPECT_TRUE(none.empty());
        EXPECT_EQ(record.GetKeywordList(index), "");
    }
}

TEST(CLanguageConfig, StyleOutsideTheListIsTheDefaultStyle)
{
    CLanguageConfig record;
    record.AddStyle("Keyword", 5, "#0000FF", "#FFFFFF", false, true, false, false, false);
    // One style is stored, so 1 is the first index past the end; -1 and 300 lie further out on
    // either side.
    for (int index : {-1, 1, 300}) {
        SCOPED_TRACE(index);
        const LanguageStyle style = record.GetStyle(index);
        EXPECT_EQ(style.name, "Default");
        // The fallback has style number 32, not the index that was asked for and not the number of
        // a stored style.
        EXPECT_EQ(style.style, 32);
        EXPECT_EQ(style.fore, 0u);
        EXPECT_EQ(style.back, editor::SystemWindowColour());
    }
    // A colour text shorter than "#RRGGBB" is the system window colour.
    record.AddStyle("Short", 6, "#FFF", "", false, false, false, false, false);
    // "#FFF" has four characters instead of seven. It is not widened to white but replaced, and
    // the style is still added at index 1.
    EXPECT_EQ(record.GetStyle(1).fore, editor::SystemWindowColour());
}

TEST(CLanguageConfig, ColourPageSettersMarkTheRecordModified)
{
    CLanguageConfig record(true);
    record.AddStyle("Default", 0, "#000000", "#FFFFFF", false, false, false, false, false);
    // These setters change the record without marking it; in this test only the style setter that
    // finds its style does so.
    record.SetBackground(0x123456);
    record.SetAutoComp(false);
    EXPECT_FALSE(record.IsModified());
    // The argument is the place in the record's list, not the style number. Only index 0 exists
    // here.
    record.SetStyleBold(5, true);  // no such style: nothing changes
    EXPECT_FALSE(record.IsModified());
    record.SetStyleBold(0, true);
    EXPECT_TRUE(record.IsModified());
    EXPECT_EQ(record.GetStyle(0).bold, 1);
}

TEST(CLanguageConfigList, LookupsOutsideTheListGiveTheFallback)
{
    CLanguageConfigList list;
    // The list is empty, so even index 0 is outside it. GetLanguage hands out a usable plain-text
    // record instead of failing.
    for (int index : {-1, 0, 1}) {
        SCOPED_TRACE(index);
        const CLanguageConfig record = list.GetLanguage(index);
        EXPECT_FALSE(record.IsFromFile());
        EXPECT_EQ(record.GetMenu(), "Text");
        EXPECT_EQ(record.GetExtension(), ".*");
        ASSERT_EQ(record.GetStyleCount(), 1);
        EXPECT_EQ(record.GetStyle(0).style, 0);
        // White and not the system window colour, unlike the fallback of
        // CLanguageConfig::GetStyle.
        EXPECT_EQ(record.GetStyle(0).back, 0xFFFFFFu);
        EXPECT_EQ(record.GetStyle(0).useBackground, 1);
        EXPECT_EQ(record.GetLineComment(), "'");
        EXPECT_LT(record.GetLexerId(), 1);
    }
    // Starts at 7 to show that the call overwrites it even when there is no language to find.
    int colourDoc = 7;
    // 0 is returned for an empty list too; passing it to GetLanguage gives the fallback record, so
    // the two calls can be chained.
    EXPECT_EQ(list.FindDefaultLanguage(colourDoc), 0);
    EXPECT_EQ(colourDoc, 0);
}

TEST(CLanguageConfigList, DefaultLanguageByColourDocThenCatchAllExtension)
{
    // The first record with a COLOURDOC other than 0 wins, even over an earlier ".*". Without one
    // the first record that has ".*" among its extensions is taken, and without that record 0.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> records;  // extension, COLOURDOC
        int index;
        int colourDoc;
    } cases[] = {
        {"colourdoc wins", {{".c", 0}, {".*", 0}, {".py", 2}}, 2, 2},
        {"first colourdoc", {{".c", 1}, {".py", 2}}, 0, 1},
        {"catch-all extension", {{".c", 0}, {".txt;.*", 0}}, 1, 0},
        {"neither", {{".c", 0}, {".h", 0}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The names l0, l1, l2 sort in the order of the records, so the expected index is the
        // place in the case's own list.
        for (size_t i = 0; i < c.records.size(); ++i)
            dir.Write("l" + std::to_string(i) + ".config",
                      LanguageFile("<EXTENSION>" + c.records[i].first + "</EXTENSION><COLOURDOC>" +
                                   std::to_string(c.records[i].second) + "</COLOURDOC>" + kOneStyle));
        CLanguageConfigList list;
        ASSERT_TRUE(list.LoadLanguages(dir.Path()));
        // Neither -1 nor any leftover may survive the call; the case without a match expects 0.
        int colourDoc = -1;
        EXPECT_EQ(list.FindDefaultLanguage(colourDoc), c.index);
        EXPECT_EQ(colourDoc, c.colourDoc);
        EXPECT_EQ(list.GetDefaultLanguageIndex(), c.index);
    }
}

TEST(CLanguageConfigList, LoadsFilesByNameIgnoringCaseWithoutChangingFolder)
{
    TempDir dir;
    // Sorting by bytes would put Alpha and Delta before beta. The mixed case here tells the two
    // orders apart, and gamma.CONFIG checks that the extension is compared without case as well.
    for (const char* name : {"beta.config", "Alpha.config", "gamma.CONFIG", "Delta.config", "notes.txt"})
        dir.Write(name, LanguageFile(std::string("<MENU>") + name + "</MENU>" + kOneStyle));
    // A folder with the right ending must not be taken for a language file.
    std::filesystem::create_directory(dir.File("sub.config"));
    // The working folder belongs to the whole process, so a loader that changed it would disturb
    // relative paths elsewhere.
    const std::string before = std::filesystem::current_path().string();

    // The folder given here does not exist; LoadLanguages replaces it with its own argument.
    CLanguageConfigList list(dir.Path() + "/unused");
    ASSERT_TRUE(list.LoadLanguages(dir.Path()));
    EXPECT_EQ(std::filesystem::current_path().string(), before);
    EXPECT_EQ(list.GetFolder(), dir.Path());
    std::vector<std::string> menus;
    for (int i = 0; i < list.GetCount(); ++i)
        menus.push_back(list.GetLanguage(i).GetMenu());
    EXPECT_THAT(menus, ElementsAre("Alpha.config", "beta.config", "Delta.config", "gamma.CONFIG"));
    EXPECT_EQ(list.GetLanguage(0).GetPath(), dir.Path() + "/Alpha.config");

    // A folder that does not exist leaves an empty list.
    EXPECT_FALSE(list.LoadLanguages(dir.File("missing")));
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(CLanguageConfigList, SetLanguageReplacesOnlyExistingRecords)
{
    TempDir dir;
    dir.Write("a.config", LanguageFile(std::string("<MENU>A</MENU>") + kOneStyle));
    CLanguageConfigList list;
    ASSERT_TRUE(list.LoadLanguages(dir.Path()));
    CLanguageConfig changed = list.GetLanguage(0);
    changed.SetMenu("B");
    // Index 1 equals the count. The call is ignored and does not append, so the list cannot grow
    // this way.
    list.SetLanguage(1, changed);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetLanguage(0).GetMenu(), "A");
    list.SetLanguage(0, changed);
    EXPECT_EQ(list.GetLanguage(0).GetMenu(), "B");
}

namespace {

// A language file in TinyXML's own layout, so that a save changes only values.
const char* const kSavedLayout =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
    "<PROPERTIES>\n"
    "    <!-- kept as it is -->\n"
    "    <MENU>Mine</MENU>\n"
    "    <EXTENSION>.mine</EXTENSION>\n"
    "    <LEXER>cpp</LEXER>\n"
    "    <BACKGROUND>#FFFFFF</BACKGROUND>\n"
    "    <KEYWORDS>\n"
    "        <KEYWORD>one two</KEYWORD>\n"
    "    </KEYWORDS>\n"
    "    <COLOURS>\n"
    "        <COLOUR STYLE=\"1\" HEXFORE=\"#008000\" HEXBACK=\"#FFFFFF\" EOLFILLED=\"False\" BOLD=\"False\" ITALIC=\"False\" UNDERLINE=\"False\" USEBACKGROUND=\"True\">Comment</COLOUR>\n"
    "        <COLOUR STYLE=\"5\" HEXFORE=\"#0000FF\" HEXBACK=\"#FFFFFF\" EOLFILLED=\"False\" BOLD=\"True\" ITALIC=\"False\" UNDERLINE=\"False\" USEBACKGROUND=\"True\">Keyword</COLOUR>\n"
    "        <COLOUR STYLE=\"9\" HEXFORE=\"#804000\">Unknown to the record</COLOUR>\n"
    "    </COLOURS>\n"
    "    <COMMENT>\n"
    "        <LINE>//</LINE>\n"
    "    </COMMENT>\n"
    "</PROPERTIES>\n";

}  // namespace

TEST(CLanguageConfig, SaveToFileWritesColoursAndFlagsOnly)
{
    TempDir dir;
    const std::string path = dir.Write("mine.config", kSavedLayout);
    // A record that knows two of the file's three styles.
    CLanguageConfig edited(true);
    edited.SetPath(path);
    edited.AddStyle("Comment", 1, "#008000", "#FFFFFF", false, false, false, false, true);
    edited.AddStyle("Keyword", 5, "#0000FF", "#FFFFFF", false, true, false, false, true);
    // Index 1 is the style "Keyword" with number 5. The stored 0x00FF80 is written with its bytes
    // reversed, as "#80FF00".
    edited.SetStyleForeColour(1, 0x00FF80);
    edited.SetStyleItalic(1, true);
    edited.SetStyleUseBackground(0, false);
    edited.ModifyBackgroundColour(0xEEEEEE);
    edited.SetColourDoc(1);
    edited.SetAutoComp(false);
    // Changing the menu text has no effect on the file: the comparison below and the read at the
    // end still find "Mine".
    edited.SetMenu("Not written");

    ASSERT_TRUE(edited.SaveToFile());
    std::string saved;
    ASSERT_TRUE(platform::ReadWholeFile(path, saved));
    // The expected text is the original with a few replacements, so anything else the save touches
    // fails the test, including the XML comment and the style 9 that the record does not know.
    std::string expected = kSavedLayout;
    // Changes only the first occurrence, so each search text must be long enough to hit the right
    // place; the style name at its end tells two COLOUR lines apart. The ASSERT leaves only the
    // lambda.
    auto replace = [&expected](const std::string& from, const std::string& to) {
        const size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    replace("<BACKGROUND>#FFFFFF", "<BACKGROUND>#EEEEEE");
    replace("USEBACKGROUND=\"True\">Comment", "USEBACKGROUND=\"False\">Comment");
    replace("HEXFORE=\"#0000FF\" HEXBACK=\"#FFFFFF\" EOLFILLED=\"False\" BOLD=\"True\" ITALIC=\"False\"",
            "HEXFORE=\"#80FF00\" HEXBACK=\"#FFFFFF\" EOLFILLED=\"False\" BOLD=\"True\" ITALIC=\"True\"");
    // Missing elements are appended to PROPERTIES.
    replace("    </COMMENT>\n",
            "    </COMMENT>\n    <COLOURDOC>1</COLOURDOC>\n    <DEFAULTTEXT>#000000</DEFAULTTEXT>\n    <AUTOCOMP>N</AUTOCOMP>\n");
    // DEFAULTTEXT appears although the test never set it: the record's default of black is written
    // along with the other values.
    EXPECT_EQ(saved, expected);
    // A successful save does not clear the mark.
    EXPECT_TRUE(edited.IsModified());
    // The written file reads back with the new values.
    CLanguageConfigList again;
    ASSERT_TRUE(again.ReadLanguageFile(path));
    // The value survives the round trip: written with reversed bytes and reversed again on
    // reading.
    EXPECT_EQ(again.GetLanguage(0).GetStyle(1).fore, 0x00FF80u);
    EXPECT_EQ(again.GetLanguage(0).GetMenu(), "Mine");
}

TEST(CLanguageConfig, SavingLeavesTheColoursTheReaderPassedOverAsTheyWere)
{
    // A COLOUR without HEXFORE is no style when read; after a change to
    // another style it must still be none, also when it shares a name.
    const std::string passedOver[] = {
        "<COLOUR STYLE=\"1\">Comment</COLOUR>",
        "<COLOUR STYLE=\"300\" HEXFORE=\"#123456\">Comment</COLOUR>",
        "<COLOUR HEXFORE=\"#123456\">Default</COLOUR>",
    };
    // Two of the elements share the name "Comment" and stand before the real one, so a save that
    // looked styles up by name alone would change the wrong element.
    for (const std::string& element : passedOver) {
        SCOPED_TRACE(element);
        TempDir dir;
        const std::string path = dir.Write("mine.config", LanguageFile(
            "<COLOURS>\n"
            "<COLOUR STYLE=\"0\" HEXFORE=\"#000000\" HEXBACK=\"#FFFFFF\">Default</COLOUR>\n" + element + "\n"
            "<COLOUR STYLE=\"1\" HEXFORE=\"#008000\" HEXBACK=\"#FFFFFF\">Comment</COLOUR>\n"
            "</COLOURS>\n"));
        CLanguageConfigList list;
        ASSERT_TRUE(list.ReadLanguageFile(path));
        CLanguageConfig record = list.GetLanguage(0);
        // Three COLOUR elements are in the file, so 2 confirms that the reader passed over the
        // added one.
        ASSERT_EQ(record.GetStyleCount(), 2);
        record.SetStyleBold(1, true);
        ASSERT_TRUE(record.SaveToFile());

        std::string saved;
        ASSERT_TRUE(platform::ReadWholeFile(path, saved));
        // The element must still be there character for character; an attribute added to it would
        // break the match.
        EXPECT_THAT(saved, ::testing::HasSubstr(element)) << saved;
        CLanguageConfigList again;
        ASSERT_TRUE(again.ReadLanguageFile(path));
        // Still 2 after the save: had the passed-over element been given the values it lacked, it
        // would now be read as a third style.
        ASSERT_EQ(again.GetLanguage(0).GetStyleCount(), 2);
        EXPECT_TRUE(again.GetLanguage(0).GetStyle(1).bold);
        EXPECT_EQ(again.GetLanguage(0).GetStyle(1).fore, 0x008000u);
    }
}

TEST(CLanguageConfig, SaveToFileReportsWhenNothingWasWritten)
{
    TempDir dir;
    CLanguageConfig noPath(true);
    EXPECT_FALSE(noPath.SaveToFile());

    // Saving changes values inside an existing file, so a path without a file fails and must not
    // create one.
    CLanguageConfig missing(true);
    missing.SetPath(dir.File("gone.config"));
    EXPECT_FALSE(missing.SaveToFile());
    EXPECT_FALSE(std::filesystem::exists(dir.File("gone.config")));

    // A file that no longer parses is left exactly as it is.
    const std::string broken = "<PROPERTIES><COLOURS></PROPERTIES>";
    CLanguageConfig unparsable(true);
    unparsable.SetPath(dir.Write("broken.config", broken));
    // Gives the record a real change, so the failure comes from the file and not from having
    // nothing to save.
    unparsable.ModifyBackgroundColour(0);
    std::string error;
    EXPECT_FALSE(unparsable.SaveToFile(&error));
    EXPECT_FALSE(error.empty());
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(dir.File("broken.config"), bytes));
    EXPECT_EQ(bytes, broken);
}

TEST(CLanguageConfig, SaveToFileFailureKeepsTheFile)
{
    // Root is not held back by folder permissions, so the save below would succeed and the test
    // would say nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    TempDir dir;
    std::filesystem::create_directory(dir.File("ro"));
    const std::string path = dir.File("ro/mine.config");
    // The file has to be written before the folder is locked.
    ASSERT_TRUE(platform::WriteFileAtomically(path, kSavedLayout));
    // Read and execute still allow the file to be opened, but nothing new can be created in the
    // folder. The file's own permissions stay as they were, so a save that wrote in place would
    // get through.
    std::filesystem::permissions(dir.File("ro"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    CLanguageConfigList list;
    ASSERT_TRUE(list.ReadLanguageFile(path));
    CLanguageConfig record = list.GetLanguage(0);
    record.ModifyBackgroundColour(0x010203);
    EXPECT_FALSE(record.SaveToFile());
    // Write permission comes back before the next ASSERT, which could leave the test early with a
    // folder that cannot be emptied.
    std::filesystem::permissions(dir.File("ro"), std::filesystem::perms::owner_all);
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
    // A failed save must leave the old content whole, neither cut short nor partly changed.
    EXPECT_EQ(bytes, kSavedLayout);
}

TEST(ShippedLanguages, EveryFileLoadsWithAKnownLexerAndSavesUnchanged)
{
    CLanguageConfigList list;
    ASSERT_TRUE(list.LoadLanguages(PLUMORA_EDITOR_CONFIG_DIR));
    EXPECT_THAT(list.GetWarnings(), ::testing::IsEmpty());
    int files = 0;
    // Adds 1 for each name ending in ".config". Equal counts mean that no shipped file was
    // dropped, neither as unreadable nor for lack of a style.
    for (const auto& entry : std::filesystem::directory_iterator(PLUMORA_EDITOR_CONFIG_DIR))
        files += entry.path().extension() == ".config";
    EXPECT_EQ(list.GetCount(), files);
    for (int i = 0; i < list.GetCount(); ++i) {
        const CLanguageConfig record = list.GetLanguage(i);
        SCOPED_TRACE(record.GetPath());
        EXPECT_FALSE(record.GetMenu().empty());
        EXPECT_TRUE(editor::IsKnownLexerName(record.GetLexer()));
        EXPECT_GE(record.GetStyleCount(), 1);
        // The files are in TinyXML's layout: a save from the colour page changes
        // nothing but the values it writes.
        TiXmlDocument doc;
        // Loads and prints the file without changing it. If the bytes differ, a first save by a
        // user would reformat the whole file instead of touching a few values.
        ASSERT_TRUE(doc.LoadFile(record.GetPath().c_str()));
        TiXmlPrinter printer;
        doc.Accept(&printer);
        std::string bytes;
        ASSERT_TRUE(platform::ReadWholeFile(record.GetPath(), bytes));
        EXPECT_EQ(printer.Str(), bytes);
    }
    // Plain text comes first: it is the catch-all language, and the language
    // menu shows only the first 21 records.
    EXPECT_EQ(list.GetDefaultLanguageIndex(), 0);
    EXPECT_TRUE(list.GetLanguage(0).MatchesExtension(".*"));
}
