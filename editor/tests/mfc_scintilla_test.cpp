/// @file Tests of the editor control's message family, block selection and context menu.
#include "editor_fixture.h"

#include "editor/scintilla_messages.h"
#include "platform/id_table.h"
#include "platform/resources.h"

#include <gmock/gmock.h>
#include <wx/menu.h>

using namespace editor::sci;

// Calls the control's wrappers and reads the outcome back, through a getter or straight from
// Scintilla with SendDirect, so that a wrapper's own conventions are checked against the real
// state. Tests set up a text and selection first and then follow the changes step by step, each
// step building on the one before. Towards the end, made-up mouse and key events go through the
// window's normal event handling to drive block selection, and a macro-record handler looks at the
// call that is being carried out while it runs.
TEST_F(EditorFixture, CreationNamesTheWindowAndTracksScrollWidth)
{
    EXPECT_EQ(platform::FromWxId(m_editor->GetId()), editor::CMFCScintilla::kEditorId);
    EXPECT_EQ(m_editor->GetName(), "Editor");
    EXPECT_EQ(m_editor->SendDirect(SCI_GETSCROLLWIDTHTRACKING), 1);
    EXPECT_EQ(m_editor->SendDirect(SCI_GETINDICATORCURRENT), 1);
}

TEST_F(EditorFixture, AddTextWithLengthZeroTakesTheWholeText)
{
    m_editor->AddText("hello world");
    // A length other than 0 limits the text: one byte of "!!!" goes in, which makes 11 + 1 = 12.
    m_editor->AddText("!!!", 1);
    EXPECT_EQ(Text(), "hello world!");
    EXPECT_EQ(m_editor->GetTextLength(), 12);

    // Five characters and the terminating zero that Scintilla adds. The returned length, 5, leaves
    // the zero out.
    char range[6] = {};
    EXPECT_EQ(m_editor->GetTextRange(6, 11, range), 5);
    EXPECT_STREQ(range, "world");
}

TEST_F(EditorFixture, MinusOneStandsForTargetEndAndCaret)
{
    SetText("abc\n\tdef");
    m_editor->SetTargetStart(1);
    m_editor->SetTargetEnd(2);
    // -1 reads at the end of the target, which was just set to 2, where the "c" is.
    EXPECT_EQ(m_editor->GetCharAt(-1), 'c');
    EXPECT_EQ(m_editor->GetCharAt(0), 'a');
    m_editor->SetTabWidth(4);
    m_editor->GotoPos(6);  // after the tab and "d"
    // -1 takes the caret's position. The tab fills columns 0 to 3 at width 4 and "d" takes column
    // 4, so the caret is in column 5.
    EXPECT_EQ(m_editor->GetColumn(-1), 5);
    EXPECT_EQ(m_editor->GetColumn(1), 1);
    EXPECT_EQ(m_editor->GetCaretLine(), 1);
}

TEST_F(EditorFixture, UndoStateIsTrueOnlyForExactlyOne)
{
    SetText("x");
    // Filling the text is itself a change that could be undone, so the history is cleared before
    // CanUndo is expected to be false.
    m_editor->EmptyUndoBuffer();
    EXPECT_FALSE(m_editor->CanUndo());
    m_editor->AddText("y");
    EXPECT_TRUE(m_editor->CanUndo());
    EXPECT_FALSE(m_editor->CanRedo());
    m_editor->Undo();
    EXPECT_TRUE(m_editor->CanRedo());
    EXPECT_EQ(Text(), "x");
}

TEST_F(EditorFixture, SelectionMembers)
{
    SetText("one two three");
    m_editor->SetSel(4, 7);
    EXPECT_TRUE(m_editor->HasSelection());
    EXPECT_EQ(m_editor->GetSelectionLength(), 3);
    m_editor->ReplaceSel("2");
    EXPECT_EQ(Text(), "one 2 three");
    EXPECT_FALSE(m_editor->HasSelection());
    EXPECT_EQ(m_editor->GetSelectionLength(), 0);
}

