/// @file Tests of in-cell editing under real key presses: moves that finish an edit, cancelling, refusals, masks, growth.
#include "grid_edit_fixture.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>

using namespace grid;
using namespace grid::testing;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;

namespace {

/// A 4 x 3 grid whose cells all hold "ab", with the pointer over it.
void FillAb(EditFixture& f)
{
    // Each cell starts with the same two letters, so wherever a key moves the edit, the new editor
    // opens on known text, and any other value in a cell must have come from the test itself.
    for (int c = 0; c < 4; ++c)
        for (long r = 0; r < 3; ++r)
            f.Put(c, r, "ab");
}

}  // namespace

// ---- Keys that finish an edit -----------------------------------------------

TEST(GridCellEdit, KeysFinishAndMoveWithWrapping)
{
    // Each row opens an edit at (col, row), presses one key and names the cell where editing must
    // go on. With 4 columns and 3 rows, column 3 and row 2 are the far edges, so the wrapping
    // cases start there or at 0.
    struct Row {
        const char* name;
        int col;
        long row;
        int key;
        int modifiers;
        int nextCol;  ///< the cell edited next; -1: the same edit stays open
        long nextRow;
    } rows[] = {
        {"Enter in the last row wraps to row 0", 1, 2, WXK_RETURN, wxMOD_NONE, 1, 0},
        {"Tab in the last column wraps to column 0 of the row", 3, 1, WXK_TAB, wxMOD_NONE, 0, 1},
        {"Shift+Tab in column 0 goes to the last column", 0, 1, WXK_TAB, wxMOD_SHIFT, 3, 1},
        {"Up in row 0 wraps to the last row", 2, 0, WXK_UP, wxMOD_NONE, 2, 2},
        {"Down", 0, 0, WXK_DOWN, wxMOD_NONE, 0, 1},
        {"Right over the whole selected text moves", 1, 1, WXK_RIGHT, wxMOD_NONE, 2, 1},
        {"Left over the whole selected text only moves the caret", 1, 1, WXK_LEFT, wxMOD_NONE, -1, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A fresh fixture for each key: `finishes`, the current cell and an open edit would
        // otherwise carry over into the next row.
        EditFixture f;
        FillAb(f);
        f.ClickCell(r.col, r.row);
        ASSERT_NE(f.Edit(r.col, r.row), nullptr);
        f.Press(r.key, r.modifiers);
        // Holds in both branches: a finishing key opens the next cell's editor at once, and a
        // caret key leaves the present one open.
        ASSERT_TRUE(f.grid->IsEditing());
        // Left is the one row with -1. The edit must stay on its own cell with the editor visible,
        // and an empty `finishes` shows that no finish was even tried.
        if (r.nextCol < 0) {
            EXPECT_EQ(f.grid->GetEditCol(), r.col);
            EXPECT_EQ(f.grid->GetEditRow(), r.row);
            EXPECT_TRUE(f.grid->GetEditor()->IsShown());
            EXPECT_TRUE(f.grid->finishes.empty());
        } else {
            EXPECT_EQ(f.grid->GetEditCol(), r.nextCol);
            EXPECT_EQ(f.grid->GetEditRow(), r.nextRow);
            EXPECT_EQ(f.grid->GetCurrentCol(), r.nextCol);
            EXPECT_EQ(f.grid->GetCurrentRow(), r.nextRow);
            // Exactly one finish, carrying the untouched "ab": the key ended the edit once and did
            // not alter the text on its way.
            EXPECT_EQ(f.grid->finishes, std::vector<std::string>{"ab"});
        }
    }
}

TEST(GridCellEdit, TypedTextIsStoredAndMoveOnAtTheLastCellStartsAtTheFirst)
{
    EditFixture f;
    FillAb(f);
    // Column 3, row 2 is the corner of the 4 x 3 grid, so moving on from here has to wrap in both
    // directions at once.
    f.ClickCell(3, 2);
    auto* editor = f.Edit(3, 2);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetValue(), "ab");
    f.Type("xyz");  // the first key replaces the selected text
    EXPECT_EQ(editor->GetValue(), "xyz");
    // Past the last column and the last row: column 0 of row 0.
    EXPECT_EQ(f.grid->FinishEdit(editor->GetValue().utf8_string(), false, true, 4, 3), 1);
    // The typed text belongs to the cell that was edited. Reading (3, 2) after the wrap shows that
    // the store used the old position and not the new one.
    EXPECT_EQ(f.Text(3, 2), "xyz");
    EXPECT_TRUE(f.grid->IsEditing());
    EXPECT_EQ(f.grid->GetEditCol(), 0);
    EXPECT_EQ(f.grid->GetEditRow(), 0);
}

