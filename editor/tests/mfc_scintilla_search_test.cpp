/// @file Tests of the editor control's search and replace on a real control.
#include "editor_fixture.h"

#include "settings/settings_store.h"
#include "editor/scintilla_messages.h"

using namespace editor::sci;
using editor::CMFCScintilla;

namespace {

// Runs finding, replacing, replacing all and visiting matches on a live control and compares
// positions, text and selection. The search tests take one path: set the text, set the search
// flags, place the selection, call the search method, check. Flags and selection are state held by
// the control, so a call starts from where the previous one left the selection, and the order of
// the steps in a test matters. A position returned by one replace call is handed to the next, with
// -1 for no match. The GetFindText tests also go through the settings store, which carries the
// remembered text between calls.
constexpr int kSciSetAnchor = 2026;                    // SCI_SETANCHOR
constexpr int kSciSetRectangularSelectionCaret = 2588;   // SCI_SETRECTANGULARSELECTIONCARET
constexpr int kSciSetRectangularSelectionAnchor = 2590;  // SCI_SETRECTANGULARSELECTIONANCHOR

// Adds a settings store that lives in a temporary directory, so the remembered search text starts
// out empty for the tests that read it.
class SearchFixture : public EditorFixture {
protected:
    void SetUp() override
    {
        // Overriding SetUp replaces the base version, so it has to be called here or the editor
        // fixture's own preparation would be skipped.
        EditorFixture::SetUp();
        m_store = std::make_unique<app::CSettingsStore>(m_dir.Path() + "/AppSettings.xml");
    }
    void Flags(bool matchCase, bool wholeWord, bool regExp)
    {
        // The flags stay in force in the control until the next call, so a test that changes its
        // kind of search has to call this again first.
        m_editor->SetSearchFlags(CMFCScintilla::SearchFlagsFor(matchCase, wholeWord, regExp));
    }

    // Declared before the store on purpose of order: members are destroyed in reverse, so the
    // store goes before the directory that holds its file.
    platform::testing::TempDir m_dir;
    std::unique_ptr<app::CSettingsStore> m_store;
};

}  // namespace

TEST(CMFCScintillaSearch, SearchFlagsAndLineEndMarker)
{
    EXPECT_EQ(CMFCScintilla::SearchFlagsFor(false, false, false), 0);
    // 4 is SCFIND_MATCHCASE, 2 SCFIND_WHOLEWORD and 0x200000 SCFIND_REGEXP. SCFIND_POSIX is not
    // among them, which is why patterns below write groups as \( and \) and take bare parentheses
    // literally.
    EXPECT_EQ(CMFCScintilla::SearchFlagsFor(true, true, true), 4 | 2 | 0x200000);

    struct Case {
        const char* text;
        // Scintilla's line end modes: 0 is CR LF, 1 is CR, 2 is LF. Only a caret directly followed
        // by n is a marker, so "^x ^ n" and a trailing caret come through unchanged.
        int mode;
        const char* expected;
    } cases[] = {
        {"a^nb", 0, "a\r\nb"},
        {"a^nb", 1, "a\rb"},
        {"^n^n", 2, "\n\n"},
        {"^x ^ n", 2, "^x ^ n"},
        {"end^", 0, "end^"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CMFCScintilla::ExpandLineEndMarker(c.text, c.mode), c.expected);
    }
}

