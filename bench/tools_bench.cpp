/// @file Benchmarks of tool output capture: `seq 1 2000000` (about 15 MB) read to its end.
///
/// Our side: one iteration starts `seq` through the process redirector and
/// waits, pumping the main thread's queue, until the run is over and every
/// byte is in the target: a fresh editor control (as a type-1 tool's new
/// document) or the tool-output pane's text window (type 0). The peer, in the
/// same run: `ed -s` reading the same command's output into its buffer
/// (`r !seq 1 2000000`, then `Q`), a whole process measured from start to exit.
/// Run under xvfb-run -a (Release build).
#include "app/panes/process_output_view.h"
#include "editor/mfc_scintilla.h"
#include "editor/process_redirector.h"

#include "bench_support.h"
#include "bench_wx.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <wx/app.h>
#include <wx/frame.h>

namespace {

const std::vector<std::string> kSeq = {"seq", "1", "2000000"};
constexpr std::size_t kSeqBytes = 14888896;  // the output's size
wxFrame* g_frame = nullptr;
std::string g_edScript;

/// Runs the main thread's queue until `done`.
template <class Done>
void PumpUntil(Done done)
{
    while (!done()) {
        if (!wxTheApp->HasPendingEvents()) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        wxTheApp->ProcessPendingEvents();
    }
}

/// The capture alone: the bytes are counted on the main thread.
class Counter : public editor::CProcessRedirector {
public:
    void WriteStdOut(const std::string& text) override { bytes += text.size(); }
    void OnChildTerminated() override { ended = true; }
    std::size_t bytes = 0;
    bool ended = false;
};

void BM_CaptureOnly(benchmark::State& state)
{
    for (auto _ : state) {
        Counter counter;
        if (!counter.Open(kSeq)) {
            state.SkipWithError("seq did not start");
            break;
        }
        PumpUntil([&] { return counter.ended; });
        if (counter.bytes != kSeqBytes)
            state.SkipWithError("output incomplete");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSeqBytes));
}
BENCHMARK(BM_CaptureOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CaptureIntoNewDocument(benchmark::State& state)
{
    for (auto _ : state) {
        auto* editor = new editor::CMFCScintilla(g_frame);
        bool ended = false;
        editor->SetProcessEndHandler([&] { ended = true; });
        if (!editor->RunProcess(kSeq, "")) {
            state.SkipWithError("seq did not start");
            break;
        }
        PumpUntil([&] { return ended; });
        if (std::size_t(editor->GetTextLength()) != kSeqBytes)
            state.SkipWithError("output incomplete");
        state.PauseTiming();
        editor->Destroy();
        wxTheApp->ProcessIdle();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSeqBytes));
}
BENCHMARK(BM_CaptureIntoNewDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CaptureIntoOutputPane(benchmark::State& state)
{
    auto* view = new CProcessOutputView(g_frame, wxID_ANY);
    for (auto _ : state) {
        bool ended = false;
        view->SetProcessEndHandler([&] { ended = true; });
        if (!view->RunProcess(kSeq, "")) {
            state.SkipWithError("seq did not start");
            break;
        }
        PumpUntil([&] { return ended; });
        if (std::size_t(view->GetLastPosition()) != kSeqBytes)
            state.SkipWithError("output incomplete");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSeqBytes));
    view->Destroy();
}
BENCHMARK(BM_CaptureIntoOutputPane)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_EdReadsCommandOutput(benchmark::State& state)
{
    bench::TimePeerRuns(state, bench::PeerCommand({"ed", "-s"}).Stdin(g_edScript), "ed failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSeqBytes));
}
BENCHMARK(BM_EdReadsCommandOutput)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::WxSession wx;
    if (!wx.Start(argv[0]))
        return 1;
    {
        bench::TempFolder folder("tools-bench-");
        g_edScript = folder.File("script.ed");
        bench::WriteFile(g_edScript, "r !seq 1 2000000\nQ\n");
        g_frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1000, 700));
        g_frame->Show();
        benchmark::RunSpecifiedBenchmarks();
        g_frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    benchmark::Shutdown();
    return 0;
}