TEST(GridCellEdit, EscapeStoresNothing)
{
    EditFixture f;
    FillAb(f);
    f.ClickCell(0, 0);
    auto* editor = f.Edit(0, 0);
    ASSERT_NE(editor, nullptr);
    // Typing first makes the editor differ from the cell, so "ab" surviving below means that the
    // text was dropped and not merely equal.
    f.Type("new");
    f.Press(WXK_ESCAPE);
    EXPECT_FALSE(f.grid->IsEditing());
    // The pointer is still used after the edit has ended: finishing hides the editor window and
    // does not destroy it.
    EXPECT_FALSE(editor->IsShown());
    EXPECT_EQ(f.Text(0, 0), "ab");
    // The finish hook still hears about a cancelled edit and receives the abandoned text, with a
    // mark that tells it apart from a stored one.
    EXPECT_EQ(f.grid->finishes, std::vector<std::string>{"new (cancelled)"});
    // Focus changes can arrive with later events, so the test waits for the condition instead of
    // looking once.
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == f.View(); }, 30000)) << "the grid has the keyboard again";
}

TEST(GridCellEdit, CtrlEnterInAWordWrapCellKeepsEditingWithALineBreak)
{
    EditFixture f;
    CGridCellInfo cell;
    cell.SetText("ab");
    // The style has to be in the cell before the edit starts, because it decides whether
    // Ctrl+Enter breaks the line or finishes.
    cell.SetCellTypeStyle(kStyleWordWrap);
    f.grid->SetCell(0, 0, &cell);
    f.ClickCell(0, 0);
    auto* editor = f.Edit(0, 0);
    ASSERT_NE(editor, nullptr);
    // The editor opens with "ab" selected, so "x" replaces it. The line break and "y" then follow,
    // which gives "x\ny" with nothing of the old text left.
    f.Type("x");
    f.Press(WXK_RETURN, wxMOD_CONTROL);
    f.Type("y");
    EXPECT_TRUE(f.grid->IsEditing());
    EXPECT_EQ(editor->GetValue(), "x\ny");
    // Plain Enter still finishes in a word-wrap cell. It stores both lines and opens row 1, a cell
    // that was never given the word-wrap style and so serves for the second half of the test.
    f.Press(WXK_RETURN);
    EXPECT_EQ(f.Text(0, 0), "x\ny");
    EXPECT_EQ(f.grid->GetEditRow(), 1);

    // In a cell without word wrap Ctrl+Enter finishes like Enter.
    f.Press(WXK_RETURN, wxMOD_CONTROL);
    EXPECT_EQ(f.grid->GetEditRow(), 2);
}

namespace {
/// A memory source that refuses to end edits while `refuse` is set.
class FinishRefusingSource : public CGridMemDataSource {
public:
    // The answer depends on the flag alone. Text, position and the last argument are ignored, so
    // while `refuse` is set this source lets no edit end.
    bool OnFinishEdit(int, long, wxWindow*, const std::string&, bool) override { return !refuse; }
    bool refuse = false;
};
}  // namespace

