/// @file Result grids under Xvfb on real SQLite: one grid per result set, headings, keys, columns, fonts, menus, splitter.
#include "database/ado_data_source.h"
#include "grid/grid_locale.h"
#include "database_wx/grid_results.h"
#include "database_wx/query_notify_window.h"
#include "database_wx/result_export_dialog.h"
#include "database_wx/results_headings.h"

#include "../core/db_test_env.h"
#include "platform/id_table.h"
#include "platform/message_window.h"
#include "platform/registry_store.h"
#include "platform/testing/test_env.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/frame.h>

using namespace database;
using namespace database_wx;
using platform::testing::PumpEvents;

namespace {

// The query frame: receives the grids' status texts.
class QueryFrame : public wxFrame, public platform::MessageTarget {
public:
    QueryFrame() : wxFrame(nullptr, wxID_ANY, "query", wxDefaultPosition, wxSize(800, 640)) {}
    // The status text arrives as a raw character pointer in lParam, so it is copied into a string
    // at once; "5 rows" sent with wParam 59157 is kept as "59157:5 rows".
    std::intptr_t OnMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        if (msg == WM_SET_STATUS_TEXT)
            statusTexts.push_back(std::to_string(wParam) + ":" + reinterpret_cast<const char*>(lParam));
        return 0;
    }
    std::vector<std::string> statusTexts;
};

// Gives each test its own database directory, an open connection and a shown frame with a grid
// container. Tests run SQL through m_source and then hand that same source to the container, which
// builds the grids from its results.
class ResultGrids : public ::testing::Test {
protected:
    void SetUp() override
    {
        database::testing::EnsureOdbcTestConfig();
        m_connectionString = database::testing::SqliteConnectionString(m_dir.File("results.db"));
        ASSERT_EQ(m_source.OpenConnection(&m_connectionString, -1), 0) << m_source.GetLastError();
        m_frame = new QueryFrame();
        m_container = new CGridContainer();
        ASSERT_TRUE(m_container->Create(m_frame));
        m_frame->Show();
        // The container takes the frame's whole client area, because pane heights are shares of it
        // and several tests measure them.
        m_container->SetSize(m_frame->GetClientSize());
        PumpEvents(30);
    }
    void TearDown() override
    {
        // wx deletes a destroyed frame later, from its event processing, so the pump gives that a
        // chance to happen while m_source still exists.
        m_frame->Destroy();
        PumpEvents(10);
    }
    // A failed ASSERT leaves only this helper: the failure is recorded with the SQL and the
    // source's error, but the calling test goes on.
    void Now(const std::string& sql) { ASSERT_EQ(m_source.ExecuteSqlNow(sql), 0) << sql << ": " << m_source.GetLastError(); }
    // A table t of `rows` rows: id 0.., name "n<id>", and three more columns.
    void MakeTable(int rows)
    {
        // The ids start at 0, so in id order a row's index equals its id, and row 0 holds "n0".
        Now("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, c2 INTEGER, c3 TEXT, c4 INTEGER)");
        // The recursion starts at 0 and stops at rows - 1, so 5 gives ids 0 to 4 and c2 values 0,
        // 2, 4, 6, 8. The starting row is produced without a check, so the smallest table has one
        // row, even for rows = 0.
        std::string insert = "WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " +
                             std::to_string(rows - 1) + ") INSERT INTO t SELECT i, 'n' || i, i * 2, 'x', 5 FROM s";
        Now(insert);
    }
    // Runs one SELECT, shows its single result set and pumps events so that layout and painting
    // settle before the test measures. The grid belongs to the container and is replaced by the
    // next ShowResults, so take what you need from it before calling this again.
    CResultsGrid* ShowOne(const std::string& select)
    {
        Now(select);
        int rows = -1;
        EXPECT_EQ(m_container->ShowResults(m_frame, &m_source, &rows), 1);
        PumpEvents(30);
        return m_container->GetResults()->GetGrid(0);
    }

    // Declared before m_source and therefore destroyed after it: the directory object outlives the
    // connection to the file inside it.
    platform::testing::TempDir m_dir;
    std::string m_connectionString;
    CAdoDataSource m_source;
    // The fixture does not delete the frame; it goes through Destroy() in TearDown, as wx requires
    // for its windows.
    QueryFrame* m_frame = nullptr;
    CGridContainer* m_container = nullptr;
};

// Opens a popup menu without showing it: the chooser records the item ids, with 2000 for a
// separator, and answers wxID_NONE so that no command is picked. `result` receives what
// StartPopupMenu returned. Where no menu opens, the list stays empty.
std::vector<int> MenuIds(grid::CGridCtrlBase& g, int col, long row, int section, int* result)
{
    std::vector<int> ids;
    grid::CGridCtrlBase::SetPopupMenuChooser([&](wxMenu& menu) {
        for (wxMenuItem* item : menu.GetMenuItems())
            ids.push_back(item->IsSeparator() ? 2000 : platform::FromWxId(item->GetId()));
        return static_cast<int>(wxID_NONE);
    });
    *result = g.StartPopupMenu(col, row, wxPoint(0, 0), section);
    // The chooser is shared by all grids and holds a reference to the local `ids`, so it must be
    // cleared before this function returns.
    grid::CGridCtrlBase::SetPopupMenuChooser({});
    return ids;
}

