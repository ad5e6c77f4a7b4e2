/// @file Tests of the grid under the keyboard and the mouse: moves, selection, wheel, scroll bars, clipboard, find, menus, drops, painting.
#include "grid_input_fixture.h"
#include "platform/id_table.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

using namespace grid;
using namespace grid::testing;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;


// ---- Keys -----------------------------------------------------------------------

TEST(GridKeys, ArrowsPagesAndEndsOnAMillionRows)
{
    TableSource src(1000000);  // outlives the grid that points at it
    Fixture f;
    // The index returned here is what the next two calls use to name the source. The grid then
    // takes its row and column counts from it; no count is set by hand.
    const int index = f.grid->AddDataSource(&src);
    f.grid->SetDefaultDataSource(index);
    f.grid->SetGridFromDataSource(index);
    f.View()->SetFocus();
    PumpEvents(20);
    // A page is the number of whole 20-pixel rows in the view, so the test holds for whatever
    // height the view gets.
    const long page = (f.grid->Sheet()->m_viewHeight) / 20;
    f.Key(WXK_DOWN);
    EXPECT_EQ(f.grid->GetCurrentRow(), 1);
    f.Key(WXK_PAGEDOWN);
    EXPECT_EQ(f.grid->GetCurrentRow(), 1 + page);
    // With Ctrl, End goes to the last row and the view scrolls as far as it can. Without Ctrl, as
    // further down, End and Home move only along the row.
    f.Key(WXK_END, false, true);
    EXPECT_EQ(f.grid->GetCurrentRow(), 999999);
    EXPECT_EQ(f.grid->GetTopRow(), f.grid->GetMaxTopRow());
    f.Key(WXK_DOWN);
    EXPECT_EQ(f.grid->GetCurrentRow(), 999999) << "nothing beyond the last row";
    f.Key(WXK_END);
    EXPECT_EQ(f.grid->GetCurrentCol(), 9);
    f.Key(WXK_HOME, false, true);
    EXPECT_EQ(f.grid->GetCurrentRow(), 0);
    EXPECT_EQ(f.grid->GetTopRow(), 0);
    f.Key(WXK_HOME);
    EXPECT_EQ(f.grid->GetCurrentCol(), 0);
}

TEST(GridKeys, RealKeyPressesReachTheView)
{
    Fixture f;
    f.grid->SetColCount(5);
    f.grid->SetRowCount(50);
    PumpEvents(20);
    // The simulator feeds input through the window system, unlike Fixture::Key, so the results
    // arrive later and have to be waited for.
    wxUIActionSimulator sim;
    // The simulator takes screen coordinates, while CellCentre answers in view coordinates.
    const wxPoint centre = f.View()->ClientToScreen(f.CellCentre(1, 1));
    sim.MouseMove(centre);
    PumpEvents(20);
    sim.MouseClick();
    // A failed click ends the test here, because the key presses below count from cell (1, 1).
    ASSERT_TRUE(PumpUntil([&] { return f.grid->GetCurrentRow() == 1; }, 30000)) << "the click moves to the cell";
    EXPECT_EQ(f.grid->GetCurrentCol(), 1);
    sim.Char(WXK_DOWN);
    EXPECT_TRUE(PumpUntil([&] { return f.grid->GetCurrentRow() == 2; }, 30000));
    sim.Char(WXK_RIGHT);
    EXPECT_TRUE(PumpUntil([&] { return f.grid->GetCurrentCol() == 2; }, 30000));
}

TEST(GridKeys, ShiftExtendsAndRightLeavesAJoinedBlock)
{
    Fixture f;
    f.grid->SetColCount(6);
    f.grid->SetRowCount(10);
    f.grid->SetMultiSelectMode(1);
    // Shift keeps the current cell as the anchor at row 0 and moves only the pending cell, to row
    // 2. Both presses grow the same block instead of adding one each.
    f.Key(WXK_DOWN, true);
    f.Key(WXK_DOWN, true);
    CGridMultiSelect& ms = *f.grid->GetMultiSelect();
    EXPECT_EQ(ms.GetBlockCount(), 1);
    EXPECT_EQ(f.grid->GetCurrentRow(), 0);
    EXPECT_EQ(f.grid->GetPendingRow(), 2);

    // Ctrl+click adds a block; the newest names the cell.
    Fixture::Mouse(f.View(), wxEVT_LEFT_DOWN, f.CellCentre(4, 1), true, true);
    Fixture::Mouse(f.View(), wxEVT_LEFT_UP, f.CellCentre(4, 1), false, true);
    EXPECT_EQ(ms.GetBlockCount(), 2);
    // Starts at -1 so that a call that leaves it unset fails the check. Blocks count from 0, so
    // the second one is 1.
    int block = -1;
    EXPECT_EQ(ms.IsSelected(4, 1, &block), 1);
    EXPECT_EQ(block, 1);

    // A block over columns 1..2 of row 5: Right from its origin leaves it.
    f.grid->SetMultiSelectMode(0);
    CGridCellInfo origin, part;
    // The origin reaches one column to the right and no rows down; the part at column 2 points one
    // column back to it.
    origin.SetJoin(1, 1, 0);
    part.SetJoin(0, -1, 0);
    f.grid->SetCell(1, 5, &origin);
    f.grid->SetCell(2, 5, &part);
    ASSERT_EQ(f.grid->GotoCell(1, 5), 0);
    // Column 2 belongs to the block, so the step from column 1 lands on 3. Going left from 3 meets
    // column 2, which resolves to the origin.
    f.Key(WXK_RIGHT);
    EXPECT_EQ(f.grid->GetCurrentCol(), 3);
    f.Key(WXK_LEFT);
    EXPECT_EQ(f.grid->GetCurrentCol(), 1) << "back onto the block's origin";
}

