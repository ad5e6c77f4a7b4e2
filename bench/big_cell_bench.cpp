/// @file Cursor moves across a cell of a megabyte of text, against the same grid without it.
///
/// Two grids of the same size (10 columns of 120 pixels by 30 rows of 20
/// pixels on screen) show the same virtual table of 1,000 rows by 10 columns
/// of short texts; in the first, cell (3, 10) holds 1 MiB of text instead
/// (`/0`: one line of 'x'; `/1`: 16,384 lines of 63 letters). The data source
/// hands the whole text to the grid on every fetch, as the result source does.
/// One iteration is 18 cursor moves along row 10 (Right from column 0 to 9,
/// then Left back), each a key press on the view followed by a synchronous
/// Update, so the big cell is on screen throughout and current twice.
#include "grid/grid_ctrl.h"

#include "bench_support.h"
#include "bench_wx.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <wx/evtloop.h>
#include <wx/frame.h>

using namespace grid;

namespace {

constexpr long kRows = 1000;
constexpr int kCols = 10;
constexpr int kBigCol = 3;
constexpr long kBigRow = 10;
constexpr std::size_t kBigBytes = 1 << 20;

std::string BigText(bool lines)
{
    if (!lines)
        return std::string(kBigBytes, 'x');
    std::string text;
    while (text.size() < kBigBytes)
        text += std::string(63, 'y') + '\n';
    return text;
}

class Source : public CGridDataSource {
public:
    explicit Source(std::string big) : m_big(std::move(big)) {}
    long GetRowCount() override { return kRows; }
    int GetColCount() override { return kCols; }
    int GetCell(int col, long row, CGridCellInfo* cell) override
    {
        if (col < 0 || row < 0 || row >= kRows || col >= kCols)
            return 1;
        if (col == kBigCol && row == kBigRow && !m_big.empty())
            cell->SetText(m_big);
        else
            cell->SetText(std::to_string(row) + "." + std::to_string(col));
        return 0;
    }

private:
    std::string m_big;
};

struct GridWindow {
    explicit GridWindow(std::string big) : source(std::move(big))
    {
        frame = new wxFrame(nullptr, wxID_ANY, "big cell", wxDefaultPosition, wxSize(1300, 760));
        grid = new CGridCtrlBase();
        grid->CreateGrid(0, wxRect(0, 0, 1260, 680), frame, wxID_ANY);
        const int id = grid->AddDataSource(&source);
        grid->SetDefaultDataSource(id);
        grid->SetDefaultColumnWidth(120);
        grid->SetGridFromDataSource(id);
        frame->Show();
        for (int i = 0; i < 20; ++i)
            bench::PumpPending();
    }
    ~GridWindow() { frame->Destroy(); }
    Source source;
    wxFrame* frame;
    CGridCtrlBase* grid;
};

void Move(CGridView* view, int key)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = key;
    event.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(event);
    view->Update();
}

/// Arg 0: the grid without the big cell; arg 1: with one line of 1 MiB;
/// arg 2: with 1 MiB in lines of 64 bytes.
void BM_CursorMovesAlongTheRow(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    GridWindow w(kind == 0 ? std::string() : BigText(kind == 2));
    CGridView* view = w.grid->GetView();
    view->SetFocus();
    w.grid->GotoCell(0, kBigRow);
    view->Update();
    bench::PumpPending();
    for (auto _ : state) {
        for (int i = 1; i < kCols; ++i)
            Move(view, WXK_RIGHT);
        for (int i = 1; i < kCols; ++i)
            Move(view, WXK_LEFT);
    }
    state.counters["moves"] = 2 * (kCols - 1);
    state.SetLabel(kind == 0 ? "short cells only" : kind == 1 ? "1 MiB cell, one line" : "1 MiB cell, 16,384 lines");
}
BENCHMARK(BM_CursorMovesAlongTheRow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWxBenchmarks(argc, argv);
}
