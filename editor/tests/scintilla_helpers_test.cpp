/// @file Tests of the editing helpers on a real editor control: tags, snippets, comments, columns, sorting, bookmarks, completion, clipboard.
#include <functional>
#include "editor_fixture.h"

#include "editor/language_config.h"
#include "editor/scintilla_helpers.h"
#include "editor/scintilla_messages.h"

#include <gmock/gmock.h>
#include <wx/clipbrd.h>

using editor::CLanguageConfig;
using editor::CScintillaHelpers;
using namespace editor::sci;

namespace {

// Messages the wrapper's table need not list.
constexpr int kMarkerGet = 2046;
constexpr int kMarkerAdd = 2043;
constexpr int kAutoCActive = 2102;
constexpr int kAutoCGetCurrentText = 2610;
constexpr int kAutoCSetIgnoreCase = 2115;
constexpr int kGetAnchor = 2009;
constexpr int kGetHighlightGuide = 2135;
constexpr int kSetRectangularSelectionCaret = 2588;
constexpr int kSetRectangularSelectionAnchor = 2590;

// Gives each test a real editor and a compact notation in which "|" marks the caret, both in the
// text put in and in the text read back.
class HelpersTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // Makes list lookups case-sensitive, so ListHas cannot succeed on a word that differs only
        // in case.
        m_editor->SendDirect(kAutoCSetIgnoreCase, 0);
    }
    void TearDown() override
    {
        // The source of function names belongs to the class and not to one helper object, so it
        // would leak into the next test if it were not cleared.
        CScintillaHelpers::SetFunctionNamesSource({});
        EditorFixture::TearDown();
    }

    // Builds a new helper object for each call, so anything that must last between two calls, such
    // as an open completion list, cannot live in that object.
    CScintillaHelpers Helpers() { return CScintillaHelpers(*m_editor); }
    void SetLexer(const char* name)
    {
        m_editor->SendDirect(SCI_SETLEXERLANGUAGE, 0, intptr_t(name));
        // Scintilla styles text lazily, usually when painting. Styling the whole document now lets
        // helpers that look at styles see the new lexer's result at once.
        m_editor->SendDirect(SCI_COLOURISE, 0, -1);
    }
    /// Text with "|" marking the caret (removed).
    void SetTextAndCaret(const std::string& marked)
    {
        // The marker must be present, as erasing at "not found" would throw. Only the first "|" is
        // taken out; later ones stay in the text.
        const size_t caret = marked.find('|');
        std::string text = marked;
        text.erase(caret, 1);
        SetText(text);
        m_editor->SendDirect(SCI_COLOURISE, 0, -1);
        // The caret is a byte offset, the unit of both std::string and Scintilla positions, so
        // text with multi-byte characters works too.
        m_editor->GotoPos(intptr_t(caret));
    }
    /// The document with "|" at the caret.
    std::string TextAndCaret()
    {
        // The reverse of SetTextAndCaret. It gets ambiguous once the document itself holds a "|",
        // so such tests compare Text() instead.
        std::string text = Text();
        text.insert(size_t(m_editor->GetCurrentPos()), "|");
        return text;
    }
    // Markers come back as a bit mask; bookmarks are marker number 1, hence the bit with value 2.
    bool Bookmarked(int line) { return (m_editor->SendDirect(kMarkerGet, uintptr_t(line)) & 2) != 0; }
    bool ListActive() { return m_editor->SendDirect(kAutoCActive) != 0; }
    /// The completion list holds word: selecting it by its full text finds it.
    bool ListHas(const std::string& word)
    {
        // This moves the selection in the open list, so a lookup is not free of side effects.
        m_editor->AutoCSelect(word.c_str());
        if (m_editor->SendDirect(2445) < 0)  // no entry selected: the word is not in the list
            return false;
        char current[256] = {};
        m_editor->SendDirect(kAutoCGetCurrentText, 0, intptr_t(current));
        // Selecting accepts an entry that merely starts with the word, so the entry's full text
        // has to be compared.
        return word == current;
    }
};

// Each string becomes one keyword list, in the order given, so its place in the braces, counted
// from 0, is the list number that the HTML tests refer to.
CLanguageConfig Language(std::initializer_list<const char*> keywordLists)
{
    CLanguageConfig record;
    for (const char* list : keywordLists)
        record.AddKeywordList(list);
    return record;
}

}  // namespace

