/// @file Tests of the Tidy commands' runner and the XML check.
#include "editor_fixture.h"

#include "editor/tidy_tools.h"

#include <fstream>
#include <gmock/gmock.h>

using testing::HasSubstr;

TEST(TidyTools, CheckXmlReportsWellFormedOrTheFirstError)
{
    EXPECT_EQ(editor::CheckXml("<a><b/></a>"), "** document is well formed **");
    const std::string report = editor::CheckXml("<a><b></a>");
    // Only the line and the shape of the message are fixed; the column and the wording are left to
    // the parser.
    EXPECT_THAT(report, testing::MatchesRegex("Line: 1 Col: [0-9]+ Error parsing xml := '.+'\\."));
}

// A document nested far deeper than any real one overflowed TinyXML's
// recursion and took every other open document down with the program.
TEST(TidyTools, CheckXmlRefusesHostileNestingWithoutParsingIt)
{
    std::string deep = "<?xml version=\"1.0\"?>\n";
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    const std::string report = editor::CheckXml(deep);
    EXPECT_THAT(report, testing::MatchesRegex("Line: 2 Col: 1 Error parsing xml := '.*nested deeper.*'\\."));
    // The names run from a0 to a49999 and are all different, so the refusal comes from their
    // number and not from a repeated attribute, which is an error in itself.
    std::string crowded = "<r";
    for (int i = 0; i < 50000; ++i)
        crowded += " a" + std::to_string(i) + "='1'";
    EXPECT_THAT(editor::CheckXml(crowded + "/>"), HasSubstr("attributes"));
}

TEST(TidyTools, RunTidyCleansAPageWithTheProfileAndKeepsUtf8)
{
    platform::testing::TempDir dir;
    // A profile that asks for another encoding: the text must stay UTF-8.
    const std::string profile = dir.Write("html_clean.tidy", "char-encoding: latin1\nindent: no\n");
    // The p and b elements are never closed, so a closing b tag in the output can only be Tidy's
    // repair.
    const std::string page = "<html><head><title>t</title></head><body><p>caf\xC3\xA9 <b>bold</body></html>";
    const editor::TidyResult result = editor::RunTidy(page, profile);
    // Tidy's status is negative only for a severe error; warnings and ordinary errors give 1 and 2
    // and still count as a run.
    EXPECT_GE(result.status, 0);
    // In Latin-1 the letter would be the single byte E9; finding C3 A9 shows that the profile's
    // encoding was overridden.
    EXPECT_THAT(result.output, HasSubstr("caf\xC3\xA9"));
    EXPECT_THAT(result.output, HasSubstr("</b>"));
    EXPECT_FALSE(result.messages.empty());

    // A missing profile still runs with Tidy's defaults.
    EXPECT_GE(editor::RunTidy(page, dir.File("missing.tidy")).status, 0);
}

TEST_F(EditorFixture, TidyReplacesTheTextAsOneUndoStepAndReportsItsMessages)
{
    const std::string page = "<html><head><title>t</title></head><body><p>x</body></html>";
    SetText(page);
    // Emptied after the page is set, so the Undo below can only take back Tidy's work. If the
    // replacement were made of two steps, one Undo would stop at a text between them.
    m_editor->EmptyUndoBuffer();
    std::string pane;
    EXPECT_TRUE(editor::TidyEditorText(*m_editor, "/nonexistent/html_clean.tidy",
                                       [&pane](const std::string& text) { pane = text; }));
    EXPECT_NE(Text(), page);
    EXPECT_THAT(Text(), HasSubstr("</p>"));
    EXPECT_THAT(pane, ::testing::StartsWith("The Tidy profile /nonexistent/html_clean.tidy was not found"))
        << "a missing profile is said in the output pane";
    m_editor->Undo();
    EXPECT_EQ(Text(), page);
}

TEST_F(EditorFixture, SevereTidyResultLeavesTheTextAlone)
{
    SetText("<p>text");
    editor::TidyEngine previous = editor::SetTidyEngine([](const std::string&, const std::string&) {
        return editor::TidyResult{-2, "garbage", "ignored"};
    });
    std::string pane;
    EXPECT_FALSE(editor::TidyEditorText(*m_editor, "p.tidy", [&pane](const std::string& text) { pane = text; }));
    // The engine is put back before the checks, so their outcome cannot affect later tests.
    editor::SetTidyEngine(previous);
    EXPECT_EQ(Text(), "<p>text");
    EXPECT_EQ(pane, "A severe error (-2) occurred.\n");
}

TEST_F(EditorFixture, TidyWithoutOutputLeavesTheTextAlone)
{
    platform::testing::TempDir dir;
    // "markup: no" makes real Tidy write nothing at all.
    const std::string profile = dir.Write("html_clean.tidy", "markup: no\n");
    const std::string page = "<html><head><title>t</title></head><body><p>x</body></html>";
    // Confirms the premise first: if Tidy did write something with this profile, the checks below
    // would prove nothing.
    ASSERT_TRUE(editor::RunTidy(page, profile).output.empty());
    SetText(page);
    std::string pane;
    // Empty output counts as failure, since replacing the text with it would wipe the document.
    EXPECT_FALSE(editor::TidyEditorText(*m_editor, profile, [&pane](const std::string& text) { pane = text; }));
    EXPECT_EQ(Text(), page);
    EXPECT_THAT(pane, HasSubstr("no output"));

    // Errors reported with no output: the same.
    editor::TidyEngine previous = editor::SetTidyEngine([](const std::string&, const std::string&) {
        // Status 2 is not severe, so unlike the -2 case the engine's messages are shown, together
        // with the note about missing output.
        return editor::TidyResult{2, "", "line 1 column 1 - Error: <x> is not recognized!\n"};
    });
    EXPECT_FALSE(editor::TidyEditorText(*m_editor, profile, [&pane](const std::string& text) { pane = text; }));
    editor::SetTidyEngine(previous);
    EXPECT_EQ(Text(), page);
    EXPECT_THAT(pane, HasSubstr("is not recognized"));
    EXPECT_THAT(pane, HasSubstr("no output"));
}
