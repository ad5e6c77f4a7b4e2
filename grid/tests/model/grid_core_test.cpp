/// @file Tests of the grid structure without windows: bounds, sheets, data sources, the cell pipeline, locks, joins and geometry.
#include "grid/grid_core.h"
#include "grid/grid_mem_data_source.h"

#include <gtest/gtest.h>

using namespace grid;

namespace {

/// A grid with a client size and a log of the pipeline's calls.
class TestGrid : public CGridCore {
public:
    // The size is stored without running a layout. Tests that need component rectangles set
    // m_layoutEnabled and call AdjustComponentLayout themselves.
    TestGrid(int w = 0, int h = 0)
    {
        m_clientWidth = w;
        m_clientHeight = h;
    }
    void SetClient(int w, int h)
    {
        m_clientWidth = w;
        m_clientHeight = h;
        AdjustComponentLayout();
    }
    // The hook logs the column it is given, which is the data column and may differ from the one
    // passed to GetCell. With fetchText null the cell stays as the earlier steps filled it.
    void OnFetchCell(int dataCol, long row, CGridCellInfo* cell) override
    {
        log += "fetch(" + std::to_string(dataCol) + "," + std::to_string(row) + ")";
        if (fetchText)
            cell->SetText(fetchText);
    }
    void OnStoreCell(int col, long row, CGridCellInfo*) override
    {
        log += "store(" + std::to_string(col) + "," + std::to_string(row) + ")";
    }
    void OnTopRowChanged(long oldRow, long newRow) override
    {
        log += "top(" + std::to_string(oldRow) + "->" + std::to_string(newRow) + ")";
    }
    void OnSheetSetup(int sheet) override { log += "sheet(" + std::to_string(sheet) + ")"; }
    // A plain count, so a test can tell one redraw from several. Tests set it to zero after their
    // setup, which may redraw too.
    void RedrawIncremental() override { ++incrementalRedraws; }
    void ApplyComponentRects(bool) override { ++layouts; }

    std::string log;
    const char* fetchText = nullptr;
    int incrementalRedraws = 0;
    int layouts = 0;
};

/// A source that records the order in which it was asked.
class LoggingSource : public CGridDataSource {
public:
    // The log is borrowed and must outlive the source. Passing the grid's own log puts source and
    // hook calls into one string, so their order can be compared.
    explicit LoggingSource(std::string* log) : m_log(log) {}
    int GetCell(int col, long row, CGridCellInfo* cell) override
    {
        *m_log += "source(" + std::to_string(col) + "," + std::to_string(row) + ")";
        cell->SetText("from source");
        return 0;
    }
    int SetCell(int col, long row, CGridCellInfo*) override
    {
        *m_log += "keep(" + std::to_string(col) + "," + std::to_string(row) + ")";
        return 0;
    }
    long GetRowCount() override { return rows; }
    int GetColCount() override { return cols; }
    // Answers with a fixed row that matches neither row nor column count, so a 5 returned by
    // ReachedLastRow can only have come from here.
    int OnReachedLastRow(long, long, long* found) override
    {
        *found = 5;
        return 0;
    }
    long rows = 10;
    int cols = 3;

private:
    std::string* m_log;
};

}  // namespace

TEST(CGridCore, NewGridDefaults)
{
    CGridCore grid;
    EXPECT_EQ(grid.GetSheetCount(), 1);
    EXPECT_EQ(grid.GetColCount(), 0);
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_EQ(grid.GetTopHeadingRows(), 1);
    // Heading rows have negative indexes: -1 is the one next to the data and -2 the one outside
    // it. Side heading columns are counted the same way.
    EXPECT_EQ(grid.GetRowHeight(-1), 20);
    EXPECT_EQ(grid.GetSideHeadingCols(), 1);
    EXPECT_EQ(grid.GetSideHeadingWidth(), 40);
    CGridCellInfo heading;
    grid.GetHeadingDefaultCell(&heading);
    EXPECT_EQ(heading.GetBorderStyle(), kBorderRaised);
    EXPECT_EQ(heading.GetAlignment(), kAlignCenter | kAlignVCenter);
    EXPECT_EQ(heading.GetBackColor(), GetSysColor(SysColor::BtnFace));
}

