/// @file Tests of the headings, the corner, the hint popup, the sheet tabs and help requests.
#include "grid_input_fixture.h"

#include <gtest/gtest.h>

using namespace grid;
using namespace grid::testing;
using platform::testing::PumpUntil;

// ---- Headings ---------------------------------------------------------------------

TEST(GridHeadings, HoverFindsBordersByMode)
{
    // In mode 1 a border is found from slightly before it to 2 pixels after it: with the border at
    // 75, x 77 hits and 78 misses. At y 18 the lower edge of the heading itself is found, which
    // has no column and so gives -1. Mode 0 finds nothing.
    struct Case {
        int mode;
        int x, y;
        bool hovering;
        bool headingBorder;
        long index;
    };
    // Columns of 75: borders at 75, 150, ...; the heading is 20 high.
    const Case cases[] = {
        {1, 74, 5, true, false, 0},  {1, 77, 5, true, false, 0},  {1, 78, 5, false, false, -1},
        {1, 149, 5, true, false, 1}, {1, 40, 18, true, true, -1}, {0, 75, 5, false, false, -1},
        {0, 40, 19, false, false, -1},
    };
    // A new grid for each case keeps the hover state of one from deciding the next.
    for (const Case& c : cases) {
        Fixture f;
        f.grid->SetColCount(5);
        f.grid->SetRowCount(5);
        f.grid->SetUserSizingMode(c.mode);
        CGridHeadingWindow* top = f.grid->GetTopHeading();
        Fixture::Mouse(top, wxEVT_MOTION, wxPoint(c.x, c.y));
        EXPECT_EQ(top->IsHovering(), c.hovering) << c.mode << " " << c.x << "," << c.y;
        // Kind and index of the border count only while hovering, so the -1 in the other rows of
        // the table is not compared.
        if (c.hovering) {
            EXPECT_EQ(top->IsHeadingBorder(), c.headingBorder) << c.x << "," << c.y;
            EXPECT_EQ(top->SizingIndex(), c.index) << c.x << "," << c.y;
        }
    }
}

TEST(GridHeadings, ColumnDraggedShutOpensAgainAndDoubleClickFits)
{
    Fixture f;
    f.grid->SetColCount(4);
    f.grid->SetRowCount(4);
    CGridHeadingWindow* top = f.grid->GetTopHeading();
    // Drag the border of column 1 (at 150) left past its left edge.
    Fixture::Mouse(top, wxEVT_MOTION, wxPoint(150, 5));
    // The move comes before the press because hovering is what selects the border to be dragged.
    ASSERT_TRUE(top->IsHovering());
    Fixture::Mouse(top, wxEVT_LEFT_DOWN, wxPoint(150, 5), true);
    Fixture::Mouse(top, wxEVT_MOTION, wxPoint(100, 5), true);
    Fixture::Mouse(top, wxEVT_MOTION, wxPoint(20, 5), true);
    Fixture::Mouse(top, wxEVT_LEFT_UP, wxPoint(20, 5));
    // Column 1 starts at 75, so a release at 20 would give 20 - 75 = -55; the width stops at 0.
    EXPECT_EQ(f.grid->GetColumnWidth(1), 0);
    // The shared border now selects the hidden column.
    Fixture::Mouse(top, wxEVT_MOTION, wxPoint(75, 5));
    ASSERT_TRUE(top->IsHovering());
    // Columns 0 and 1 both end at 75 now. If column 0 were chosen here, the hidden column could
    // not be pulled open again.
    EXPECT_EQ(top->SizingIndex(), 1);
    Fixture::Mouse(top, wxEVT_LEFT_DOWN, wxPoint(75, 5), true);
    Fixture::Mouse(top, wxEVT_MOTION, wxPoint(135, 5), true);
    Fixture::Mouse(top, wxEVT_LEFT_UP, wxPoint(135, 5));
    // The width is measured from the left edge of the column: 135 - 75 = 60.
    EXPECT_EQ(f.grid->GetColumnWidth(1), 60);

    // A double click on the border of column 2 fits it (an empty column: 5).
    Fixture::Mouse(top, wxEVT_MOTION, wxPoint(210, 5));
    // The widths are now 75, 60 and 75, which puts the right border of column 2 at 210.
    ASSERT_EQ(top->SizingIndex(), 2);
    Fixture::Mouse(top, wxEVT_LEFT_DCLICK, wxPoint(210, 5));
    EXPECT_EQ(f.grid->GetColumnWidth(2), 5);
}

