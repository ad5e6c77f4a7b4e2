/// @file Tests of moving the current cell, scrolling, selection blocks, selection text and paste without windows.
#include "grid/grid_core.h"
#include "grid/grid_mem_data_source.h"

#include <gtest/gtest.h>

using namespace grid;

namespace {

/// A grid of a given view size that records refusals and moves.
class NavGrid : public CGridCore {
public:
    /// The view is 300 by 200 pixels (no scroll bars take room).
    NavGrid(int cols, long rows, int w = 300 + 40, int h = 200 + 20)
    {
        m_clientWidth = w;
        m_clientHeight = h;
        Sheet()->m_vScrollWidth = 0;
        Sheet()->m_hScrollHeight = 0;
        SetColCount(cols);
        SetRowCount(rows);
        Sheet()->m_layoutEnabled = 1;
        AdjustComponentLayout();
    }
    bool CanMoveToCell(int, long, int newCol, long newRow) override
    {
        return !(newCol == refuseCol && newRow == refuseRow);
    }
    void OnReachedLastRow(long rowCount, long past, long found) override
    {
        log += "reached(" + std::to_string(rowCount) + "," + std::to_string(past) + "," + std::to_string(found) + ")";
    }
    void OnSelectionChanged(int right, long top, int left, long bottom, int count) override
    {
        lastSelection = {left, top, right, bottom, count};
    }
    int refuseCol = -5;
    long refuseRow = -5;
    std::string log;
    struct { int left; long top; int right; long bottom; int count; } lastSelection{};
};

/// A source whose rows grow by `step` each time the end is reached (0: dry).
class GrowingSource : public CGridDataSource {
public:
    explicit GrowingSource(long rows, long step) : m_rows(rows), m_step(step) {}
    long GetRowCount() override { return m_rows; }
    int GetColCount() override { return 4; }
    int GetCell(int col, long row, CGridCellInfo* cell) override
    {
        cell->SetText(std::to_string(col) + ":" + std::to_string(row));
        return 0;
    }
    int OnReachedLastRow(long rowCount, long, long* found) override
    {
        if (m_step == 0)
            return 1;
        m_rows += m_step;
        GetGrid()->SetRowCount(rowCount + m_step, false);
        *found = m_step;
        return 0;
    }
    int CanMoveTo(int, long, int newCol, long) override { return newCol == refuseCol ? 0 : 1; }
    int refuseCol = -5;

private:
    long m_rows;
    long m_step;
};

void Fill(CGridCore& grid, std::initializer_list<std::tuple<int, long, const char*>> cells)
{
    for (const auto& [c, r, t] : cells)
        grid.SetCellText(c, r, t);
}

}  // namespace

TEST(GridNavigation, DownOnTheLastRow)
{
    struct Case {
        long step;
        bool refuse;
        int code;
        long row;
    };
    // Growing source: the move goes on; dry: 1 and nothing changes; refused: 2.
    for (const Case& c : {Case{3, false, 0, 5}, Case{0, false, 1, 4}, Case{3, true, 2, 4}}) {
        NavGrid grid(4, 0);
        GrowingSource src(5, c.step);
        const int index = grid.AddDataSource(&src);
        grid.SetDefaultDataSource(index);
        grid.SetGridFromDataSource(index);
        ASSERT_EQ(grid.GotoCell(1, 4), 0);
        if (c.refuse) {
            grid.refuseCol = 1;
            grid.refuseRow = 5;
        }
        EXPECT_EQ(grid.MoveCurrentRow(1), c.code) << "step " << c.step;
        EXPECT_EQ(grid.GetCurrentRow(), c.row);
        EXPECT_EQ(grid.GetCurrentCol(), 1);
        EXPECT_NE(grid.log.find("reached("), std::string::npos);
    }
}