// The expected steps follow 1 + q * q * q, where q is the number of key-downs so far divided by 5,
// rounded down. Presses 1 to 4 move 1 row, 5 to 9 move 2, 10 to 14 move 9 and 15 to 19 move 28.
TEST(GridKeys, KeyRepeatDivisorAccelerates)
{
    Fixture f;
    f.grid->SetColCount(2);
    // The nineteen steps add up to 199 rows, so 2000 rows leave room and the last row never
    // shortens a step.
    f.grid->SetRowCount(2000);
    f.grid->Sheet()->m_keyRepeatDivisor = 5;
    std::vector<long> steps;
    for (int i = 0; i < 19; ++i) {
        const long before = f.grid->GetCurrentRow();
        f.KeyDownOnly(WXK_DOWN);
        steps.push_back(f.grid->GetCurrentRow() - before);
    }
    const std::vector<long> expected = {1, 1, 1, 1, 2, 2, 2, 2, 2, 9, 9, 9, 9, 9, 28, 28, 28, 28, 28};
    EXPECT_EQ(steps, expected);
    f.Key(WXK_DOWN);  // the release starts again
    const long before = f.grid->GetCurrentRow();
    f.KeyDownOnly(WXK_DOWN);
    EXPECT_EQ(f.grid->GetCurrentRow() - before, 1);
}

// ---- Wheel and bars -------------------------------------------------------------

TEST(GridScrolling, WheelKeepsPartsOfANotch)
{
    Fixture f;
    f.grid->SetColCount(3);
    f.grid->SetRowCount(1000000);
    // Starts away from row 0 so that scrolling up is not cut short.
    f.grid->SetTopRow(100);
    f.Wheel(-120);
    EXPECT_EQ(f.grid->GetTopRow(), 103);
    f.Wheel(120);
    EXPECT_EQ(f.grid->GetTopRow(), 100);
    // Half a notch is 1.5 lines. The grid must keep it until the second half completes the notch,
    // and then move three rows at once.
    f.Wheel(60);
    EXPECT_EQ(f.grid->GetTopRow(), 100) << "half a notch scrolls nothing";
    f.Wheel(60);
    EXPECT_EQ(f.grid->GetTopRow(), 97);
    // Three times -40 makes one notch of -120. Only the sum is checked, so a remainder left over
    // from the turns above would show up here.
    f.Wheel(-40);
    f.Wheel(-40);
    f.Wheel(-40);
    EXPECT_EQ(f.grid->GetTopRow(), 100);
}