TEST_F(SearchFixture, FindNextContinuesBehindTheMatchAndWrapsOnlyWhenAsked)
{
    SetText("one two one two");
    Flags(false, false, false);
    m_editor->SetSel(0, 0);
    // "two" stands at 4 and 12. The first call selects 4 to 7, and the second resumes from the end
    // of that selection, which is how it reaches 12.
    EXPECT_EQ(m_editor->FindNext("two", false, false), 4);
    EXPECT_EQ(m_editor->GetSelectionStart(), 4);
    EXPECT_EQ(m_editor->GetSelectionEnd(), 7);
    EXPECT_EQ(m_editor->FindNext("two", false, false), 12);
    // At the end: without wrap nothing, and the selection stays.
    EXPECT_EQ(m_editor->FindNext("two", false, false), -1);
    EXPECT_EQ(m_editor->GetSelectionStart(), 12);
    // Wrapping goes back to the first match and selects it, so the backward searches that follow
    // start from 4.
    EXPECT_EQ(m_editor->FindNext("two", false, true), 4);

    // Backward continues before the current match.
    EXPECT_EQ(m_editor->FindNext("one", true, false), 0);
    EXPECT_EQ(m_editor->FindNext("one", true, false), -1);
    // A backward wrap resumes from the end of the document, so it gives the last "one", at 8.
    EXPECT_EQ(m_editor->FindNext("one", true, true), 8);
}

TEST_F(SearchFixture, FindNextHonoursCaseAndWholeWord)
{
    SetText("Word words word");
    m_editor->SetSel(0, 0);
    Flags(true, true, false);
    // Matching case rules out "Word" at 0 and whole word rules out "words" at 5, which leaves the
    // match at 11.
    EXPECT_EQ(m_editor->FindNext("word", false, true), 11);
    m_editor->SetSel(0, 0);
    Flags(false, false, false);
    EXPECT_EQ(m_editor->FindNext("word", false, true), 0);
}

TEST_F(SearchFixture, GetFindTextTakesTheSelectionAndRemembersIt)
{
    SetText("alpha beta");
    m_editor->SetSel(0, 0);
    EXPECT_EQ(m_editor->GetFindText(true, *m_store), "");
    EXPECT_EQ(m_editor->GetFindText(false, *m_store), "");

    m_editor->SetSel(6, 10);
    // A selection is both returned and written to the store, where a later call with nothing
    // selected can pick it up.
    EXPECT_EQ(m_editor->GetFindText(false, *m_store), "beta");
    EXPECT_EQ(m_store->GetString("FindReplace", "LastSelectedValue"), "beta");

    m_editor->SetSel(0, 0);
    // The first argument decides what an empty selection yields: true falls back on the stored
    // text, false gives an empty string although the call just before returned "beta".
    EXPECT_EQ(m_editor->GetFindText(true, *m_store), "beta");
    EXPECT_EQ(m_editor->GetFindText(false, *m_store), "");
}

TEST_F(SearchFixture, GetFindTextCutsLongSelectionsAtACharacterBoundary)
{
    // 150 ASCII bytes: the first 99.
    SetText(std::string(150, 'x'));
    m_editor->SetSel(0, 150);
    EXPECT_EQ(m_editor->GetFindText(false, *m_store), std::string(99, 'x'));

    // 98 ASCII bytes and then "é" (2 bytes) would be cut inside the "é".
    const std::string text = std::string(98, 'y') + "\xC3\xA9" + "zz";
    // The "é" takes the 99th and 100th byte. Cutting at 99 would leave a lone 0xC3, which is not
    // valid UTF-8, so the whole character is dropped and 98 bytes remain.
    SetText(text);
    m_editor->SetSel(0, intptr_t(text.size()));
    EXPECT_EQ(m_editor->GetFindText(false, *m_store), std::string(98, 'y'));

    // A character that ends exactly at byte 99 is kept.
    const std::string fits = std::string(97, 'y') + "\xC3\xA9" + "zz";
    SetText(fits);
    m_editor->SetSel(0, intptr_t(fits.size()));
    EXPECT_EQ(m_editor->GetFindText(false, *m_store), std::string(97, 'y') + "\xC3\xA9");
}

TEST_F(SearchFixture, GetFindTextFromABlockSelectionTakesItsFirstLine)
{
    // Equal lines, so that the block's columns are the same in a proportional font.
    SetText("abcdef\nabcdef\n");
    m_editor->SendDirect(kSciSetRectangularSelectionAnchor, 1);
    m_editor->SendDirect(kSciSetRectangularSelectionCaret, 11);
    ASSERT_TRUE(m_editor->SelectionIsRectangle());
    EXPECT_EQ(m_editor->GetFindText(false, *m_store), "bcd");
}