TEST(GridNavigation, CodesOfGotoAndScroll)
{
    NavGrid grid(10, 100);
    EXPECT_EQ(grid.GotoRow(0), 0) << "the pending row already";
    EXPECT_EQ(grid.GotoRow(500), 0) << "past the end: the last row";
    EXPECT_EQ(grid.GetCurrentRow(), 99);
    EXPECT_EQ(grid.GotoRow(500), 1) << "at the end already";
    EXPECT_EQ(grid.GotoCell(50, 500), 0) << "clamped to the last cell";
    EXPECT_EQ(grid.GetCurrentCol(), 9);
    EXPECT_EQ(grid.GotoCell(50, 500), 1);
    grid.refuseCol = 2;
    grid.refuseRow = 99;
    EXPECT_EQ(grid.GotoCol(2), 2);
    EXPECT_EQ(grid.GetCurrentCol(), 9);
    EXPECT_EQ(grid.GotoCol(-4), 0);
    EXPECT_EQ(grid.GetCurrentCol(), 0);
    GrowingSource refusing(10, 0);
    refusing.refuseCol = 3;
    grid.SetDefaultDataSource(grid.AddDataSource(&refusing));
    EXPECT_EQ(grid.GotoCol(3), 2) << "the data source refuses";
    EXPECT_EQ(grid.GotoCell(3, 0), 2);

    NavGrid empty(0, 0);
    EXPECT_EQ(empty.ScrollRows(1), 1);
    EXPECT_EQ(empty.ScrollColumns(1), 1);
}

TEST(GridNavigation, PagesAndEndsOnAMillionRows)
{
    NavGrid grid(10, 1000000);  // view 200 high, rows of 20: 10 a page
    ASSERT_TRUE(grid.IsUniformRowHeight());
    EXPECT_EQ(grid.MoveCurrentRow(3), 0);
    EXPECT_EQ(grid.GetCurrentRow(), 10);
    EXPECT_EQ(grid.MoveCurrentRow(2), 0);
    EXPECT_EQ(grid.GetCurrentRow(), 0);
    EXPECT_EQ(grid.MoveCurrentRow(5), 0);
    EXPECT_EQ(grid.GetCurrentRow(), 999999);
    EXPECT_EQ(grid.GetTopRow(), grid.GetMaxTopRow());
    EXPECT_EQ(grid.GetTopRow(), 1000000 - 10);
    EXPECT_EQ(grid.MoveCurrentRow(3), 1);
    EXPECT_EQ(grid.MoveCurrentRow(4), 0);
    EXPECT_EQ(grid.GetTopRow(), 0);
    EXPECT_EQ(grid.ScrollRows(3), 0);
    EXPECT_EQ(grid.GetTopRow(), 10);
    EXPECT_EQ(grid.GetCurrentRow(), 0) << "scrolling leaves the current cell";
    EXPECT_EQ(grid.ScrollRows(1), 0);
    EXPECT_EQ(grid.GetTopRow(), 11);
    EXPECT_EQ(grid.ScrollRows(5), 0);
    EXPECT_EQ(grid.GetTopRow(), 1000000 - 10);
    // Columns of 75 in 300 pixels: four a page.
    EXPECT_EQ(grid.MoveCurrentCol(3), 0);
    EXPECT_EQ(grid.GetCurrentCol(), 4);
    EXPECT_EQ(grid.ScrollColumns(5), 0);
    EXPECT_EQ(grid.GetLeftCol(), grid.GetMaxLeftCol());
}

TEST(GridNavigation, LineScrollsSkipHiddenRows)
{
    NavGrid grid(3, 40);
    grid.SetTopRow(5);
    for (long r = 0; r < 5; ++r)
        grid.SetRowHeight(r, 0);
    EXPECT_EQ(grid.ScrollRows(0), 0);
    EXPECT_EQ(grid.GetTopRow(), 5) << "every row above is hidden";
    grid.SetRowHeight(6, 0);
    EXPECT_EQ(grid.ScrollRows(1), 0);
    EXPECT_EQ(grid.GetTopRow(), 7);
}

