/// @file The data source as a grid's source on real SQLite and PostgreSQL: row cache, cells by kind, sorting.
#include "database/ado_data_source.h"
#include "db_test_env.h"
#include "grid/grid_core.h"
#include "grid/grid_locale.h"

#include "platform/testing/test_env.h"

#include <gtest/gtest.h>

using namespace database;

namespace {

// A grid model that records the sort texts it was told and may change them.
class SortWatchingGrid : public grid::CGridCore {
public:
    // For the sort event `param` points to a std::string that the source reads back, so writing to
    // it changes the sort. The text is recorded before it is replaced: `sortTexts` holds what the
    // source proposed.
    void OnDataSourceEvent(int /*sourceId*/, int code, void* param) override
    {
        if (code == grid::kSourceSortApplied) {
            auto* text = static_cast<std::string*>(param);
            sortTexts.push_back(*text);
            if (!replacement.empty())
                *text = replacement;
        }
    }
    std::vector<std::string> sortTexts;
    std::string replacement;
};

struct CellShape {
    std::string text;
    std::uint16_t alignment;
    int dataType;
};

CellShape Shape(CAdoDataSource& source, int col, long row)
{
    grid::CGridCellInfo cell;
    EXPECT_EQ(source.GetCell(col, row, &cell), 0);
    const std::string* t = cell.GetText();
    return {t ? *t : std::string("<none>"), cell.GetAlignment(), cell.GetDataType()};
}

// The alignments are compared as whole values, so each expectation must include the vertical flag
// as well.
constexpr std::uint16_t kLeft = grid::kAlignLeft | grid::kAlignVCenter;
constexpr std::uint16_t kRight = grid::kAlignRight | grid::kAlignVCenter;
constexpr std::uint16_t kCentre = grid::kAlignCenter | grid::kAlignVCenter;

// The parameter picks the driver: true for PostgreSQL, false for SQLite. Each test gets a fresh
// fixture and with it a newly opened source.
class GridDataTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        database::testing::EnsureOdbcTestConfig();
        if (IsPostgres()) {
            REQUIRE_POSTGRES();
            // Booleans as the driver's SQL_BIT rather than its default characters.
            m_connectionString = database::testing::PostgresServer::Instance().ConnectionString() + ";BoolsAsChar=0";
        } else {
            // The file lies in this fixture's own temporary directory, so the SQLite branches
            // below can create tables without dropping them first.
            m_connectionString = database::testing::SqliteConnectionString(m_dir.File("grid.db"));
        }
        ASSERT_EQ(m_source.OpenConnection(&m_connectionString, -1), 0) << m_source.GetLastError();
    }
    bool IsPostgres() const { return GetParam(); }
    // A failed ASSERT returns from this helper only; the calling test goes on with the failure
    // recorded.
    void Now(const std::string& sql) { ASSERT_EQ(m_source.ExecuteSqlNow(sql), 0) << sql << ": " << m_source.GetLastError(); }

    platform::testing::TempDir m_dir;
    std::string m_connectionString;
    CAdoDataSource m_source;
};

}  // namespace