TEST(GridScrolling, VerticalRanges)
{
    {
        // 5,000 possible top rows: 0..1000, thumb 500 is row 2,500.
        Fixture f;
        f.grid->SetColCount(3);
        f.grid->SetRowCount(100);
        // Adding the rows that fit in the view to 5000 makes the last possible top row exactly
        // 5000, whatever the view's height.
        const long fit = f.grid->Sheet()->m_viewHeight / 20;
        f.grid->SetRowCount(5000 + fit);
        f.grid->AdjustComponentLayout();
        ASSERT_EQ(f.grid->GetMaxTopRow(), 5000);
        CGridVScrollBar* bar = f.grid->GetVScrollBar();
        EXPECT_EQ(bar->RangeMin(), 0);
        EXPECT_EQ(bar->RangeMax(), 1000);
        // Position 500 of 1000 stands for row 500 * 5000 / 1000 = 2500.
        bar->OnScroll(kScrollThumbRelease, 500);
        EXPECT_EQ(f.grid->GetTopRow(), 2500);
        EXPECT_EQ(bar->Position(), 500);
        // One position covers five rows here, yet a line step still moves a single row.
        bar->OnScroll(kScrollLineForward, 0);
        EXPECT_EQ(f.grid->GetTopRow(), 2501);
        bar->OnScroll(kScrollBottom, 0);
        EXPECT_EQ(f.grid->GetTopRow(), 5000);
    }
    {
        // 900 possible top rows, 3 locked, a view of 200 with rows of 20.
        Fixture f(400, 200 + 20);
        f.grid->SetColCount(2);
        // Three of the ten visible rows are locked, so seven scroll and the last top row is 907 -
        // 7 = 900.
        f.grid->SetRowCount(907);
        f.grid->SetLockedRows(3);
        f.grid->AdjustComponentLayout();
        ASSERT_EQ(f.grid->Sheet()->m_viewHeight, 200);
        ASSERT_EQ(f.grid->GetMaxTopRow(), 900);
        CGridVScrollBar* bar = f.grid->GetVScrollBar();
        // With this few rows a position is a row number. The range starts after the locked rows
        // and ends at 900 + 10 - 1 = 909, because the thumb itself covers a page of ten.
        EXPECT_EQ(bar->RangeMin(), 3);
        EXPECT_EQ(bar->RangeMax(), 909);
        EXPECT_EQ(bar->Page(), 10);
        bar->OnScroll(kScrollThumbRelease, 40);
        EXPECT_EQ(f.grid->GetTopRow(), 40);
        EXPECT_EQ(bar->Position(), 40);
    }
}

// With the view following the thumb (as the result grids scroll),
// releasing the thumb of a million-row grid jumped back one bar position
// (1,000 rows): the toolkit reports the release at the thumb's position, which
// the track had moved back by rounding the top row to a position.
TEST(GridScrolling, ReleasingADraggedThumbOnAMillionRowsLandsWhereItWasLetGo)
{
    TableSource src(1000000);  // outlives the grid, which paints from it until it goes
    Fixture f;
    const int index = f.grid->AddDataSource(&src);
    f.grid->SetDefaultDataSource(index);
    f.grid->SetGridFromDataSource(index);
    f.grid->SetVScrollMode(1);
    f.grid->AdjustComponentLayout();
    CGridVScrollBar* bar = f.grid->GetVScrollBar();
    ASSERT_EQ(bar->RangeMax(), 1000);
    const long long maxTop = f.grid->GetMaxTopRow();
    // Goes through the bar's event handling instead of calling OnScroll, so the translation from
    // toolkit events is tested too.
    auto send = [&](wxEventType type, int position) {
        wxScrollEvent ev(type, bar->GetId(), position, wxVERTICAL);
        ev.SetEventObject(bar);
        bar->ProcessWindowEvent(ev);
    };
    // Covers both ends, their neighbours and the middle, plus 137, where rounding matters. With a
    // last top row of 999980, position 137 gives row 136997, and turning that row back into a
    // position by rounding down would give 136.
    for (int position : {1, 137, 500, 999, 1000}) {
        SCOPED_TRACE(position);
        // Tracking one position earlier first makes the next event a real movement of the thumb.
        send(wxEVT_SCROLL_THUMBTRACK, position - 1);
        send(wxEVT_SCROLL_THUMBTRACK, position);
        const long reached = f.grid->GetTopRow();
        EXPECT_EQ(reached, static_cast<long>(position * maxTop / 1000));
        EXPECT_EQ(bar->GetThumbPosition(), position) << "the thumb stays under the pointer";
        // Releases at the position read back from the bar, as the toolkit does, so a thumb shifted
        // during tracking would also shift the final row.
        send(wxEVT_SCROLL_THUMBRELEASE, bar->GetThumbPosition());
        EXPECT_EQ(f.grid->GetTopRow(), reached);
        EXPECT_EQ(bar->Position(), position);
    }
    // Keys and lines still move the thumb to the stretch that holds the top row.
    f.grid->SetTopRow(maxTop / 2);
    EXPECT_EQ(bar->Position(), 500);
    f.grid->SetTopRow(0);
    EXPECT_EQ(bar->Position(), 0);
}

TEST(GridScrolling, HorizontalRange)
{
    // Two locked columns (150 px), 300 px to scroll, 16 columns of 75: the
    // maximum left column is 12.
    Fixture f(40 + 450, 200);
    f.grid->SetColCount(16);
    f.grid->SetRowCount(1);
    f.grid->SetLockedColumns(2);
    f.grid->AdjustComponentLayout();
    ASSERT_EQ(f.grid->Sheet()->m_viewWidth, 450);
    ASSERT_EQ(f.grid->GetMaxLeftCol(), 12);
    CGridHScrollBar* bar = f.grid->GetHScrollBar();
    EXPECT_EQ(bar->Page(), 4);
    // Unlike the vertical bar, positions here start at 0 and leave out the locked columns:
    // position = left column - 2. The end is 12 - 2 + 4 - 1 = 13.
    EXPECT_EQ(bar->RangeMin(), 0);
    EXPECT_EQ(bar->RangeMax(), 13);
    // Left column 5 is position 5 - 2 = 3, and in the other direction position 7 is column 7 + 2 =
    // 9.
    f.grid->SetLeftCol(5);
    EXPECT_EQ(bar->Position(), 3);
    bar->OnScroll(kScrollThumbRelease, 7);
    EXPECT_EQ(f.grid->GetLeftCol(), 9);
}