TEST(GridSelection, ShiftExtendsOneBlockAndCtrlStartsAnother)
{
    NavGrid grid(5, 20);
    grid.SetMultiSelectMode(1);
    grid.SetSelectionOp(kOpKey, kMkShift);
    grid.GotoRow(grid.GetPendingRow() + 1);
    grid.GotoRow(grid.GetPendingRow() + 1);
    CGridMultiSelect& ms = *grid.GetMultiSelect();
    EXPECT_EQ(ms.GetBlockCount(), 1);
    EXPECT_EQ(grid.GetCurrentRow(), 0) << "the current cell stays at the block's start";
    EXPECT_EQ(grid.GetPendingRow(), 2);
    int l = 0, r = 0;
    long t = 0, b = 0;
    ASSERT_EQ(ms.GetLastBlock(&l, &t, &r, &b), 0);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(grid.lastSelection.count, 1);
    EXPECT_EQ(grid.lastSelection.bottom, 2);

    grid.SetSelectionOp(kOpLeftButton, kMkControl);
    grid.GotoCell(3, 1);
    EXPECT_EQ(ms.GetBlockCount(), 2);
    int index = -1;
    EXPECT_EQ(ms.IsSelected(3, 1, &index), 1);
    EXPECT_EQ(index, 1) << "the newest block names the cell";
    EXPECT_EQ(ms.IsSelected(0, 1, &index), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(ms.IsSelected(4, 4), 0);

    // A plain key move clears and starts again at the new cell.
    grid.SetSelectionOp(kOpKey, 0);
    grid.GotoRow(grid.GetPendingRow() + 1);
    EXPECT_EQ(ms.GetBlockCount(), 1);
    EXPECT_EQ(grid.GetCurrentRow(), 2);
}

TEST(GridSelection, ToggleAndEnumerations)
{
    NavGrid grid(4, 6);
    grid.SetMultiSelectMode(1);
    grid.SelectRange(1, 1, 2, 2);
    CGridMultiSelect& ms = *grid.GetMultiSelect();
    ms.Toggle(2, 2);  // a new deselecting block over a selected cell
    EXPECT_EQ(ms.IsSelected(2, 2), 0);
    ms.Toggle(2, 2);
    EXPECT_EQ(ms.IsSelected(2, 2), 1);
    std::string seen;
    int c = 0;
    long r = 0;
    for (int rc = grid.EnumFirstSelected(&c, &r); rc == 0; rc = grid.EnumNextSelected(&c, &r))
        seen += std::to_string(c) + std::to_string(r) + " ";
    EXPECT_EQ(seen, "11 21 12 22 ");
    EXPECT_EQ(ms.IsRowSelected(2), 1);
    EXPECT_EQ(ms.IsColumnSelected(3), 0);

    // Nothing selected: the current cell.
    ms.Clear();
    ASSERT_EQ(grid.EnumFirstSelected(&c, &r), 0);
    EXPECT_EQ(c, grid.GetCurrentCol());
    EXPECT_EQ(grid.EnumNextSelected(&c, &r), 1);
}

TEST(GridText, SelectionTextAndHeadings)
{
    NavGrid grid(6, 4);
    grid.SetMultiSelectMode(1);
    Fill(grid, {{0, 0, "a"}, {1, 0, "b"}, {0, 1, "c"}, {3, -1, "H3"}, {4, -1, "H4"}, {3, 2, "x"}, {4, 3, "y"}});
    grid.SelectRange(0, 0, 1, 1);
    std::string text;
    grid.SelectionToText(&text, false, false);
    EXPECT_EQ(text, "a\tb\nc\t");

    grid.ClearSelection();
    grid.SelectRange(3, 2, 4, 3);
    grid.SelectionToText(&text, false, true);
    EXPECT_EQ(text, "H3\tH4\nx\t\n\ty");

    // Nothing selected: the current cell alone.
    grid.ClearSelection();
    grid.SelectionToText(&text, false, false);
    EXPECT_EQ(text, "a");
}

// A cell whose text would break the rows and columns of the copied text
// goes between double quotes with its quotes doubled; others go as they are.
TEST(GridText, FieldsThatWouldBreakTheTextAreQuoted)
{
    const struct {
        const char* cell;
        const char* copied;
    } cases[] = {
        {"tab\tsep", "\"tab\tsep\""},
        {"new\nline", "\"new\nline\""},
        {"cr\rhere", "\"cr\rhere\""},
        {"\"quoted\" first", "\"\"\"quoted\"\" first\""},
        {"inner \"quote\"", "inner \"quote\""},
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        NavGrid grid(2, 1);
        grid.SetMultiSelectMode(1);
        Fill(grid, {{0, 0, c.cell}, {1, 0, "z"}, {0, -1, c.cell}, {1, -1, "Z"}});
        grid.SelectRange(0, 0, 1, 0);
        std::string text;
        grid.SelectionToText(&text, false, true);
        EXPECT_EQ(text, std::string(c.copied) + "\tZ\n" + c.copied + "\tz");
    }
}

// A single cell goes to the clipboard as its exact text, so a
// copy into a text changes nothing; several cells go as fields that the
// paste reads back to the same cells, whatever they hold.
TEST(GridText, OneCellCopiesAsItsTextAndABlockPastesBackToTheSameCells)
{
    const char* cells[] = {"plain",       "\"q\" first", "\"json\"", "tab\there", "two\nlines",
                           "cr\r\nlf",  "say \"hi\"",  "\"\"",     ""};
    for (const char* cell : cells) {
        SCOPED_TRACE(cell);
        NavGrid grid(2, 2);
        grid.SetMultiSelectMode(1);
        Fill(grid, {{0, 0, cell}, {1, 0, "z"}, {0, 1, "y"}, {1, 1, cell}});
        std::string text;
        grid.SelectRange(0, 0, 0, 0);
        grid.SelectionToText(&text, false, false);
        EXPECT_EQ(text, cell) << "one cell alone";
        grid.ClearSelection();
        grid.SelectionToText(&text, false, false);
        EXPECT_EQ(text, cell) << "the current cell when nothing is selected";

        // Without a tab or a line end, the single cell pastes back whole.
        if (std::string(cell).find_first_of("\t\r\n") == std::string::npos) {
            NavGrid into(2, 2);
            into.PasteText(cell);
            EXPECT_EQ(into.GetCellText(0, 0).value_or(""), cell);
            EXPECT_EQ(into.GetCellText(1, 0), std::nullopt);
        }

        grid.SelectRange(0, 0, 1, 1);
        grid.SelectionToText(&text, false, false);
        NavGrid into(3, 3);
        into.SetMultiSelectMode(1);
        into.PasteText(text);
        const std::string got[] = {into.GetCellText(0, 0).value_or(""), into.GetCellText(1, 0).value_or(""),
                                   into.GetCellText(0, 1).value_or(""), into.GetCellText(1, 1).value_or("")};
        EXPECT_EQ(got[0], cell) << text;
        EXPECT_EQ(got[1], "z") << text;
        EXPECT_EQ(got[2], "y") << text;
        EXPECT_EQ(got[3], cell) << text;
        EXPECT_EQ(into.GetCellText(2, 0), std::nullopt) << text;
        EXPECT_EQ(into.GetCellText(0, 2), std::nullopt) << text;
    }
}

// A field that opens with a double quote is read back only when it is what a
// copy writes: closed by a quote at the end of the field, inner quotes
// doubled, and something inside that needed the quotes. Anything else is
// text that happens to start with a quote and goes in as it stands.
TEST(GridText, PasteReadsQuotedFieldsAndTakesOtherQuotedTextAsItStands)
{
    struct Case {
        const char* text;
        const char* cells[3];  // (0, 0), (1, 0), (0, 1) after the paste
    };
    const Case cases[] = {
        {"\"a\tb\"\tc", {"a\tb", "c", ""}},
        {"\"two\r\nlines\"\r\nnext", {"two\r\nlines", "", "next"}},
        {"\"say \"\"hi\"\"\"\tx", {"say \"hi\"", "x", ""}},
        {"\"\"\"q\"\" first\"", {"\"q\" first", "", ""}},
        {"\"json\"\tx", {"\"json\"", "x", ""}},           // nothing in it needed the quotes
        {"\"open", {"\"open", "", ""}},                       // never closed
        {"\"open\tx\ny", {"\"open", "x", "y"}},             // never closed: the tab still separates
        {"\"a\"b\tc", {"\"a\"b", "c", ""}},               // text after the closing quote
        {"\"a\tb\"c\td", {"\"a", "b\"c", ""}},            // the same with a tab inside
        {"\"{\"k\": 1}\"", {"\"{\"k\": 1}\"", "", ""}}, // an inner quote not doubled
        {"\"\"", {"\"\"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NavGrid grid(3, 3);
        grid.SetMultiSelectMode(1);
        ASSERT_EQ(grid.PasteText(c.text), 0);
        EXPECT_EQ(grid.GetCellText(0, 0).value_or(""), c.cells[0]);
        EXPECT_EQ(grid.GetCellText(1, 0).value_or(""), c.cells[1]);
        EXPECT_EQ(grid.GetCellText(0, 1).value_or(""), c.cells[2]);
    }
}

TEST(GridText, WholeRowCopyTakesEveryColumnOnce)
{
    NavGrid grid(3, 4);
    grid.Sheet()->m_wholeRowMode = 1;
    grid.SetMultiSelectMode(1);
    Fill(grid, {{0, 1, "p"}, {2, 1, "q"}, {1, 2, "r"}});
    grid.SelectRange(0, 1, 0, 2);
    std::string text;
    grid.SelectionToText(&text, false, false);
    EXPECT_EQ(text, "p\t\tq\n\tr\t");
    std::string rows;
    int c = 0;
    long r = 0;
    for (int rc = grid.EnumFirstSelected(&c, &r); rc == 0; rc = grid.EnumNextSelected(&c, &r))
        rows += std::to_string(c) + ":" + std::to_string(r) + " ";
    EXPECT_EQ(rows, "0:1 0:2 ") << "one cell per selected row";
}

TEST(GridText, CutSkipsReadOnlyCells)
{
    NavGrid grid(2, 2);
    grid.SetMultiSelectMode(1);
    Fill(grid, {{0, 0, "keep"}, {1, 0, "go"}});
    CGridCellInfo ro;
    grid.GetSourceCell(0, 0, &ro);
    ro.SetReadOnly(true);
    grid.SetCell(0, 0, &ro);
    grid.SelectRange(0, 0, 1, 0);
    grid.ClearSelectedCells();
    EXPECT_EQ(grid.GetCellText(0, 0), "keep");
    EXPECT_EQ(grid.GetCellText(1, 0), std::nullopt);
}

TEST(GridText, PasteFieldsAndLineEnds)
{
    struct Case {
        const char* text;
        const char* expect;  // rows of "c0|c1|c2" after the paste
        int endCol;
        long endRow;
    };
    const Case cases[] = {
        {"x\t\ty", "x||y/old|old|old/old|old|old", 2, 0},
        {"1\r\n2\r\n", "1|old|old/2|old|old/old|old|old", 0, 1},
        {"1\n2\r3", "1|old|old/2|old|old/3|old|old", 0, 2},
        {"a\tb\tc\td\ne", "a|b|c/e|old|old/old|old|old", 2, 1},  // the fourth field lies outside
    };
    for (const Case& c : cases) {
        NavGrid grid(3, 3);
        grid.SetMultiSelectMode(1);
        for (int col = 0; col < 3; ++col)
            for (long row = 0; row < 3; ++row)
                grid.SetCellText(col, row, "old");
        ASSERT_EQ(grid.PasteText(c.text), 0);
        std::string got;
        for (long row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col)
                got += grid.GetCellText(col, row).value_or("") + (col < 2 ? "|" : "");
            if (row < 2)
                got += "/";
        }
        EXPECT_EQ(got, c.expect) << c.text;
        int l = 0, r = 0;
        long t = 0, b = 0;
        ASSERT_EQ(grid.GetMultiSelect()->GetLastBlock(&l, &t, &r, &b), 0);
        EXPECT_EQ(r, c.endCol) << c.text;
        EXPECT_EQ(b, c.endRow) << c.text;
        EXPECT_EQ(grid.GetPendingRow(), grid.GetCurrentRow());
    }
}

TEST(GridColumns, MoveColumnCases)
{
    struct Case {
        int col, target;
        bool before;
        int code;
        const char* order;  // data columns after the move
    };
    const Case cases[] = {
        {0, 2, true, 0, "1023"},
        {0, 1, true, 0, "0123"},
        {0, 0, false, 0, "0123"},
        {3, 0, true, 0, "3012"},
        {1, 3, false, 0, "0231"},
        {4, 0, true, 1, "0123"},
        {0, 4, true, 0, "1230"},
        {0, 4, false, 1, "0123"},
    };
    for (const Case& c : cases) {
        NavGrid grid(4, 1);
        grid.SetColumnWidth(c.col < 4 ? c.col : 0, 11);
        EXPECT_EQ(grid.MoveColumn(c.col, c.target, c.before), c.code);
        std::string order;
        for (int i = 0; i < 4; ++i)
            order += std::to_string(grid.GetDataColumn(i));
        EXPECT_EQ(order, c.order) << c.col << "->" << c.target << (c.before ? " before" : " after");
    }
}

TEST(GridColumns, FitToWindow)
{
    NavGrid grid(3, 1);  // a view of 300 pixels
    grid.SetColumnWidth(0, 50);
    grid.SetColumnWidth(1, 50);
    grid.SetColumnWidth(2, 100);
    EXPECT_EQ(grid.FitColumnsToWindow(0, 2), 0);
    EXPECT_EQ(grid.GetColumnWidth(0), 75);
    EXPECT_EQ(grid.GetColumnWidth(1), 75);
    EXPECT_EQ(grid.GetColumnWidth(2), 150);
    EXPECT_EQ(grid.FitColumnsToWindow(1, 3), 1);
    EXPECT_EQ(grid.FitColumnsToWindow(2, 1), 1);
    for (int c = 0; c < 3; ++c)
        grid.SetColumnWidth(c, 0);
    EXPECT_EQ(grid.FitColumnsToWindow(0, 2), 1) << "nothing to scale from";
    EXPECT_EQ(grid.GetColumnWidth(2), 0);
}

TEST(GridColumns, SortByColumnUsesTheDataColumn)
{
    NavGrid grid(2, 3);
    Fill(grid, {{1, 0, "b"}, {1, 1, "c"}, {1, 2, "a"}, {0, 0, "1"}, {0, 1, "2"}, {0, 2, "3"}});
    grid.MoveColumn(1, 0, true);  // grid column 0 shows data column 1
    EXPECT_EQ(grid.SortByColumn(0, 0), 0);
    EXPECT_EQ(grid.GetCellText(0, 0), "a");
    EXPECT_EQ(grid.GetCellText(1, 0), "3");
    EXPECT_EQ(grid.SortByColumn(0, kSortDescending), 0);
    EXPECT_EQ(grid.GetCellText(0, 0), "c");
}