TEST_F(SearchFixture, ReplaceChangesOnlyASelectedMatchThenFindsTheNext)
{
    SetText("cat dog cat");
    Flags(false, false, false);
    m_editor->SetSel(0, 0);
    // The last argument is the match position returned by the previous call, -1 when there is none
    // yet. This first call therefore only finds and selects the match at 0.
    intptr_t pos = m_editor->Replace("cat", "cow", false, -1);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(Text(), "cat dog cat");

    pos = m_editor->Replace("cat", "cow", false, pos);
    EXPECT_EQ(Text(), "cow dog cat");
    EXPECT_EQ(pos, 8);

    // The user selected something else: it is not replaced.
    m_editor->SetSel(4, 7);
    // "dog" is selected while the passed position is 8, so nothing is replaced and the search
    // finds the match at 8 again.
    pos = m_editor->Replace("cat", "cow", false, pos);
    EXPECT_EQ(Text(), "cow dog cat");
    EXPECT_EQ(pos, 8);

    pos = m_editor->Replace("cat", "cow", false, pos);
    EXPECT_EQ(Text(), "cow dog cow");
    // -1 says that no further match follows, not that nothing was replaced: this call has just
    // changed the last "cat".
    EXPECT_EQ(pos, -1);
}

TEST_F(SearchFixture, ReplaceWithRegularExpressionUsesTheGroups)
{
    SetText("f(1) f(22)");
    Flags(false, false, true);
    m_editor->SetSel(0, 0);
    // The bare parentheses match those in the text, and the escaped pair captures the digits,
    // which \1 puts between the square brackets. "f(1)" and "g[1]" are equally long, so the second
    // match stays at 5.
    intptr_t pos = m_editor->Replace("f(\\([0-9]+\\))", "g[\\1]", true, -1);
    pos = m_editor->Replace("f(\\([0-9]+\\))", "g[\\1]", true, pos);
    EXPECT_EQ(Text(), "g[1] f(22)");
    EXPECT_EQ(pos, 5);
    m_editor->Replace("f(\\([0-9]+\\))", "g[\\1]", true, pos);
    EXPECT_EQ(Text(), "g[1] g[22]");
}

TEST_F(SearchFixture, ReplaceNextExpandsTheLineEndMarker)
{
    SetText("a\r\nb\r\n");
    // Mode 0 makes each ^n stand for CR LF. With LF instead, "a^n" would not be found in this
    // text. The second argument leaves the existing line ends as they are.
    m_editor->SetEOLMode(0, false);
    Flags(false, false, false);
    m_editor->SetSel(0, 0);
    intptr_t pos = m_editor->ReplaceNext("a^n", "x^n^n", false, -1);
    EXPECT_EQ(pos, 0);
    m_editor->ReplaceNext("a^n", "x^n^n", false, pos);
    EXPECT_EQ(Text(), "x\r\n\r\nb\r\n");
}