TEST(GridScrolling, DragBelowTheViewScrollsUntilRelease)
{
    Fixture f;
    f.grid->SetColCount(4);
    f.grid->SetRowCount(10000);
    f.grid->SetMultiSelectMode(1);
    // A short pause between scroll steps keeps the test quick.
    f.grid->Sheet()->m_dragPause = 20;
    Fixture::Mouse(f.View(), wxEVT_LEFT_DOWN, f.CellCentre(1, 1), true);
    const wxPoint below(f.CellCentre(1, 1).x, f.grid->Sheet()->m_viewHeight + 30);
    Fixture::Mouse(f.View(), wxEVT_MOTION, below, true);
    const long first = f.grid->GetTopRow();
    EXPECT_TRUE(f.View()->IsDragScrolling());
    // No mouse event is sent while waiting, so three more rows can only come from the timer.
    ASSERT_TRUE(PumpUntil([&] { return f.grid->GetTopRow() >= first + 3; }, 30000)) << "the timer keeps scrolling";
    Fixture::Mouse(f.View(), wxEVT_LEFT_UP, below, false);
    EXPECT_FALSE(f.View()->IsDragScrolling());
    const long stopped = f.grid->GetTopRow();
    // Lets timers of the same interval run after the release, so one that was still scrolling
    // would be caught.
    ASSERT_TRUE(platform::testing::PumpTimerTicks(f.grid->Sheet()->m_dragPause));
    EXPECT_EQ(f.grid->GetTopRow(), stopped);
    int l = 0, r = 0;
    long t = 0, b = 0;
    ASSERT_EQ(f.grid->GetMultiSelect()->GetLastBlock(&l, &t, &r, &b), 0);
    // The block keeps the pressed row 1 as its top, while its bottom has followed the scrolling
    // past the first top row.
    EXPECT_EQ(t, 1);
    EXPECT_GT(b, first);
}

// ---- Clipboard and find ---------------------------------------------------------

TEST(GridClipboard, CopyHeadingsPasteAndFailedCut)
{
    Fixture f;
    f.grid->SetColCount(5);
    f.grid->SetRowCount(5);
    f.grid->SetMultiSelectMode(1);
    f.grid->SetCellText(0, 0, "a");
    f.grid->SetCellText(1, 0, "b");
    f.grid->SetCellText(0, 1, "c");
    // Row -1 is the top heading.
    f.grid->SetCellText(3, -1, "Name");
    f.grid->SetCellText(4, -1, "Größe");
    f.grid->SetCellText(3, 2, "x");
    f.grid->SelectRange(0, 0, 1, 1);
    ASSERT_EQ(f.grid->CopySelection(), 0);
    // The empty cell (1, 1) still gets its tab, so each line has as many fields as the block has
    // columns. No line break follows the last row.
    EXPECT_EQ(ClipboardText(), "a\tb\nc\t");
    EXPECT_EQ(f.grid->GetMultiSelect()->GetBlockCount(), 0) << "a copy ends the selection";

    f.grid->SelectRange(3, 2, 4, 2);
    ASSERT_EQ(f.grid->CopySelectionWithHeadings(), 0);
    EXPECT_EQ(ClipboardText(), "Name\tGröße\nx\t");

    // A clipboard that refuses keeps the cut cells.
    f.grid->SelectRange(0, 0, 1, 0);
    f.grid->failClipboard = true;
    // Cells may be cleared only after the clipboard has taken the text, or a refused cut would
    // lose data.
    EXPECT_EQ(f.grid->CopyOrCutSelection(true), 1);
    EXPECT_EQ(f.grid->GetCellText(0, 0), "a");
    f.grid->failClipboard = false;
    f.grid->SelectRange(0, 0, 1, 0);
    EXPECT_EQ(f.grid->CopyOrCutSelection(true), 0);
    EXPECT_EQ(ClipboardText(), "a\tb");
    // A cut cell has no text at all, which differs from holding an empty string.
    EXPECT_EQ(f.grid->GetCellText(0, 0), std::nullopt);

    f.grid->GotoCell(2, 3);
    // Tabs step through the columns and CR LF starts a new row at the paste column. The empty
    // field skips column 3, so "q" lands in column 4 and "r" below "p".
    f.grid->PasteText("p\t\tq\r\nr");
    EXPECT_EQ(f.grid->GetCellText(2, 3), "p");
    EXPECT_EQ(f.grid->GetCellText(4, 3), "q");
    EXPECT_EQ(f.grid->GetCellText(2, 4), "r");
}

