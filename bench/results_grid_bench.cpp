/// @file Painting a result grid whose selection runs from (0,0) to (50,100000), against wxGrid with the same block.
///
/// Both grids show a virtual table of 1,000,000 rows by 60 columns of short
/// texts, a view of 60 columns of 30 pixels by 20 rows of 20 pixels, the same
/// font, and the same selected block from column 0, row 0 to column 50, row
/// 100,000. Every painted cell of the result grid is tinted when it shares a
/// row or column with the selection, so each paint asks the selection for
/// every cell. Painting goes into a memory DC of the view's size on both sides.
#include "database_wx/results_grid.h"

#include "bench_grid_table.h"
#include "bench_support.h"
#include "interleave.h"
#include "bench_wx.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/grid.h>

namespace {

using namespace bench::grid_table;
constexpr int kSelRight = 50;
constexpr long kSelBottom = 100000;

struct Fixture {
    Fixture()
    {
        const wxSize frameSize(kViewWidth + 120, kViewHeight + 140);
        ourFrame = new wxFrame(nullptr, wxID_ANY, "results", wxDefaultPosition, frameSize);
        ours = new database_wx::CResultsGrid();
        ours->CreateGrid(0, wxRect(0, 0, kViewWidth + 70, kViewHeight + 50), ourFrame, wxID_ANY);
        const int id = ours->AddDataSource(&source);
        ours->SetDefaultDataSource(id);
        ours->SetDefaultColumnWidth(kColWidth);
        ours->SetGridFromDataSource(id);
        ours->SetUniformRowHeight(true);
        ours->SetDefaultRowHeight(kRowHeight);
        ours->SelectRange(0, 0, kSelRight, kSelBottom);
        ourFrame->Show();

        peerFrame = new wxFrame(nullptr, wxID_ANY, "wxGrid", wxDefaultPosition, frameSize);
        peer = new wxGrid(peerFrame, wxID_ANY, wxPoint(0, 0), wxSize(kViewWidth + 70, kViewHeight + 50));
        peer->SetTable(new BenchTable, true);
        peer->SetDefaultColSize(kColWidth, true);
        peer->SetDefaultRowSize(kRowHeight, true);
        peer->SetDefaultCellFont(ours->ResultFont().m_font);
        peer->SelectBlock(0, 0, static_cast<int>(kSelBottom), kSelRight);
        peerFrame->Show();
        for (int i = 0; i < 20; ++i)
            bench::PumpPending();
    }
    ~Fixture()
    {
        ourFrame->Destroy();
        peerFrame->Destroy();
        bench::PumpPending();
    }
    BenchSource source;
    wxFrame* ourFrame;
    database_wx::CResultsGrid* ours;
    wxFrame* peerFrame;
    wxGrid* peer;
};

Fixture& TheFixture()
{
    static Fixture* f = new Fixture();
    return *f;
}

// The two grids take turns (one uncounted round, then five), both in this
// process; each run paints the view 20 times.
void BM_PaintSelected(benchmark::State& state)
{
    Fixture& f = TheFixture();
    bench::InterleavedBenchmark(state, "paint the view with a selection of 51 x 100,001 cells, 20 times",
                                PaintSides("result grid (in-process)", *f.ours, *f.peer, 20), 5);
}
BENCHMARK(BM_PaintSelected)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWxBenchmarks(argc, argv);
}