TEST(GridCellEdit, RefusedFinishKeepsTheEditorAndTheCell)
{
    // An edit can be refused by the data source or by the grid's own hook. Both must leave the
    // same state behind, so one body runs for each.
    for (const bool bySource : {true, false}) {
        SCOPED_TRACE(bySource ? "the source refuses" : "the grid refuses");
        // Declared before the fixture, so it is destroyed after the grid that holds its address.
        FinishRefusingSource source;
        EditFixture f;
        // The source has to be the default before FillAb runs, otherwise the cells would be put
        // into another store.
        f.grid->SetDefaultDataSource(f.grid->AddDataSource(&source));
        FillAb(f);
        f.ClickCell(1, 0);
        // One side refuses in each pass. With bySource true, refuse(true) sets source.refuse and
        // leaves finishAnswer true; with it false, source.refuse stays false and finishAnswer
        // becomes false. refuse(false) makes both sides agree again.
        auto refuse = [&](bool on) {
            source.refuse = bySource && on;
            f.grid->finishAnswer = bySource || !on;
        };
        refuse(true);
        auto* editor = f.Edit(1, 0);
        ASSERT_NE(editor, nullptr);
        f.Type("zz");
        // Enter would store "zz" and move to row 1. After the refusal, row, editor, typed text and
        // cell must all be as they were before the key.
        f.Press(WXK_RETURN);
        EXPECT_TRUE(f.grid->IsEditing());
        EXPECT_EQ(f.grid->GetEditRow(), 0);
        EXPECT_TRUE(editor->IsShown());
        EXPECT_EQ(editor->GetValue(), "zz");
        EXPECT_EQ(f.Text(1, 0), "ab");

        // A click on another cell is refused too: back to the edited cell, the
        // editor keeps the keyboard (and the refused Enter is not replayed).
        f.sim.MouseMove(f.View()->ClientToScreen(f.CellCentre(3, 2)));
        // Lets the grid handle the pointer's move before the button goes down, so that the click
        // is judged at the new place.
        PumpEvents(20);
        f.sim.MouseClick();
        PumpEvents(80);
        EXPECT_TRUE(f.grid->IsEditing());
        // The click aimed at (3, 2), so (1, 0) shows that the current cell went back to the one
        // being edited.
        EXPECT_EQ(f.grid->GetCurrentCol(), 1);
        EXPECT_EQ(f.grid->GetCurrentRow(), 0);
        EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == editor; }, 30000));

        // Once the text is taken, a focus change after the refused Enter ends
        // the edit where it is.
        refuse(false);
        // The focus handler is called directly, which gives the result at once and keeps real
        // focus events out of the final check.
        editor->FocusLeft(f.View());
        // A remembered Enter would open an edit on row 1 and IsEditing would be true again. Ending
        // with no edit proves that the refused key was forgotten.
        EXPECT_FALSE(f.grid->IsEditing()) << "no move replayed from the refused Enter";
        EXPECT_EQ(f.Text(1, 0), "zz");
    }
}

// The counterpart of the test before: there a refused finish gives the editor the keyboard back,
// here the focus has gone to another top-level window and must be left there.
TEST(GridCellEdit, RefusedFinishDoesNotTrapTheFocusInAnotherWindow)
{
    EditFixture f;
    FillAb(f);
    f.ClickCell(0, 0);
    f.grid->finishAnswer = false;
    auto* editor = f.Edit(0, 0);
    ASSERT_NE(editor, nullptr);
    auto* other = new wxFrame(nullptr, wxID_ANY, "other", wxPoint(800, 20), wxSize(200, 100));
    auto* text = new wxTextCtrl(other, wxID_ANY);
    other->Show();
    text->SetFocus();
    // The refusal happens while the other window has the focus.
    editor->FocusLeft(text);
    PumpEvents(50);
    // The refusal still counts. The edit stays open with its text, though the editor no longer has
    // the keyboard.
    EXPECT_TRUE(f.grid->IsEditing());
    EXPECT_NE(wxWindow::FindFocus(), editor) << "the editor does not pull the focus out of another window";
    // wxWidgets deletes a top-level window later, from its event loop. The pump that follows gives
    // it the chance before the fixture goes away.
    other->Destroy();
    PumpEvents(10);
}