// Hands a made-up mouse event straight to the window's handlers, so its effect is complete on
// return and no real pointer is involved. Coordinates are relative to `w`. Only a press carries
// m_leftDown; a motion event between press and release reports the button as up, so a drag has to
// be followed by state the window keeps itself.
void Mouse(wxWindow* w, wxEventType type, int x, int y, bool shift = false, bool ctrl = false)
{
    wxMouseEvent e(type);
    e.m_x = x;
    e.m_y = y;
    e.SetShiftDown(shift);
    e.SetControlDown(ctrl);
    e.m_leftDown = type == wxEVT_LEFT_DOWN;
    e.SetEventObject(w);
    w->ProcessWindowEvent(e);
}

// Key presses go to the grid's view window, not to the grid, and are handled before this returns.
void Key(grid::CGridCtrlBase& g, int code, bool shift = false, bool ctrl = false)
{
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = code;
    e.SetShiftDown(shift);
    e.SetControlDown(ctrl);
    e.SetEventObject(g.GetView());
    g.GetView()->ProcessWindowEvent(e);
}

// A selected block in cell coordinates with both ends included: {0, 5, 4, 8} is columns 0 to 4 of
// rows 5 to 8. The defaulted comparison lets whole vectors of blocks be compared.
struct Block {
    int left;
    long top;
    int right;
    long bottom;
    friend bool operator==(const Block&, const Block&) = default;
};

// Lists the selection in the order the grid enumerates it; an enumeration result other than 0 ends
// the list. Corners are sorted because a block may run backwards: one held from row 8 up to row 5
// is reported as top 5, bottom 8.
std::vector<Block> Blocks(grid::CGridCtrlBase& g)
{
    std::vector<Block> out;
    Block b{};
    for (int f = g.GetMultiSelect()->EnumFirstBlock(&b.left, &b.top, &b.right, &b.bottom); f == 0;
         f = g.GetMultiSelect()->EnumNextBlock(&b.left, &b.top, &b.right, &b.bottom))
        out.push_back({std::min(b.left, b.right), std::min(b.top, b.bottom), std::max(b.left, b.right),
                       std::max(b.top, b.bottom)});
    return out;
}

}  // namespace

TEST_F(ResultGrids, EachResultSetGetsAnEqualReadOnlyGrid)
{
    MakeTable(5);
    // One batch with three result sets, of 0, 5 and 2 rows. The first is empty on purpose, so that
    // the row count reported below has to come from the second.
    Now("SELECT id FROM t WHERE id < 0; SELECT id, name FROM t; SELECT name FROM t WHERE id < 2");
    int rows = -1;
    ASSERT_EQ(m_container->ShowResults(m_frame, &m_source, &rows), 1);
    PumpEvents(30);
    CGridResults* results = m_container->GetResults();
    ASSERT_EQ(results->GetGridCount(), 3);
    EXPECT_EQ(rows, 5) << "the first result set with records";

    std::vector<int> heights;
    for (int i = 0; i < 3; ++i) {
        CResultsGrid* g = results->GetGrid(i);
        EXPECT_EQ(platform::FromWxId(g->GetId()), kIdFirstPane + i);
        heights.push_back(g->GetSize().y);
    }
    // The height left after the bars need not divide evenly by three, so one pixel of difference
    // is allowed.
    EXPECT_LE(std::abs(heights[0] - heights[2]), 1);
    EXPECT_GE(heights[0], 100);
    // Edge i is the top of pane i and the next edge lies one pane and one bar further down, so a
    // pane's height is the next edge minus 3 minus its own.
    const std::vector<int>& edges = results->GetSplitter()->Edges();
    EXPECT_EQ(edges[1] - 3 - edges[0], heights[0]) << "3-pixel bars between the panes";

    CResultsGrid* second = results->GetGrid(1);
    EXPECT_EQ(second->GetRowCount(), 5);
    EXPECT_EQ(second->GetColCount(), 2);
    EXPECT_EQ(second->GetCellText(1, 0), "n0");
    // Column -1 is the side heading and row -1 the top heading, while data rows count from 0; row
    // 0 is therefore labelled "1" and row 4 "5".
    EXPECT_EQ(second->GetCellText(-1, 0), "1") << "row numbers from 1";
    EXPECT_EQ(second->GetCellText(-1, 4), "5");
    EXPECT_EQ(second->GetCellText(1, -1), "name");
    EXPECT_EQ(results->GetGrid(0)->GetRowCount(), 0);

    // Read-only copies: no edit, no append row; the grid refuses too.
    EXPECT_FALSE(second->OnBeginEdit(0, 0, nullptr));
    EXPECT_FALSE(results->GetSource(1)->OnBeginEdit(0, 0, nullptr));
    EXPECT_TRUE(results->GetSource(1)->Recordset().IsReadOnly());
    // A paste into the copy keeps nothing, so leaving the row asks nothing.
    platform::testing::ScriptedMessageBoxes boxes;
    second->GotoCell(1, 0);
    second->PasteText("pasted");
    second->GotoCell(1, 2);
    EXPECT_EQ(second->GetCellText(1, 0), "n0");
    EXPECT_EQ(results->GetSource(1)->PendingEdits().GetCount(), 0);
    EXPECT_TRUE(boxes.Shown().empty());

    // The status text goes to the query frame when a grid gets the focus.
    second->OnGridSetFocus(grid::kSectionView);
    // back() on an empty vector is undefined, so the test must stop here if no text arrived.
    ASSERT_FALSE(m_frame->statusTexts.empty());
    EXPECT_EQ(m_frame->statusTexts.back(), "59157:5 rows");
}