namespace {
class DropGrid : public TestGrid {
public:
    // Accepts a drop only when it hits a data cell; headings have a negative index.
    bool OnOleDrop(const wxString&, int col, long row) override { return col >= 0 && row >= 0; }
};
}  // namespace

// Through the clipboard, a single cell arrives as its own text and
// a block keeps its cells when it is dropped on an editable grid.
TEST(GridClipboard, OneCellCopiesAsItsTextAndABlockDropsBackWhole)
{
    Fixture f;
    f.grid->SetColCount(3);
    f.grid->SetRowCount(2);
    f.grid->SetMultiSelectMode(1);
    // Quotes, tabs and line breaks are the characters that could be mistaken for the structure of
    // a copied block.
    const char* row[] = {"\"json\"", "tab\tand \"quote\"", "line\nend"};
    for (int col = 0; col < 3; ++col)
        f.grid->SetCellText(col, 0, row[col]);
    for (int col = 0; col < 3; ++col) {
        SCOPED_TRACE(row[col]);
        // No range is selected, so the copy takes the current cell, and its text must arrive
        // without added quotes.
        f.grid->GotoCell(col, 0);
        ASSERT_EQ(f.grid->CopySelection(), 0);
        EXPECT_EQ(ClipboardText(), row[col]);
    }
    f.grid->SelectRange(0, 0, 2, 0);
    ASSERT_EQ(f.grid->CopySelection(), 0);
    const std::string block = ClipboardText();

    // The second fixture takes over the new grid and is destroyed before the first one.
    Fixture drop(640, 480, new DropGrid());
    TestGrid* into = drop.grid;
    into->SetColCount(4);
    into->SetRowCount(3);
    ASSERT_EQ(into->RegisterDropTarget(), 0);
    const wxPoint at = drop.CellCentre(1, 1);
    // Calls the target directly with view coordinates, so no real drag is needed. The block's
    // first cell lands in (1, 1) and the others to its right.
    EXPECT_TRUE(static_cast<CGridDropTarget*>(drop.View()->GetDropTarget())
                    ->OnDropText(at.x, at.y, wxString::FromUTF8(block)));
    for (int col = 0; col < 3; ++col)
        EXPECT_EQ(into->GetCellText(col + 1, 1), row[col]) << block;
    // The line break inside the third text must not start a new grid row.
    EXPECT_EQ(into->GetCellText(1, 2), std::nullopt) << block;
}

TEST(GridFind, WrapsNotFoundAndReplaceAllEnds)
{
    Fixture f;
    // Collects message boxes while it lives, so a "not found" message can be checked and does not
    // wait for a user.
    platform::testing::ScriptedMessageBoxes boxes;
    f.grid->SetColCount(3);
    f.grid->SetRowCount(6);
    f.grid->SetCellText(1, 3, "the needle here");
    for (long r = 0; r < 6; ++r)
        if (r != 3)
            f.grid->SetCellText(1, r, "hay");
    ASSERT_EQ(f.grid->ShowFindDialog(), 0);
    EXPECT_EQ(f.grid->ShowFindDialog(), 1) << "once per grid";
    wxFindReplaceDialog* dialog = f.grid->GetFindDialog();
    ASSERT_NE(dialog, nullptr);
    bool relabelled = false;
    // The ampersand marks the access key and is part of the label that is compared.
    for (wxWindow* child : dialog->GetChildren())
        relabelled |= child->GetLabel() == "Match &entire cell text";
    EXPECT_TRUE(relabelled);

    // The search starts on the only match, so it has to pass all other rows and wrap round to find
    // it again. The flags leave out wxFR_MATCHCASE, so upper case matches too.
    f.grid->GotoCell(1, 3);
    EXPECT_EQ(f.grid->FindStep("NEEDLE", "", wxFR_DOWN, false, false), 0);
    EXPECT_EQ(f.grid->GetCurrentRow(), 3) << "found again after wrapping";
    EXPECT_TRUE(boxes.Shown().empty());
    // Whole word here means the entire cell text, which "needle" is not, so the search fails and
    // reports it.
    EXPECT_EQ(f.grid->FindStep("needle", "", wxFR_DOWN | wxFR_WHOLEWORD, false, false), 1);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Item not found");
    EXPECT_EQ(boxes.Shown()[0].caption, "Not Found");

    // Replace-all visits every matching cell once, even when the replacement
    // matches again without case.
    for (long r = 0; r < 6; ++r)
        f.grid->SetCellText(1, r, "ab");
    f.grid->GotoCell(1, 0);
    // Every "AB" written matches "ab" again, so a loop that ran until nothing matched would never
    // end.
    EXPECT_EQ(f.grid->FindStep("ab", "AB", wxFR_DOWN | wxFR_WHOLEWORD, false, true), 0);
    for (long r = 0; r < 6; ++r)
        EXPECT_EQ(f.grid->GetCellText(1, r), "AB") << r;
    // Stands in for the Cancel button, and the pump that follows gives the dialog time to close.
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    cancel.SetEventObject(dialog);
    dialog->GetEventHandler()->ProcessEvent(cancel);
    PumpEvents(20);
    EXPECT_FALSE(f.grid->IsFindOpen());
}