TEST(GridHeadings, CornerAndUniformRowSizing)
{
    Fixture f;
    f.grid->SetColCount(3);
    f.grid->SetRowCount(100000);  // uniform heights
    // Two heading rows of 20 and 10; drag the corner's bottom edge to y 50.
    f.grid->Sheet()->m_topHeadingHeights = {10, 20};
    f.grid->SetTopHeadingHeight(30);
    f.grid->AdjustComponentLayout();
    CGridCornerButton* corner = f.grid->GetCorner();
    Fixture::Mouse(corner, wxEVT_MOTION, wxPoint(10, 28));
    ASSERT_TRUE(corner->IsHovering());
    Fixture::Mouse(corner, wxEVT_LEFT_DOWN, wxPoint(10, 28), true);
    Fixture::Mouse(corner, wxEVT_MOTION, wxPoint(10, 50), true);
    Fixture::Mouse(corner, wxEVT_LEFT_UP, wxPoint(10, 50));
    EXPECT_EQ(f.grid->GetTopHeadingHeight(), 50);
    // The new height is shared in the old proportion: 50 * 20 / 30 is about 33 and 50 * 10 / 30
    // about 17, which together make 50 again.
    EXPECT_EQ(f.grid->GetRowHeight(-2), 33);
    EXPECT_EQ(f.grid->GetRowHeight(-1), 17);
    // Sizing does not swallow the notifications: the press is logged with 1 and the release with
    // 0.
    EXPECT_EQ(f.grid->log, "corner(1,1)corner(0,1)");

    // A press at y 18, just above the first border, divides by one row.
    CGridHeadingWindow* side = f.grid->GetSideHeading();
    Fixture::Mouse(side, wxEVT_MOTION, wxPoint(10, 18));
    ASSERT_TRUE(side->IsHovering());
    Fixture::Mouse(side, wxEVT_LEFT_DOWN, wxPoint(10, 18), true);
    // One height serves all rows, so the pointer's distance is divided by the rows above the
    // border. Here that is row 0 alone, and y 30 makes the height 30.
    EXPECT_EQ(side->RowDivisor(), 1);
    Fixture::Mouse(side, wxEVT_MOTION, wxPoint(10, 30), true);
    Fixture::Mouse(side, wxEVT_LEFT_UP, wxPoint(10, 30));
    EXPECT_EQ(f.grid->GetRowHeight(5000), 30) << "every row in uniform mode";
    // With rows of 30, y 45 is the middle of row 1, away from a border, so the double click is
    // reported for that cell instead of fitting a row.
    Fixture::Mouse(side, wxEVT_MOTION, wxPoint(10, 45));
    Fixture::Mouse(side, wxEVT_LEFT_DCLICK, wxPoint(10, 45));
    EXPECT_NE(f.grid->log.find("sidedbl(-1,1)"), std::string::npos);
}

TEST(GridHeadings, ColumnSwapMovesAfterTheTarget)
{
    Fixture f;
    f.grid->SetColCount(5);
    f.grid->SetRowCount(3);
    CGridHeadingWindow* top = f.grid->GetTopHeading();
    // Off: a press is a plain click.
    Fixture::Mouse(top, wxEVT_LEFT_DOWN, wxPoint(110, 10), true);
    EXPECT_EQ(top->DragSourceColumn(), -1);
    Fixture::Mouse(top, wxEVT_LEFT_UP, wxPoint(110, 10));
    EXPECT_EQ(f.grid->log, "top(1,-1,1)top(1,-1,0)");
    // Emptied so that the search for the swap below sees just what the drag logs.
    f.grid->log.clear();

    f.grid->Sheet()->m_columnSwap = 1;
    Fixture::Mouse(top, wxEVT_LEFT_DOWN, wxPoint(110, 10), true);
    EXPECT_EQ(top->DragSourceColumn(), 1);
    Fixture::Mouse(top, wxEVT_MOTION, wxPoint(3 * 75 + 60, 10), true);  // right half of column 3
    // Column 3 spans 225 to 300 and x 285 lies past its middle, so the insertion point is after
    // it, before column 4.
    EXPECT_EQ(top->InsertionColumn(), 4);
    EXPECT_GE(f.View()->GetTrackLine(), 0);
    Fixture::Mouse(top, wxEVT_LEFT_UP, wxPoint(3 * 75 + 60, 10));
    EXPECT_NE(f.grid->log.find("swapped(1,3)"), std::string::npos);
    std::string order;
    for (int c = 0; c < 5; ++c)
        order += std::to_string(f.grid->GetDataColumn(c));
    // Each digit is the data column shown at that position. Taking 1 out of 01234 and putting it
    // back after 3 gives 02314.
    EXPECT_EQ(order, "02314");
    EXPECT_EQ(f.View()->GetTrackLine(), -1);
}