// "1000000" was clipped in the fixed row-number column.
TEST_F(ResultGrids, RowNumberColumnIsAsWideAsTheLargestRowNumber)
{
    // Only the number is kept, since the second ShowOne replaces this grid.
    const int usual = ShowOne("SELECT 1 AS one")->GetSideHeadingWidth();
    CResultsGrid* g =
        ShowOne("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 1000000) SELECT i FROM s");
    ASSERT_EQ(g->GetRowCount(), 1000000);
    ASSERT_EQ(g->GetCellText(-1, 999999), "1000000");
    grid::CGridCellInfo cell;
    g->GetCell(-1, 999999, &cell);
    wxClientDC dc(g->GetView());
    // Measures with the font the heading cell names, or the grid's own when it names none, so the
    // width compared is that of the number as drawn.
    dc.SetFont(cell.GetFont() ? cell.GetFont()->m_font : g->GetFont());
    const int text = dc.GetTextExtent("1000000").x;
    EXPECT_GE(g->GetSideHeadingWidth(), text + 2 * g->Sheet()->m_textMargin) << "the number fits inside its margins";
    // Without this check a fixed column that happened to be wide enough would pass; the width must
    // follow the row count.
    EXPECT_GT(g->GetSideHeadingWidth(), usual);
}

// The menu's Copy carries the dates as the grid shows them.
TEST_F(ResultGrids, CopyCarriesDatesAsShown)
{
    Now("CREATE TABLE d (at TIMESTAMP)");
    // The two values cover a fraction of a second, which must survive, and year 1, which must come
    // out with four digits and without a fraction.
    Now("INSERT INTO d VALUES ('2024-02-29 10:11:12.5'), ('0001-01-01 00:00:00')");
    CResultsGrid* g = ShowOne("SELECT at FROM d");
    // The grid locale is shared state. It is saved here and put back before the first assertion
    // that could leave the test early.
    const auto saved = grid::GetGridLocale();
    grid::SetGridLocale(grid::GridLocale{});  // month, day, year
    {
        // The locker has its own scope so that the clipboard is closed again before the grid's
        // Copy needs it. Clearing it first means old text cannot pass for the result.
        wxClipboardLocker locker;
        wxTheClipboard->Clear();
    }
    // Two menu rounds, in this order: Select All makes the selection that Copy then works on. Each
    // chooser answers with the wx form of the command's id.
    grid::CGridCtrlBase::SetPopupMenuChooser([](wxMenu&) { return platform::ToWxId(kCmdSelectAll); });
    g->StartPopupMenu(0, 0, wxPoint(0, 0), grid::kSectionView);
    grid::CGridCtrlBase::SetPopupMenuChooser([](wxMenu&) { return platform::ToWxId(kCmdCopy); });
    g->StartPopupMenu(0, 0, wxPoint(0, 0), grid::kSectionView);
    grid::CGridCtrlBase::SetPopupMenuChooser({});
    grid::SetGridLocale(*saved);
    wxClipboardLocker locker;
    wxTextDataObject data;
    ASSERT_TRUE(wxTheClipboard->GetData(data));
    wxString text = data.GetText();
    // Line ends are made uniform, so the expected text needs only "\n"; it also shows that no line
    // end follows the last row.
    text.Replace("\r\n", "\n");
    EXPECT_EQ(text.utf8_string(), "02-29-2024 10:11:12.5\n01-01-0001 00:00:00");
}

