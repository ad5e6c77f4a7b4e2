/// @file CMacroStore over real macros.xml files: round trip, command ids, hostile and broken files.
#include "editor/macro_store.h"
#include "platform/file_replace.h"
#include "platform/testing/test_env.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>

using editor::CMacroStore;
using editor::MacroStep;
using editor::MacroStoreProblem;
using platform::testing::TempDir;

namespace {

// Runs CMacroStore on a real macros.xml in a temporary folder. A test either records through one
// store or writes the file's bytes itself, then usually opens another store on the same path, so
// that what it checks has come from the disk and not from memory. A recording goes through
// BeginRecording, AddStep and SaveRecordedMacro in that order; reading back picks a macro by name
// or command id first and then asks for its steps. Problems reported by the stores of one test
// gather in the fixture's m_problems.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string MacrosFile(const std::string& body)
{
    // The body goes in as it is, without escaping, so a test can place broken markup or raw bytes
    // in the file.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<macros>\n" + body + "</macros>\n";
}

class MacroStoreTest : public ::testing::Test {
protected:
    /// A store on the folder's macros.xml that keeps what it reports.
    std::unique_ptr<CMacroStore> Store()
    {
        auto store = std::make_unique<CMacroStore>(m_path);
        // The handler holds the fixture's this, so a store must not outlive the test. Several
        // stores of one test append to the same list.
        store->SetProblemHandler([this](const MacroStoreProblem& p) { m_problems.push_back(p); });
        return store;
    }
    /// Records and saves a macro of these steps under a name.
    static void Record(CMacroStore& store, const std::string& name, const std::vector<MacroStep>& steps)
    {
        // A failed ASSERT leaves only this helper, not the test that called it; the caller runs on
        // with the failure already noted.
        ASSERT_TRUE(store.BeginRecording(name));
        for (const MacroStep& step : steps)
            store.AddStep(step);
        ASSERT_EQ(store.SaveRecordedMacro(), CMacroStore::SaveResult::Saved);
    }
    // Ids rise from firstId without a gap: Macros(3) gives m0, m1 and m2 the ids 6100, 6101 and
    // 6102.
    static std::string Macros(int count, int firstId = 6100)
    {
        std::string body;
        for (int i = 0; i < count; ++i)
            body += "<macro name=\"m" + std::to_string(i) + "\" cmd=\"" + std::to_string(firstId + i) +
                    "\" shortcut=\"\" />\n";
        return body;
    }