TEST(GridCellEdit, ValidateEditKeyRefusesAndReplacesCharacters)
{
    EditFixture f;
    f.Put(0, 0, "keep");
    f.ClickCell(0, 0);
    // The hooks are set up before the edit opens: 'x' is turned away and 'a' goes in as 'b'.
    f.grid->refuseKey = 'x';
    f.grid->replaceFrom = 'a';
    f.grid->replaceTo = 'b';
    auto* editor = f.Edit(0, 0);
    ASSERT_NE(editor, nullptr);
    f.Type("x");
    EXPECT_EQ(editor->GetValue(), "keep") << "a refused key leaves the selected text";
    // 'a' becomes 'b' and replaces the selected "keep", '1' passes unchanged and 'x' is refused,
    // which leaves "b1".
    f.Type("a1x");
    EXPECT_EQ(editor->GetValue(), "b1");
    f.Press(WXK_RETURN);
    EXPECT_EQ(f.Text(0, 0), "b1");
}

TEST(GridCellEdit, DeleteIsOfferedAs127)
{
    EditFixture f;
    f.Put(0, 0, "abc");
    f.ClickCell(0, 0);
    // Delete produces no character, yet it changes the text, so it has to pass the same key check
    // as typed letters.
    f.grid->refuseKey = 127;
    auto* editor = f.Edit(0, 0);
    ASSERT_NE(editor, nullptr);
    f.Press(WXK_DELETE);
    EXPECT_EQ(editor->GetValue(), "abc") << "refused: nothing deleted";
    // Unchanged text alone could also mean that the key never arrived. Finding 127 among the
    // offered keys shows that it did and was refused.
    EXPECT_NE(std::find(f.grid->keysOffered.begin(), f.grid->keysOffered.end(), 127u), f.grid->keysOffered.end());
    f.grid->refuseKey = 0;
    // The refused key left all of "abc" selected, so a single accepted Delete empties the editor.
    f.Press(WXK_DELETE);
    EXPECT_EQ(editor->GetValue(), "");
}

TEST(GridCellEdit, FetchTintsAndColumnDefaultsAreNotStored)
{
    EditFixture f;
    CGridCellInfo def;
    // Two things colour this cell without belonging to it: the column default gives a text colour,
    // and the tint switched on below gives a background when the cell is fetched. Storing an edit
    // must not write either into the cell.
    def.SetTextColor(0x00FF00);
    f.grid->SetColumnDefaultCell(0, def);
    f.grid->SetCellText(0, 0, "ab");
    f.grid->tint = true;
    f.ClickCell(0, 0);
    ASSERT_NE(f.Edit(0, 0), nullptr);
    f.Type("cd");
    f.Press(WXK_RETURN);
    // GetSourceCell reads the record as the source holds it. A normal fetch would show both
    // colours and could not tell stored properties from added ones.
    CGridCellInfo stored;
    ASSERT_EQ(f.grid->GetSourceCell(0, 0, &stored), 0);
    EXPECT_EQ(*stored.GetText(), "cd");
    EXPECT_FALSE(stored.IsPropertySet(kPropBackColor)) << "the fetch's tint stays out of the store";
    EXPECT_FALSE(stored.IsPropertySet(kPropTextColor)) << "the column default stays out of the store";
}

