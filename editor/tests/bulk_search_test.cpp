/// @file Replace All against the one-at-a-time road, empty matches, and match walks that leave the view alone.
#include "editor_fixture.h"

#include "editor/bulk_edit.h"
#include "editor/scintilla_messages.h"

using namespace editor::sci;
using editor::CBulkEdit;
using editor::CMFCScintilla;

namespace {

// Fold levels are a number with flag bits: the base value is level zero, base plus 1 is one level
// deeper, and the header bit marks a line that can be collapsed.
constexpr int kSciSetFoldLevel = 2222;
constexpr int kFoldBase = 0x400;
constexpr int kFoldHeader = 0x2000;

// The tests here run an editor's bulk operations on small texts and compare the outcome with a
// slower or simpler way to the same result. Search options live in the editor, so a test sets them
// with Flags before it searches.
class BulkSearchTest : public EditorFixture {
protected:
    // ForEachMatch and BookmarkAllMatches are given only the text to find, so these flags decide
    // how it is read. ReplaceAll and Replace also take a regex argument, which the tests keep
    // equal to the flag set here.
    void Flags(bool matchCase, bool wholeWord, bool regExp)
    {
        m_editor->SetSearchFlags(CMFCScintilla::SearchFlagsFor(matchCase, wholeWord, regExp));
    }
};

}  // namespace