namespace {

// The resident memory of this process in MiB.
double ResidentMiB()
{
    // Both numbers in statm count pages; the first is the total size and is read only to reach the
    // second. If the file cannot be read, `resident` stays 0 and so does the result.
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    // With 4096-byte pages, 25600 resident pages come to 100 MiB.
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace

// After a result of 1,000,000 rows was closed the program kept
// hundreds of megabytes it no longer used.
TEST_F(ResultGrids, ClosingAResultReturnsItsMemory)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators keep freed memory to themselves";
#endif
    // The third column pads each number with zeros to 100 characters, so the result has a known
    // minimum size that the memory check can count on.
    const std::string million =
        "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 1000000)"
        " SELECT i, 'name ' || i AS name, printf('%0100d', i) AS padded, i * 0.5 AS half FROM s";
    // The driver is loaded and has run a statement before the count starts.
    ShowOne("SELECT 1");
    const double before = ResidentMiB();

    CResultsGrid* g = ShowOne(million);
    ASSERT_EQ(g->GetRowCount(), 1000000);
    g->GotoCell(0, 999999);  // the grid's cache holds the last rows
    PumpEvents(10);
    // A million texts of 100 bytes are about 95.4 MiB, the least by which this must exceed
    // `before`.
    const double shown = ResidentMiB();
    // The padded texts alone are a hundred bytes a row.
    EXPECT_GT(shown - before, 1000000 * 100 / (1024.0 * 1024.0)) << "a million rows take room while shown";

    m_container->ShowResults(m_frame, nullptr);  // the next query's failure: the grids go
    // The source has a recordset of its own besides what the grids used, so it must be closed as
    // well before the memory is measured.
    m_source.CloseRecordset();
    PumpEvents(10);
    // The limit is relative, because an allocator may hold on to some freed memory: if showing the
    // result took 400 MiB, less than 100 may remain.
    const double after = ResidentMiB();
    // What stays is a small part of what the result took.
    EXPECT_LT(after - before, (shown - before) / 4) << "before " << before << " MiB, shown " << shown
                                                    << " MiB, after " << after << " MiB";
}

TEST_F(ResultGrids, NoResultSetShowsOneEmptyGrid)
{
    // Creating a table yields no result set, so ShowResults returns 0, yet one grid is still there
    // and `rows` is set to 0, not left at -1.
    Now("CREATE TABLE e (id INTEGER)");
    int rows = -1;
    EXPECT_EQ(m_container->ShowResults(m_frame, &m_source, &rows), 0);
    EXPECT_EQ(m_container->GetResults()->GetGridCount(), 1);
    EXPECT_EQ(rows, 0);
    // A null source stands for a query that failed; it ends in the same single empty grid, this
    // time without a result source.
    EXPECT_EQ(m_container->ShowResults(m_frame, nullptr, &rows), 0);
    CResultsGrid* g = m_container->GetResults()->GetGrid(0);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->ResultSource(), nullptr);
    EXPECT_FALSE(g->ExportText()) << "nothing to export from the empty grid";
    EXPECT_EQ(platform::FromWxId(m_container->GetId()), kIdGridContainer);
    EXPECT_NE(m_container->GetId(), wxID_CLOSE) << "wx would close on its own id";
}

TEST_F(ResultGrids, MenusDependOnWhereTheyOpen)
{
    MakeTable(5);
    CResultsGrid* g = ShowOne("SELECT id, name FROM t");
    int result = -1;
    std::vector<int> view = MenuIds(*g, 0, 0, grid::kSectionView, &result);
    EXPECT_EQ(view, (std::vector<int>{1001, 1008, 1006, 2000, 1009, 2000, 1010, 1007}));
    std::vector<int> top = MenuIds(*g, 1, -1, grid::kSectionTopHeading, &result);
    // The heading's menu is the cell menu followed by a separator (2000) and the two sort
    // commands, 1002 and 1003.
    EXPECT_EQ(top, (std::vector<int>{1001, 1008, 1006, 2000, 1009, 2000, 1010, 1007, 2000, 1002, 1003}));
    MenuIds(*g, -1, -1, grid::kSectionCorner, &result);
    EXPECT_EQ(result, 2) << "no menu on the corner";

    // Sort Descending from the top heading of the name column.
    grid::CGridCtrlBase::SetPopupMenuChooser([](wxMenu&) { return platform::ToWxId(1003); });
    g->StartPopupMenu(1, -1, wxPoint(0, 0), grid::kSectionTopHeading);
    grid::CGridCtrlBase::SetPopupMenuChooser({});
    // Descending by name puts "n4" first. The next check shows that the order was set on the
    // recordset, by column name in brackets, and not only in the displayed cells.
    EXPECT_EQ(g->GetCellText(1, 0), "n4");
    EXPECT_EQ(g->ResultSource()->Recordset().GetSort(), "[name] DESC");
}

TEST_F(ResultGrids, ChosenFontReachesTheNextGridAndABadStoredFontGivesTheDefault)
{
    MakeTable(2);
    CResultsGrid* g = ShowOne("SELECT id FROM t");
    EXPECT_EQ(g->ResultLogFont().faceName, "Arial");
    EXPECT_EQ(g->ResultLogFont().height, -13);
    // Stands in for the font dialog: it edits the description in place and returns true for
    // "confirmed". The setter hands back the previous chooser, which is restored right after use
    // because it is shared by all grids.
    auto previous = CGridCtrlEx::SetFontChooser([](wxWindow*, GridLogFont& f) {
        f.faceName = "DejaVu Sans";
        f.height = -15;
        f.weight = 700;
        return true;
    });
    g->ChooseResultFont();
    CGridCtrlEx::SetFontChooser(previous);
    grid::CGridCellInfo cell;
    g->GetCell(0, 0, &cell);
    // Compared by address: cells refer to one font object, so changing that object changes the
    // whole grid.
    EXPECT_EQ(cell.GetFont(), &g->ResultFont()) << "every cell names the one result font";

    // This is a new grid, so the chosen font can only have reached it through the stored settings.
    CResultsGrid* next = ShowOne("SELECT id FROM t");
    EXPECT_EQ(next->ResultLogFont().faceName, "DejaVu Sans");
    EXPECT_EQ(next->ResultLogFont().height, -15);
    EXPECT_EQ(next->ResultLogFont().weight, 700);

    auto& store = platform::RegistryStore::Instance();
    const std::string key = SettingsKey(kResultSettingsSection);
    // Three ways to be wrong: no numbers at all, too few of them, and thirteen numbers with
    // nothing after the last comma where the face belongs.
    for (const char* bad : {"garbage", "1,2,3", "-13,0,0,0,200,0,0,0,0,0,0,0,0,"}) {
        store.SetString(platform::Hive::CurrentUser, key, "Font", bad);
        // No window is created for this grid; constructing it is enough to read the stored font.
        CResultsGrid fresh;
        EXPECT_EQ(fresh.ResultLogFont().faceName, "Arial") << bad;
    }
    // Here the value has the wrong type, binary instead of text, under the same name.
    store.SetBinary(platform::Hive::CurrentUser, key, "Font", std::vector<std::uint8_t>(60, 0x41));
    CResultsGrid binary;
    EXPECT_EQ(binary.ResultLogFont().faceName, "Arial");
}