TEST_F(HelpersTest, AutoCloseTagClosesOnlyOpeningTags)
{
    struct Case {
        const char* lexer;
        const char* before;  // caret after the ">" at the end, "|" marks it
        bool enabled;
        const char* expected;
    };
    // Puts the "<" more than 520 bytes before the caret. The tag is expected to stay unclosed,
    // since the search backwards reaches only so far.
    const std::string longGap(520, 'x');
    const std::string farTag = "<div " + longGap + ">|";
    // The rows keep plain pointers, so farTag has to outlive the table. The closing tag takes the
    // name alone, without attributes, and a name may hold colons, dashes, dots and digits. A tag
    // that closes itself, a closing tag, a comment, a processing instruction and a stray ">" get
    // nothing.
    const Case cases[] = {
        {"hypertext", "<div class=a>|", true, "<div class=a>|</div>"},
        {"xml", "<ns:item-1.x>|", true, "<ns:item-1.x>|</ns:item-1.x>"},
        {"hypertext", "<p>text<br/>|", true, "<p>text<br/>|"},
        {"hypertext", "<p>a</p>|", true, "<p>a</p>|"},
        {"hypertext", "<!-->|", true, "<!-->|"},
        {"hypertext", "<?x>|", true, "<?x>|"},
        {"hypertext", "a>|", true, "a>|"},
        {"hypertext", "<b> c>|", true, "<b> c>|"},
        {"hypertext", "<div>|", false, "<div>|"},
        {"cpp", "<div>|", true, "<div>|"},
        {"hypertext", farTag.c_str(), true, farTag.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lexer) + " " + c.before);
        SetLexer(c.lexer);
        SetTextAndCaret(c.before);
        // The ">" is already in the text when the helper is called, just as after a typed
        // character.
        Helpers().AutoCloseTag('>', c.enabled);
        EXPECT_EQ(TextAndCaret(), c.expected);
    }
}

TEST_F(HelpersTest, SnippetTakesTheSelection)
{
    SetText("say word now");
    // Selects "word", bytes 4 to 8. The selection moves into the placeholder, and the caret ends
    // behind the snippet.
    m_editor->SetSel(4, 8);
    Helpers().InsertSnippet("<b><%REPLACE%></b>");
    EXPECT_EQ(TextAndCaret(), "say <b>word</b>| now");

    SetTextAndCaret("x|y");
    // With nothing selected both placeholders vanish, and the caret stays in front of the inserted
    // text.
    Helpers().InsertSnippet("<b><%REPLACE%></b><%REPLACE%>");
    EXPECT_EQ(TextAndCaret(), "x|<b></b>y");
}

TEST_F(HelpersTest, SelectedTextOfARectangularSelectionIsWhole)
{
    // Columns are measured in pixels: every character equally wide.
    m_editor->SendDirect(SCI_STYLESETFONT, 32, intptr_t("Monospace"));
    m_editor->SendDirect(SCI_STYLECLEARALL);
    SetText("abcdef\nghijkl\nmnopqr\n");
    m_editor->SendDirect(kSetRectangularSelectionAnchor, 1);
    m_editor->SendDirect(kSetRectangularSelectionCaret, 19);  // line 2, column 5
    const std::string text = Helpers().GetSelectedText();
    EXPECT_EQ(text, "bcde\nhijk\nnopq\n");
}

TEST_F(HelpersTest, CommentLinesSkipsTheLineWhereTheSelectionEnds)
{
    SetText("a\nb\nc\nd\n");
    // Position 6 is the very start of the "d" line. No character of that line is selected, so it
    // is left alone.
    m_editor->SetSel(0, 6);  // start of line 1 to start of line 4
    Helpers().CommentLines("//");
    EXPECT_EQ(Text(), "// a\n// b\n// c\nd\n");
    EXPECT_EQ(m_editor->GetSelectionStart(), 0);
    // The end moves along with the inserted text: three lines gain 3 bytes each, so 6 becomes 15.
    EXPECT_EQ(m_editor->GetSelectionEnd(), 15);

    m_editor->Undo();
    EXPECT_EQ(Text(), "a\nb\nc\nd\n") << "one undo step";

    // Selected upwards: the caret stays at the start.
    m_editor->SetSel(5, 1);
    Helpers().CommentLines("#");
    EXPECT_EQ(Text(), "# a\n# b\n# c\nd\n");
    EXPECT_EQ(m_editor->GetCurrentPos(), 1);
    // The anchor sat at 5, behind the "c"; three insertions of 2 bytes bring it to 11, still
    // behind the "c". The caret on the first line keeps its offset of 1.
    EXPECT_EQ(m_editor->SendDirect(kGetAnchor), 11);
}