// ---- Menus, fitting, painting ---------------------------------------------------

TEST(GridMenus, PopupIdsReachTheGridNotTheFrame)
{
    Fixture f;
    f.grid->SetColCount(3);
    f.grid->SetRowCount(3);
    int frameMenus = 0;
    int lastFrameId = 0;
    // Menu events travel up to the parent window, so the frame counts whatever the grid lets
    // through.
    f.frame->Bind(wxEVT_MENU, [&](wxCommandEvent& e) {
        ++frameMenus;
        lastFrameId = e.GetId();
    });
    f.grid->AddPopupMenuItem(1001, "Copy");
    f.grid->AddPopupMenuItem(-1, "");
    f.grid->AddPopupMenuItem(500, "Outside");
    EXPECT_EQ(f.grid->GetPopupMenu().GetMenuItemCount(), 3u);
    // The menu works with wx ids, so the chooser must return the converted one, while the grid
    // reports its own 1001. The lambda holds `chosen` by reference, so changing it later changes
    // the answer.
    int chosen = platform::ToWxId(1001);
    CGridCtrlBase::SetPopupMenuChooser([&](wxMenu&) { return chosen; });
    EXPECT_EQ(f.grid->StartPopupMenu(0, 0, wxPoint(0, 0), kSectionView), 1) << "disabled by default";
    f.grid->EnablePopupMenu(true);
    // The right press alone opens the menu. The log entry gives column 2, row 1, section 1 and the
    // item's id.
    Fixture::Mouse(f.View(), wxEVT_RIGHT_DOWN, f.CellCentre(2, 1));
    EXPECT_EQ(f.grid->log, "popup(2,1,1,1001)");
    EXPECT_EQ(frameMenus, 0);
    // With columns 75 pixels wide, x = 80 falls in column 1. The heading reports row -1 and
    // section 2.
    Fixture::Mouse(f.grid->GetTopHeading(), wxEVT_RIGHT_DOWN, wxPoint(80, 5));
    EXPECT_NE(f.grid->log.find("popup(1,-1,2,1001)"), std::string::npos);
    chosen = 500;
    f.grid->StartPopupMenu(0, 0, wxPoint(0, 0), kSectionCorner);
    EXPECT_EQ(frameMenus, 1) << "other ids go on as menu events";
    EXPECT_EQ(lastFrameId, 500);
    f.grid->ClearPopupMenu();
    EXPECT_EQ(f.grid->GetPopupMenu().GetMenuItemCount(), 0u);
    // The chooser is shared by all grids and refers to a local variable, so it must be removed
    // before the test returns.
    CGridCtrlBase::SetPopupMenuChooser(nullptr);
}

TEST(GridFitting, BestFitOfAnEmptyColumnAndOfText)
{
    Fixture f;
    f.grid->SetColCount(3);
    f.grid->SetRowCount(4);
    EXPECT_EQ(f.grid->BestFitColumns(0, 0, 20, 0), 0);
    // A column without text shrinks to 5 pixels, not to zero.
    EXPECT_EQ(f.grid->GetColumnWidth(0), 5);
    f.grid->SetCellText(1, 2, "a rather long text for a column");
    EXPECT_EQ(f.grid->BestFitColumns(1, 1, 20, 0), 0);
    EXPECT_GT(f.grid->GetColumnWidth(1), 100);
    // Each kind of bad range has its own code: 1 for a first column too low, 2 for a last column
    // beyond the end (3 of columns 0 to 2), 3 for a first column after the last.
    EXPECT_EQ(f.grid->BestFitColumns(-2, 0, 20, 0), 1);
    EXPECT_EQ(f.grid->BestFitColumns(0, 3, 20, 0), 2);
    EXPECT_EQ(f.grid->BestFitColumns(2, 1, 20, 0), 3);
}