TEST(GridCellEdit, NumberCellsKeepTheirType)
{
    EditFixture f;
    CGridCellInfo cell;
    // The editor works with text, so finishing has to turn "42" back into a number. Were the text
    // stored as it is, the cell would change its type.
    cell.SetNumber(5);
    f.grid->SetCell(2, 1, &cell);
    f.ClickCell(2, 1);
    ASSERT_NE(f.Edit(2, 1), nullptr);
    f.Type("42");
    f.Press(WXK_TAB);
    CGridCellInfo stored;
    f.grid->GetSourceCell(2, 1, &stored);
    EXPECT_EQ(stored.GetDataType(), kTypeNumber);
    EXPECT_DOUBLE_EQ(stored.GetNumber(), 42.0);
}

TEST(GridCellEdit, BeginCellEditRefusals)
{
    // Refuses either of the two questions put to a source: whether an edit may begin, and whether
    // the current cell may move, where 0 means no and 1 means yes.
    class RefusingSource : public CGridMemDataSource {
    public:
        bool refuseEdit = false;
        bool refuseMove = false;
        bool OnBeginEdit(int, long, wxWindow**) override { return !refuseEdit; }
        int CanMoveTo(int, long, int, long) override { return refuseMove ? 0 : 1; }
    };
    // `expected` is the result of BeginCellEdit: 0 when the edit has started, 1 when the cell is
    // not to be edited, 2 when the move to it was refused.
    struct Row {
        const char* name;
        int cellType;
        bool readOnly;
        bool refuseEdit;
        bool refuseMove;
        int expected;
    } rows[] = {
        {"a normal cell", 0, false, false, false, 0},
        {"a check box is not edited in place", 2, false, false, false, 1},
        {"side arrows are not edited in place", 3, false, false, false, 1},
        {"a read-only cell", 0, true, false, false, 1},
        {"the source's OnBeginEdit refuses", 0, false, true, false, 1},
        {"the move to the cell is refused", 0, false, false, true, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RefusingSource source;  // outlives the grid that points at it
        EditFixture f;
        source.refuseEdit = r.refuseEdit;
        f.grid->SetDefaultDataSource(f.grid->AddDataSource(&source));
        CGridCellInfo cell;
        cell.SetText("ab");
        cell.SetCellType(r.cellType);
        cell.SetReadOnly(r.readOnly);
        f.grid->SetCell(1, 1, &cell);
        // Switched on last, so that the move made by BeginCellEdit is the one that meets the
        // refusal and the set-up above is not affected.
        source.refuseMove = r.refuseMove;
        EXPECT_EQ(f.grid->BeginCellEdit(1, 1), r.expected);
        EXPECT_EQ(f.grid->IsEditing(), r.expected == 0);
        if (r.expected == 0) {
            // (0, 0) is an ordinary cell that would otherwise open, so the 1 comes from the edit
            // already running on (1, 1).
            EXPECT_EQ(f.grid->BeginCellEdit(0, 0), 1) << "one edit at a time";
            EXPECT_EQ(f.grid->GetEditor(), f.grid->GetTextEditor());
            EXPECT_TRUE(f.grid->GetTextEditor()->IsShown());
        } else {
            // A refused start must not leave an empty editor lying over the grid.
            EXPECT_FALSE(f.grid->GetTextEditor()->IsShown());
        }
    }
}

// ---- The mask editor ------------------------------------------------------------

TEST(GridMaskEdit, TypingFocusingAndStoringUnderAMask)
{
    // Typed characters meet the mask one at a time. For "000-0000" and "12a3", 1 and 2 fill two
    // places, 'a' is dropped and 3 takes the third, giving "123". Rows with nothing typed show
    // what opening the editor does to text already in the cell.
    struct Row {
        const char* mask;
        const char* cellText;  ///< null: an empty cell
        const char* typed;
        const char* expected;
    } rows[] = {
        {"000-0000", nullptr, "1234567", "123-4567"},       // the hyphen comes by itself
        {"000-0000", nullptr, "12a3", "123"},               // a letter is refused
        {"000-0000", nullptr, "12345678", "123-4567"},      // an eighth digit is refused
        {"\\000", nullptr, "55", "055"},                    // an escaped zero is a literal
        {"(000) 000-0000", nullptr, "5551234567", "(555) 123-4567"},  // ") " typed as one run
        {"000-0000", "1234567", "", "123-4567"},           // focusing formats the text
        {"000-0000", "12ab345", "", "123-45"},             // and keeps only what fits
        {"000-0000", "1234567", "x", "123-4567"},          // a refused key keeps the selected text
        {"", nullptr, "a-b c", "a-b c"},                   // an empty mask checks nothing
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.mask) + " typed " + r.typed);
        EditFixture f;
        CGridCellInfo cell;
        if (r.cellText)
            cell.SetText(r.cellText);
        // Set even when the mask is empty, because the empty-mask row also expects the mask editor
        // and not the text editor.
        cell.SetMask(r.mask);
        f.grid->SetCell(1, 1, &cell);
        f.ClickCell(1, 1);
        auto* editor = f.Edit(1, 1);
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor, f.grid->GetMaskEditor());
        f.Type(r.typed);
        EXPECT_EQ(editor->GetValue(), r.expected);
        f.Press(WXK_RETURN);
        // What is stored is the formatted text, literals included: "1234567" goes in as
        // "123-4567".
        EXPECT_EQ(f.Text(1, 1), r.expected);
        EXPECT_EQ(f.grid->GetEditRow(), 2);
        // Enter has moved to (1, 2), which was given no mask, so the grid must have changed
        // editors between two edits in a row.
        EXPECT_EQ(f.grid->GetEditor(), f.grid->GetTextEditor()) << "a cell without a mask gets the text editor";
    }
}

