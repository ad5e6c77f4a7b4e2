/// @file Tests of the memory data source: growth, rows and columns, find, sort and overflow lookup.
#include "grid/grid_core.h"
#include "grid/grid_mem_data_source.h"

#include <gtest/gtest.h>

using namespace grid;

namespace {

CGridCellInfo Text(const char* t)
{
    CGridCellInfo c;
    c.SetText(t);
    return c;
}

CGridCellInfo Number(double v)
{
    CGridCellInfo c;
    c.SetNumber(v);
    return c;
}

/// Fill a grid's built-in source from "a,b;c,d" (an empty field stores nothing).
void Fill(CGridCore& grid, const std::string& table)
{
    int col = 0;
    long row = 0;
    std::string field;
    auto flush = [&] {
        if (!field.empty()) {
            CGridCellInfo c = Text(field.c_str());
            grid.GetDataSource(0)->SetCell(col, row, &c);
        }
        field.clear();
    };
    int maxCol = 0;
    for (char ch : table) {
        if (ch == ',') { flush(); ++col; }
        else if (ch == ';') { flush(); maxCol = std::max(maxCol, col); col = 0; ++row; }
        else field += ch;
    }
    flush();
    maxCol = std::max(maxCol, col);
    grid.SetColCount(maxCol + 1, false);
    grid.SetRowCount(row + 1, false);
}

std::string TextAt(CGridDataSource& src, int col, long row)
{
    CGridCellInfo c;
    c.SetPropertyMask(0);
    if (src.GetCell(col, row, &c) != 0)
        return "-";
    const std::string* t = c.GetText();
    return t ? *t : "";
}

}  // namespace

TEST(CGridMemDataSource, EmptySource)
{
    CGridMemDataSource src;
    CGridCellInfo c;
    EXPECT_EQ(src.GetRowCount(), 0);
    EXPECT_EQ(src.GetCell(0, 0, &c), 1);
    EXPECT_EQ(src.SortByColumn(0, 0), 1);
    EXPECT_EQ(src.DeleteRow(3), 0);
    EXPECT_EQ(src.InsertCol(0), 1);
    EXPECT_EQ(src.DeleteCol(0), 1);
    int col = 2;
    EXPECT_EQ(src.FindPrevNonEmptyCol(&col, 0), 1);
}

TEST(CGridMemDataSource, SetCellGrowsRowsAndNodes)
{
    CGridMemDataSource src;
    CGridCellInfo c = Text("x");
    EXPECT_EQ(src.SetCell(3, 5, &c), 0);
    EXPECT_EQ(src.GetRowCount(), 6);
    EXPECT_EQ(src.GetNodeCount(5), 4);
    EXPECT_EQ(src.GetNodeCount(4), 0);
    EXPECT_EQ(TextAt(src, 3, 5), "x");
    EXPECT_EQ(TextAt(src, 2, 5), "-") << "an empty node is no cell";
    EXPECT_EQ(src.InsertRow(src.GetRowCount()), 1) << "no insertion at the end";
    EXPECT_EQ(src.InsertRow(0), 0);
    EXPECT_EQ(TextAt(src, 3, 6), "x");
    EXPECT_EQ(src.DeleteCell(3, 6), 0);
    EXPECT_EQ(src.DeleteCell(3, 6), 0) << "the emptied node stays";
    EXPECT_EQ(src.GetNodeCount(6), 4);
    EXPECT_EQ(src.DeleteCell(9, 6), 1);
}

TEST(CGridMemDataSource, StoredCellIsAnExactCopyMergedOnFetch)
{
    CGridMemDataSource src;
    CGridCellInfo c;
    c.SetPropertyMask(0);  // gives only what is set below
    c.SetNumber(2.5);
    c.SetBackColor(0x112233);
    src.SetCell(0, 0, &c);
    c.SetNumber(9);  // the source keeps its own copy

    CGridCellInfo out;
    out.SetPropertyMask(0);
    out.SetTextColor(0x445566);  // a column default the fetch keeps
    ASSERT_EQ(src.GetCell(0, 0, &out), 0);
    EXPECT_EQ(out.GetNumber(), 2.5);
    EXPECT_EQ(out.GetBackColor(), 0x112233u);
    EXPECT_EQ(out.GetTextColor(), 0x445566u);
}

