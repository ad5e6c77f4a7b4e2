/// @file Benchmarks of tool output capture: `seq 1 2000000` (about 15 MB) read to its end, and floods of 20 MB.
///
/// Capture: one iteration starts `seq` through the process redirector and
/// waits, turning the main loop, until the run is over and every byte is in
/// the target: a fresh editor control (as a type-1 tool's new document) or
/// the tool-output pane's text window (type 0). The peer, in the same run:
/// `ed -s` reading the same command's output into its buffer (`r !seq 1
/// 2000000`, then `Q`), a whole process measured from start to exit.
///
/// Flood: `sh -c "yes | head -c 20000000"` (10 million lines of 2 bytes) and
/// the same with lines of 200 bytes, run by this program started again in a
/// child mode (a whole process: wx, a frame and the target, the pane or a new
/// document's editor), timed from its start until the run is over, the last
/// line is in the target and the main loop has nothing left to lay out; its
/// peak memory is the child's VmHWM. The peer: the same command with its
/// output written to a file by the shell. The sides take turns and their
/// table of min/median/max, ratios and load is printed. Run under xvfb-run -a
/// (Release build).
#include "app/panes/process_output_view.h"
#include "editor/mfc_scintilla.h"
#include "editor/process_redirector.h"

#include "bench_support.h"
#include "interleave.h"
#include "bench_wx.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

namespace {

const std::vector<std::string> kSeq = {"seq", "1", "2000000"};
constexpr std::size_t kSeqBytes = 14888896;  // the output's size
wxFrame* g_frame = nullptr;
std::string g_edScript;

/// Turns the main loop until `done`.
template <class Done>
void PumpUntil(Done done)
{
    while (!done()) {
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (!wxTheApp->HasPendingEvents() && !(loop && loop->Pending())) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        bench::PumpPending();
    }
}

// --- Floods ------------------------------------------------------------------

constexpr std::size_t kFloodBytes = 20000000;

/// The flood's command: lines of `lineBytes` bytes (2 or 200), 20 MB in all.
std::string FloodScript(std::size_t lineBytes)
{
    // `yes` writes "y" or its argument, each with a line end.
    const std::string line = lineBytes <= 2 ? "" : " " + std::string(lineBytes - 1, 'x');
    return "yes" + line + " | head -c " + std::to_string(kFloodBytes);
}

/// The child mode: `--flood-child=<pane|document>:<line bytes>`. Runs the
/// flood into the target and waits until its last line is there and the main
/// loop is idle; prints "peak_kib <VmHWM>". Exit 0 when the target holds
/// what it should.
int RunFloodChild(char* argv0, const std::string& target, std::size_t lineBytes)
{
    bench::WxSession wx;
    if (!wx.Start(argv0))
        return 2;
    wxEventLoop loop;
    wxEventLoopBase::SetActive(&loop);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "flood", wxDefaultPosition, wxSize(1000, 700));
    frame->Show();
    const std::vector<std::string> argv = {"sh", "-c", FloodScript(lineBytes)};
    bool ended = false;
    bool whole = false;
    if (target == "pane") {
        auto* view = new CProcessOutputView(frame, wxID_ANY);
        view->SetProcessEndHandler([&] { ended = true; });
        if (!view->RunProcess(argv, ""))
            return 1;
        PumpUntil([&] { return ended; });
        // The dropped-lines line, then the newest lines, whole, down to the
        // last one written.
        const std::string text = view->GetValue().utf8_string();
        const std::size_t kept = text.find('\n') + 1;
        const std::size_t keptBytes = text.size() - kept;
        whole = view->GetDroppedLines() == (long long)(kFloodBytes / lineBytes) - CProcessOutputView::kMaxLines &&
                keptBytes == std::size_t(CProcessOutputView::kMaxLines) * lineBytes && text.back() == '\n';
    } else {
        auto* editor = new editor::CMFCScintilla(frame);
        editor->SetProcessEndHandler([&] { ended = true; });
        if (!editor->RunProcess(argv, ""))
            return 1;
        PumpUntil([&] { return ended; });
        whole = std::size_t(editor->GetTextLength()) == kFloodBytes;
    }
    // Shown: nothing left for the main loop to lay out or paint.
    PumpUntil([&] { return !loop.Pending() && !wxTheApp->HasPendingEvents(); });
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            std::printf("peak_kib %s\n", line.substr(6).c_str());
    std::fflush(stdout);
    frame->Destroy();
    wxTheApp->ProcessIdle();
    wxEventLoopBase::SetActive(nullptr);
    return whole ? 0 : 1;
}

std::string g_self;  ///< this program, for its child mode

/// Ours: this program in its child mode, a whole process; the peak memory is
/// the child's own VmHWM.
bench::Contender FloodChild(const std::string& target, std::size_t lineBytes)
{
    return {"ours, " + target, "whole process", [target, lineBytes] {
                bench::Sample sample;
                const bench::PeerResult result = bench::RunPeer(
                    bench::PeerCommand({g_self, "--flood-child=" + target + ":" + std::to_string(lineBytes)})
                        .CaptureStdout());
                sample.seconds = result.seconds;
                const std::size_t at = result.output.find("peak_kib ");
                if (at != std::string::npos)
                    sample.peakMiB = std::stod(result.output.substr(at + 9)) / 1024;
                sample.ok = result.started && result.exitCode == 0;
                if (!sample.ok)
                    sample.failure = "the flood into the " + target + " failed (" + std::to_string(result.exitCode) + ")";
                return sample;
            }};
}

// Ours into the pane and into a new document, and the shell writing the same
// output to a file, take turns (one uncounted round, then three).
void BM_FloodAgainstShell(benchmark::State& state)
{
    const std::size_t lineBytes = std::size_t(state.range(0));
    bench::TempFolder folder("tools-flood-");
    bench::InterleavedBenchmark(
        state, "flood of 20 MB in lines of " + std::to_string(lineBytes) + " bytes",
        {FloodChild("pane", lineBytes), FloodChild("document", lineBytes),
         bench::WholeProcess("sh, to a file", bench::QuietCommand({"sh", "-c", FloodScript(lineBytes) + " > '" +
                                                                                  folder.File("out") + "'"}))},
        3);
    state.SetBytesProcessed(int64_t(kFloodBytes));
}
BENCHMARK(BM_FloodAgainstShell)->Arg(2)->Arg(200)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// --- Capture -------------------------------------------------------------------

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
                              // The pane keeps the newest lines of it.
                              const std::string text = view->GetValue().utf8_string();
                              return view->GetDroppedLines() == 2000000 - CProcessOutputView::kMaxLines &&
                                     text.ends_with("\n2000000\n");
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
    if (argc == 2 && std::strncmp(argv[1], "--flood-child=", 14) == 0) {
        const std::string mode = argv[1] + 14;
        const std::size_t colon = mode.find(':');
        if (colon == std::string::npos)
            return 2;
        return RunFloodChild(argv[0], mode.substr(0, colon), std::stoul(mode.substr(colon + 1)));
    }
    g_self = argv[0];
    benchmark::Initialize(&argc, argv);
    bench::WxSession wx;
    if (!wx.Start(argv[0]))
        return 1;
    wxEventLoop loop;
    wxEventLoopBase::SetActive(&loop);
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
    wxEventLoopBase::SetActive(nullptr);
    benchmark::Shutdown();
    return 0;
}