TEST_F(ResultGrids, HeadingsSelectRowsAndColumns)
{
    MakeTable(40);
    CResultsGrid* g = ShowOne("SELECT * FROM t");
    // The cast checks that the grid built its own heading classes, whose selecting and sizing
    // states are tested below.
    auto* side = dynamic_cast<CResultsSideHeading*>(g->GetSideHeading());
    auto* top = dynamic_cast<CResultsTopHeading*>(g->GetTopHeading());
    ASSERT_NE(side, nullptr);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(platform::FromWxId(side->GetId()), kIdResultsSideHeading);
    EXPECT_EQ(platform::FromWxId(top->GetId()), kIdResultsTopHeading);
    const int h = g->GetRowHeight(0);
    const int last = g->GetColCount() - 1;
    // The middle of row r, in the heading's own coordinates: with 20-pixel rows, row 5 gives 110.
    // It holds only while the view starts at row 0 and the rows have equal heights, so it is not
    // used after the resize below.
    auto rowY = [&](long r) { return static_cast<int>(r * h + h / 2); };

    Mouse(side, wxEVT_LEFT_DOWN, 5, rowY(5));
    EXPECT_EQ(g->GetCurrentCol(), 0);
    EXPECT_EQ(g->GetCurrentRow(), 5);
    EXPECT_EQ(Blocks(*g), (std::vector<Block>{{0, 5, last, 5}}));
    // Moving to row 8 stretches the block from the pressed row 5, which stays its fixed end.
    Mouse(side, wxEVT_MOTION, 5, rowY(8));
    EXPECT_EQ(Blocks(*g), (std::vector<Block>{{0, 5, last, 8}}));
    Mouse(side, wxEVT_LEFT_UP, 5, rowY(8));
    EXPECT_FALSE(side->IsSelecting());

    // Shift extends from the earlier anchor, row 5, and replaces the block 5 to 8 with 5 to 10.
    Mouse(side, wxEVT_LEFT_DOWN, 5, rowY(10), true);
    Mouse(side, wxEVT_LEFT_UP, 5, rowY(10), true);
    EXPECT_EQ(Blocks(*g), (std::vector<Block>{{0, 5, last, 10}}));
    // Ctrl adds a block and keeps the first. Row 11 stays unselected between them and serves below
    // as the untinted heading.
    Mouse(side, wxEVT_LEFT_DOWN, 5, rowY(12), false, true);
    Mouse(side, wxEVT_LEFT_UP, 5, rowY(12), false, true);
    EXPECT_EQ(Blocks(*g), (std::vector<Block>{{0, 5, last, 10}, {0, 12, last, 12}}));

    // The heading of a selected row is tinted.
    EXPECT_EQ(CGridCtrlEx::BlendColors(0xDEEDEF, 0xF8C0A2, 0.6), grid::MakeGridColor(193, 210, 237));
    grid::CGridCellInfo heading;
    g->GetCell(-1, 12, &heading);
    // The blend starts from the smaller colour, 0xDEEDEF, and adds 0.6 of each channel's
    // difference, with fractions cut off: 239 - 46 = 193, 237 - 27 = 210, 222 + 15 = 237.
    EXPECT_EQ(heading.GetBackColor(), grid::MakeGridColor(193, 210, 237));
    g->GetCell(-1, 11, &heading);
    EXPECT_EQ(heading.GetBackColor(), 0xDEEDEFu);

    // A press on a row border sizes the row and selects nothing.
    Mouse(side, wxEVT_MOTION, 5, 3 * h - 1);
    // The motion just before, on the last pixel of row 2, is what sets the hover state; the press
    // that follows must find it set to start sizing.
    ASSERT_TRUE(side->IsHovering());
    Mouse(side, wxEVT_LEFT_DOWN, 5, 3 * h - 1);
    EXPECT_TRUE(side->IsSizing());
    EXPECT_FALSE(side->IsSelecting());
    Mouse(side, wxEVT_MOTION, 5, 3 * h + 10);
    Mouse(side, wxEVT_LEFT_UP, 5, 3 * h + 10);
    // Both earlier blocks are still there, so the border drag touched only the height of row 2.
    EXPECT_EQ(Blocks(*g).size(), 2u);
    EXPECT_GT(g->GetRowHeight(2), h);

    // The top heading: a press selects the whole column.
    Mouse(top, wxEVT_LEFT_DOWN, g->GetColumnWidth(0) + 10, 5);
    Mouse(top, wxEVT_LEFT_UP, g->GetColumnWidth(0) + 10, 5);
    // A plain press drops the two row blocks and leaves only column 1, from the first row to the
    // last.
    EXPECT_EQ(Blocks(*g), (std::vector<Block>{{1, 0, 1, g->GetRowCount() - 1}}));
    EXPECT_EQ(g->GetCurrentCol(), 1);
    EXPECT_EQ(g->GetCurrentRow(), 0);
}