TEST(GridPainting, SelectedCellsShowInHighlightColours)
{
    Fixture f;
    f.grid->SetColCount(4);
    f.grid->SetRowCount(4);
    f.grid->SetMultiSelectMode(1);
    f.grid->SelectRange(1, 1, 2, 2);
    const CGridSheetData& s = *f.grid->Sheet();
    wxBitmap bmp(s.m_viewWidth, s.m_viewHeight, 24);
    {
        // The inner scope ends the DC before the bitmap is read, since a bitmap should not be
        // converted while it is still selected into a DC.
        wxMemoryDC dc(bmp);
        f.View()->Hints().Clear();
        // The hints name the cells to draw. Covering the whole 4 by 4 grid makes sure both probed
        // cells are painted in this one pass.
        f.View()->Hints().AddRange(0, 0, 3, 3);
        f.View()->PaintCells(dc);
    }
    const wxImage img = bmp.ConvertToImage();
    // Cell (2, 2) is the selection's last corner and (3, 3) lies just outside it. Both are empty,
    // so their centres show plain background.
    const wxPoint in = f.CellCentre(2, 2);
    const wxPoint out = f.CellCentre(3, 3);
    EXPECT_EQ(MakeGridColor(img.GetRed(in.x, in.y), img.GetGreen(in.x, in.y), img.GetBlue(in.x, in.y)),
              GetSysColor(SysColor::Highlight));
    EXPECT_EQ(MakeGridColor(img.GetRed(out.x, out.y), img.GetGreen(out.x, out.y), img.GetBlue(out.x, out.y)),
              GetSysColor(SysColor::Window));
}

// ---- Growth while painting, capture loss, drops, track hints ------------------------

namespace {
/// Grows by two rows when the end is reached, and moves the grid there at once
/// (with a redraw), as a source that follows its newest rows might.
class FollowingSource : public CGridDataSource {
public:
    long GetRowCount() override { return m_rows; }
    int GetColCount() override { return 3; }
    int GetCell(int col, long row, CGridCellInfo* cell) override
    {
        if (row >= m_rows)
            return 1;
        cell->SetText(std::to_string(col) + ":" + std::to_string(row));
        return 0;
    }
    int OnReachedLastRow(long rowCount, long, long* found) override
    {
        // Growth ends at 12 rows: from 4 the source goes to 6, 8, 10 and 12, and then answers 1
        // for no more.
        if (m_rows >= 12)
            return 1;
        // Must come before SetRowCount, whose redraw may ask for the new rows at once, and GetCell
        // refuses rows at or beyond m_rows.
        m_rows += 2;
        GetGrid()->SetRowCount(rowCount + 2, true);
        GetGrid()->GotoCell(0, m_rows - 1);
        *found = 2;
        return 0;
    }
    long m_rows = 4;
};
}  // namespace

TEST(GridPainting, GrowthDuringAPaintRedrawsAfterThePass)
{
    FollowingSource src;  // outlives the grid that points at it
    Fixture f;
    const int index = f.grid->AddDataSource(&src);
    f.grid->SetDefaultDataSource(index);
    f.grid->SetGridFromDataSource(index);
    f.View()->InvalidateAll();
    // Update() paints at once, so the source grows and calls back into the grid in the middle of
    // that paint. The pump then lets the postponed redraws run.
    f.View()->Update();
    PumpEvents(50);
    EXPECT_EQ(f.grid->GetRowCount(), 12);
    EXPECT_EQ(f.grid->GetCurrentRow(), 11);
    // The buffer ends up showing the last row.
    wxImage img = f.View()->GetBuffer().ConvertToImage();
    GridRect last;
    f.grid->GetCellRect(0, 11, &last);
    // Counts dark pixels as a sign of drawn text. The margin of two pixels keeps the cell's
    // borders out of the count.
    int dark = 0;
    for (int y = last.top + 2; y < last.bottom - 2; ++y)
        for (int x = last.left + 2; x < last.right - 2; ++x)
            dark += img.GetRed(x, y) < 100 ? 1 : 0;
    EXPECT_GT(dark, 0);
}

TEST(GridScrolling, CaptureLossEndsTheDrag)
{
    Fixture f;
    f.grid->SetColCount(4);
    f.grid->SetRowCount(1000);
    f.grid->Sheet()->m_dragPause = 20;
    Fixture::Mouse(f.View(), wxEVT_LEFT_DOWN, f.CellCentre(0, 0), true);
    Fixture::Mouse(f.View(), wxEVT_MOTION, wxPoint(10, f.grid->Sheet()->m_viewHeight + 20), true);
    ASSERT_TRUE(f.View()->IsDragScrolling());
    // The event is sent by hand and takes no capture away, so the view may still hold the mouse.
    // The end of the test releases it, because a window must not be destroyed while it has the
    // capture.
    wxMouseCaptureLostEvent lost(f.View()->GetId());
    lost.SetEventObject(f.View());
    f.View()->GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(f.View()->IsDragScrolling());
    const long top = f.grid->GetTopRow();
    ASSERT_TRUE(platform::testing::PumpTimerTicks(f.grid->Sheet()->m_dragPause));
    EXPECT_EQ(f.grid->GetTopRow(), top);
    if (f.View()->HasCapture())
        f.View()->ReleaseMouse();
}