TEST_F(EditorFixture, SearchInRangeFindsOnlyInsideTheRange)
{
    SetText("abc abc abc");
    struct Case {
        // An end before the start searches backward, so 11 to 0 gives the last match, 8. From 9
        // only "bc" is left, hence -1.
        intptr_t start, end, found;
    } cases[] = {{0, 11, 0}, {1, 11, 4}, {5, 11, 8}, {9, 11, -1}, {11, 0, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
        EXPECT_EQ(m_editor->SearchInRange("abc", 3, c.start, c.end), c.found);
    }
}

TEST_F(EditorFixture, ReplaceAllTextIsOneUndoStep)
{
    SetText("old text");
    m_editor->EmptyUndoBuffer();
    // Removing the old text and inserting the new one have to form one group; as separate steps,
    // the single undo below would leave the document empty.
    m_editor->ReplaceAllText("brand new");
    EXPECT_EQ(Text(), "brand new");
    m_editor->Undo();
    EXPECT_EQ(Text(), "old text");
    EXPECT_FALSE(m_editor->CanUndo());
}

TEST_F(EditorFixture, CombinedViewSwitches)
{
    // A first argument of 0 gives Scintilla's line caret, style 1, with the second as its width. 1
    // gives the block caret, style 2, and the ruler is told of it.
    m_editor->SetCaret(0, 2);
    EXPECT_EQ(m_editor->SendDirect(SCI_GETCARETSTYLE), 1);
    EXPECT_EQ(m_editor->SendDirect(SCI_GETCARETWIDTH), 2);
    EXPECT_FALSE(m_editor->GetRulerMetrics().blockCaret);
    m_editor->SetCaret(1, 1);
    EXPECT_EQ(m_editor->SendDirect(SCI_GETCARETSTYLE), 2);
    EXPECT_TRUE(m_editor->GetRulerMetrics().blockCaret);

    m_editor->SetCaretLine(true, 0x123456, 80, false);
    EXPECT_EQ(m_editor->SendDirect(SCI_GETCARETLINEVISIBLE), 1);
    EXPECT_EQ(m_editor->SendDirect(SCI_GETCARETLINEBACK), 0x123456);
    // 256 is SC_ALPHA_NOALPHA. With the last argument false the 80 is not used and the line is
    // drawn opaque.
    EXPECT_EQ(m_editor->SendDirect(SCI_GETCARETLINEBACKALPHA), 256);
    m_editor->SetCaretLine(true, 0x123456, 80, true);
    EXPECT_EQ(m_editor->SendDirect(SCI_GETCARETLINEBACKALPHA), 80);

    m_editor->SetLongLineMarker(72, true);
    EXPECT_EQ(m_editor->SendDirect(SCI_GETEDGEMODE), 1);
    m_editor->SetLongLineMarker(72, false);
    EXPECT_EQ(m_editor->SendDirect(SCI_GETEDGEMODE), 0);

    m_editor->SetTabWidth(3);
    // Setting the tab width sets the indent along with it.
    EXPECT_EQ(m_editor->SendDirect(SCI_GETINDENT), 3);

    SetText("a\r\nb\r\n");
    // The second argument converts the line ends already in the text. Without it, as in the call
    // further down, only the mode changes and the text stays as it is.
    m_editor->SetEOLMode(2, true);
    EXPECT_EQ(Text(), "a\nb\n");
    EXPECT_EQ(m_editor->GetEOLMode(), 2);
    m_editor->SetEOLMode(0, false);
    EXPECT_EQ(Text(), "a\nb\n");
}

TEST_F(EditorFixture, ToggleFoldReportsTheNewState)
{
    // Folding switched on before the lexer is chosen, as a view does.
    m_editor->SetDefaultStyles();
    m_editor->SetupFolding(true);
    m_editor->SendDirect(SCI_SETLEXERLANGUAGE, 0, intptr_t("cpp"));
    SetText("int f()\n{\n    return 1;\n}\n");
    m_editor->SendDirect(SCI_COLOURISE, 0, -1);
    EXPECT_FALSE(m_editor->ToggleFold(1));
    EXPECT_FALSE(m_editor->GetLineVisible(2));
    EXPECT_TRUE(m_editor->ToggleFold(1));
    EXPECT_TRUE(m_editor->GetLineVisible(2));

    // Going to a line inside a collapsed fold opens it only when asked to.
    m_editor->ToggleFold(1);
    m_editor->GotoLine(2, false);
    EXPECT_FALSE(m_editor->GetLineVisible(2));
    m_editor->GotoLine(2, true);
    EXPECT_TRUE(m_editor->GetLineVisible(2));
    EXPECT_EQ(m_editor->GetCaretLine(), 2);
}

TEST_F(EditorFixture, ToolOutputGoesInAtTheCaret)
{
    SetText("[]");
    m_editor->GotoPos(1);
    m_editor->WriteStdOut("out");
    // Standard error starts on a new line with a label. Each write leaves the caret behind its
    // text, so the error follows "out" and the "]" stays last.
    m_editor->WriteStdError("bad");
    EXPECT_EQ(Text(), "[out\r\nError message: bad]");
}

TEST_F(EditorFixture, CodePageZeroAndCharacterSetsAreSwallowed)
{
    // The control holds UTF-8; code page 0 would draw multi-byte text as bytes.
    m_editor->SetCodePage(0);
    EXPECT_EQ(m_editor->SendDirect(2137 /* SCI_GETCODEPAGE */), 65001);
    // Read beforehand, since what counts is that the message changes nothing, whichever set the
    // style has.
    const intptr_t charset = m_editor->SendDirect(2490 /* SCI_STYLEGETCHARACTERSET */, STYLE_DEFAULT);
    m_editor->SendDirect(SCI_STYLESETCHARACTERSET, STYLE_DEFAULT, 238);
    EXPECT_EQ(m_editor->SendDirect(2490, STYLE_DEFAULT), charset);
    // Other code pages pass.
    m_editor->SetCodePage(932);
    EXPECT_EQ(m_editor->SendDirect(2137), 932);
}

TEST_F(EditorFixture, IndexedColoursReachTheMargins)
{
    for (int index = 0; index < 5; ++index)
        m_editor->SendDirect(SCI_SETINDEXEDCOLOUR, uintptr_t(index), 0x010101 * (index + 1));
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(m_editor->GetIndexedColour(index), 0x010101u * unsigned(index + 1));
    // Margin 1 takes colour 1, which is 0x010101 * 2; margin 3 likewise takes colour 3.
    EXPECT_EQ(m_editor->SendDirect(SCI_GETMARGINBACKN, 1), 0x020202);
    EXPECT_EQ(m_editor->SendDirect(SCI_GETMARGINBACKN, 3), 0x040404);
    // An index outside 0..4 is ignored.
    m_editor->SendDirect(SCI_SETINDEXEDCOLOUR, 5, 0xFFFFFF);
}

TEST(CMFCScintilla, IsBraceChar)
{
    for (char c : std::string("[](){}"))
        EXPECT_TRUE(editor::CMFCScintilla::IsBraceChar(c)) << c;
    for (char c : std::string("<>a :"))
        EXPECT_FALSE(editor::CMFCScintilla::IsBraceChar(c)) << c;
}

namespace {

// Sets the button state explicitly, since an event built from its type alone does not say that the
// button is held during a move.
wxMouseEvent Mouse(wxEventType type, wxPoint at, bool leftDown)
{
    wxMouseEvent event(type);
    event.SetPosition(at);
    event.SetLeftDown(leftDown);
    return event;
}

}  // namespace

TEST_F(EditorFixture, BlockSelectionStaysRectangularAfterAMouseDrag)
{
    SetText("abcdef\nabcdef\nabcdef\nabcdef\n");
    m_editor->SetBlockSelection(true);
    EXPECT_TRUE(m_editor->GetBlockSelection());
    const wxPoint from = m_editor->PointFromPosition(1);
    const intptr_t endPos = m_editor->PositionFromLine(2) + 4;
    const wxPoint to = m_editor->PointFromPosition(int(endPos));
    auto drag = [&] {
        // The offset puts the pointer inside the character's cell instead of on its very corner,
        // where rounding could pick a neighbour.
        wxMouseEvent down = Mouse(wxEVT_LEFT_DOWN, from + wxPoint(1, 2), true);
        m_editor->ProcessWindowEvent(down);
        wxMouseEvent move = Mouse(wxEVT_MOTION, to + wxPoint(1, 2), true);
        m_editor->ProcessWindowEvent(move);
        wxMouseEvent up = Mouse(wxEVT_LEFT_UP, to + wxPoint(1, 2), false);
        m_editor->ProcessWindowEvent(up);
        platform::testing::PumpEvents(10);
    };
    drag();
    EXPECT_TRUE(m_editor->SelectionIsRectangle());
    // Three lines of columns 1 to 4.
    EXPECT_EQ(m_editor->SendDirect(2570 /* SCI_GETSELECTIONS */), 3);

    // Shift+Down extends the rectangle by a line.
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_DOWN;
    key.SetShiftDown(true);
    m_editor->ProcessWindowEvent(key);
    EXPECT_TRUE(m_editor->SelectionIsRectangle());
    EXPECT_EQ(m_editor->SendDirect(2570), 4);

    // Off: the same drag makes a stream selection (from an empty selection, so
    // that the press does not start dragging the old one).
    m_editor->SetBlockSelection(false);
    m_editor->SetSel(0, 0);
    drag();
    EXPECT_FALSE(m_editor->SelectionIsRectangle());
}

TEST(CMFCScintilla, ContextMenuIsTheFirstPopupOfMenu141)
{
    auto& resources = platform::Resources::Instance();
    // The resources are one shared instance, so they are loaded only if nothing in this test
    // program has done so already.
    if (!resources.IsLoaded()) {
        ASSERT_TRUE(resources.Load()) << resources.Error();
    }
    std::unique_ptr<wxMenu> menu = editor::CMFCScintilla::MakeContextMenu();
    ASSERT_TRUE(menu);
    std::vector<int> ids;
    for (const wxMenuItem* item : menu->GetMenuItems())
        if (!item->IsSeparator())
            ids.push_back(platform::FromWxId(item->GetId()));
    // A superset check leaves the order and further entries of the menu open and requires only
    // these commands.
    EXPECT_THAT(ids, ::testing::IsSupersetOf({57643, 57635, 57634, 57637, 57642}));
}

TEST_F(EditorFixture, MacroRecordHandlersSeeTheCallInProgress)
{
    std::vector<std::string> recorded;
    m_editor->Bind(wxEVT_STC_MACRORECORD, [&](wxStyledTextEvent& event) {
        const editor::DirectCall& call = m_editor->GetCallInProgress();
        if (event.GetMessage() == SCI_REPLACESEL && call.message == SCI_REPLACESEL)
            recorded.push_back(reinterpret_cast<const char*>(call.lParam));
    });
    m_editor->StartRecord();
    m_editor->ReplaceSel("typed text");
    m_editor->StopRecord();
    m_editor->ReplaceSel("not recorded");
    EXPECT_THAT(recorded, ::testing::ElementsAre("typed text"));
    // Message 0 stands for no call in progress; the record must be reset once the call has
    // returned.
    EXPECT_EQ(m_editor->GetCallInProgress().message, 0);
}