TEST_F(BulkSearchTest, ReplaceAllAndReplacingOneByOneGiveTheSameText)
{
    // Two rules meet in these cases. Text put in by a replacement is not searched again, so "aaa"
    // with "a" to "aa" ends at six letters instead of growing for ever. Text that moves up to a
    // line start is searched, so "^a" removed from "aaa" matches three times and leaves nothing.
    struct Case {
        const char* name;
        const char* text;
        const char* find;
        const char* replace;
        bool regex;
        const char* expected;
    } cases[] = {
        {"anchored blank removed until none is left", "   x\n\ty\n", "^[ \t]", "", true, "x\ny\n"},
        {"anchored letter", "aaa", "^a", "", true, ""},
        {"behind each replacement", "aaa", "a", "aa", false, "aaaaaa"},
        {"overlapping text", "aaaaa", "aa", "b", false, "bba"},
        {"line ends", "a\r\nb\r\n", "$", ";", true, "a;\r\nb;\r\n"},
        {"line starts with an empty line", "a\n\nb", "^", "// ", true, "// a\n// \n// b"},
        {"growing anchored match", "ab\nab", "^a", "aa", true, "aab\naab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Flags(false, false, c.regex);
        SetText(c.text);
        // Both ways start with an empty selection at the start of the text, so they meet the
        // matches in the same order.
        m_editor->SetSel(0, 0);
        m_editor->ReplaceAll(c.find, c.replace, false, c.regex);
        EXPECT_EQ(Text(), c.expected) << "Replace All";

        SetText(c.text);
        m_editor->SetSel(0, 0);
        // With -1 this first press only finds and selects a match. The presses in the loop replace
        // the selected match and look for the next one.
        intptr_t pos = m_editor->Replace(c.find, c.replace, c.regex, -1);
        // Press Replace until the search wraps to text before the last replacement.
        intptr_t behindLast = 0;
        // A result below behindLast is either a wrapped search or a negative "not found", and both
        // end the loop. The limit of 50 presses turns a replacement that never ends into a failed
        // comparison instead of a hang.
        for (int presses = 0; pos >= behindLast && presses < 50; ++presses) {
            // Selection and length have to be read before the press, because Replace changes both.
            const intptr_t start = m_editor->GetSelectionStart();
            const intptr_t matchEnd = m_editor->GetSelectionEnd();
            const intptr_t length = m_editor->GetLength();
            pos = m_editor->Replace(c.find, c.replace, c.regex, pos);
            // The end of the old match, moved by the change in length, is the end of the new text.
            // For "aaa" with "a" to "aa", the first press gives 1 + (4 - 3) = 2 and the next match
            // is at 2, so the loop goes on. After the third press the bound is 6 and a match at 0
            // stops it.
            behindLast = matchEnd + (m_editor->GetLength() - length);
            if (behindLast < start)
                behindLast = start;
        }
        EXPECT_EQ(Text(), c.expected) << "one by one";
    }
}

// An empty match leaves the selection looking like a bare caret, so the position returned by one
// call is handed to the next to say that a match is waiting there.
TEST_F(BulkSearchTest, ReplaceTakesAnEmptyMatchAtTheCaretAndMovesOn)
{
    Flags(false, false, true);
    SetText("a\nb\n");
    m_editor->SetSel(0, 0);
    intptr_t pos = m_editor->Replace("^", "// ", true, -1);
    // The match at 0 has been found but nothing is inserted yet; the next call inserts exactly one
    // "// ".
    EXPECT_EQ(pos, 0);
    pos = m_editor->Replace("^", "// ", true, pos);
    EXPECT_EQ(Text(), "// a\nb\n");
    // "// a\n" is five bytes long, so 5 is the start of the second line and the search has moved
    // past the text just inserted.
    EXPECT_EQ(pos, 5);
    m_editor->Replace("^", "// ", true, pos);
    EXPECT_EQ(Text(), "// a\n// b\n");

    SetText("a\nb");
    m_editor->SetSel(0, 0);
    pos = m_editor->Replace("$", ";", true, -1);
    EXPECT_EQ(pos, 1);
    pos = m_editor->Replace("$", ";", true, pos);
    // With ";" inserted at 1 the text is "a;\nb", whose last line ends at 4.
    EXPECT_EQ(pos, 4);
    m_editor->Replace("$", ";", true, pos);
    EXPECT_EQ(Text(), "a;\nb;");
}

// Walking the matches must work by position alone. Selecting a match or scrolling to it would move
// the caret, open the fold or change the first visible line, and each of these is compared after
// the walk.
TEST_F(BulkSearchTest, MatchWalksLeaveSelectionScrollAndFoldsAlone)
{
    std::string text = "{\n";
    for (int i = 0; i < 200; ++i)
        text += "  key value\n";
    text += "}\nkey\n";
    SetText(text);
    // Line 0 heads a fold over the next 201 lines; it is collapsed.
    m_editor->SendDirect(kSciSetFoldLevel, 0, kFoldBase | kFoldHeader);
    for (int line = 1; line <= 201; ++line)
        m_editor->SendDirect(kSciSetFoldLevel, uintptr_t(line), kFoldBase + 1);
    m_editor->SetFoldExpanded(0, false);
    m_editor->HideLines(1, 201);
    m_editor->SetSel(5, 3);
    const intptr_t firstVisible = m_editor->GetFirstVisibleLine();

    // Plain and regex searches both have to leave the view alone.
    for (const bool regex : {false, true}) {
        SCOPED_TRACE(regex);
        Flags(false, false, regex);
        std::vector<intptr_t> lines;
        const intptr_t count =
            m_editor->ForEachMatch("key", [&](intptr_t start, intptr_t) { lines.push_back(m_editor->LineFromPosition(start)); });
        EXPECT_EQ(count, 201);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), 1);  // from the caret on
        EXPECT_EQ(lines.back(), 202);
        EXPECT_FALSE(m_editor->GetLineVisible(100));
        EXPECT_FALSE(m_editor->GetFoldExpanded(0));
        EXPECT_EQ(m_editor->GetSelectionStart(), 3);
        EXPECT_EQ(m_editor->GetSelectionEnd(), 5);
        EXPECT_EQ(m_editor->GetFirstVisibleLine(), firstVisible);
    }
    // Mark All: every matching line once, the folds still closed.
    EXPECT_TRUE(m_editor->BookmarkAllMatches("key"));
    EXPECT_EQ(m_editor->SendDirect(SCI_MARKERGET, 100) & 2, 2);
    EXPECT_EQ(m_editor->SendDirect(SCI_MARKERGET, 0) & 2, 0);
    EXPECT_FALSE(m_editor->GetLineVisible(100));
}