TEST(CGridCore, CountBounds)
{
    CGridCore grid;
    EXPECT_EQ(grid.SetColCount(32000), 0);
    // A refused count returns 1 and leaves the old one in place, so 32000 is still there after
    // both failures.
    EXPECT_EQ(grid.SetColCount(32001), 1);
    EXPECT_EQ(grid.GetColCount(), 32000);
    EXPECT_EQ(grid.SetColCount(-1), 1);
    EXPECT_EQ(grid.SetRowCount(-1), 1);

    grid.SetColCount(3);
    grid.SetRowCount(100);
    grid.SetRowHeight(5, 44);
    EXPECT_EQ(grid.GetRowHeight(5), 44);
    EXPECT_FALSE(grid.IsUniformRowHeight());
    // This many rows switches the grid to one shared row height, which drops the 44 set for row 5.
    // At 100 rows each row could still have its own.
    EXPECT_EQ(grid.SetRowCount(64001), 0);
    EXPECT_TRUE(grid.IsUniformRowHeight());
    EXPECT_EQ(grid.GetRowHeight(5), 20) << "uniform mode forgets single heights";
    EXPECT_EQ(grid.GetRowHeight(64000), 20);
    // The last of 64001 rows has index 64000, so this index lies just past the end and has no
    // height.
    EXPECT_EQ(grid.GetRowHeight(64001), 0);
}

TEST(CGridCore, SizesNeverBecomeZeroDivisors)
{
    CGridCore grid;
    grid.SetColCount(2);
    // The row count is high enough for uniform mode. There SetRowHeight acts on the height of all
    // rows, and zero would break any division by it.
    grid.SetRowCount(70000);
    EXPECT_EQ(grid.SetDefaultColumnWidth(0), 1);
    EXPECT_EQ(grid.SetDefaultColumnWidth(-5), 1);
    EXPECT_EQ(grid.GetDefaultColumnWidth(), 75);
    EXPECT_EQ(grid.SetDefaultRowHeight(0), 1);
    EXPECT_EQ(grid.SetRowHeight(3, 0), 1) << "the uniform height of every row stays at least 1";
    EXPECT_EQ(grid.GetRowHeight(3), 20);
    EXPECT_EQ(grid.SetColumnWidth(1, 0), 0) << "a single column may be hidden";
    EXPECT_EQ(grid.GetColumnWidth(1), 0);
    // With single heights allowed again, zero hides one row just as it hides one column.
    grid.SetUniformRowHeight(false);
    EXPECT_EQ(grid.SetRowHeight(3, 0), 0);
    EXPECT_EQ(grid.GetRowHeight(3), 0);
}

TEST(CGridCore, DataSourceIdsRunFromOneToSixtyThree)
{
    CGridCore grid;
    // The grid is handed raw pointers. Each source has its own heap block, so a growing vector
    // moves the owners but not the sources the grid points to.
    std::vector<std::unique_ptr<CGridMemDataSource>> sources;
    for (int i = 1; i <= 63; ++i) {
        sources.push_back(std::make_unique<CGridMemDataSource>());
        ASSERT_EQ(grid.AddDataSource(sources.back().get()), i);
        EXPECT_EQ(sources.back()->GetId(), i);
        EXPECT_EQ(sources.back()->GetGrid(), &grid);
    }
    CGridMemDataSource extra;
    EXPECT_EQ(grid.AddDataSource(&extra), -1);
    EXPECT_EQ(grid.AddDataSource(nullptr), -1);
    // Looked up again after the refused adds, to show that those did not disturb a slot. Id i
    // belongs to element i - 1.
    for (int i = 1; i <= 63; ++i)
        EXPECT_EQ(grid.GetDataSource(i), sources[static_cast<std::size_t>(i - 1)].get()) << i;
    EXPECT_EQ(grid.GetDataSource(64), nullptr);
    EXPECT_NE(grid.GetDataSource(0), nullptr) << "index 0 is the sheet's own memory source";
    EXPECT_EQ(grid.SetDefaultDataSource(64), 1);
    EXPECT_EQ(grid.SetDefaultDataSource(17), 0);
    EXPECT_EQ(grid.GetDefaultDataSourceIndex(), 17);
}