TEST_F(SearchFixture, ReplaceAllCases)
{
    struct Case {
        const char* name;
        std::string text;
        const char* find;
        const char* replace;
        bool regex;
        // A line counts when its start lies inside the range: 0 to 10 ends within "three", which
        // starts at 8 and gets its prefix, while 0 to 4 in "a\nb\nc\n" stops right at the start of
        // "c", which stays as it is.
        intptr_t selStart, selEnd;  // -1: whole text
        std::string expected;
        // The number of replacements. 0 means that nothing matched, -2 that the selection was to
        // be searched but was empty.
        intptr_t count;
    } cases[] = {
        {"continues behind each replacement", "aaa", "a", "aa", false, -1, -1, "aaaaaa", 3},
        {"nothing found", "abc", "x", "y", false, -1, -1, "abc", 0},
        {"line starts in a selection", "one\ntwo\nthree\nfour\n", "^", "// ", true, 0, 10,
         "// one\n// two\n// three\nfour\n", 3},
        {"line ends with CR LF", "a\r\nb\r\nc\r\n", "$", ";", true, -1, -1, "a;\r\nb;\r\nc;\r\n", 3},
        {"line starts of whole selected lines", "a\nb\nc\n", "^", "#", true, 0, 4, "#a\n#b\nc\n", 2},
        {"line starts with an empty line", "a\n\nb\nc", "^", "// ", true, -1, -1, "// a\n// \n// b\n// c", 4},
        {"line ends with an empty line", "a\n\nb", "$", ";", true, -1, -1, "a;\n;\nb;", 3},
        {"only inside the selection", "xx xx xx", "x", "y", false, 3, 5, "xx yy xx", 2},
        {"empty selection", "abc", "a", "b", false, 1, 1, "abc", -2},
        // Tagged groups take the one-match-at-a-time path; the results agree.
        {"one at a time: continues behind", "aaa", "\\(a\\)", "\\1\\1", true, -1, -1, "aaaaaa", 3},
        {"one at a time: CR LF ends", "a\r\nb\r\nc\r\n", "$", ";\\0", true, -1, -1, "a;\r\nb;\r\nc;\r\n", 3},
        {"one at a time: empty line", "a\n\nb", "$", ";\\0", true, -1, -1, "a;\n;\nb;", 3},
        {"groups", "k=1 k=2", "k=\\([0-9]\\)", "\\1=k", true, -1, -1, "1=k 2=k", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.text);
        // An empty history to start from, so the single undo below can concern only the
        // replacements.
        m_editor->EmptyUndoBuffer();
        Flags(false, false, c.regex);
        const bool inSelection = c.selStart >= 0;
        m_editor->SetSel(inSelection ? c.selStart : 0, inSelection ? c.selEnd : 0);
        EXPECT_EQ(m_editor->ReplaceAll(c.find, c.replace, inSelection, c.regex), c.count);
        EXPECT_EQ(Text(), c.expected);
        if (c.count > 0) {
            // One undo reverts every replacement.
            m_editor->Undo();
            EXPECT_EQ(Text(), c.text);
        }
    }
}

TEST_F(SearchFixture, ReplaceAllSelectsTheAdjustedRangeOrPutsTheCaretBehindTheLast)
{
    SetText("a a a b");
    Flags(false, false, false);
    m_editor->SetSel(0, 3);
    EXPECT_EQ(m_editor->ReplaceAll("a", "xyz", true, false), 2);
    EXPECT_EQ(m_editor->GetSelectionStart(), 0);
    // The range grows with its contents: "a a" was 3 long, two replacements add 2 each, so it now
    // ends at 7.
    EXPECT_EQ(m_editor->GetSelectionEnd(), 7);

    m_editor->SetSel(0, 0);
    EXPECT_EQ(m_editor->ReplaceAll("xyz", "q", false, false), 2);
    EXPECT_EQ(Text(), "q q a b");
    // The last replacement is the "q" at 2, so the caret stands at 3.
    EXPECT_EQ(m_editor->GetCurrentPos(), 3);
}

TEST_F(SearchFixture, ReplaceAllInABlockSelectionTakesOnlyWholeMatchesInsideIt)
{
    SetText("abab\nabab\nabab\n");
    // 1 is Scintilla's rectangular mode. It is set before the anchor and the caret so that the two
    // become corners of a block.
    m_editor->SendDirect(SCI_SETSELECTIONMODE, 1);
    m_editor->SendDirect(kSciSetAnchor, 1);  // line 0, column 1
    m_editor->SendDirect(SCI_SETCURRENTPOS, 8);  // line 1, column 3
    // Worth asserting, because a stream selection from 1 to 8 would contain the same two matches
    // and give the same text and count.
    ASSERT_EQ(m_editor->SendDirect(SCI_GETSELECTIONMODE), 1);
    Flags(false, false, false);
    // Pieces are columns 1..3 of lines 0 and 1: "ba" holds "ba" only.
    EXPECT_EQ(m_editor->ReplaceAll("ba", "X", true, false), 2);
    EXPECT_EQ(Text(), "aXb\naXb\nabab\n");
}