TEST_F(BulkSearchTest, BulkEditNarrowsEveryEditorOfTheDocumentAndUndoesInOneStep)
{
    // A second view of the same document. The frame is its parent and deletes it, so the test does
    // not.
    auto* second = new CMFCScintilla(m_frame);
    second->SetDocPointer(m_editor->GetDocPointer());
    SetText("one\ntwo\n");
    // Setting the text is itself undoable; clearing the history leaves the bulk edit as the only
    // step.
    m_editor->EmptyUndoBuffer();
    const intptr_t mask = m_editor->SendDirect(SCI_GETMODEVENTMASK);
    int done = 0;
    // The event is counted on the other view, not on the one the bulk edit is made for, which
    // shows that it reaches views sharing the document.
    second->Bind(editor::EVT_BULK_EDIT_DONE, [&done](wxCommandEvent&) { ++done; });
    {
        const CBulkEdit bulk(*m_editor);
        EXPECT_EQ(m_editor->SendDirect(SCI_GETMODEVENTMASK), CBulkEdit::kBulkEventMask);
        EXPECT_EQ(second->SendDirect(SCI_GETMODEVENTMASK), CBulkEdit::kBulkEventMask);
        {
            const CBulkEdit inner(*second);  // nested: the outer one restores
        }
        // The end of the inner object must not bring back the full event mask while the outer one
        // is still at work.
        EXPECT_EQ(second->SendDirect(SCI_GETMODEVENTMASK), CBulkEdit::kBulkEventMask);
        m_editor->SetSel(0, 0);
        m_editor->AddText("1 ");
        // After "1 " is inserted the text is "1 one\ntwo\n", where 8 lies between "w" and "o".
        // That is why the second line becomes "tw2 o".
        m_editor->SetSel(8, 8);
        m_editor->AddText("2 ");
    }
    EXPECT_EQ(m_editor->SendDirect(SCI_GETMODEVENTMASK), mask);
    EXPECT_EQ(second->SendDirect(SCI_GETMODEVENTMASK), mask);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Text(), "1 one\ntw2 o\n");
    // Two separate insertions go back with one Undo, because the bulk edit groups them.
    m_editor->Undo();
    EXPECT_EQ(Text(), "one\ntwo\n");
    // Lets go of the shared document before the fixture takes the editors down.
    second->SetDocPointer(nullptr);
}