TEST(CGridCore, GetCellRunsDefaultsSourceThenFetchHook)
{
    TestGrid grid;
    LoggingSource source(&grid.log);
    const int id = grid.AddDataSource(&source);
    // Takes the size from the source, 3 columns and 10 rows, and so has to come before the column
    // settings below.
    ASSERT_EQ(grid.SetGridFromDataSource(id), 0);
    EXPECT_EQ(grid.GetColCount(), 3);
    EXPECT_EQ(grid.GetRowCount(), 10);
    grid.SetDefaultDataSource(id);
    // Display column 1 reads data column 2. The two numbers differ on purpose, so the log shows
    // which one each step was given.
    grid.SetDataColumn(1, 2);
    CGridCellInfo def;
    // Without this the new record's own default bits would be part of the column default. Now it
    // carries just the colour and the text set next.
    def.SetPropertyMask(0);
    def.SetTextColor(0x0000FF);
    def.SetText("default");
    grid.SetColumnDefaultCell(1, def);

    // The setup may have logged calls of its own, and the comparison below is against the whole
    // string.
    grid.log.clear();
    grid.fetchText = nullptr;
    CGridCellInfo out;
    ASSERT_EQ(grid.GetCell(1, 4, &out), 0);
    EXPECT_EQ(grid.log, "source(2,4)fetch(2,4)") << "the source and the hook get the data column";
    EXPECT_EQ(*out.GetText(), "from source");
    EXPECT_EQ(out.GetTextColor(), 0x0000FFu) << "column defaults come first";

    grid.log.clear();
    grid.fetchText = "hooked";
    grid.GetCell(1, 4, &out);
    EXPECT_EQ(*out.GetText(), "hooked") << "the fetch hook runs last";

    grid.log.clear();
    // Rows run from 0 to 9, so 10 is the first one without data. The same record is passed in
    // again, and "hooked" from the last call must not remain in it.
    grid.GetCell(1, 10, &out);
    EXPECT_EQ(grid.log, "") << "rows past the end have no data";
    EXPECT_EQ(*out.GetText(), "default");

    grid.log.clear();
    // Heading cells go through source and hook as well, with column -1 passed on as it is.
    grid.GetCell(-1, 3, &out);
    EXPECT_EQ(grid.log, "source(-1,3)fetch(-1,3)");
    EXPECT_EQ(out.GetBorderStyle(), kBorderRaised) << "heading cells start from the heading default";
    EXPECT_EQ(out.GetVisualStyleElement(), kElementSideHeadingOuter);
    grid.GetCell(2, -1, &out);
    EXPECT_EQ(out.GetVisualStyleElement(), kElementTopHeadingOuter);

    EXPECT_EQ(grid.ReachedLastRow(1), 5);
}

TEST(CGridCore, SetCellBoundsAndOrder)
{
    TestGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(4);
    grid.log.clear();  // the move to the first cell looks for a joined block there
    CGridCellInfo cell;
    cell.SetText("v");
    // Valid columns are 0 to 2 and rows 0 to 3, plus -1 for the single heading in each direction.
    // These four calls each go one step too far on one side, and none may reach the store hook.
    EXPECT_EQ(grid.SetCell(3, 0, &cell), 1);
    EXPECT_EQ(grid.SetCell(0, 4, &cell), 1);
    EXPECT_EQ(grid.SetCell(-2, 0, &cell), 1);
    EXPECT_EQ(grid.SetCell(0, -2, &cell), 1);
    EXPECT_EQ(grid.log, "");
    EXPECT_EQ(grid.SetCell(-1, 2, &cell), 0);
    EXPECT_EQ(grid.log, "store(-1,2)");
    EXPECT_EQ(grid.GetDataSource(0)->GetRowCount(), 0) << "a side-heading cell is not a data row";
    EXPECT_EQ(grid.SetCellText(2, 3, "z"), 0);
    EXPECT_EQ(grid.GetCellText(2, 3), "z");
    // A cell that was never written gives no text at all, which callers can tell from an empty
    // string.
    EXPECT_EQ(grid.GetCellText(1, 3), std::nullopt);
}

TEST(CGridCore, SheetsKeepTheirOwnSettings)
{
    TestGrid grid;
    grid.SetColCount(4);
    EXPECT_EQ(grid.SetSheetCount(0), 1);
    EXPECT_EQ(grid.SetSheetCount(1025), 1);
    grid.log.clear();
    ASSERT_EQ(grid.SetSheetCount(3), 0);
    // Sheet 0 exists from the start, so the setup hook runs for the two new sheets and not for it.
    EXPECT_EQ(grid.log, "sheet(1)sheet(2)");
    EXPECT_EQ(grid.GetCurrentSheet(), 0);
    ASSERT_EQ(grid.SelectSheet(2, false), 0);
    EXPECT_EQ(grid.GetColCount(), 0);
    grid.SetColCount(9);
    ASSERT_EQ(grid.SetSheetCount(2), 0);
    // The current sheet 2 has been removed, so the last remaining one takes over. Its index is no
    // longer valid for SelectSheet.
    EXPECT_EQ(grid.GetCurrentSheet(), 1);
    EXPECT_EQ(grid.SelectSheet(2, false), 1);
    grid.SelectSheet(0, false);
    EXPECT_EQ(grid.GetColCount(), 4);
}