TEST_F(ResultGrids, KeysMoveWithinTheRowAndColumnsHideAndComeBack)
{
    MakeTable(30);
    CResultsGrid* g = ShowOne("SELECT * FROM t");
    const int last = g->GetColCount() - 1;
    ASSERT_EQ(last, 4);
    g->GotoCell(last, 3);
    // One key press and the cell it must lead to. The cases form a chain: each starts from the
    // cell the previous one reached, so adding, removing or moving one changes what the following
    // ones should expect.
    struct Case {
        int key;
        bool shift, ctrl;
        int col;
        long row;
    };
    const Case cases[] = {
        {WXK_TAB, false, false, 0, 3},     // after the last column: column 0 of the same row
        {WXK_TAB, true, false, last, 3},   // before column 0: the last column
        // Home outside column 0 is only the grid's own move to column 0; in
        // column 0 it also goes to row 0. End the same way round.
        {WXK_HOME, false, false, 0, 3},
        {WXK_LEFT, false, true, 0, 3},
        {WXK_HOME, false, false, 0, 0},
        {WXK_DOWN, false, true, 0, 29},
        {WXK_END, false, false, last, 29},
        {WXK_END, false, false, last, 29},
        {WXK_UP, false, true, last, 0},
        {WXK_LEFT, false, true, 0, 0},
        {WXK_RIGHT, false, true, last, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Key(*g, c.key, c.shift, c.ctrl);
        EXPECT_EQ(g->GetCurrentCol(), c.col);
        EXPECT_EQ(g->GetCurrentRow(), c.row);
    }

    // The corner selects every cell when the button is released.
    g->OnCornerLeftClick(true, nullptr, nullptr, false);
    // The one block is what the key moves left behind; it must not grow until the release.
    EXPECT_EQ(Blocks(*g).size(), 1u) << "not on the press";
    g->OnCornerLeftClick(false, nullptr, nullptr, false);
    EXPECT_EQ(Blocks(*g), (std::vector<Block>{{0, 0, last, 29}}));

    // Hide the third of five columns, then un-hide it through its menu item.
    ASSERT_EQ(g->HideColumn(2), 0);
    // A hidden column is no longer counted, and those after it move up: shown column 2 now
    // displays data column 3, "c3".
    EXPECT_EQ(g->GetColCount(), 4);
    EXPECT_EQ(g->GetCellText(2, -1), "c3");
    int result = -1;
    std::vector<int> ids = MenuIds(*g, 0, -1, grid::kSectionTopHeading, &result);
    // Still eleven entries, as with no column hidden: the result grid's own menu does not offer
    // hidden columns.
    EXPECT_EQ(ids.size(), 11u);
    // The qualified call bypasses the result grid's override and builds the base class's menu,
    // which does list hidden columns. Its item id is 16000 plus the data column, so 16002 brings
    // back column 2.
    g->CGridCtrlEx::OnPopupMenuStart(0, -1, grid::kSectionTopHeading);
    EXPECT_NE(g->GetPopupMenu().FindItem(platform::ToWxId(16002)), nullptr);
    g->CGridCtrlEx::OnPopupMenuCommand(0, -1, grid::kSectionTopHeading, 16002);
    EXPECT_EQ(g->GetColCount(), 5);
    // The column returns to its old place, not to the end.
    EXPECT_EQ(g->GetDataColumn(2), 2);
    EXPECT_EQ(g->GetCellText(2, -1), "c2");
    EXPECT_EQ(g->GetColumnWidth(2), 120) << "the sheet's default column width of result grids";
    EXPECT_EQ(g->EnumHiddenColumns(), -1);
}

TEST_F(ResultGrids, FontCacheKeysOnTheWholeDescription)
{
    MakeTable(2);
    CResultsGrid* g = ShowOne("SELECT id FROM t");
    // The results are compared as pointers: an equal description must return the very same font
    // object, and a difference in any one field tried here must return another.
    grid::CGridFont* a = g->GetOrCreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    EXPECT_EQ(g->GetOrCreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"), a);
    EXPECT_NE(g->GetOrCreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "arial"), a) << "the face is case-sensitive";
    // Only the sixth argument, italic, differs from the first font.
    EXPECT_NE(g->GetOrCreateFont(-12, 0, 0, 0, 400, 1, 0, 0, 0, 0, 0, 0, 0, "Arial"), a);
    grid::CGridCellInfo heading;
    g->GetHeadingDefaultCell(&heading);
    grid::CGridCellInfo def;
    g->GetGridDefaultCell(&def);
    EXPECT_EQ(heading.GetBorderStyle(), grid::kBorderRight | grid::kBorderBottom);
    EXPECT_EQ(heading.GetBackColor(), 0xDEEDEFu);
    EXPECT_EQ(heading.GetHighlightBackColor(), 0xF8C0A2u);
    // The default cell refers to the result font itself, which is how a newly chosen font reaches
    // cells that have none of their own.
    EXPECT_EQ(def.GetFont(), &g->ResultFont());
}

TEST(PaneSplitter, LayoutKeepsMinimumsAndSharesTheRest)
{
    // `fractions` are the panes' shares, adding up to 32768 in each case. `edges` holds the top of
    // each pane plus one closing edge, which lies a bar's width past the extent: 306 gives 309.
    struct Case {
        const char* name;
        std::vector<int> fractions;
        int extent;
        std::vector<int> edges;
    };
    // In "minimum" the bars leave 300 pixels, of which 1092 of 32768 is about 10. That pane gets
    // 30 and the others 135 each, so the edges are 33, 33 + 138 = 171 and 309. In "too small" 54
    // pixels remain: 30, then 24, then 0.
    const Case cases[] = {
        // Three equal panes in 306 pixels: 100 each and two bars of 3.
        {"equal", {10923, 10923, 10922}, 306, {0, 103, 206, 309}},
        // A pane that would be 10 pixels is held at 30; the others share the rest.
        {"minimum", {1092, 15838, 15838}, 306, {0, 33, 171, 309}},
        // 60 pixels cannot hold three minimums: the first panes get theirs.
        {"too small", {10923, 10923, 10922}, 60, {0, 33, 60, 63}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because RecalcLayout takes the fractions by non-const reference and the cases
        // are const.
        std::vector<int> fractions = c.fractions;
        std::vector<int> edges;
        CPaneSplitter::RecalcLayout(fractions, c.extent, 30, 3, edges);
        EXPECT_EQ(edges, c.edges);
        int sum = 0;
        for (int f : fractions)
            sum += f;
        // Rounding the shares back to whole units may add a little, so an excess of up to two
        // units is accepted.
        EXPECT_LE(sum, CPaneSplitter::kUnits + 2);
    }
}

TEST_F(ResultGrids, GridGrowsBlockByBlockWhileItPaints)
{
    MakeTable(1000);
    // The order makes a row's index equal its id, which the "n<row>" checks below depend on.
    Now("SELECT * FROM t ORDER BY id");
    CRecordset clone;
    ASSERT_TRUE(m_source.CloneRecordset(clone));
    CAdoDataSource copy;
    copy.AttachRecordset(clone);
    auto* g = new CResultsGrid();
    ASSERT_TRUE(g->CreateGrid(0, wxRect(0, 0, 600, 500), m_frame, wxID_ANY));
    // The source is registered by address, made the default and only then loaded into the grid.
    // The grid refers to the local `copy`, so it has to be destroyed before this test returns.
    const int index = g->AddDataSource(&copy);
    g->SetDefaultDataSource(index);
    g->SetGridFromDataSource(index);
    const long first = g->GetRowCount();
    ASSERT_GT(first, 0);
    ASSERT_LT(first, 1000) << "the grid starts with one block";

    // Rows so low that the view shows more of them than the grid knows:
    // painting past the last one asks the source for more mid-paint.
    g->SetUniformRowHeight(true);
    // At 4 pixels a row, a view of nearly 500 pixels has room for over a hundred rows.
    g->SetDefaultRowHeight(4);
    g->GetView()->InvalidateAll();
    // Update() paints immediately, so the growth happens inside this paint.
    g->GetView()->Update();
    PumpEvents(30);
    EXPECT_GT(g->GetRowCount(), first);
    // `first` was the old row count and so is the index of the first row beyond the initial block;
    // its text proves that real data was fetched.
    EXPECT_EQ(g->GetCellText(1, first), "n" + std::to_string(first));

    // Going to the last row again and again reaches the end of the result.
    for (int i = 0; i < 100 && g->GetCurrentRow() < 999; ++i)
        g->GotoRow(g->GetRowCount());
    // Each GotoRow above aims one past the last known row, which makes the grid fetch more. The
    // limit of 100 rounds makes a grid that stops growing fail here instead of looping forever.
    EXPECT_EQ(g->GetRowCount(), 1000);
    EXPECT_EQ(g->GetCurrentRow(), 999);
    EXPECT_EQ(g->GetCellText(1, 999), "n999");
    EXPECT_EQ(g->GetCellText(-1, 999), "1000");
    g->Destroy();
}

TEST_F(ResultGrids, DraggingABarKeepsBothPanesAtTheirMinimum)
{
    MakeTable(3);
    Now("SELECT id FROM t; SELECT name FROM t");
    ASSERT_EQ(m_container->ShowResults(m_frame, &m_source), 1);
    PumpEvents(30);
    CPaneSplitter* splitter = m_container->GetResults()->GetSplitter();
    const std::vector<int> before = splitter->Edges();
    // The bar fills the three pixels just before the second pane's edge, so edge - 1 is its last
    // pixel.
    const int bar = before[1] - 1;  // inside the bar above the second pane
    Mouse(splitter, wxEVT_LEFT_DOWN, 50, bar);
    // A bar goes by the index of the pane below it, and -1 means that none is being dragged.
    EXPECT_EQ(splitter->DragBar(), 1);
    Mouse(splitter, wxEVT_MOTION, 50, -500);
    // The position is where the second pane would begin, so it includes the bar: 30 for the first
    // pane plus 3.
    EXPECT_EQ(splitter->DragPosition(), 30 + 3) << "the first pane keeps 30 pixels";
    Mouse(splitter, wxEVT_LEFT_UP, 50, -500);
    EXPECT_EQ(splitter->DragBar(), -1);
    EXPECT_EQ(m_container->GetResults()->GetGrid(0)->GetSize().y, 30);
    EXPECT_EQ(m_container->GetResults()->GetGrid(1)->GetPosition().y, 33);

    // The bar now covers pixels 30 to 32, so 32 grabs it again, this time to push it far past the
    // bottom.
    Mouse(splitter, wxEVT_LEFT_DOWN, 50, 32);
    Mouse(splitter, wxEVT_MOTION, 50, 5000);
    Mouse(splitter, wxEVT_LEFT_UP, 50, 5000);
    EXPECT_EQ(m_container->GetResults()->GetGrid(1)->GetSize().y, 30) << "nor does the second";
}

TEST_F(ResultGrids, DerivedGridMenuColoursAndFontsTheSelectedCells)
{
    // The derived grid alone (its menu is the result grid's replacement) over
    // its built-in memory source.
    auto* g = new CGridCtrlEx();
    ASSERT_TRUE(g->CreateGrid(0, wxRect(0, 0, 400, 300), m_frame, wxID_ANY));
    g->SetColCount(4);
    g->SetRowCount(6);
    for (int c = 0; c < 4; ++c)
        for (long r = 0; r < 6; ++r)
            g->SetCellText(c, r, std::to_string(c) + ":" + std::to_string(r));
    int result = -1;
    EXPECT_EQ(MenuIds(*g, 1, 1, grid::kSectionView, &result), (std::vector<int>{15102, 15103, 15106}));
    g->HideColumn(3);
    // Hiding data column 3 adds the item 16003 that brings it back.
    EXPECT_EQ(MenuIds(*g, 1, -1, grid::kSectionTopHeading, &result),
              (std::vector<int>{15106, 15101, 16003, 2000, 15104, 15105}));
    MenuIds(*g, 0, 0, grid::kSectionSideHeading, &result);
    // On the side heading the derived grid offers nothing, so its menu is asked directly for its
    // item count.
    EXPECT_EQ(g->GetPopupMenu().GetMenuItemCount(), 0u);
    // Column 3 must be visible again, as it is coloured and checked below.
    g->UnhideColumn(3, -1);

    g->SelectRange(1, 1, 2, 2);
    auto colours = CGridCtrlEx::SetColourChooser([](wxWindow*, grid::GridColor& c) {
        c = 0x00FF00;
        return true;
    });
    // The command is given at cell 1:1 but must reach the whole selection, columns 1 to 2 of rows
    // 1 to 2.
    g->OnPopupMenuCommand(1, 1, grid::kSectionView, 15103);
    auto fonts = CGridCtrlEx::SetFontChooser([](wxWindow*, GridLogFont& f) {
        f = GridLogFont{};
        f.height = -20;
        f.faceName = "DejaVu Serif";
        return true;
    });
    g->OnPopupMenuCommand(1, 1, grid::kSectionView, 15102);
    grid::CGridCellInfo cell;
    // Two cells inside the selection and two outside; comparing with `selected` checks both that
    // the change arrived and that it did not spread.
    for (auto [c, r, selected] : {std::tuple{1, 1L, true}, {2, 2L, true}, {0, 1L, false}, {3, 3L, false}}) {
        SCOPED_TRACE(std::to_string(c) + ":" + std::to_string(r));
        g->GetCell(c, r, &cell);
        EXPECT_EQ(cell.GetBackColor() == 0x00FF00u, selected);
        // LogFontOf gives null for a font that is not in the grid's cache, hence the check before
        // the face is read.
        const GridLogFont* f = g->LogFontOf(cell.GetFont());
        EXPECT_EQ(f && f->faceName == "DejaVu Serif", selected);
    }
    EXPECT_EQ(g->GetCellText(1, 1), "1:1") << "the values stay";

    // The column commands change the column's default cell.
    g->OnPopupMenuCommand(3, -1, grid::kSectionTopHeading, 15105);
    // Row 5 was never changed by itself, so its colour can only come from the column's default
    // cell.
    g->GetCell(3, 5, &cell);
    EXPECT_EQ(cell.GetBackColor(), 0x00FF00u);
    // Returning false plays a cancelled dialog, and column 0 has not been coloured before, so any
    // green there would be a mistake.
    CGridCtrlEx::SetColourChooser([](wxWindow*, grid::GridColor&) { return false; });
    g->OnPopupMenuCommand(0, -1, grid::kSectionTopHeading, 15105);
    g->GetCell(0, 5, &cell);
    EXPECT_NE(cell.GetBackColor(), 0x00FF00u) << "a cancelled dialog changes nothing";
    // Both choosers are shared by all grids, so the previous ones go back for the tests that
    // follow.
    CGridCtrlEx::SetColourChooser(colours);
    CGridCtrlEx::SetFontChooser(fonts);

    std::string hint;
    // Row 7 lies beyond the six rows of this grid; the hint is made from the given position alone.
    EXPECT_TRUE(g->GetCellHintText(2, 7, grid::kSectionView, &hint));
    EXPECT_EQ(hint, "Col:2 Row:7");
    g->Destroy();
}
