/// @file Grid benchmarks: painting, scrolling and Page Down against wxGrid, copying against sqlite3, sorting against `sort -s`.
///
/// Same data and viewport for both grids: a virtual table of 1,000,000 rows by
/// 60 columns whose cells are short texts made from their position, a view of
/// 60 columns of 30 pixels by 20 rows of 20 pixels, the same font, grid lines
/// on, no labels shown in the timed area. Painting goes into a memory DC of the
/// view's size on both sides; scrolling goes through each control's own path
/// (our top-row setter with its incremental redraw, wxGrid::Scroll) followed
/// by a synchronous Update of the cell window. The sort compares a stable
/// ascending sort of 1,000,000 text keys (byte order) with GNU sort in the C
/// locale with -s on a file of the same keys, one per line; sort's time
/// includes starting the process and reading and writing the file.
/// Page Down: 1,000 presses, each a page move of the current cell and a
/// synchronous repaint (our key handler vs wxGrid::MovePageDown), same table
/// and viewport. Copy: 100,000 x 10 cells of the same short texts as
/// tab-separated text onto the clipboard vs sqlite3 writing the same table
/// with -separator to /dev/null (its time includes starting the process and
/// opening the database).
#include "grid/grid_ctrl.h"
#include "grid/grid_mem_data_source.h"

#include "bench_grid_table.h"
#include "bench_support.h"
#include "bench_wx.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>
#include <vector>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/grid.h>

using namespace grid;