TEST_F(HelpersTest, UncommentRemovesCommentWithOrWithoutBlank)
{
    SetText("// a\n//b\nc\n");
    // Position 9 is the start of the "c" line. The two lines before it lose 3 and 2 bytes, which
    // brings the end of the selection to 4.
    m_editor->SetSel(0, 9);
    Helpers().UncommentLines("//");
    EXPECT_EQ(Text(), "a\nb\nc\n");
    EXPECT_EQ(m_editor->GetSelectionStart(), 0);
    EXPECT_EQ(m_editor->GetSelectionEnd(), 4);
}

TEST_F(HelpersTest, CommentWithEmptyTextAndLongLines)
{
    SetText("a\nb\n");
    m_editor->SetSel(0, 3);
    // The blank that follows the comment text is added even if that text is empty.
    Helpers().CommentLines("");
    EXPECT_EQ(Text(), " a\n b\n");

    // Long lines are commented like any other.
    const std::string longLine(1500, 'x');
    SetText(longLine + "\nshort\n");
    m_editor->SetSel(0, intptr_t(longLine.size()) + 3);
    Helpers().CommentLines("#");
    EXPECT_EQ(Text(), "# " + longLine + "\n# short\n");
    // The first line has grown by 2 bytes, so the end is set further on than before, to reach into
    // the second line again.
    m_editor->SetSel(0, intptr_t(longLine.size()) + 5);
    Helpers().UncommentLines("#");
    EXPECT_EQ(Text(), longLine + "\nshort\n");
}