TEST_F(BulkSearchTest, CaselessByteScanAgreesWithScintillasSearch)
{
    // Brackets and the hyphen have no case, so only letters may be folded: "[" and "{" differ by
    // the same bit as "A" and "a". The brackets also have to be taken literally, as regex is off.
    struct Case {
        const char* text;
        const char* find;
        intptr_t count;
    } cases[] = {
        {"mark MARK Mark maRk", "MaRk", 4},
        {"mark MARK caf\xC3\xA9 Mark", "mark", 3},  // not ASCII: Scintilla searches
        {"a-b A-B", "a-B", 2},
        {"x[1] X[1]", "x[1]", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Flags(false, false, false);
        SetText(c.text);
        m_editor->SetSel(0, 0);
        EXPECT_EQ(m_editor->ForEachMatch(c.find, [](intptr_t, intptr_t) {}), c.count);
        // The walk before left text and caret as they were, so Replace All starts from the same
        // state and must report the same count.
        EXPECT_EQ(m_editor->ReplaceAll(c.find, "#", false, false), c.count);
    }
}

TEST_F(BulkSearchTest, LineEndReplaceAllMatchesTheSearchLoopAndUndoesInOneStep)
{
    // The whole-document "$" takes its matches from a scan for line ends;
    // Replace All over a selection of the whole text still runs the search
    // loop: both must put the text in the same places.
    struct Case {
        // A line end is matched before its terminator, and CR LF counts as one. The empty line
        // behind a final terminator gets nothing, so "a\n" becomes "a;\n", yet an entirely empty
        // text still has one match.
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ";"},
        {"a", "a;"},
        {"a\n", "a;\n"},
        {"a\n\nb", "a;\n;\nb;"},
        {"x\n\n", "x;\n;\n"},
        {"a\r\nb\r\n", "a;\r\nb;\r\n"},
        {"a\r\n\r\nb", "a;\r\n;\r\nb;"},
        {"a\rb\r", "a;\rb;\r"},
        {"a\nb\r\nc\rd", "a;\nb;\r\nc;\rd;"},
        {"caf\xC3\xA9\n\tx\n", "caf\xC3\xA9;\n\tx;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        Flags(false, false, true);
        SetText(c.text);
        m_editor->EmptyUndoBuffer();
        m_editor->SetSel(0, 0);
        const intptr_t count = m_editor->ReplaceAll("$", ";", false, true);
        EXPECT_EQ(Text(), c.expected);
        const std::string whole = Text();

        SetText(c.text);
        m_editor->SetSel(0, m_editor->GetLength());
        // An empty text offers nothing to select, so the second run is left out and the first
        // count stands in for it.
        const intptr_t selected = c.text[0] ? m_editor->ReplaceAll("$", ";", true, true) : count;
        if (c.text[0]) {
            EXPECT_EQ(Text(), whole) << "search loop";
        }
        EXPECT_EQ(count, selected);

        SetText(c.text);
        // The history is cleared after the text is set, so that a single Undo must reach c.text
        // and leave nothing more to undo.
        m_editor->EmptyUndoBuffer();
        m_editor->SetSel(0, 0);
        m_editor->ReplaceAll("$", ";", false, true);
        m_editor->Undo();
        EXPECT_EQ(Text(), c.text);
        EXPECT_FALSE(m_editor->CanUndo());
        m_editor->Redo();
        EXPECT_EQ(Text(), c.expected);
    }
}

TEST_F(BulkSearchTest, RepaintBatchAnswersTheSizeItStartedWithThenTheLiveOne)
{
    // Whether the margin gets painted at the batch's end is not checked here:
    // under Xvfb the toolkit repaints the window on its own now and then.
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "line\n";
    SetText(text);
    const wxSize size = m_editor->GetClientSize();
    // A window without width would make the size comparisons below prove nothing.
    ASSERT_GT(size.x, 0);
    {
        const CMFCScintilla::CRepaintBatch batch(*m_editor);
        {
            const CMFCScintilla::CRepaintBatch inner(*m_editor);
            EXPECT_EQ(m_editor->GetClientSize(), size);
        }
        for (int line = 0; line < 100; line += 2)
            m_editor->SendDirect(SCI_MARKERADD, uintptr_t(line), 1);
        // The inner batch has ended, but the outer one still holds the size.
        EXPECT_EQ(m_editor->GetClientSize(), size);
    }
    EXPECT_EQ(m_editor->SendDirect(SCI_MARKERGET, 98) & 2, 2);
    m_frame->SetSize(m_frame->GetSize() - wxSize(60, 40));
    // The resize takes effect through events, so they have to run before the live size is read.
    platform::testing::PumpEvents(50);
    EXPECT_NE(m_editor->GetClientSize(), size);
}

TEST_F(BulkSearchTest, MarkAllFindsTheLinesOfItsMatchesWhateverEndsTheLines)
{
    for (const char* eol : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(eol)));
        const std::string e = eol;
        // The lines are "key", "x", "key KEY", an empty one and "a key", the last without a
        // terminator.
        SetText("key" + e + "x" + e + "key KEY" + e + e + "a key");
        // Bookmarks are toggled, so a marker left from the round before would be switched off
        // instead of on.
        m_editor->SendDirect(SCI_MARKERDELETEALL, 1);
        Flags(false, false, false);
        EXPECT_TRUE(m_editor->BookmarkAllMatches("key"));
        std::vector<intptr_t> marked;
        for (intptr_t line = 0; line < m_editor->GetLineCount(); ++line)
            if (m_editor->SendDirect(SCI_MARKERGET, uintptr_t(line)) & 2)
                marked.push_back(line);
        // Line 2 holds two matches: toggled twice.
        EXPECT_EQ(marked, (std::vector<intptr_t>{0, 4}));
    }
}