TEST(CGridCore, CompareCellsForSortTable)
{
    CGridCore grid;
    // The last record has no value set. In the table that is a different case from a null pointer:
    // a null goes last in either direction, while a record without a value follows the sort
    // direction and comes first when descending.
    CGridCellInfo n1, n2, t1, t2, noValue;
    n1.SetNumber(1);
    n2.SetNumber(2);
    t1.SetText("apple");
    t2.SetText("banana");
    struct Case {
        const char* name;
        CGridCellInfo* a;
        CGridCellInfo* b;
        int flags;
        int expected;
    } cases[] = {
        {"numbers", &n1, &n2, 0, -1},
        {"numbers descending", &n1, &n2, kSortDescending, 1},
        {"equal numbers", &n1, &n1, 0, 0},
        {"texts", &t1, &t2, 0, -1},
        {"null a goes last", nullptr, &n1, 0, 1},
        {"null a goes last descending", nullptr, &n1, kSortDescending, 1},
        {"null b goes last", &n1, nullptr, kSortDescending, -1},
        {"both null", nullptr, nullptr, 0, 0},
        {"no value after text", &noValue, &t1, 0, 1},
        {"no value before text descending", &noValue, &t1, kSortDescending, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(grid.CompareCellsForSort(c.a, c.b, c.flags), c.expected);
    }
}

TEST(CGridCore, LocksAndJoins)
{
    CGridCore grid;
    grid.SetColCount(5);
    grid.SetRowCount(5);
    EXPECT_EQ(grid.SetLockedColumns(6), 1);
    EXPECT_EQ(grid.SetLockedColumns(2), 0);
    // The scrolling part starts behind the locked columns, so the first visible one moves from 0
    // to 2.
    EXPECT_EQ(grid.GetLeftCol(), 2);
    EXPECT_EQ(grid.SetLockedRows(6), 1);
    grid.SetColCount(2);
    // Two columns can't both stay locked here, because one is kept free to scroll. The lock
    // doesn't grow back when the count returns to 5.
    EXPECT_EQ(grid.GetLockedColumns(), 1) << "the lock shrinks with the columns";
    grid.SetColCount(5);

    // A 2x2 block with its origin at (1,1).
    CGridCellInfo origin, part;
    // The origin stores how many further columns and rows the block covers, the other cells store
    // the way back to the origin. So (1,1) plus 1,1 ends at (2,2), and (2,2) minus 1,1 leads to
    // (1,1).
    origin.SetJoin(true, 1, 1);
    part.SetJoin(false, -1, -1);
    grid.SetCell(1, 1, &origin);
    grid.SetCell(2, 2, &part);
    // Column and row are input and output at once: they name a cell of the block and come back as
    // its origin. They have to be set anew before each call.
    int col = 2;
    long row = 2;
    int endCol = 0;
    long endRow = 0;
    ASSERT_EQ(grid.GetJoinRange(&col, &row, &endCol, &endRow), 0);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(endCol, 2);
    EXPECT_EQ(endRow, 2);
    col = 0;
    row = 0;
    // 2 means that the cell is in no block. 1 further down means that joins are switched off,
    // although the cells still hold their join data.
    EXPECT_EQ(grid.GetJoinOrigin(&col, &row, nullptr), 2);
    grid.EnableJoins(false);
    col = 2;
    row = 2;
    EXPECT_EQ(grid.GetJoinOrigin(&col, &row, nullptr), 1);
}

TEST(CGridCore, OriginalsComeBack)
{
    CGridCore grid;
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.SetCellText(0, 0, "first");
    grid.SetCellText(1, 1, "second");
    grid.SaveOriginalCells();
    grid.SetCellText(0, 0, "changed");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        grid.RestoreOriginalCells(0, 1, 0, 1);
        EXPECT_EQ(grid.GetCellText(0, 0), "first");
        EXPECT_EQ(grid.GetCellText(1, 1), "second");
        // Changes the cell again so that the second round has something to undo, which shows that
        // restoring keeps the snapshot.
        grid.SetCellText(0, 0, "again");
    }
}