TEST(GridHeadings, ColumnDragPastTheViewScrollsUntilRelease)
{
    Fixture f(400, 200);
    f.grid->SetColCount(40);
    f.grid->SetRowCount(3);
    f.grid->Sheet()->m_columnSwap = 1;
    // A short pause between scroll steps keeps the wait below brief.
    f.grid->Sheet()->m_dragPause = 20;
    CGridHeadingWindow* top = f.grid->GetTopHeading();
    Fixture::Mouse(top, wxEVT_LEFT_DOWN, wxPoint(30, 10), true);
    ASSERT_EQ(top->DragSourceColumn(), 0);
    const wxPoint outside(f.grid->Sheet()->m_viewWidth + 20, 10);
    Fixture::Mouse(top, wxEVT_MOTION, outside, true);
    EXPECT_EQ(f.View()->GetTrackLine(), -1) << "no insertion line outside the view";
    // No further mouse event is sent, so the scrolling has to be driven by a timer while the
    // button is held.
    ASSERT_TRUE(PumpUntil([&] { return f.grid->GetLeftCol() >= 3; }, 30000)) << "one column per tick";
    Fixture::Mouse(top, wxEVT_LEFT_UP, outside);
    const int left = f.grid->GetLeftCol();
    // Ticks of the same length must really have passed, or an unchanged left column would not show
    // that the release stopped the timer.
    ASSERT_TRUE(platform::testing::PumpTimerTicks(f.grid->Sheet()->m_dragPause));
    EXPECT_EQ(f.grid->GetLeftCol(), left);
    EXPECT_EQ(top->DragSourceColumn(), -1);
}

// ---- Hint and tabs ----------------------------------------------------------------

TEST(GridHint, KeptInsideTheGrid)
{
    Fixture f;
    CGridHintWnd* hint = f.grid->GetHintWnd();
    ASSERT_NE(hint, nullptr);
    hint->SetText("", false);
    hint->SetPlacement(CGridHintWnd::kCentreOnX);
    hint->MoveTo(10, 100, 60);
    // Centring a width of 60 on x 10 would start at 10 - 30 = -20. The hint is moved to 0 and
    // keeps its width.
    EXPECT_EQ(hint->HintRect().left, 0);
    EXPECT_EQ(hint->HintRect().Width(), 60);
    hint->SetPlacement(CGridHintWnd::kRightAtX | CGridHintWnd::kBottomAtY);
    hint->MoveTo(300, 200, 40);
    EXPECT_EQ(hint->HintRect().right, 300);
    EXPECT_EQ(hint->HintRect().bottom, 200);
    hint->SetPlacement(0);
    hint->MoveTo(630, 470, 40);
    // From x 630 a width of 40 would end at 670, so the hint is pushed left until it ends at the
    // grid's edge, 640.
    EXPECT_EQ(hint->HintRect().right, 640);
    EXPECT_LE(hint->HintRect().bottom, 480);
    hint->HideHint();
    EXPECT_FALSE(hint->IsShown());
}

TEST(GridTabs, ClickSelectsAndTheStripKeepsItsMinimum)
{
    Fixture f;
    f.grid->SetColCount(3);
    f.grid->SetRowCount(3);
    CGridSheetTabs* tabs = f.grid->GetSheetTabs();
    tabs->SetTabAreaWidth(10);
    // A width of 10 is raised to the minimum of 40.
    EXPECT_EQ(f.grid->Sheet()->m_sheetTabWidth, 40);
    EXPECT_EQ(f.grid->AddSheetTab("First", 7), 0);
    EXPECT_EQ(f.grid->AddSheetTab("Second", 8), 1);
    tabs->SetTabAreaWidth(300);
    PumpEvents(20);
    // Tab widths depend on the text and font, so the second tab is searched for from the end of
    // the arrow bar. The 3 pixels added afterwards move the click off its edge.
    int x = tabs->ArrowBarWidth();
    while (x < 300 && tabs->TabFromX(x) != 1)
        ++x;
    ASSERT_EQ(tabs->TabFromX(x + 3), 1);
    x += 3;
    Fixture::Mouse(tabs, wxEVT_LEFT_DOWN, wxPoint(x, 5), true);
    Fixture::Mouse(tabs, wxEVT_LEFT_UP, wxPoint(x, 5));
    EXPECT_EQ(tabs->GetCurrentTab(), 1);
    // The notification carries the number given to AddSheetTab, 8, and not the tab's index, 1.
    EXPECT_EQ(f.grid->log, "tab(8)");
    tabs->StepArrow(-1);
    EXPECT_EQ(tabs->GetScrollOffset(), 0);
    // Two tabs exist already, so 66 are asked for in total; those beyond kMaxTabs are not added.
    for (int i = 0; i < 64; ++i)
        f.grid->AddSheetTab("t", i);
    EXPECT_EQ(tabs->GetTabCount(), CGridSheetTabs::kMaxTabs);
}

