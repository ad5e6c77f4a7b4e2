/// @file Benchmarks of tool output capture: `seq 1 2000000` (about 15 MB) read to its end.
///
/// Our side: one iteration starts `seq` through the process redirector and
/// waits, pumping the main thread's queue, until the run is over and every
/// byte is in the target: a fresh editor control (as a type-1 tool's new
/// document) or the tool-output pane's text window (type 0). The peer, in the
/// same run: `ed -s` reading the same command's output into its buffer
/// (`r !seq 1 2000000`, then `Q`), a whole process measured from start to exit.
/// The sides take turns and their table of min/median/max, ratios and load is
/// printed. Run under xvfb-run -a (Release build).
#include "app/panes/process_output_view.h"
#include "editor/mfc_scintilla.h"
#include "editor/process_redirector.h"

#include "bench_support.h"
#include "interleave.h"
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

// The three captures (in-process) and ed (a whole process) take turns (one
// uncounted round, then five), so that a change of the machine's load falls
// on all sides alike. The output pane's text window is one for all its runs,
// as the pane keeps one.
void BM_CaptureAgainstEd(benchmark::State& state)
{
    auto* view = new CProcessOutputView(g_frame, wxID_ANY);
    bench::InterleavedBenchmark(
        state, "capture of seq 1 2000000 (" + std::to_string(kSeqBytes) + " bytes)",
        {bench::InProcess("capture only (in-process)",
                          [] {
                              Counter counter;
                              if (!counter.Open(kSeq))
                                  return false;
                              PumpUntil([&] { return counter.ended; });
                              return counter.bytes == kSeqBytes;
                          }),
         bench::InProcess("into a new document (in-process)",
                          [] {
                              auto* editor = new editor::CMFCScintilla(g_frame);
                              bool ended = false;
                              editor->SetProcessEndHandler([&] { ended = true; });
                              if (!editor->RunProcess(kSeq, ""))
                                  return false;
                              PumpUntil([&] { return ended; });
                              const bool whole = std::size_t(editor->GetTextLength()) == kSeqBytes;
                              editor->Destroy();
                              return whole;
                          },
                          [] { wxTheApp->ProcessIdle(); }),
         bench::InProcess("into the output pane (in-process)",
                          [view] {
                              bool ended = false;
                              view->SetProcessEndHandler([&] { ended = true; });
                              if (!view->RunProcess(kSeq, ""))
                                  return false;
                              PumpUntil([&] { return ended; });
                              return std::size_t(view->GetLastPosition()) == kSeqBytes;
                          }),
         bench::WholeProcess("ed -s", bench::QuietCommand({"ed", "-s"}).Stdin(g_edScript))},
        5);
    state.SetBytesProcessed(int64_t(kSeqBytes));
    view->Destroy();
}
BENCHMARK(BM_CaptureAgainstEd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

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