TEST(CGridMemDataSource, HeadingCellsNeverShiftData)
{
    CGridCore grid;
    Fill(grid, "a,b;c,d");
    CGridCellInfo heading = Text("row five");
    ASSERT_EQ(grid.SetCell(-1, 1, &heading), 0);
    CGridCellInfo top = Text("A");
    ASSERT_EQ(grid.SetCell(0, -1, &top), 0);
    CGridDataSource& src = *grid.GetDataSource(0);
    EXPECT_EQ(src.GetRowCount(), 2);
    EXPECT_EQ(TextAt(src, 0, 0), "a");
    EXPECT_EQ(TextAt(src, 1, 1), "d");
    EXPECT_EQ(grid.GetCellText(-1, 1), "row five");
    EXPECT_EQ(grid.GetCellText(0, -1), "A");
}

TEST(CGridMemDataSource, FindTable)
{
    CGridCore grid;
    // Column 2 holds "ab" in rows 1 and 4 (with row 6 holding xABy).
    Fill(grid, ",,;,,ab;,,;,,;,,ab;,,;,,xABy;,,");
    CGridDataSource& src = *grid.GetDataSource(0);
    struct Case {
        const char* name;
        const char* text;
        int flags;
        int col;
        long row;
        int result;
        int foundCol;
        long foundRow;
    } cases[] = {
        {"column search wraps to the top", "ab", 0, 2, 4, 0, 2, 1},
        {"column search finds its own row last", "ab", 0, 2, 1, 0, 2, 4},
        {"partial ignoring case", "ab", kFindPartial | kFindIgnoreCase, 2, 4, 0, 2, 6},
        {"whole text is exact", "AB", 0, 2, 4, 1, 2, 4},
        {"whole text ignoring case", "AB", kFindIgnoreCase, 2, 1, 0, 2, 4},
        {"backwards", "ab", kFindBackwards, 2, 1, 0, 2, 4},
        {"all columns starts at the next cell", "ab", kFindAllColumns, 1, 1, 0, 2, 1},
        {"all columns skips the start cell", "ab", kFindAllColumns, 2, 1, 0, 2, 4},
        {"empty cells never match a whole-text search", "", kFindAllColumns, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        int col = c.col;
        long row = c.row;
        EXPECT_EQ(src.FindNext(&text, &col, &row, c.flags), c.result);
        EXPECT_EQ(col, c.foundCol);
        EXPECT_EQ(row, c.foundRow);
        EXPECT_EQ(text, c.text) << "the caller's text is never changed";
    }
    std::string text = "xaby";
    int col = 0;
    long row = 0;
    EXPECT_EQ(src.FindFirst(&text, &col, &row, kFindAllColumns | kFindIgnoreCase), 0);
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 6);
}