namespace {

using namespace bench::grid_table;

/// One frame with our grid and one with wxGrid, both showing the same table.
struct Fixture {
    Fixture()
    {
        const wxSize frameSize(kViewWidth + 120, kViewHeight + 140);
        ourFrame = new wxFrame(nullptr, wxID_ANY, "grid", wxDefaultPosition, frameSize);
        ours = new CGridCtrlBase();
        ours->CreateGrid(0, wxRect(0, 0, kViewWidth + 40 + 30, kViewHeight + 20 + 30), ourFrame, wxID_ANY);
        sourceId = ours->AddDataSource(&source);
        ours->SetDefaultDataSource(sourceId);
        ours->SetDefaultColumnWidth(kColWidth);
        ours->SetGridFromDataSource(sourceId);
        ours->SetRowHeight(0, kRowHeight);
        ourFrame->Show();

        peerFrame = new wxFrame(nullptr, wxID_ANY, "wxGrid", wxDefaultPosition, frameSize);
        peer = new wxGrid(peerFrame, wxID_ANY, wxPoint(0, 0), wxSize(kViewWidth + 40 + 30, kViewHeight + 20 + 30));
        peer->SetTable(new BenchTable, true);
        peer->SetRowLabelSize(40);
        peer->SetColLabelSize(20);
        peer->SetDefaultColSize(kColWidth, true);
        peer->SetDefaultRowSize(kRowHeight, true);
        peer->SetScrollLineY(kRowHeight);
        peer->SetFont(ours->GetFont());
        peer->SetDefaultCellFont(ours->GetFont());
        peerFrame->Show();
        for (int i = 0; i < 20; ++i)
            bench::PumpPending();
        // Size both so that their cell windows are exactly the viewport.
        for (int pass = 0; pass < 3; ++pass) {
            const CGridSheetData& s = *ours->Sheet();
            const wxSize client = ours->GetClientSize();
            ours->SetSize(ours->GetSize() + wxSize(kViewWidth - s.m_viewWidth, kViewHeight - s.m_viewHeight));
            (void)client;
            const wxSize cells = peer->GetGridWindow()->GetClientSize();
            peer->SetSize(peer->GetSize() + wxSize(kViewWidth - cells.x, kViewHeight - cells.y));
            for (int i = 0; i < 10; ++i)
                bench::PumpPending();
        }
    }
    ~Fixture()
    {
        ourFrame->Destroy();
        peerFrame->Destroy();
        bench::PumpPending();
    }
    BenchSource source;
    int sourceId = 0;
    wxFrame* ourFrame;
    CGridCtrlBase* ours;
    wxFrame* peerFrame;
    wxGrid* peer;
};

Fixture& TheFixture()
{
    static Fixture* f = new Fixture();
    return *f;
}

void BM_PaintFullView_Ours(benchmark::State& state)
{
    Fixture& f = TheFixture();
    wxBitmap bmp(kViewWidth, kViewHeight, 24);
    wxMemoryDC dc(bmp);
    f.ours->GetView()->ResetCellsPainted();
    for (auto _ : state) {
        f.ours->GetView()->Hints().AddRange(0, 0, kCols - 1, kRows - 1);
        f.ours->GetView()->PaintCells(dc);
    }
    state.counters["cells"] = static_cast<double>(f.ours->GetView()->CellsPainted()) / static_cast<double>(state.iterations());
    f.ours->GetView()->ResetCellsPainted();
}
BENCHMARK(BM_PaintFullView_Ours)->Unit(benchmark::kMillisecond);

void BM_PaintFullView_WxGrid(benchmark::State& state)
{
    Fixture& f = TheFixture();
    wxBitmap bmp(kViewWidth, kViewHeight, 24);
    wxMemoryDC dc(bmp);
    // The grid window is a wxGridWindow; its full class is private to wx.
    wxGridWindow* win = reinterpret_cast<wxGridWindow*>(f.peer->GetGridWindow());
    const wxRegion region(0, 0, kViewWidth, kViewHeight);
    // The same steps as wxGrid's own paint handler for the whole window.
    std::size_t cellCount = 0;
    for (auto _ : state) {
        const wxGridCellCoordsArray cells = f.peer->CalcCellsExposed(region, win);
        cellCount = cells.size();
        f.peer->DrawGridCellArea(dc, cells);
        f.peer->DrawGridSpace(dc, win);
        f.peer->DrawAllGridWindowLines(dc, region, win);
        f.peer->DrawHighlight(dc, cells);
    }
    state.counters["cells"] = static_cast<double>(cellCount);
}
BENCHMARK(BM_PaintFullView_WxGrid)->Unit(benchmark::kMillisecond);

/// Scroll by `step` rows per iteration, going back to the top near the end.
void BM_Scroll_Ours(benchmark::State& state)
{
    Fixture& f = TheFixture();
    const long step = state.range(0);
    f.ours->SetTopRow(0);
    bench::PumpPending();
    long top = 0;
    for (auto _ : state) {
        top += step;
        if (top + kViewRows >= kRows)
            top = 0;
        f.ours->SetTopRow(top);
    }
}
BENCHMARK(BM_Scroll_Ours)->Arg(1)->Arg(kViewRows)->Unit(benchmark::kMicrosecond);

void BM_Scroll_WxGrid(benchmark::State& state)
{
    Fixture& f = TheFixture();
    const long step = state.range(0);
    f.peer->Scroll(0, 0);
    bench::PumpPending();
    long top = 0;
    for (auto _ : state) {
        top += step;
        if (top + kViewRows >= kRows)
            top = 0;
        f.peer->Scroll(0, static_cast<int>(top));
        f.peer->GetGridWindow()->Update();
        f.peer->GetGridRowLabelWindow()->Update();
    }
}
BENCHMARK(BM_Scroll_WxGrid)->Arg(1)->Arg(kViewRows)->Unit(benchmark::kMicrosecond);

/// 1,000 Page Down presses on the cell view, each moving the current cell a
/// page and redrawing at once (starting again at the top near the end).
void BM_PageDown_Ours(benchmark::State& state)
{
    Fixture& f = TheFixture();
    CGridView* view = f.ours->GetView();
    view->SetFocus();
    f.ours->GotoCell(0, 0);
    bench::PumpPending();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            if (f.ours->GetCurrentRow() + 2 * kViewRows >= kRows) {
                state.PauseTiming();
                f.ours->GotoCell(0, 0);
                state.ResumeTiming();
            }
            wxKeyEvent key(wxEVT_KEY_DOWN);
            key.m_keyCode = WXK_PAGEDOWN;
            key.SetEventObject(view);
            view->GetEventHandler()->ProcessEvent(key);
            view->Update();
        }
    }
    state.counters["row"] = static_cast<double>(f.ours->GetCurrentRow());
}
BENCHMARK(BM_PageDown_Ours)->Unit(benchmark::kMillisecond);

void BM_PageDown_WxGrid(benchmark::State& state)
{
    Fixture& f = TheFixture();
    f.peer->SetGridCursor(0, 0);
    f.peer->Scroll(0, 0);
    bench::PumpPending();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            if (f.peer->GetGridCursorRow() + 2 * kViewRows >= kRows) {
                state.PauseTiming();
                f.peer->SetGridCursor(0, 0);
                f.peer->Scroll(0, 0);
                state.ResumeTiming();
            }
            f.peer->MovePageDown();
            f.peer->GetGridWindow()->Update();
            f.peer->GetGridRowLabelWindow()->Update();
        }
    }
    state.counters["row"] = static_cast<double>(f.peer->GetGridCursorRow());
}
BENCHMARK(BM_PageDown_WxGrid)->Unit(benchmark::kMillisecond);

constexpr long kCopyRows = 100000;
constexpr int kCopyCols = 10;