    TempDir m_dir;
    // Built from m_dir, which therefore has to be declared before it.
    std::string m_path = m_dir.File("macros.xml");
    std::vector<MacroStoreProblem> m_problems;
};

TEST_F(MacroStoreTest, NamesAndTextsSurviveTheFileExactly)
{
    const std::string name = "Quote \"é€\" <&> ]]> 'x'";
    // These are values a careless XML round trip would change: quotes and markup signs need
    // escaping, and a parser turns a bare line break or tab inside an attribute into a blank. The
    // last step has all bits of its first parameter set, which must come back as the same unsigned
    // value.
    const std::vector<MacroStep> steps = {
        {2170, 0, 0, "h\xC3\xA9llo \xE2\x82\xAC \"q\" ]]> <&>"},
        {2170, 0, 0, "\r\n"},
        {2170, 0, 0, "\t  lead"},
        {2367, 4, 0, "needle"},
        {2001, 3, 0, "abc"},
        {2312, 0, 0, ""},
        {2003, uintptr_t(-1), 0, "at caret"},
    };
    {
        // The inner block ends this store's life before the file is read, so the second store has
        // nothing but the written bytes to go by.
        auto store = Store();
        Record(*store, name, steps);
        EXPECT_FALSE(store->IsModified());
    }
    const std::string written = ReadFile(m_path);
    EXPECT_EQ(written.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>", 0), 0u) << written;

    auto store = Store();
    ASSERT_TRUE(store->MoveFirst());
    EXPECT_EQ(store->GetName(), name);
    EXPECT_EQ(store->GetCommandId(), 6100);
    EXPECT_EQ(store->GetShortcut(), "");
    EXPECT_FALSE(store->MoveNext());
    ASSERT_TRUE(store->LoadMacroByName(name));
    EXPECT_THAT(store->GetSteps(), ::testing::ElementsAreArray(steps));
    EXPECT_TRUE(m_problems.empty());
}

TEST_F(MacroStoreTest, TextsThatAreNotUtf8PlayBackAsTheSameBytes)
{
    // Text typed into an Ansi document is recorded as its bytes: the next
    // start plays exactly those, and every other macro stays.
    const std::string texts[] = {
        "caf\xE9",
        "\xD4\xD1\x9C\xDD",
        "cut \xE2\x82",
        "\xF4\x8F\xBE\x80 held form, \xED\xA0\x80 surrogate",
        "&#x41; \"q\" \xFF",
    };
    {
        auto store = Store();
        Record(*store, "plain", {{2170, 0, 0, "utf-8 \xC3\xA9"}});
        std::vector<MacroStep> steps;
        for (const std::string& text : texts)
            steps.push_back({2170, 0, 0, text});
        // The name ends in a byte that is not UTF-8 as well, so finding the macro by name depends
        // on the same exact round trip as its texts.
        Record(*store, "ansi \xE9", steps);
    }
    auto store = Store();
    ASSERT_TRUE(store->LoadMacroByName("plain"));
    ASSERT_TRUE(store->LoadMacroByName("ansi \xE9"));
    ASSERT_EQ(store->GetSteps().size(), std::size(texts));
    for (std::size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(store->GetSteps()[i].text, texts[i]) << i;
    EXPECT_TRUE(m_problems.empty());
}

TEST_F(MacroStoreTest, AHandEditedFileWithBytesThatAreNotUtf8LoadsAndSavesWhole)
{
    // Raw bytes as an older version wrote them, in a quoted and an unquoted
    // value: the macros load, and a save keeps them readable.
    m_dir.Write("macros.xml", MacrosFile("<macro name=\"old\" cmd=\"6100\">\n"
                                         "  <step msg=\"2170\" wparam=\"0\" lparam=\"0\" sparam=\"caf\xE9\"/>\n"
                                         "  <step msg=\"2170\" wparam=\"0\" lparam=\"0\" sparam=\xD4\xD1\x9C\xDD />\n"
                                         "</macro>\n"));
    // The first round reads the hand-written bytes, and its Record call writes the whole file
    // anew. The second round therefore reads "old" as the store itself wrote it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto store = Store();
        ASSERT_TRUE(store->LoadMacroByName("old"));
        EXPECT_THAT(store->GetSteps(), ::testing::ElementsAre(MacroStep{2170, 0, 0, "caf\xE9"},
                                                              MacroStep{2170, 0, 0, "\xD4\xD1\x9C\xDD"}));
        Record(*store, "new " + std::to_string(round), {{2312, 0, 0, ""}});
    }
    EXPECT_TRUE(m_problems.empty());
    // A .bad copy would mean the file had been taken for malformed and set aside.
    EXPECT_FALSE(std::filesystem::exists(m_path + ".bad"));
}

TEST_F(MacroStoreTest, TheFreeIdIsTheLowestUnusedOneAndNoneWhenAllAreTaken)
{
    // An expected value of 0 stands for no free id. Macro ids run from 6100 to 6198, which makes
    // 99: Macros(99) fills them all, while Macros(98, 6101) fills 6101 to 6198 and leaves just
    // 6100. Ids outside that range, or ones that are not a number, take up no place.
    struct Row {
        const char* what;
        std::string body;
        int expected;
    } rows[] = {
        {"a gap", "<macro name=\"a\" cmd=\"6100\"/><macro name=\"b\" cmd=\"6101\"/><macro name=\"c\" cmd=\"6103\"/>", 6102},
        {"outside the range", "<macro name=\"a\" cmd=\"6099\"/><macro name=\"b\" cmd=\"6199\"/>"
                              "<macro name=\"c\" cmd=\"x6100\"/><macro name=\"d\" cmd=\"\"/>", 6100},
        {"all 99 taken", Macros(99), 0},
        {"98 taken", Macros(98, 6101), 6100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        m_dir.Write("macros.xml", MacrosFile(row.body));
        auto store = Store();
        EXPECT_EQ(store->FindFreeCommandId(), row.expected);
        // With no id left a recording does not even start.
        EXPECT_EQ(store->BeginRecording("new"), row.expected != 0);
    }
}

TEST_F(MacroStoreTest, DeletingAndRenamingKeepTheOtherIdsAndRefuseTakenNames)
{
    m_dir.Write("macros.xml", MacrosFile(Macros(3)));
    auto store = Store();
    ASSERT_TRUE(store->DeleteMacro("m1"));
    EXPECT_FALSE(store->DeleteMacro("m1"));
    // Both refusals must leave m0 under its old name, because the rename after them still looks it
    // up by that name.
    EXPECT_FALSE(store->RenameMacro("m0", "m2"));
    EXPECT_FALSE(store->RenameMacro("m0", ""));
    EXPECT_TRUE(store->RenameMacro("m0", "first"));
    EXPECT_FALSE(store->SetShortcut("first", "Ctrl+K", 6102));  // m2's id
    EXPECT_FALSE(store->SetShortcut("first", "Ctrl+K", 6199));  // no macro id
    // 6100 is the id this macro already has, so giving it again is no clash with itself.
    EXPECT_TRUE(store->SetShortcut("first", "Ctrl+K", 6100));
    ASSERT_TRUE(store->SaveIfModified());

    auto again = Store();
    std::vector<std::tuple<std::string, int, std::string>> macros;
    for (bool more = again->MoveFirst(); more; more = again->MoveNext())
        macros.emplace_back(again->GetName(), again->GetCommandId(), again->GetShortcut());
    EXPECT_THAT(macros, ::testing::ElementsAre(std::make_tuple("first", 6100, "Ctrl+K"), std::make_tuple("m2", 6102, "")));
    // Deleting m1 freed 6101. The macros left were not renumbered, so the gap lies between 6100
    // and 6102 and is the lowest free id.
    EXPECT_EQ(again->FindFreeCommandId(), 6101);
    EXPECT_TRUE(again->LoadMacroByCommand(6102));
    EXPECT_FALSE(again->LoadMacroByCommand(6101));
}

TEST_F(MacroStoreTest, AHostileFilePlaysOnlyListedStepsWithTheirOwnTexts)
{
    m_dir.Write("macros.xml", MacrosFile(
        "<macro name=\"evil\" cmd=\"6100\">\n"
        "  <step msg=\"2181\" wparam=\"0\" lparam=\"1234567\" sparam=\"\"/>\n"       // SETTEXT: not played
        "  <step msg=\"2001\" wparam=\"100000\" lparam=\"1234567\" sparam=\"abc\"/>\n" // length from the text
        "  <step msg=\"2170\" wparam=\"0\" lparam=\"1234567\"/>\n"                   // no text: an empty one
        "  <step msg=\"2004\" wparam=\"0\" lparam=\"0\"/>\n"                         // CLEARALL: played
        "  <step msg=\"2012\" wparam=\"0\" lparam=\"0\"/>\n"                         // not on the list
        "  <step msg=\"2306\" wparam=\"99999999999999999999999\" lparam=\"0\"/>\n"   // too large
        "  <step msg=\"2306\" wparam=\"0\" lparam=\"-99999999999999999999\"/>\n"     // too small
        "  <step msg=\"2306\" wparam=\"1x\"/>\n"                                     // not a number
        "  <step msg=\"99999999999\"/>\n"
        "  <other msg=\"2306\"/>\n"
        "  <step msg=\"2306\" wparam=\"-1\" lparam=\"-5\"/>\n"                       // old 32-bit writing
        "</macro>\n"));
    auto store = Store();
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(store->LoadMacroByCommand(6100));
        // For messages with a text the number in lparam is dropped: 1234567 comes back as 0, so a
        // number from the file is never handed on as an address. The wparam of 2001 becomes 3, the
        // length of "abc", in place of 100000. Message 2306 keeps both its numbers, with -1
        // widened to the full unsigned width.
        EXPECT_THAT(store->GetSteps(), ::testing::ElementsAre(MacroStep{2001, 3, 0, "abc"}, MacroStep{2170, 0, 0, ""},
                                                              MacroStep{2004, 0, 0, ""},
                                                              MacroStep{2306, uintptr_t(-1), -5, ""}));
    }
    // Said once for the macro, not once per step or per playing.
    ASSERT_EQ(m_problems.size(), 1u);
    EXPECT_EQ(m_problems[0].kind, MacroStoreProblem::Kind::BadSteps);
    EXPECT_EQ(m_problems[0].name, "evil");
    // Eleven elements less the four that play. The seven are 2181, 2012, the two numbers out of
    // range, "1x", the oversized msg and the element that is not a step.
    EXPECT_EQ(m_problems[0].count, 7);
}

TEST_F(MacroStoreTest, AMalformedFileIsKeptAsideAndRecordingStillSaves)
{
    const std::string bad = MacrosFile("<macro name=\"lost?\" cmd=\"6100\">");  // unclosed
    const std::string cut = "<macros><macro name=\"a\" cmd=\"6100\">\xF3";  // ends inside a character
    // Well-formed XML, but with another root element; it is treated like a file that cannot be
    // parsed.
    const std::string other = "<?xml version=\"1.0\"?><settings/>";
    // The length 4 is given because a string built from the literal alone would end at its zero
    // byte.
    for (const std::string& bytes : {bad, other, std::string("ab\0c", 4), cut}) {
        SCOPED_TRACE(bytes);
        // Removed so that the copy compared below is from this round and not left over from the
        // one before.
        std::filesystem::remove(m_path + ".bad");
        m_problems.clear();
        m_dir.Write("macros.xml", bytes);
        auto store = Store();
        EXPECT_FALSE(store->MoveFirst());
        ASSERT_EQ(m_problems.size(), 1u);
        EXPECT_EQ(m_problems[0].kind, MacroStoreProblem::Kind::Malformed);
        EXPECT_EQ(m_problems[0].keptAs, m_path + ".bad");
        EXPECT_EQ(ReadFile(m_path + ".bad"), bytes);
        Record(*store, "fresh", {{2312, 0, 0, ""}});
        auto again = Store();
        EXPECT_TRUE(again->FindMacro("fresh"));
    }
}

// Fails the way read does, with -1 and errno set, which gives an I/O error on a file that is
// present and well formed.
ssize_t FailingRead(int, void*, std::size_t)
{
    errno = EIO;
    return -1;
}

TEST_F(MacroStoreTest, AnUnreadableFileIsNeverOverwritten)
{
    const std::string kept = MacrosFile(Macros(2));
    m_dir.Write("macros.xml", kept);
    auto store = Store();
    // The replacement applies beyond this store, so it is taken out right after Load, before an
    // assertion could end the test and leave it in place for others.
    platform::SetReadFunctionForTesting(&FailingRead);
    store->Load();
    platform::SetReadFunctionForTesting(nullptr);
    ASSERT_EQ(m_problems.size(), 1u);
    EXPECT_EQ(m_problems[0].kind, MacroStoreProblem::Kind::Unreadable);

    // Recording may start even though the file could not be read; it is the save that refuses,
    // since writing would replace macros the store has never seen.
    ASSERT_TRUE(store->BeginRecording("new"));
    EXPECT_EQ(store->SaveRecordedMacro(), CMacroStore::SaveResult::WriteFailed);
    EXPECT_FALSE(store->SaveIfModified());
    EXPECT_EQ(ReadFile(m_path), kept);
    // The last entry is checked because the list still begins with the Unreadable problem from
    // Load.
    EXPECT_EQ(m_problems.back().kind, MacroStoreProblem::Kind::WriteFailed);
}

TEST_F(MacroStoreTest, SavingNeedsANameAndAnEmptyRecordingIsStillAMacro)
{
    auto store = Store();
    // An empty name is accepted here and turned down only on saving, which then creates no file.
    ASSERT_TRUE(store->BeginRecording(""));
    EXPECT_EQ(store->SaveRecordedMacro(), CMacroStore::SaveResult::NoName);
    EXPECT_FALSE(std::filesystem::exists(m_path));

    ASSERT_TRUE(store->BeginRecording("empty"));
    ASSERT_EQ(store->SaveRecordedMacro(), CMacroStore::SaveResult::Saved);
    // A second recording under a name taken meanwhile does not hide the first.
    ASSERT_TRUE(store->BeginRecording("empty"));
    store->AddStep({2312, 0, 0, ""});
    ASSERT_EQ(store->SaveRecordedMacro(), CMacroStore::SaveResult::Saved);
    auto again = Store();
    ASSERT_TRUE(again->LoadMacroByName("empty"));
    EXPECT_TRUE(again->GetSteps().empty());
    EXPECT_EQ(again->GetCommandId(), 6100);
    // The name was taken, so the second recording was saved as "empty 2" with the next free id,
    // 6101, and the first kept its id and its empty list of steps.
    ASSERT_TRUE(again->LoadMacroByName("empty 2"));
    EXPECT_EQ(again->GetSteps().size(), 1u);
    EXPECT_EQ(again->GetCommandId(), 6101);
}

}  // namespace