namespace {
class HelpGrid : public TestGrid {
public:
    int GetHelpContextId(int col, long row, int section) override
    {
        log += "help(" + std::to_string(col) + "," + std::to_string(row) + "," + std::to_string(section) + ")";
        // The view gets 0, which ShowContextHelp refuses, and the other sections get 77. The log
        // therefore holds each question, and shown only the accepted answers.
        return section == kSectionView ? 0 : 77;
    }
    bool ShowContextHelp(int id) override
    {
        if (id == 0)
            return false;
        shown.push_back(id);
        return true;
    }
    std::vector<int> shown;
};
}  // namespace

TEST(GridHelp, EveryComponentAsksWithItsSection)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "help", wxDefaultPosition, wxSize(700, 560));
    HelpGrid* grid = new HelpGrid();
    grid->CreateGrid(0, wxRect(0, 0, 640, 480), frame, wxID_ANY);
    frame->Show();
    PumpEvents(30);
    grid->SetColCount(30);
    grid->SetRowCount(300);
    grid->GotoCell(2, 4);
    auto help = [](wxWindow* w, wxPoint screen, wxHelpEvent::Origin origin) {
        wxHelpEvent ev(wxEVT_HELP, w->GetId(), screen, origin);
        ev.SetEventObject(w);
        w->GetEventHandler()->ProcessEvent(ev);
    };
    help(grid->GetView(), wxDefaultPosition, wxHelpEvent::Origin_Keyboard);
    help(grid->GetHScrollBar(), wxDefaultPosition, wxHelpEvent::Origin_Keyboard);
    help(grid->GetVScrollBar(), wxDefaultPosition, wxHelpEvent::Origin_Keyboard);
    help(grid->GetTopHeading(), grid->GetTopHeading()->ClientToScreen(wxPoint(80, 5)), wxHelpEvent::Origin_HelpButton);
    help(grid->GetCorner(), wxDefaultPosition, wxHelpEvent::Origin_HelpButton);
    // Keyboard help names the current cell, 2,4, even on the scroll bars. Help by pointer names
    // what lies under it: x 80 is column 1 of heading row -1. The corner has no column and gives
    // -1,-1.
    EXPECT_EQ(grid->log, "help(2,4,1)help(2,4,5)help(2,4,6)help(1,-1,2)help(-1,-1,4)");
    EXPECT_EQ(grid->shown, (std::vector<int>{77, 77, 77, 77}));

    // Cell tips follow the pointer from cell to cell.
    grid->Sheet()->m_cellHintsEnabled = 1;
    // Positions are in the view's own coordinates, without the headings: 80 / 75 and 25 / 20 both
    // give 1.
    Fixture::Mouse(grid->GetView(), wxEVT_MOTION, wxPoint(80, 25));
    ASSERT_NE(grid->GetView()->GetToolTip(), nullptr);
    EXPECT_EQ(grid->GetView()->GetToolTipText(), "Col:1 Row:1");
    Fixture::Mouse(grid->GetView(), wxEVT_MOTION, wxPoint(160, 45));
    EXPECT_EQ(grid->GetView()->GetToolTipText(), "Col:2 Row:2");
    frame->Destroy();
    PumpEvents(10);
}

TEST(GridHeadings, JoinedHeadingCellsAnswerWithTheirBlock)
{
    Fixture f;
    f.grid->SetColCount(5);
    f.grid->SetRowCount(3);
    f.grid->Sheet()->m_topHeadingHeights = {20, 20};
    f.grid->SetTopHeadingHeight(40);
    f.grid->AdjustComponentLayout();
    // Heading row -2 (the outer one) joins columns 1 and 2.
    CGridCellInfo origin, part;
    origin.SetText("Both");
    // The join is stored on both sides: the origin points one column to the right, and the covered
    // cell points one column back with -1.
    origin.SetJoin(1, 1, 0);
    part.SetJoin(0, -1, 0);
    f.grid->SetCell(1, -2, &origin);
    f.grid->SetCell(2, -2, &part);
    CGridHeadingWindow* top = f.grid->GetTopHeading();
    int col = -1;
    long row = 0;
    GridRect rect;
    // x 160 lies over column 2, yet the answer is the origin in column 1 with the rectangle of the
    // whole block, 75 to 225.
    ASSERT_EQ(top->CellFromPoint(wxPoint(2 * 75 + 10, 5), &col, &row, &rect), 0);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, -2);
    EXPECT_EQ(rect, (GridRect{75, 0, 225, 20}));
    ASSERT_EQ(top->CellFromPoint(wxPoint(2 * 75 + 10, 25), &col, &row, &rect), 0);
    EXPECT_EQ(col, 2) << "the inner heading row is not joined";
    EXPECT_EQ(rect, (GridRect{150, 20, 225, 40}));
    top->Refresh();
    // Update repaints the invalidated heading at once, so the joined block is drawn before the
    // test ends.
    top->wxWindow::Update();  // paints without failing over the block
}