/// Copy 100,000 x 10 cells of the memory source as text (selection text and
/// clipboard) against sqlite3 writing the same table tab-separated to /dev/null.
void BM_CopyText_Ours(benchmark::State& state)
{
    Fixture& f = TheFixture();
    static CGridCtrlBase* grid = nullptr;
    if (!grid) {
        grid = new CGridCtrlBase();
        grid->CreateGrid(0, wxRect(0, 0, 400, 300), f.ourFrame, wxID_ANY);
        grid->SetColCount(kCopyCols);
        grid->SetRowCount(kCopyRows);
        CGridCellInfo cell;
        for (long r = 0; r < kCopyRows; ++r)
            for (int c = 0; c < kCopyCols; ++c) {
                cell.SetText(CellText(c, r));
                grid->SetCell(c, r, &cell);
            }
        grid->SetMultiSelectMode(1);
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        grid->SelectRange(0, 0, kCopyCols - 1, kCopyRows - 1);
        std::string text;
        grid->SelectionToText(&text, false, false);
        bytes = text.size();
        if (state.range(0) == 1)
            grid->SetClipboardText(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
/// Arg 1: the text goes to the clipboard (a copy as the user makes it); 0: the text only.
BENCHMARK(BM_CopyText_Ours)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CopyText_Sqlite3(benchmark::State& state)
{
    const bench::TempFolder dir("grid_bench_copy_");
    const std::string db = dir.File("table.db");
    {
        std::string sql = "CREATE TABLE t(c0,c1,c2,c3,c4,c5,c6,c7,c8,c9);\nBEGIN;\n";
        for (long r = 0; r < kCopyRows; ++r) {
            sql += "INSERT INTO t VALUES(";
            for (int c = 0; c < kCopyCols; ++c)
                sql += (c ? ",'" : "'") + CellText(c, r) + "'";
            sql += ");\n";
        }
        sql += "COMMIT;\n";
        const std::string script = bench::WriteFile(dir.File("make.sql"), sql);
        if (!bench::RunPeer(bench::PeerCommand({"sqlite3", db}).Stdin(script)).started) {
            state.SkipWithError("cannot start sqlite3");
            return;
        }
    }
    const bench::PeerCommand dump =
        bench::PeerCommand({"sqlite3", "-separator", "\t", db, "SELECT * FROM t"}).Stdout("/dev/null");
    for (auto _ : state) {
        if (!bench::RunPeer(dump).started) {
            state.SkipWithError("cannot start sqlite3");
            break;
        }
    }
}
BENCHMARK(BM_CopyText_Sqlite3)->Unit(benchmark::kMillisecond)->Iterations(5);

std::vector<std::string> SortKeys()
{
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::vector<std::string> keys(static_cast<std::size_t>(kRows));
    for (std::string& k : keys) {
        k.resize(8);
        for (char& c : k)
            c = static_cast<char>(letter(rng));
    }
    return keys;
}

void BM_Sort_MemorySource(benchmark::State& state)
{
    const std::vector<std::string> keys = SortKeys();
    CGridMemDataSource source;
    for (auto _ : state) {
        state.PauseTiming();
        source.DeleteAll();
        CGridCellInfo cell;
        for (long r = 0; r < kRows; ++r) {
            cell.SetText(keys[static_cast<std::size_t>(r)]);
            source.SetCell(0, r, &cell);
        }
        state.ResumeTiming();
        source.SortByColumn(0, 0);
    }
}
BENCHMARK(BM_Sort_MemorySource)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Arg 0: sort as it comes (it uses every core); arg 1: --parallel=1, one
/// thread like the memory source.
void BM_Sort_GnuSort(benchmark::State& state)
{
    const bool oneThread = state.range(0) == 1;
    const std::vector<std::string> keys = SortKeys();
    const bench::TempFolder dir("grid_bench_");
    const std::string in = dir.File("keys.txt");
    const std::string out = dir.File("sorted.txt");
    {
        std::string lines;
        for (const std::string& k : keys)
            lines += k + '\n';
        bench::WriteFile(in, lines);
    }
    // LC_ALL=C outranks every other LC_ and LANG variable.
    std::vector<std::string> argv = {"sort", "-s", "-o", out, in};
    if (oneThread)
        argv = {"sort", "-s", "-o", out, "--parallel=1", in};
    const bench::PeerCommand sort = bench::PeerCommand(argv).Env("LC_ALL=C");
    for (auto _ : state) {
        if (!bench::RunPeer(sort).started) {
            state.SkipWithError("cannot start sort");
            break;
        }
    }
}
BENCHMARK(BM_Sort_GnuSort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWxBenchmarks(argc, argv);
}