TEST(CGridMemDataSource, SortIsStableBothWays)
{
    struct Case {
        const char* name;
        int flags;
        std::vector<std::string> expected;
    } cases[] = {
        {"ascending", 0, {"1:b", "2:a", "2:c"}},
        {"descending", kSortDescending, {"2:a", "2:c", "1:b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGridCore grid;
        CGridDataSource& src = *grid.GetDataSource(0);
        const double keys[] = {2, 1, 2};
        const char* tags[] = {"a", "b", "c"};
        for (long r = 0; r < 3; ++r) {
            CGridCellInfo k = Number(keys[r]);
            CGridCellInfo t = Text(tags[r]);
            src.SetCell(0, r, &k);
            src.SetCell(1, r, &t);
        }
        grid.SetColCount(2, false);
        grid.SetRowCount(3, false);
        ASSERT_EQ(src.SortByColumn(0, c.flags), 0);
        std::vector<std::string> got;
        for (long r = 0; r < 3; ++r)
            got.push_back(TextAt(src, 0, r) + ":" + TextAt(src, 1, r));
        EXPECT_EQ(got, c.expected);
    }
}

TEST(CGridMemDataSource, SortPutsMissingTextKeysLastAscendingFirstDescending)
{
    for (int flags : {0, kSortDescending}) {
        SCOPED_TRACE(flags);
        CGridCore grid;
        Fill(grid, "b,1;,2;a,3;,4");
        CGridDataSource& src = *grid.GetDataSource(0);
        ASSERT_EQ(src.SortByColumn(0, flags), 0);
        std::string order;
        for (long r = 0; r < 4; ++r)
            order += TextAt(src, 1, r);
        EXPECT_EQ(order, flags ? "2413" : "3124");
    }
}

TEST(CGridMemDataSource, SortManyRowsMatchesStableOrder)
{
    CGridCore grid;
    CGridDataSource& src = *grid.GetDataSource(0);
    const long n = 5000;
    for (long r = 0; r < n; ++r) {
        CGridCellInfo k = Number(static_cast<double>((r * 7919) % 97));
        CGridCellInfo id = Number(static_cast<double>(r));
        src.SetCell(0, r, &k);
        src.SetCell(1, r, &id);
    }
    grid.SetColCount(2, false);
    grid.SetRowCount(n, false);
    int cols[] = {0};
    ASSERT_EQ(src.SortBy(cols, 1, 0), 0);
    CGridCellInfo prevKey, prevId, k, id;
    for (long r = 1; r < n; ++r) {
        src.GetCell(0, r - 1, &prevKey);
        src.GetCell(1, r - 1, &prevId);
        src.GetCell(0, r, &k);
        src.GetCell(1, r, &id);
        ASSERT_LE(prevKey.GetNumber(), k.GetNumber()) << r;
        if (prevKey.GetNumber() == k.GetNumber()) {
            ASSERT_LT(prevId.GetNumber(), id.GetNumber()) << "equal keys keep their order, row " << r;
        }
    }
}

TEST(CGridMemDataSource, DeleteAndInsertColumnsFollowTheGrid)
{
    CGridCore grid;
    Fill(grid, "a,b,c;d,e,f");
    ASSERT_EQ(grid.GetColCount(), 3);
    CGridDataSource& src = *grid.GetDataSource(0);
    ASSERT_EQ(src.DeleteCol(1), 0);
    EXPECT_EQ(grid.GetDataColumn(0), 0);
    EXPECT_EQ(grid.GetDataColumn(2), 1);
    EXPECT_EQ(grid.GetCellText(2, 0), "c") << "grid column 2 still shows its data";
    EXPECT_EQ(grid.GetCellText(1, 0), std::nullopt) << "the column whose data is gone shows nothing";
    CGridCellInfo x = Text("x");
    EXPECT_EQ(grid.SetCell(1, 0, &x), 1);
    EXPECT_EQ(TextAt(src, 0, 0), "a");

    ASSERT_EQ(src.InsertCol(0), 0);
    EXPECT_EQ(TextAt(src, 1, 0), "a");
    EXPECT_EQ(grid.GetDataColumn(0), 1);
    EXPECT_EQ(grid.GetCellText(0, 0), "a");
    EXPECT_EQ(grid.GetCellText(2, 1), "f");

    ASSERT_EQ(src.DeleteCol(2), 0);
    EXPECT_EQ(static_cast<CGridMemDataSource&>(src).GetNodeCount(0), 3) << "the last node of a row is only emptied";
    EXPECT_EQ(TextAt(src, 2, 0), "-");
}

TEST(CGridMemDataSource, FindPrevNonEmptyColumn)
{
    CGridCore grid;
    Fill(grid, "a,,,b,,;x");
    CGridDataSource& src = *grid.GetDataSource(0);
    struct Case {
        int col;
        long row;
        int result;
        int found;
    } cases[] = {
        {5, 0, 0, 3}, {3, 0, 0, 0}, {2, 0, 0, 0}, {0, 0, 1, 0}, {9, 0, 0, 3}, {4, 1, 0, 0}, {2, 7, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        int col = c.col;
        EXPECT_EQ(src.FindPrevNonEmptyCol(&col, c.row), c.result);
        if (c.result == 0) {
            EXPECT_EQ(col, c.found);
        }
    }
}

namespace {
/// Asks the grid's own comparison for every pair (no sort keys).
class PairwiseGrid : public CGridCore {
public:
    int CompareCellsForSort(CGridCellInfo* a, CGridCellInfo* b, int flags) override
    {
        ++calls;
        return CGridCore::CompareCellsForSort(a, b, flags);
    }
    long calls = 0;
};

std::string SortedColumn(CGridCore& grid, CGridMemDataSource& src, int flags)
{
    const char* texts[] = {"pear", "apple", "", "apples", "Zebra", "appl", "pear", "\xc3\xa9t\xc3\xa9", "b"};
    src.DeleteAll();
    CGridCellInfo cell;
    long row = 0;
    for (const char* t : texts) {
        cell.Reset();
        if (*t)
            cell.SetText(t);
        src.SetCell(0, row, &cell);
        cell.Reset();
        cell.SetText(std::to_string(row));
        src.SetCell(1, row++, &cell);
    }
    // Two numbers among the texts, one of them equal to a text's value.
    cell.Reset();
    cell.SetNumber(2.5);
    src.SetCell(0, row, &cell);
    cell.Reset();
    cell.SetText(std::to_string(row));
    src.SetCell(1, row++, &cell);
    cell.Reset();
    cell.SetNumber(-1);
    src.SetCell(0, row, &cell);
    cell.Reset();
    cell.SetText(std::to_string(row));
    src.SetCell(1, row++, &cell);
    (void)grid;
    int cols[] = {0, 1};
    src.SortBy(cols, 2, flags);
    std::string order;
    for (long r = 0; r < row; ++r) {
        src.GetCell(1, r, &cell);
        order += *cell.GetText() + " ";
    }
    return order;
}
}  // namespace

TEST(CGridMemDataSource, SortKeysGiveThePairwiseOrder)
{
    for (int flags : {0, kSortDescending}) {
        CGridCore plainGrid;
        CGridMemDataSource keyed;
        keyed.SetGrid(&plainGrid);
        PairwiseGrid pairwiseGrid;
        CGridMemDataSource pairwise;
        pairwise.SetGrid(&pairwiseGrid);
        const std::string order = SortedColumn(plainGrid, keyed, flags);
        EXPECT_NE(order, "0 1 2 3 4 5 6 7 8 9 10 ");
        EXPECT_EQ(order, SortedColumn(pairwiseGrid, pairwise, flags)) << flags;
        EXPECT_GT(pairwiseGrid.calls, 0) << "an overriding grid is asked";
    }
}

TEST(CGridMemDataSource, ColumnWithDeletedDataShowsItsDefaultsWithoutAFetchNotification)
{
    // A grid that tints whatever it is told to fetch, as the result grids do.
    struct FetchWatchingGrid : CGridCore {
        void OnFetchCell(int dataCol, long /*row*/, CGridCellInfo* cell) override
        {
            fetched.push_back(dataCol);
            cell->SetBackColor(0x123456);
        }
        std::vector<int> fetched;
    } grid;
    Fill(grid, "a,b,c;d,e,f");
    CGridCellInfo def = Text("");
    def.SetPropertyMask(0);
    def.SetBackColor(0xABCDEF);
    grid.SetColumnDefaultCell(1, def);
    ASSERT_EQ(grid.GetDataSource(0)->DeleteCol(1), 0);
    ASSERT_EQ(grid.GetDataColumn(1), kNoDataColumn);

    CGridCellInfo cell;
    ASSERT_EQ(grid.GetCell(1, 0, &cell), 0);
    EXPECT_EQ(cell.GetBackColor(), 0xABCDEFu) << "the column's default, untouched";
    EXPECT_EQ(cell.GetText(), nullptr);
    EXPECT_EQ(std::count(grid.fetched.begin(), grid.fetched.end(), kNoDataColumn), 0);
    ASSERT_EQ(grid.GetCell(2, 0, &cell), 0);
    EXPECT_EQ(grid.fetched.back(), 1);
}