TEST_P(GridDataTest, CacheFollowsTheRowsAskedForAndTheGridGrowsBlockByBlock)
{
    // Tables on the PostgreSQL server can outlast a test run, hence the drop before the create.
    Now("DROP TABLE IF EXISTS thousand");
    Now("CREATE TABLE thousand (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    std::string insert = "INSERT INTO thousand VALUES ";
    // Builds (0,'n0'),(1,'n1') and so on. With ORDER BY id the row index equals the id, so the
    // text of a cell tells which row was really read.
    for (int i = 0; i < 1000; ++i)
        insert += (i ? ",(" : "(") + std::to_string(i) + ",'n" + std::to_string(i) + "')";
    Now(insert);
    Now("SELECT id, name FROM thousand ORDER BY id");

    // Without a grid a screen is 20 rows: a block is 3 screens (60), at least 50.
    const long first = m_source.GetRowCount();
    EXPECT_EQ(first, 60);
    EXPECT_EQ(m_source.GetCacheFirstRow(), 0);

    std::string text;
    // Row 500 is outside the first block of 0 to 59. Half a block before it is 500 - 30 = 470, so
    // the cache then covers 470 to 529.
    ASSERT_TRUE(m_source.GetCellText(1, 500, &text));
    EXPECT_EQ(text, "n500");
    EXPECT_EQ(m_source.GetCacheFirstRow(), 470);  // centred on the row
    EXPECT_EQ(m_source.GetRowsInCache(), 60);
    // Row 10 lies before the cached 470 and forces another read. Centring would start at -20; the
    // expected start is 0.
    ASSERT_TRUE(m_source.GetCellText(0, 10, &text));
    EXPECT_EQ(m_source.GetCacheFirstRow(), 0);  // back to the top re-reads from the start

    long rows = first, found = 0, steps = 0;
    // Plays the grid that keeps scrolling down: each call is told the rows known so far and
    // answers how many more there are. A zero ends the loop, and the cap of 100 steps keeps a
    // source that never answers zero from hanging the test.
    do {
        ASSERT_EQ(m_source.OnReachedLastRow(rows, 1, &found), 0);
        rows += found;
        ++steps;
    } while (found > 0 && steps < 100);
    // The keyed table can take new rows: one append row follows the last.
    EXPECT_EQ(rows, 1001);
    EXPECT_EQ(m_source.GetAppendRow(), 1000);
    // Rows 0 to 999 hold data and 1000 is the append row. It can be read like a record, while 1001
    // is past the end.
    ASSERT_TRUE(m_source.GetCellText(0, 1000, &text));
    EXPECT_EQ(text, "0") << "a new record starts with typed zeros";
    EXPECT_FALSE(m_source.GetCellText(0, 1001, &text));
}

TEST_P(GridDataTest, CellsTakeTheirLookFromTheValueKind)
{
    // Both branches produce the same ten columns in the same order, so the column numbers below
    // fit either driver unless a case says otherwise.
    if (IsPostgres()) {
        Now("SELECT NULL::int AS n, 9007199254740993::bigint AS big, 42::bigint AS small,"
            " 12345678901234567890.12::numeric(30,2) AS dec, 1.23456::real AS r, 2.5::float8 AS d,"
            " '  a  '::varchar AS t, '\\x0102'::bytea AS b, true AS flag, DATE '2024-03-05' AS day");
    } else {
        Now("CREATE TABLE v (n INTEGER, big BIGINT, small BIGINT, dec TEXT, r REAL, d DOUBLE, t TEXT, b BLOB,"
            " flag INTEGER, day TEXT)");
        Now("INSERT INTO v VALUES (NULL, 9007199254740993, 42, '12345678901234567890.12', 1.23456, 2.5,"
            " '  a  ', x'0102', 1, '2024-03-05')");
        Now("SELECT * FROM v");
    }
    ASSERT_EQ(m_source.GetColCount(), 10);
    struct Expect {
        int col;
        const char* text;
        std::uint16_t alignment;
    };
    // Column 4 tells cutting from rounding: 1.23456 rounded to four decimals would be 1.2346, not
    // 1.2345.
    std::vector<Expect> cases = {
        {0, "NULL", kLeft},
        {1, "9007199254740993", kRight},  // beyond 2^53: exact text, not a rounded double
        {2, "42", kRight},
        // PostgreSQL's single precision is cut to four decimals; SQLite's REAL is a double.
        {4, IsPostgres() ? "1.2345" : "1.23456", kRight},
        {5, "2.5", kRight},
        {6, "  a  ", kLeft},    // text is not trimmed
        {7, "<unknown>", kLeft},
    };
    // In the SQLite table `dec` is TEXT and `flag` is INTEGER, so the look of a decimal and of a
    // boolean can be checked only here.
    if (IsPostgres()) {
        cases.push_back({3, "12345678901234567890.12", kRight});
        cases.push_back({8, "1", kCentre});
    }
    for (const Expect& e : cases) {
        SCOPED_TRACE(e.col);
        CellShape s = Shape(m_source, e.col, 0);
        EXPECT_EQ(s.text, e.text);
        EXPECT_EQ(s.alignment, e.alignment);
    }
    // SQLite's `day` is declared TEXT, so a date type is expected from PostgreSQL alone.
    if (IsPostgres()) {
        EXPECT_EQ(Shape(m_source, 9, 0).dataType, grid::kTypeDateTime);
    }

    // The headings: names on row -1, nothing on column -1 without a grid.
    EXPECT_EQ(Shape(m_source, 1, -1).text, "big");
    std::string text;
    ASSERT_TRUE(m_source.GetCellText(1, 0, &text));
    EXPECT_EQ(text, "9007199254740993");
    // The same null that the grid shows as "NULL" comes out of GetCellText as an empty string,
    // with the call still succeeding.
    ASSERT_TRUE(m_source.GetCellText(0, 0, &text));
    EXPECT_EQ(text, "");
    int flag = -1;
    // Column 8 is the boolean on PostgreSQL and column 2 the small BIGINT on SQLite. The start
    // value -1 matches neither answer, so a call that wrote nothing would be noticed.
    ASSERT_TRUE(m_source.GetCellInt(IsPostgres() ? 8 : 2, 0, &flag));
    EXPECT_EQ(flag, IsPostgres() ? 1 : 42);
}

// A DATE showed in the locale's order, a year before 100 and a
// timestamp with a fraction as the driver's ISO text, in one column.
TEST_P(GridDataTest, EveryDateOfAColumnShowsInOneFormat)
{
    if (IsPostgres()) {
        Now("SELECT * FROM (VALUES (DATE '2024-02-29', TIMESTAMP '2024-02-29 10:11:12.123456', TIME '10:11:12'),"
            " (DATE '0001-01-01', TIMESTAMP '2024-02-29 10:11:12', TIME '23:59:59')) AS v(day, at, clock)");
    } else {
        Now("CREATE TABLE d (day DATE, at TIMESTAMP, clock TIME)");
        Now("INSERT INTO d VALUES ('2024-02-29', '2024-02-29 10:11:12.123456', '10:11:12'),"
            " ('0001-01-01', '2024-02-29 10:11:12', '23:59:59')");
        Now("SELECT * FROM d");
    }
    // The loop below replaces the grid locale for each case; this copy is put back after it.
    const auto saved = grid::GetGridLocale();
    // `shown` is the grid's text and `exported` that of GetCellText. A plain date is shown with a
    // midnight time but exported without one, and a time has no date part to reorder. The year 1
    // must appear as 0001 in the same layout as 2024.
    struct Case {
        grid::DateOrder order;
        int col;
        long row;
        const char* shown;
        const char* exported;
    } cases[] = {
        {grid::DateOrder::MonthDayYear, 0, 0, "02-29-2024 00:00:00", "2024-02-29"},
        {grid::DateOrder::MonthDayYear, 0, 1, "01-01-0001 00:00:00", "0001-01-01"},
        {grid::DateOrder::MonthDayYear, 1, 0, "02-29-2024 10:11:12.123456", "2024-02-29 10:11:12.123456"},
        {grid::DateOrder::MonthDayYear, 1, 1, "02-29-2024 10:11:12", "2024-02-29 10:11:12"},
        {grid::DateOrder::MonthDayYear, 2, 0, "10:11:12", "10:11:12"},
        {grid::DateOrder::DayMonthYear, 0, 1, "01-01-0001 00:00:00", "0001-01-01"},
        {grid::DateOrder::DayMonthYear, 1, 0, "29-02-2024 10:11:12.123456", "2024-02-29 10:11:12.123456"},
        {grid::DateOrder::DayMonthYear, 1, 1, "29-02-2024 10:11:12", "2024-02-29 10:11:12"},
        {grid::DateOrder::YearMonthDay, 1, 0, "2024-02-29 10:11:12.123456", "2024-02-29 10:11:12.123456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.order)) + ": " + c.exported);
        grid::GridLocale locale;
        locale.dateOrder = c.order;
        // Must come before the cell is read, because the date order in force at that moment shapes
        // the text.
        grid::SetGridLocale(locale);
        const CellShape shape = Shape(m_source, c.col, c.row);
        EXPECT_EQ(shape.text, c.shown);
        // Holds for the TIME column too, not just for dates and timestamps.
        EXPECT_EQ(shape.dataType, grid::kTypeDateTime);
        std::string text;
        ASSERT_TRUE(m_source.GetCellText(c.col, c.row, &text));
        EXPECT_EQ(text, c.exported) << "exports keep the driver's ISO text";
    }
    grid::SetGridLocale(*saved);
}

// Follows a sort from column numbers to the text offered to the grid, and from there to the order
// of the rows. Expected orders are written as lists of ids.
TEST_P(GridDataTest, SortBracketsNamesAndKeepsTheClickedColumn)
{
    Now("DROP TABLE IF EXISTS people");
    // The third name contains a closing bracket, which has to be doubled inside a bracketed name:
    // a]b becomes [a]]b]. The quotes around Name keep its capital on PostgreSQL.
    Now("CREATE TABLE people (id INTEGER, \"Name\" VARCHAR(10), \"a]b\" INTEGER, price NUMERIC(30,2))");
    // The first two prices differ only in their last digit, far past the precision of a double, so
    // a comparison by floating point would find them equal.
    Now("INSERT INTO people VALUES (1, 'x', 3, 12345678901234567890123.44), (2, 'y', 1, 12345678901234567890123.45),"
        " (3, 'x', 2, 12.10), (4, 'y', 4, 12.50)");
    Now("SELECT id, \"Name\", \"a]b\", price, id FROM people");
    SortWatchingGrid grid;
    // Without a grid attached no sort event would be recorded and the replacement further down
    // would have no effect.
    grid.AddDataSource(&m_source);
    grid.SetDefaultDataSource(1);

    auto ids = [&] {
        std::string out, t;
        for (long r = 0; r < 4; ++r) {
            m_source.GetCellText(0, r, &t);
            out += t + ",";
        }
        return out;
    };
    int cols[] = {1, 0};
    // The direction applies to both keys: the y rows come first with ids 4 and 2, then the x rows
    // with 3 and 1.
    ASSERT_EQ(m_source.SortBy(cols, 2, grid::kSortDescending), 0);
    EXPECT_EQ(grid.sortTexts.back(), "[Name] DESC, [id] DESC");
    EXPECT_EQ(ids(), "4,2,3,1,");

    int odd[] = {2};
    // The values of a]b are 3, 1, 2, 4 for ids 1 to 4, so ascending order visits ids 2, 3, 1, 4.
    ASSERT_EQ(m_source.SortBy(odd, 1, 1), 0);
    EXPECT_EQ(grid.sortTexts.back(), "[a]]b]");
    EXPECT_EQ(ids(), "2,3,1,4,");

    // Decimals order by their digits, beyond what a long double holds.
    int price[] = {3};
    ASSERT_EQ(m_source.SortBy(price, 1, grid::kSortDescending), 0);
    // SQLite keeps both long prices as the same double, which leaves ids 1 and 2 tied; only
    // PostgreSQL has exact digits to order by.
    if (IsPostgres()) {
        EXPECT_EQ(ids(), "2,1,4,3,");
    }

    // Two columns named "id": the clicked one (the fifth) is the sort key.
    Now("SELECT id, \"Name\", \"a]b\", price, 5 - id AS id FROM people");
    // The fifth column holds 4, 3, 2, 1 for ids 1 to 4. Sorting by it gives 4,3,2,1, whereas
    // taking the first column of that name would give 1,2,3,4.
    int second[] = {4};
    ASSERT_EQ(m_source.SortBy(second, 1, 1), 0);
    EXPECT_EQ(ids(), "4,3,2,1,");

    // A text the grid changed is applied by its names.
    grid.replacement = "[Name], [a]]b] DESC";
    // Asks for the fifth column again, but the grid's text wins: x rows by falling a]b are ids 1
    // (3) and 3 (2), y rows are 4 (4) and 2 (1).
    ASSERT_EQ(m_source.SortBy(second, 1, 1), 0);
    EXPECT_EQ(m_source.Recordset().GetSort(), "[Name], [a]]b] DESC");
    EXPECT_EQ(ids(), "1,3,4,2,");
}

// The second source never opens a connection; it only gets a clone of the recordset. With no rows
// and no append row its count must be 0, where an updatable empty table would offer a row to type
// into.
TEST_P(GridDataTest, EmptyReadOnlyCopyShowsNoRowAndAllowsNoEdit)
{
    Now("DROP TABLE IF EXISTS empty_t");
    Now("CREATE TABLE empty_t (id INTEGER)");
    Now("SELECT id FROM empty_t");
    CRecordset clone;
    ASSERT_TRUE(m_source.CloneRecordset(clone));
    CAdoDataSource copy;
    copy.AttachRecordset(clone);
    EXPECT_EQ(copy.GetRowCount(), 0);
    // Starts at -1 so that the expected 0 can only come from GetOption.
    long appendMode = -1;
    copy.GetOption(grid::kOptionAppendRowMode, &appendMode, nullptr);
    EXPECT_EQ(appendMode, 0);
    EXPECT_FALSE(copy.OnBeginEdit(0, 0, nullptr));
    // Refusal has two forms: OnBeginEdit returns false, while AppendNewRow returns 1 where 0 means
    // success elsewhere.
    EXPECT_EQ(copy.AppendNewRow(), 1);

    long marker = 0;
    copy.GetOption(grid::kOptionCurrentRowMarker, &marker, nullptr);
    EXPECT_EQ(marker, 0xBB);
}

// The lambda puts the driver's name into the test name in place of a bare index.
INSTANTIATE_TEST_SUITE_P(Drivers, GridDataTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PostgreSQL" : "SQLite"; });

TEST(DecimalText, OrdersByDigitsWhateverTheLocale)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Trailing zeros, leading zeros and the sign of zero do not count, so 12.5 equals 12.50 and -0
    // equals 0. Below zero the larger size is the smaller number: -3.1 comes before -3.01. Text
    // that is no number sorts after one.
    const Case cases[] = {
        {"12.50", "12.10", 1},
        {"12.5", "12.50", 0},
        {"-3", "2", -1},
        {"-3.1", "-3.01", -1},
        {"007", "7.000", 0},
        {"12345678901234567890123.45", "12345678901234567890123.44", 1},
        {"-0", "0", 0},
        {"abc", "1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(CompareDecimalText(c.a, c.b), c.expected);
        // Swapping the arguments must flip the sign, and equal values must stay 0; a sort needs
        // that symmetry to give a stable meaning to its order.
        EXPECT_EQ(CompareDecimalText(c.b, c.a), -c.expected);
    }
}