TEST_F(HelpersTest, ManyLineEditsAreOneChangeKeepingBookmarksOnTheirLines)
{
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "line " + std::to_string(i) + "\n";
    const auto bookmarked = [this](intptr_t line) { return (m_editor->SendDirect(2046, uintptr_t(line)) & 2) != 0; };
    struct Case {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"comment", [this] { Helpers().CommentLines("//"); }},
        {"column text", [this] { Helpers().InsertColumnText("|"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(text);
        // Forgets the undo step of SetText, so the single Undo below can only take back the
        // helper's work.
        m_editor->EmptyUndoBuffer();
        m_editor->SendDirect(2043, 7, 1);     // bookmark line 7
        m_editor->SendDirect(2043, 1500, 1);  // and line 1500
        m_editor->SetSel(0, m_editor->GetLength());
        c.run();
        EXPECT_NE(Text(), text);
        // The 2000 line ends leave one more, empty line behind them, which makes 2001.
        EXPECT_EQ(m_editor->GetLineCount(), 2001);
        EXPECT_TRUE(bookmarked(7));
        EXPECT_TRUE(bookmarked(1500));
        // Bookmarks squeezed together at the top of the document would show up here.
        EXPECT_FALSE(bookmarked(0));
        m_editor->Undo();
        EXPECT_EQ(Text(), text) << "one undo step";
    }
}

TEST_F(HelpersTest, ColumnInserts)
{
    SetTextAndCaret("abcd|ef\nab\nabcdefg");
    // The text goes in at the caret's column, 4, on the caret's line and the ones below it. The
    // short line "ab" is first filled up with blanks to that column.
    Helpers().InsertColumnText("x");
    EXPECT_EQ(TextAndCaret(), "abcd|xef\nab  x\nabcdxefg");

    SetTextAndCaret("q\n|a\nb\nc");
    // Starts at 5 and adds 10 for each line, without padding the numbers to one width. The line
    // above the caret is not numbered.
    Helpers().InsertColumnNumbers(5, 10, ". ");
    EXPECT_EQ(Text(), "q\n5. a\n15. b\n25. c");

    SetTextAndCaret("|abcdefghijkl\nab");
    // Inserts at each multiple of 4 up to column 10, counting the text already inserted: the bars
    // stand at 4 and 8, and 12 would be too far. The short line is padded to reach the same
    // columns.
    EXPECT_TRUE(Helpers().InsertRepeatedText("|", 4, 10));
    EXPECT_EQ(Text(), "abcd|efg|hijkl\nab  |   |");

    SetTextAndCaret("|abc");
    // A step of 0 or less would never move forward, so it is refused and the text stays as it was.
    EXPECT_FALSE(Helpers().InsertRepeatedText("|", 0, 10));
    EXPECT_FALSE(Helpers().InsertRepeatedText("|", -3, 10));
    EXPECT_EQ(Text(), "abc");
}

TEST_F(HelpersTest, SortLinesByByteValue)
{
    SetText("b\nB\na\nz\n");
    m_editor->SetSel(0, 6);  // caret at the start of "z"
    // The first argument picks column mode, the second ascending order. By byte value capitals
    // come before small letters, so "B" precedes "a". The "z" line, where the selection only ends,
    // keeps its place.
    Helpers().SortLines(false, true);
    EXPECT_EQ(Text(), "B\na\nb\nz\n");
    EXPECT_EQ(m_editor->GetSelectionEnd(), 6);

    // Bookmarks stay on their line numbers.
    SetText("c\nb\na\n");
    m_editor->SendDirect(kMarkerAdd, 1, 1);
    m_editor->SetSel(0, 6);
    Helpers().SortLines(false, true);
    EXPECT_EQ(Text(), "a\nb\nc\n");
    EXPECT_FALSE(Bookmarked(0));
    EXPECT_TRUE(Bookmarked(1));
    EXPECT_FALSE(Bookmarked(2));

    SetText("b\r\nB\r\na");
    m_editor->SetSel(0, 7);
    Helpers().SortLines(false, false);
    // The last line had no line end. When it moves up it gets one, and the line that is now last
    // goes without, so the text neither gains nor loses a line end.
    EXPECT_EQ(Text(), "b\r\na\r\nB");
    m_editor->Undo();
    EXPECT_EQ(Text(), "b\r\nB\r\na") << "one undo step";
}

TEST_F(HelpersTest, SortLinesInBlockModeSortsTheColumnRange)
{
    SetText("1 c x\n2 a y\n3 b z\n");
    m_editor->SetSel(2, 15);  // column 2 of line 0 to column 3 of line 2
    Helpers().SortLines(true, true);
    EXPECT_EQ(Text(), "1 a x\n2 b y\n3 c z\n");
}

TEST_F(HelpersTest, BookmarksToggleAndWrap)
{
    // Catches the message boxes, so that none waits for a click and the test can check which ones
    // were asked for.
    platform::testing::ScriptedMessageBoxes boxes;
    SetText("l0\nl1\nl2\nl3\nl4\n");
    Helpers().ToggleBookmark(1);
    EXPECT_EQ(Helpers().ToggleBookmarkAt(m_editor->PositionFromLine(3)), 1);
    EXPECT_TRUE(Bookmarked(1));
    EXPECT_TRUE(Bookmarked(3));

    m_editor->GotoPos(m_editor->PositionFromLine(3));
    // The caret is on a bookmarked line itself, so the search has to begin beyond it; otherwise it
    // would stop where it stands.
    EXPECT_TRUE(Helpers().GotoNextBookmark());
    EXPECT_EQ(m_editor->GetCaretLine(), 1) << "forward wraps to the first";
    EXPECT_TRUE(Helpers().GotoBookmark(true, false));
    EXPECT_EQ(m_editor->GetCaretLine(), 3) << "backward wraps to the last";

    m_editor->GotoPos(m_editor->PositionFromLine(0) + 1);
    // The second argument extends the selection to the bookmark instead of just moving the caret.
    EXPECT_TRUE(Helpers().GotoBookmark(false, true));
    EXPECT_EQ(m_editor->GetCaretLine(), 1);
    EXPECT_EQ(m_editor->SendDirect(kGetAnchor), 1) << "the selection runs from the old anchor";
    EXPECT_TRUE(boxes.Shown().empty());

    Helpers().ToggleBookmark(-1);  // the caret's line 1
    EXPECT_FALSE(Bookmarked(1));
    m_editor->GotoPos(m_editor->PositionFromLine(3));
    // The only bookmark left is on the caret's own line, which is no target. The call fails, the
    // caret stays, and this is the one message box of the whole test.
    EXPECT_FALSE(Helpers().GotoNextBookmark());
    EXPECT_EQ(m_editor->GetCaretLine(), 3);
    EXPECT_THAT(boxes.ShownIds(), ::testing::ElementsAre(10502));
}

TEST_F(HelpersTest, AutoIndentFollowsBracesAndEmptyPreviousLine)
{
    m_editor->SendDirect(SCI_SETINDENT, 4);
    m_editor->SendDirect(SCI_SETUSETABS, 0);
    m_editor->SetEOLMode(2, false);
    SetLexer("cpp");
    SetTextAndCaret("  if (a) {\n|");
    // The new line copies the 2 blanks of the line above and adds one indent of 4 for the open
    // brace, which makes 6.
    Helpers().AutoIndent(true, '\n');
    EXPECT_EQ(TextAndCaret(), "  if (a) {\n      |");

    SetTextAndCaret("  if (a) {\n|");
    // With the flag off the brace is ignored and only the 2 blanks are copied.
    Helpers().AutoIndent(false, '\n');
    EXPECT_EQ(TextAndCaret(), "  if (a) {\n  |");

    SetTextAndCaret("  if (a) {\n  }\n|");
    Helpers().AutoIndent(true, '\n');
    EXPECT_EQ(TextAndCaret(), "  if (a) {\n  }\n  |") << "a closed brace adds nothing";

    SetTextAndCaret("  x\n|");
    Helpers().AutoIndent(true, '\r');
    EXPECT_EQ(TextAndCaret(), "  x\n|") << "CR does nothing in LF mode";

    SetTextAndCaret("  if (a) {\n      b;\n      }|");
    // A typed closing brace pulls its line back to the indent of the line with the matching open
    // brace, here from 6 blanks to 2.
    Helpers().AutoIndent(true, '}');
    EXPECT_EQ(Text(), "  if (a) {\n      b;\n  }");

    SetTextAndCaret("\n|");
    Helpers().AutoIndent(true, '\n');  // line 0 above, nothing to copy
    EXPECT_EQ(Text(), "\n");
}

TEST_F(HelpersTest, MatchingBraceOnlyBeforeTheCaret)
{
    SetLexer("cpp");
    intptr_t brace = 0;
    intptr_t partner = 0;
    SetTextAndCaret("f(a)|;");
    // Both results are output arguments: the brace just before the caret at 4, and its partner at
    // 1.
    Helpers().FindMatchingBrace(brace, partner);
    EXPECT_EQ(brace, 3);
    EXPECT_EQ(partner, 1);

    SetTextAndCaret("f|(a;");
    Helpers().FindMatchingBrace(brace, partner);
    EXPECT_EQ(brace, -1) << "a brace after the caret does not count";

    SetTextAndCaret("f(|a;");
    Helpers().FindMatchingBrace(brace, partner);
    EXPECT_EQ(brace, 1);
    // A brace without a partner is still reported, with -1 for the partner, so a caller can tell
    // it from finding no brace at all.
    EXPECT_EQ(partner, -1);
    Helpers().HighlightBraces();  // a lone brace: bad-light, no guide
    EXPECT_EQ(m_editor->SendDirect(kGetHighlightGuide), 0);

    SetTextAndCaret("    f(\n      a)|");
    Helpers().HighlightBraces();
    // The opening brace is at column 5, the closing one at column 7; the smaller column wins.
    EXPECT_EQ(m_editor->SendDirect(kGetHighlightGuide), 5) << "the guide at the nearer brace's column";

    SetLexer("python");
    SetTextAndCaret("if a:|\n    b = 1\nc = 2\n");
    Helpers().FindMatchingBrace(brace, partner);
    // Without folding levels the block is the colon's own line.
    EXPECT_EQ(brace, 4);
    EXPECT_GE(partner, 5);
}

TEST_F(HelpersTest, CompletionOffersNamesAndKeywordsByTrigger)
{
    SetLexer("cpp");
    const CLanguageConfig record = Language({"int while", "printf"});
    // The callback fills in the names and returns true to say that it has a list.
    CScintillaHelpers::SetFunctionNamesSource([](std::vector<std::string>& names) {
        names.push_back("print_all");
        return true;
    });

    SetTextAndCaret("a.|");
    Helpers().UpdateCompletion(record, '.', false);
    ASSERT_TRUE(ListActive());
    EXPECT_TRUE(ListHas("print_all"));
    EXPECT_FALSE(ListHas("while")) << "member completion offers the function names only";
    // Closes the list, so the next check cannot pass because of one left open here.
    m_editor->AutoCCancel();

    SetTextAndCaret("w|");
    Helpers().UpdateCompletion(record, 'w', true);
    ASSERT_TRUE(ListActive());
    EXPECT_TRUE(ListHas("while"));
    // (A word not in the list leaves no entry selected: asked last.)
    EXPECT_FALSE(ListHas("print_all")) << "only entries that start with the word typed";

    SetTextAndCaret("w=|");
    Helpers().UpdateCompletion(record, '=', true);
    EXPECT_FALSE(ListActive()) << "a cancel character closes the list";

    // Without a function list, member completion falls back to the keywords.
    CScintillaHelpers::SetFunctionNamesSource({});
    SetTextAndCaret("a.|");
    Helpers().UpdateCompletion(record, '.', false);
    ASSERT_TRUE(ListActive());
    EXPECT_TRUE(ListHas("int"));
    m_editor->AutoCCancel();

    SetTextAndCaret("a+|");
    Helpers().UpdateCompletion(record, '+', true);
    EXPECT_FALSE(ListActive()) << "punctuation opens nothing";
    SetTextAndCaret("a\xc4\xae|");
    Helpers().UpdateCompletion(record, 0x12E, true);  // its low byte is "."
    EXPECT_FALSE(ListActive()) << "a letter beyond ASCII is no member character";

    // No words at all: no list, and narrowing must not touch the missing list.
    SetTextAndCaret("w|");
    Helpers().UpdateCompletion(CLanguageConfig(), 'w', true);
    EXPECT_FALSE(ListActive());
}

TEST_F(HelpersTest, CompletionInHtmlPicksTheListByStyle)
{
    SetLexer("hypertext");
    // Each list holds words of its own, so finding one of them tells which list was used: "div"
    // means list 0, "echo" list 4.
    const CLanguageConfig record = Language({"div span", "alert", "msgbox", "import", "echo"});

    SetTextAndCaret("<?php e| ?>");
    Helpers().UpdateCompletion(record, 'e', true);
    ASSERT_TRUE(ListActive());
    EXPECT_TRUE(ListHas("echo"));
    EXPECT_FALSE(ListHas("div")) << "a PHP block holds keyword list 4 only";
    m_editor->AutoCCancel();

    SetTextAndCaret("<a href=\"d|\">");
    Helpers().UpdateCompletion(record, 'd', true);
    EXPECT_FALSE(ListActive()) << "inside an attribute value";

    SetTextAndCaret("<d|");
    Helpers().UpdateCompletion(record, 'd', true);
    ASSERT_TRUE(ListActive());
    EXPECT_TRUE(ListHas("div"));
    EXPECT_EQ(m_editor->GetFillUpsFlag(), 1) << "a blank ends the word inside a tag";
    // The ">" ends the tag and with it the completion of its name.
    Helpers().UpdateCompletion(record, '>', true);
    EXPECT_FALSE(ListActive());
}

TEST_F(HelpersTest, CompletionFallsBackWhenTheStylesListIsMissing)
{
    // Inside a script (JavaScript styles) the list is keyword list 1.
    SetLexer("hypertext");
    SetTextAndCaret("<script>a| </script>");
    // Both words start with the typed "a", so narrowing by that letter cannot be what hides
    // "abbr"; the choice of list does it.
    Helpers().UpdateCompletion(Language({"abbr", "alert"}), 'a', true);
    ASSERT_TRUE(ListActive());
    EXPECT_TRUE(ListHas("alert"));
    EXPECT_FALSE(ListHas("abbr"));
    m_editor->AutoCCancel();

    // With list 1 missing, every list and the function names are offered.
    CScintillaHelpers::SetFunctionNamesSource([](std::vector<std::string>& names) {
        names.push_back("animate");
        return true;
    });
    // Text and caret are still those from above; only the keyword lists and the source of names
    // differ.
    Helpers().UpdateCompletion(Language({"abbr"}), 'a', true);
    ASSERT_TRUE(ListActive());
    EXPECT_TRUE(ListHas("abbr"));
    EXPECT_TRUE(ListHas("animate"));
}

TEST_F(HelpersTest, InsertCompletionReplacesTheWordBeforeTheCaret)
{
    const CLanguageConfig record;
    struct Case {
        const char* before;
        const char* expected;
    };
    // What is replaced is only the word directly before the caret: the search backwards stops at a
    // blank, a bracket, a dot or a non-ASCII byte. In the second row the caret ends between the
    // word and the bracket typed after it.
    const Case cases[] = {
        {"x = pri|", "x = printf|"},
        {"x(pri(|", "x(printf|("},  // a fill-up before the caret stays behind the word
        {"x.pri|", "x.printf|"},
        {"caf\xc3\xa9pri|", "caf\xc3\xa9printf|"},  // cut at the last non-ASCII byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        SetTextAndCaret(c.before);
        Helpers().InsertCompletion(record, "printf");
        EXPECT_EQ(TextAndCaret(), c.expected);
    }
    SetTextAndCaret("pri|");
    // An empty completion is no order to delete: the half-typed word remains.
    Helpers().InsertCompletion(record, "");
    EXPECT_EQ(TextAndCaret(), "pri|");
}

TEST_F(HelpersTest, AppendToClipboardAndCutAppend)
{
    // Starts from an empty clipboard, whatever ran before, and closes it again so that the helper
    // can open it.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->Clear();
    wxTheClipboard->Close();

    SetText("one two");
    m_editor->SetSel(0, 4);
    EXPECT_TRUE(Helpers().CutAppend()) << "an empty clipboard takes the selection alone";
    EXPECT_EQ(Text(), "two");

    m_editor->SetSel(0, 3);
    // Appending without cutting leaves the text alone. The clipboard already holds "one " with its
    // blank, so the joined text becomes "one two" with nothing put in between.
    EXPECT_TRUE(Helpers().AppendToClipboard());
    EXPECT_EQ(Text(), "two");

    wxString clip;
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject data;
    if (wxTheClipboard->GetData(data))
        clip = data.GetText();
    wxTheClipboard->Close();
    EXPECT_EQ(clip, "one two");

    m_editor->SetSel(1, 1);
    EXPECT_FALSE(Helpers().CutAppend()) << "no selection, nothing to do";
    EXPECT_EQ(Text(), "two");
}

TEST_F(HelpersTest, WordLineAndIndentOperations)
{
    SetText("alpha beta\ngamma");
    // Any position inside the word will do: 8 lies within "beta", which spans 6 to 10.
    Helpers().SelectWord(8);
    EXPECT_EQ(Helpers().GetSelectedText(), "beta");
    Helpers().SelectLine(0);
    EXPECT_EQ(Helpers().GetSelectedText(), "alpha beta");
    // Unlike the selection made by SelectLine, the returned line includes its line end.
    EXPECT_EQ(Helpers().GetLine(0), "alpha beta\n");

    SetTextAndCaret("alpha be|ta gamma");
    // The whole word goes, also the part before the caret, while the blanks on both sides stay.
    Helpers().DeleteWord();
    EXPECT_EQ(TextAndCaret(), "alpha | gamma");

    m_editor->SendDirect(SCI_SETUSETABS, 1);
    SetTextAndCaret("ab|c");
    // With nothing selected the caret's line is indented at its start; no tab goes in at the
    // caret.
    Helpers().IndentSelection();
    EXPECT_EQ(Text(), "\tabc");
}

TEST_F(HelpersTest, DateAndTimeGoInAsSnippets)
{
    SetTextAndCaret("|");
    Helpers().InsertDate();
    const std::string date = Text();
    EXPECT_FALSE(date.empty());
    EXPECT_EQ(m_editor->GetCurrentPos(), 0) << "the caret stays in front";
    // The date follows the user's locale, so the expected text is formatted at run time and
    // compared as UTF-8 bytes.
    EXPECT_EQ(date, wxDateTime::Now().FormatDate().utf8_string());
}