TEST_F(SearchFixture, ReplaceSelectionReplacesOnlyASelection)
{
    SetText("teh cat");
    m_editor->SetSel(0, 0);
    // Inserting at the caret would give "theteh cat"; with nothing selected the call must leave
    // the text alone.
    m_editor->ReplaceSelection("the");
    EXPECT_EQ(Text(), "teh cat");
    m_editor->SetSel(0, 3);
    m_editor->ReplaceSelection("the");
    EXPECT_EQ(Text(), "the cat");
    EXPECT_FALSE(m_editor->HasSelection());
}

TEST_F(SearchFixture, ForEachMatchWrapsRoundFromTheCaretAndRestoresTheSelection)
{
    SetText("ab ab\nab");
    Flags(false, false, false);
    // Anchor 4, caret 1. The matches are at 0, 3 and 6, so a visit from the caret meets 3 and 6
    // first and reaches 0 after wrapping.
    m_editor->SetSel(4, 1);
    std::vector<intptr_t> starts;
    EXPECT_EQ(m_editor->ForEachMatch("ab", [&starts](intptr_t start, intptr_t) { starts.push_back(start); }), 3);
    EXPECT_EQ(starts, (std::vector<intptr_t>{3, 6, 0}));
    EXPECT_EQ(m_editor->GetSelectionStart(), 1);
    EXPECT_EQ(m_editor->GetSelectionEnd(), 4);

    // Empty matches each count once.
    starts.clear();
    Flags(false, false, true);
    m_editor->SetSel(0, 0);
    // Two lines give two starts, 0 and 6. A match of no length does not move the search on by
    // itself, so the loop has to step past it to end.
    EXPECT_EQ(m_editor->ForEachMatch("^", [&starts](intptr_t start, intptr_t) { starts.push_back(start); }), 2);
}

TEST_F(SearchFixture, BookmarkAllMatchesTogglesEachMatchLine)
{
    SetText("word word\nnone\nword\n");
    Flags(false, false, false);
    m_editor->SetSel(0, 0);
    // Two matches on line 0 toggle it twice: it ends as it was.
    EXPECT_TRUE(m_editor->BookmarkAllMatches("word"));
    // 2046 is SCI_MARKERGET, which returns the markers of a line as a bit mask; 2 is the bit of
    // marker number 1, used for bookmarks.
    EXPECT_EQ(m_editor->SendDirect(2046, 0) & 2, 0);
    EXPECT_EQ(m_editor->SendDirect(2046, 2) & 2, 2);
    EXPECT_FALSE(m_editor->BookmarkAllMatches("absent"));
}

TEST_F(SearchFixture, ReplaceAllHonoursCaseAndLeavesOtherCharactersAlone)
{
    struct Case {
        const char* name;
        bool matchCase;
        const char* find;
        const char* expected;
        intptr_t count;
    } cases[] = {
        {"case-sensitive letters", true, "a", "x-A-x-\xC3\xA9\t\t", 2},
        {"any case", false, "a", "x-x-x-\xC3\xA9\t\t", 3},
        {"no letters, any case", false, "\t", "a-A-a-\xC3\xA9..", 2},
        {"non-ASCII, case-sensitive", true, "\xC3\xA9", "a-A-a-x\t\t", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText("a-A-a-\xC3\xA9\t\t");
        Flags(c.matchCase, false, false);
        m_editor->SetSel(0, 0);
        // The tab case needs a replacement of its own, ".", to be told from the others. The "é" is
        // two bytes but one match, so it counts once.
        EXPECT_EQ(m_editor->ReplaceAll(c.find, std::string(c.find) == "\t" ? "." : "x", false, false), c.count);
        EXPECT_EQ(Text(), c.expected);
    }
}