TEST(GridDrops, DropPastesAndEdgesScroll)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "drop", wxDefaultPosition, wxSize(700, 560));
    DropGrid* grid = new DropGrid();
    grid->CreateGrid(0, wxRect(0, 0, 640, 480), frame, wxID_ANY);
    frame->Show();
    PumpEvents(30);
    grid->SetColCount(20);
    grid->SetRowCount(100);
    EXPECT_EQ(grid->GetView()->GetDropTarget(), nullptr) << "no drops until registered";
    ASSERT_EQ(grid->RegisterDropTarget(), 0);
    // The cast relies on the registration above having installed a CGridDropTarget.
    auto* target = static_cast<CGridDropTarget*>(grid->GetView()->GetDropTarget());
    ASSERT_NE(target, nullptr);
    GridRect r;
    grid->GetCellRect(2, 3, &r);
    // The tab splits the text over cells (2, 3) and (3, 3), and the drop also makes the first of
    // them current.
    EXPECT_TRUE(target->OnDropText(r.left + 5, r.top + 5, "d1\td2"));
    EXPECT_EQ(grid->GetCurrentCol(), 2);
    EXPECT_EQ(grid->GetCellText(3, 3), "d2");
    // Five pixels from the right edge scrolls one column; the same distance from the bottom
    // scrolls one row.
    target->DragScroll(grid->Sheet()->m_viewWidth - 5, 100);
    EXPECT_EQ(grid->GetLeftCol(), 1);
    target->DragScroll(100, grid->Sheet()->m_viewHeight - 5);
    EXPECT_EQ(grid->GetTopRow(), 1);
    // This point is near both the left and the top edge. Left wins, so the column goes back to 0
    // and the row stays.
    target->DragScroll(3, 3);
    EXPECT_EQ(grid->GetLeftCol(), 0) << "the first matching edge only";
    EXPECT_EQ(grid->GetTopRow(), 1);
    frame->Destroy();
    PumpEvents(10);
}

namespace {
class HintGrid : public TestGrid {
public:
    bool GetRowScrollHint(long row, std::string* text) override
    {
        *text = "Row " + std::to_string(row);
        return true;
    }
};
}  // namespace

TEST(GridScrolling, ThumbTrackShowsTheRowItWouldReach)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "hint", wxDefaultPosition, wxSize(700, 560));
    HintGrid* grid = new HintGrid();
    grid->CreateGrid(0, wxRect(0, 0, 640, 480), frame, wxID_ANY);
    frame->Show();
    PumpEvents(30);
    grid->SetColCount(3);
    grid->SetRowCount(100000);
    // Hints have to be switched on; the text then comes from GetRowScrollHint for the row the
    // thumb points at.
    grid->Sheet()->m_vScrollHintsEnabled = 1;
    grid->SetVScrollMode(0);
    CGridVScrollBar* bar = grid->GetVScrollBar();
    bar->OnScroll(kScrollThumbTrack, 250);
    const long reached = bar->ReachedRow();
    // Position 250 of 1000 is a quarter of the last top row, which is a little under 100000
    // because a full view stays visible. The tolerance absorbs that difference.
    EXPECT_NEAR(reached, 25000, 100);
    EXPECT_EQ(grid->GetTopRow(), 0) << "mode 0 waits for the release";
    EXPECT_TRUE(grid->GetHintWnd()->IsShown());
    EXPECT_EQ(grid->GetHintWnd()->GetText(), "Row " + std::to_string(reached));
    // The hint must end to the left of the bar, so it does not cover the thumb being dragged.
    EXPECT_LE(grid->GetHintWnd()->HintRect().right, bar->GetPosition().x);
    // Only the release moves the grid, to the very row the hint announced, and it hides the hint.
    bar->OnScroll(kScrollThumbRelease, 250);
    EXPECT_FALSE(grid->GetHintWnd()->IsShown());
    EXPECT_EQ(grid->GetTopRow(), reached);
    grid->SetVScrollMode(1);
    bar->OnScroll(kScrollThumbTrack, 500);
    EXPECT_EQ(grid->GetTopRow(), bar->ReachedRow()) << "mode 1 follows the thumb";
    frame->Destroy();
    PumpEvents(10);
}