// With headings of 40 and 20 the view is at most 360 by 280. Three columns of 75 take 225 and fit,
// twenty take 1500. Three rows of 20 take 60, a hundred take 2000.
TEST(CGridCore, LayoutPlacesComponents)
{
    struct Case {
        const char* name;
        int cols, rows, tabs;
        bool vBar, hBar;
        int tabRight;
    } cases[] = {
        {"everything fits", 3, 3, 0, false, false, 0},
        {"too many rows", 3, 100, 0, true, false, 0},
        {"too many columns", 20, 3, 0, false, true, 0},
        {"both", 20, 100, 0, true, true, 0},
        {"tabs take the whole strip when columns fit", 3, 3, 50, false, true, 406},
        {"tabs beside the bar", 20, 3, 50, false, true, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGrid grid(400, 300);
        grid.Sheet()->m_layoutEnabled = 1;
        grid.Sheet()->m_sheetTabWidth = c.tabs;
        grid.SetColCount(c.cols);
        grid.SetRowCount(c.rows);
        grid.AdjustComponentLayout();
        const GridComponentRects& r = grid.Sheet()->m_rects;
        EXPECT_EQ(r.vScroll.Width() > 0, c.vBar);
        // Sheet tabs need the bottom strip too, so it has a height in the tab case where all
        // columns fit and nothing scrolls sideways.
        EXPECT_EQ(r.hScroll.Height() > 0, c.hBar);
        EXPECT_EQ(r.view.left, 40);
        EXPECT_EQ(r.view.top, 20);
        // A bar takes 16 pixels from the view on its own side, so the view ends at 384 or, below,
        // at 284.
        EXPECT_EQ(r.view.right, c.vBar ? 400 - 16 : 400);
        EXPECT_EQ(r.view.bottom, c.hBar ? 300 - 16 : 300);
        EXPECT_EQ(r.sheetTabs.right, c.tabRight);
        EXPECT_EQ(grid.Sheet()->m_viewWidth, r.view.Width());
    }
}

TEST(CGridCore, HitTestsAndRectangles)
{
    TestGrid grid(440, 220);  // a 400 x 200 view
    grid.Sheet()->m_layoutEnabled = 1;
    grid.SetColCount(20);
    grid.SetRowCount(50);
    grid.AdjustComponentLayout();
    grid.SetColumnWidth(1, 0);   // hidden
    grid.SetColumnWidth(0, 50);  // columns: 0 [0,50) 1 hidden 2 [50,125) ...
    grid.SetLockedColumns(1);
    grid.SetLeftCol(3);  // view: col 0, then 3, 4, ...
    // Points count from the corner of the view, not of the client area, and right and bottom edges
    // are exclusive. Column 0 covers 0 to 49 and column 3 follows at 50 to 124, so x = 125 is
    // column 4. Rows are 20 high: y = 39 is row 1 and y = 40 is row 2.
    struct Case {
        int x, y;
        int result;
        int col;
        long row;
    } points[] = {
        {0, 0, 0, 0, 0}, {49, 19, 0, 0, 0}, {50, 20, 0, 3, 1}, {124, 39, 0, 3, 1}, {125, 40, 0, 4, 2},
        {-1, 5, 1, -1, -1}, {5, 200, 1, -1, -1},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        int col = -1;
        long row = -1;
        GridRect rect;
        EXPECT_EQ(grid.CellFromPoint(p.x, p.y, &col, &row, &rect), p.result);
        if (p.result == 0) {
            EXPECT_EQ(col, p.col);
            EXPECT_EQ(row, p.row);
            EXPECT_TRUE(rect.Contains(p.x, p.y));
        }
    }
    GridRect r;
    // Column 2 lies between the locked column and the first scrolled one. It collapses to an empty
    // rectangle at x = 50, where the locked part ends.
    grid.GetCellRect(2, 0, &r);
    EXPECT_EQ(r.left, 50) << "a column scrolled out to the left has no width at the locked width";
    EXPECT_EQ(r.right, 50);
    grid.GetCellRect(4, 2, &r);
    EXPECT_EQ(r, (GridRect{125, 40, 200, 60}));
    // Columns 3 to 4 span 50 to 200 and row 5 starts at 5 * 20 = 100. Row 49 would end at 1000,
    // which is cut off shortly below the view.
    grid.GetRangeRect(3, 5, 4, 49, &r);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(r.bottom, grid.Sheet()->m_viewHeight + 10) << "a range ending below the view ends at view height + 10";
}

TEST(CGridCore, MaximumTopRowAndScrolling)
{
    // The larger count runs in uniform row height mode, the smaller one with heights per row. Both
    // ways of finding the top row must agree.
    for (long rows : {50L, 1000000L}) {
        SCOPED_TRACE(rows);
        TestGrid grid(440, 220);  // view height 200 = 10 rows of 20 (no horizontal bar)
        grid.Sheet()->m_layoutEnabled = 1;
        grid.SetColCount(3);
        grid.SetRowCount(rows);
        grid.AdjustComponentLayout();
        EXPECT_EQ(grid.GetMaxTopRow(), rows - 10);
        grid.log.clear();
        grid.incrementalRedraws = 0;
        // A row past the end is accepted and limited to the maximum. With 50 rows, 55 becomes 40,
        // reported by one call of the hook and one redraw.
        EXPECT_EQ(grid.SetTopRow(rows + 5), 0);
        EXPECT_EQ(grid.GetTopRow(), rows - 10);
        EXPECT_EQ(grid.log, "top(0->" + std::to_string(rows - 10) + ")");
        EXPECT_EQ(grid.incrementalRedraws, 1);
        grid.SetLockedRows(2);
        // Two locked rows take 40 of the 200 pixels. The other 160 hold 8 rows, so with 50 rows
        // the maximum goes from 40 to 42.
        EXPECT_EQ(grid.GetMaxTopRow(), rows - 8);
        grid.SetTopRow(0);
        EXPECT_EQ(grid.GetTopRow(), 2) << "the top row never goes into the locked rows";
        grid.GotoCell(1, rows - 1);
        EXPECT_EQ(grid.GetTopRow(), rows - 8) << "moving to the last row brings it into view";
    }
}

TEST(CGridCore, VerticalBarAppearingLaysOutOnceMore)
{
    TestGrid grid(440, 220);
    grid.Sheet()->m_layoutEnabled = 1;
    // Five rows need 100 of the 200 pixels, so the test starts without a bar. Fifty need 1000 and
    // bring it up.
    grid.SetColCount(3);
    grid.SetRowCount(5);
    grid.AdjustComponentLayout();
    ASSERT_EQ(grid.Sheet()->m_rects.vScroll.Width(), 0);
    grid.layouts = 0;
    // The maximum top row leaves 0: the bar is needed and the layout runs
    // again from there, once, without the two calling each other further.
    grid.SetRowCount(50);
    EXPECT_EQ(grid.layouts, 1);
    EXPECT_GT(grid.Sheet()->m_rects.vScroll.Width(), 0);
    EXPECT_EQ(grid.GetMaxTopRow(), 50 - 10);
    grid.layouts = 0;
    // The way back also costs one layout: the maximum top row returns to 0 and the bar disappears.
    grid.SetRowCount(5);
    EXPECT_EQ(grid.layouts, 1);
    EXPECT_EQ(grid.Sheet()->m_rects.vScroll.Width(), 0);
}

TEST(CGridCore, HeadingSizesScale)
{
    CGridCore grid;
    grid.Sheet()->m_topHeadingHeights = {20, 10};  // two heading rows: -1 and -2
    struct Case {
        int height;
        int result;
        int row1, row2;
    } cases[] = {
        {30, 0, 20, 10},
        {60, 0, 40, 20},
        {1025, 1, 40, 20},
        {0, 0, 0, 0},
        {10, 0, 0, 10},  // nothing left to scale from: the outermost row takes it all
    };
    // The cases build on each other, since each scales the heights the last one left: 20 and 10
    // doubled for 60, kept when 1025 is refused, then zero. Reordering them changes the expected
    // values.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(grid.SetTopHeadingHeight(c.height), c.result);
        EXPECT_EQ(grid.GetRowHeight(-1), c.row1);
        EXPECT_EQ(grid.GetRowHeight(-2), c.row2);
    }
    // The two failures have different codes: 1 for a heading row that doesn't exist, 2 for a
    // height out of range.
    EXPECT_EQ(grid.SetTopHeadingRowHeight(-3, 5), 1);
    EXPECT_EQ(grid.SetTopHeadingRowHeight(-1, 1025), 2);
    EXPECT_EQ(grid.SetSideHeadingColWidth(-1, 30), 0);
    EXPECT_EQ(grid.GetSideHeadingWidth(), 30) << "with one heading column it is the heading width";
}
