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
/// Page Down: 100 presses, each a page move of the current cell and a
/// synchronous repaint (our key handler vs wxGrid::MovePageDown), same table
/// and viewport. Copy: 100,000 x 10 cells of the same short texts as
/// tab-separated text onto the clipboard vs sqlite3 writing the same table
/// with -separator to /dev/null (its time includes starting the process and
/// opening the database). Ours and the peer take turns in each comparison and
/// its table of min/median/max, ratio and load is printed; the grids run in
/// this process, sort and sqlite3 as whole processes.
#include "grid/grid_ctrl.h"
#include "grid/grid_mem_data_source.h"

#include "bench_grid_table.h"
#include "bench_support.h"
#include "interleave.h"
#include "bench_wx.h"

#include <benchmark/benchmark.h>
#include <memory>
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

// Ours and the peer take turns (one uncounted round, then kRounds), so that a
// change of the machine's load falls on both alike. The grids run in this
// process; each run repeats a short operation enough times to be timed well.
constexpr int kRounds = 5;

void BM_PaintFullView(benchmark::State& state)
{
    Fixture& f = TheFixture();
    bench::InterleavedBenchmark(state, "paint the whole view, 20 times",
                                PaintSides("ours (in-process)", *f.ours, *f.peer, 20), kRounds);
}
BENCHMARK(BM_PaintFullView)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

/// 100 scrolls by `step` rows, going back to the top near the end.
void BM_Scroll(benchmark::State& state)
{
    const long step = state.range(0);
    Fixture& f = TheFixture();
    f.ours->SetTopRow(0);
    f.peer->Scroll(0, 0);
    bench::PumpPending();
    auto ourTop = std::make_shared<long>(0), peerTop = std::make_shared<long>(0);
    auto next = [step](long& top) {
        top += step;
        if (top + kViewRows >= kRows)
            top = 0;
        return top;
    };
    bench::InterleavedBenchmark(
        state, "100 scrolls by " + std::to_string(step) + " rows",
        {bench::InProcess("ours (in-process)",
                          [&f, ourTop, next] {
                              for (int i = 0; i < 100; ++i)
                                  f.ours->SetTopRow(next(*ourTop));
                              return true;
                          }),
         bench::InProcess("wxGrid (in-process)",
                          [&f, peerTop, next] {
                              for (int i = 0; i < 100; ++i) {
                                  f.peer->Scroll(0, static_cast<int>(next(*peerTop)));
                                  f.peer->GetGridWindow()->Update();
                                  f.peer->GetGridRowLabelWindow()->Update();
                              }
                              return true;
                          })},
        kRounds);
}
BENCHMARK(BM_Scroll)->Arg(1)->Arg(kViewRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

/// 100 Page Down presses on the cell view, each moving the current cell a
/// page and redrawing at once (the cell goes back to the top, not timed,
/// before each run).
void BM_PageDown(benchmark::State& state)
{
    Fixture& f = TheFixture();
    CGridView* view = f.ours->GetView();
    bench::InterleavedBenchmark(
        state, "100 Page Down presses",
        {bench::InProcess("ours (in-process)",
                          [&f, view] {
                              for (int i = 0; i < 100; ++i) {
                                  wxKeyEvent key(wxEVT_KEY_DOWN);
                                  key.m_keyCode = WXK_PAGEDOWN;
                                  key.SetEventObject(view);
                                  view->GetEventHandler()->ProcessEvent(key);
                                  view->Update();
                              }
                              return f.ours->GetCurrentRow() > 0;
                          },
                          [&f, view] {
                              view->SetFocus();
                              f.ours->GotoCell(0, 0);
                              bench::PumpPending();
                          }),
         bench::InProcess("wxGrid (in-process)",
                          [&f] {
                              for (int i = 0; i < 100; ++i) {
                                  f.peer->MovePageDown();
                                  f.peer->GetGridWindow()->Update();
                                  f.peer->GetGridRowLabelWindow()->Update();
                              }
                              return f.peer->GetGridCursorRow() > 0;
                          },
                          [&f] {
                              f.peer->SetGridCursor(0, 0);
                              f.peer->Scroll(0, 0);
                              bench::PumpPending();
                          })},
        kRounds);
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

constexpr long kCopyRows = 100000;
constexpr int kCopyCols = 10;

/// Copy 100,000 x 10 cells of the memory source as text (selection text and,
/// with arg 1, the clipboard) against sqlite3 writing the same table
/// tab-separated to /dev/null (a whole process).
void BM_CopyText(benchmark::State& state)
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
    const bench::TempFolder dir("grid_bench_copy_");
    const std::string db = dir.File("table.db");
    std::string sql = "CREATE TABLE t(c0,c1,c2,c3,c4,c5,c6,c7,c8,c9);\nBEGIN;\n";
    for (long r = 0; r < kCopyRows; ++r) {
        sql += "INSERT INTO t VALUES(";
        for (int c = 0; c < kCopyCols; ++c)
            sql += (c ? ",'" : "'") + CellText(c, r) + "'";
        sql += ");\n";
    }
    sql += "COMMIT;\n";
    const std::string script = bench::WriteFile(dir.File("make.sql"), sql);
    if (bench::RunPeer(bench::QuietCommand({"sqlite3", db}).Stdin(script)).exitCode != 0) {
        state.SkipWithError("cannot make the table with sqlite3");
        return;
    }
    const bool toClipboard = state.range(0) == 1;
    bench::InterleavedBenchmark(
        state, toClipboard ? "copy 100,000 x 10 cells to the clipboard" : "copy 100,000 x 10 cells as text",
        {bench::InProcess("ours (in-process)",
                          [toClipboard] {
                              grid->SelectRange(0, 0, kCopyCols - 1, kCopyRows - 1);
                              std::string text;
                              grid->SelectionToText(&text, false, false);
                              if (toClipboard)
                                  grid->SetClipboardText(text);
                              return !text.empty();
                          }),
         bench::WholeProcess("sqlite3", bench::QuietCommand({"sqlite3", "-separator", "\t", db, "SELECT * FROM t"}))},
        kRounds);
}
/// Arg 1: the text goes to the clipboard (a copy as the user makes it); 0: the text only.
BENCHMARK(BM_CopyText)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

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

/// The memory source's sort (its fill not timed) against GNU sort as it
/// comes (every core) and with --parallel=1 (one thread like the source).
void BM_Sort(benchmark::State& state)
{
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
    auto source = std::make_shared<CGridMemDataSource>();
    // LC_ALL=C outranks every other LC_ and LANG variable.
    bench::InterleavedBenchmark(
        state, "sort " + std::to_string(kRows) + " keys",
        {bench::InProcess("memory source (in-process)",
                          [source] {
                              source->SortByColumn(0, 0);
                              return true;
                          },
                          [source, &keys] {
                              source->DeleteAll();
                              CGridCellInfo cell;
                              for (long r = 0; r < kRows; ++r) {
                                  cell.SetText(keys[static_cast<std::size_t>(r)]);
                                  source->SetCell(0, r, &cell);
                              }
                          }),
         bench::WholeProcess("sort", bench::QuietCommand({"sort", "-s", "-o", out, in}).Env("LC_ALL=C")),
         bench::WholeProcess("sort --parallel=1",
                             bench::QuietCommand({"sort", "-s", "-o", out, "--parallel=1", in}).Env("LC_ALL=C"))},
        3);
}
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWxBenchmarks(argc, argv);
}