TEST(GridMaskEdit, PasteGoesThroughTheMask)
{
    EditFixture f;
    CGridCellInfo cell;
    cell.SetMask("000-0000");
    f.grid->SetCell(0, 0, &cell);
    {
        // The locker keeps the clipboard open until the block ends. The paste below needs to open
        // it again, hence the narrow scope.
        wxClipboardLocker lock;
        ASSERT_TRUE(!!lock);
        // The clipboard takes ownership of the data object, so nothing here deletes it.
        wxTheClipboard->SetData(new wxTextDataObject("12ab34"));
    }
    f.ClickCell(0, 0);
    auto* editor = f.Edit(0, 0);
    ASSERT_NE(editor, nullptr);
    f.Press('V', wxMOD_CONTROL);
    // The letters are dropped and the digits 1, 2, 3, 4 fill the mask, with the hyphen put in
    // before the 4.
    EXPECT_TRUE(PumpUntil([&] { return editor->GetValue() == "123-4"; }, 30000)) << editor->GetValue();
    // Typing goes on where the paste ended: 5, 6 and 7 fill the last three places, so the paste
    // must leave the caret after its text.
    f.Type("567");
    EXPECT_EQ(editor->GetValue(), "123-4567");
}

// ---- Growth of the text editor ---------------------------------------------------

TEST(GridCellEdit, LeftAlignedEditorGrowsOverTheFollowingCellsRightAlignedKeepsItsSize)
{
    struct Row {
        int alignment;
        bool grows;
    } rows[] = {{kAlignLeft, true}, {kAlignRight, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.alignment);
        EditFixture f;
        f.Put(0, 1, "", r.alignment);
        f.ClickCell(0, 1);
        auto* editor = f.Edit(0, 1);
        ASSERT_NE(editor, nullptr);
        const int startWidth = editor->GetSize().x;
        // The editor starts one pixel narrower than its column. Growth is measured against this
        // width.
        EXPECT_EQ(startWidth, f.grid->GetColumnWidth(0) - 1);
        f.Type("a rather long text that needs two columns");
        // A copy taken before Enter, since finishing moves the editor to the next cell.
        const wxRect grown = editor->GetRect();
        if (r.grows) {
            EXPECT_GT(grown.width, startWidth);
            // It ends one pixel inside a cell's right edge.
            GridRect cell;
            int col = 0;
            long row = 0;
            // Looks up which cell lies under the editor's last pixel, so the check works for
            // whatever column widths the grid has.
            ASSERT_EQ(f.grid->CellFromPoint(grown.GetRight(), grown.y + 1, &col, &row, &cell), 0);
            // wxRect::GetRight is the last pixel inside, so adding 1 gives the end. With a cell
            // whose right is 150, the editor's last pixel is 148.
            EXPECT_EQ(grown.GetRight() + 1, cell.right - 1);
            EXPECT_GE(col, 1);
        } else {
            EXPECT_EQ(grown.width, startWidth);
        }
        f.Press(WXK_RETURN);
        // The whole text is stored in both cases, so the editor's width limits what is seen and
        // not what is kept.
        EXPECT_EQ(f.Text(0, 1), "a rather long text that needs two columns");
    }
}

// ---- The focus leaving an edit ------------------------------------------------------

TEST(GridCellEdit, FocusLeavingTheGridStoresOrCancelsByTheSheetSetting)
{
    struct Row {
        const char* name;
        bool cancelOnLeave;
        const char* stored;
    } rows[] = {
        {"stored by default", false, "new"},
        {"cancelled with cancel-on-leave", true, "ab"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EditFixture f;
        // A child of the same frame, so the focus leaves the grid but not the window. The frame
        // deletes it along with its other children.
        auto* outside = new wxTextCtrl(f.frame, wxID_ANY, "", wxPoint(0, 490), wxSize(200, 30));
        PumpEvents(20);
        f.grid->SetCancelOnLeave(r.cancelOnLeave);
        f.Put(0, 0, "ab");
        f.ClickCell(0, 0);
        auto* editor = f.Edit(0, 0);
        ASSERT_NE(editor, nullptr);
        f.Type("new");
        // A real click elsewhere in the window takes the focus.
        f.sim.MouseMove(outside->GetScreenRect().GetPosition() + wxPoint(20, 10));
        PumpEvents(20);
        f.sim.MouseClick();
        // The edit ends when the focus event has been handled, some time after the click, so the
        // test waits before it reads the cell.
        EXPECT_TRUE(PumpUntil([&] { return !f.grid->IsEditing(); }, 30000));
        EXPECT_EQ(f.Text(0, 0), r.stored);
        EXPECT_FALSE(editor->IsShown());
        EXPECT_EQ(wxWindow::FindFocus(), outside) << "the focus stays where the user put it";
    }
}

TEST(GridCellEdit, AClickOnAnotherCellStoresAndMovesThere)
{
    EditFixture f;
    f.Put(0, 0, "ab");
    f.ClickCell(0, 0);
    ASSERT_NE(f.Edit(0, 0), nullptr);
    f.Type("cd");
    f.ClickCell(2, 2);
    // Unlike Enter or Tab, a click makes the other cell current without opening an edit on it.
    EXPECT_FALSE(f.grid->IsEditing());
    EXPECT_EQ(f.Text(0, 0), "cd");
    EXPECT_EQ(f.grid->GetCurrentCol(), 2);
    EXPECT_EQ(f.grid->GetCurrentRow(), 2);
}

TEST(GridCellEdit, TypingOnACellStartsAnEditWithThatCharacter)
{
    EditFixture f;
    f.grid->editOnChar = true;
    f.Put(1, 0, "old");
    f.ClickCell(1, 0);
    // No edit is open yet. The key has to start one and also end up as its first character in
    // place of "old".
    f.Type("n");
    ASSERT_TRUE(f.grid->IsEditing());
    // The editor must leave the caret behind the "n". Had it selected that letter, "e" would
    // replace it and the text would be "ew".
    f.Type("ew");
    EXPECT_EQ(f.grid->GetTextEditor()->GetValue(), "new");
    f.Press(WXK_TAB);
    EXPECT_EQ(f.Text(1, 0), "new");
    EXPECT_EQ(f.grid->GetEditCol(), 2);
}

TEST(GridCellEdit, AHeadingCellIsEditedInItsHeading)
{
    EditFixture f;
    // Row -1 addresses the heading above the data rows, and the same call edits it.
    ASSERT_EQ(f.grid->BeginCellEdit(1, -1), 0);
    EXPECT_EQ(f.grid->GetEditHost(), kSectionTopHeading);
    // The one text editor serves headings and data by changing its parent window, which is why the
    // parent is checked again after the next edit.
    EXPECT_EQ(f.grid->GetTextEditor()->GetParent(), f.grid->GetTopHeading());
    EXPECT_EQ(f.grid->FinishEdit("Title", false, true, 1, 0), 1);
    EXPECT_FALSE(f.grid->IsEditing()) << "no move on from a heading";
    // The next data edit takes the editor back into the view.
    ASSERT_EQ(f.grid->BeginCellEdit(0, 0), 0);
    EXPECT_EQ(f.grid->GetTextEditor()->GetParent(), f.View());
}

TEST(GridCellEdit, AClickOnAHeadingEndsTheEditAtOnce)
{
    EditFixture f;
    f.Put(0, 0, "ab");
    f.ClickCell(0, 0);
    ASSERT_NE(f.Edit(0, 0), nullptr);
    f.Type("cd");
    GridRect r;
    f.grid->GetTopHeading()->GetCellRect(2, -1, &r);
    const wxPoint pt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // The event is handed to the heading directly, so the state between button down and button up
    // can be looked at.
    Fixture::Mouse(f.grid->GetTopHeading(), wxEVT_LEFT_DOWN, pt, true);
    EXPECT_FALSE(f.grid->IsEditing()) << "ended before the heading acts on the click";
    Fixture::Mouse(f.grid->GetTopHeading(), wxEVT_LEFT_UP, pt);
    EXPECT_EQ(f.Text(0, 0), "cd");
    EXPECT_FALSE(f.grid->GetTextEditor()->IsShown());
}

TEST(GridCellEdit, OnBeginEditMayReplaceTheEditorAndTheCellFontIsUsed)
{
    CGridFont big(wxFont(wxFontInfo(20).Family(wxFONTFAMILY_SWISS)));  // outlives the grid's cells
    EditFixture f;
    CGridCellInfo cell;
    cell.SetText("1234567");
    cell.SetFont(&big);
    f.grid->SetCell(0, 0, &cell);
    ASSERT_EQ(f.grid->BeginCellEdit(0, 0), 0);
    EXPECT_EQ(f.grid->GetEditor(), f.grid->GetTextEditor());
    EXPECT_EQ(f.grid->GetTextEditor()->GetFont().GetPointSize(), 20);
    EXPECT_EQ(f.grid->GetTextEditor()->GetValue(), "1234567");
    // Cancels and stays put. The edit has to be closed because a second BeginCellEdit is refused
    // while one is open.
    f.grid->FinishEdit("1234567", true, false, 0, 0);

    // The grid hands the cell to the mask editor, which then has no mask.
    f.grid->replaceEditor = f.grid->GetMaskEditor();
    ASSERT_EQ(f.grid->BeginCellEdit(0, 0), 0);
    EXPECT_EQ(f.grid->GetEditor(), f.grid->GetMaskEditor());
    EXPECT_TRUE(f.grid->GetMaskEditor()->IsShown());
    // The cell has no mask, so the editor must not keep one from earlier use. "1234567" then shows
    // as it is, where "000-0000" would have made it "123-4567".
    EXPECT_FALSE(f.grid->GetMaskEditor()->GetEditMask().IsActive());
    EXPECT_EQ(f.grid->GetMaskEditor()->GetValue(), "1234567");
}
