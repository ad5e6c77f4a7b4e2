/// @file Outside-change reaction against inotifywait, and column numbers on 1,000,000 lines against awk.
///
/// Reaction: one write of another program to a watched file until the
/// program reacts. Our side runs the document watcher as the program does
/// (the folder watch service on the main loop, the file's stamp judged, the
/// report handed on after the current event as message 2024 is); the peer is
/// `inotifywait -m -e modify` on a folder of its own (so that it does not see
/// our writes), started once, and the time runs from the write until its
/// first line is read from its output. The writes are alike (open with
/// truncation, 6 bytes, close); both watch all along and their reactions
/// take turns.
///
/// Column numbers: "%d. " in front of each of 1,000,000 lines. Our side reads
/// the file, puts it into an editor control, inserts the numbers as the
/// column editor does (one undo action) and writes the text back; the peer is
/// awk '{print NR ". " $0}' from the same file into a file; the two take
/// turns. Each comparison prints its table of min/median/max, ratio and
/// load. Run under xvfb-run -a.
#include "editor/file_watcher.h"
#include "editor/folder_watch_service.h"
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_helpers.h"

#include "bench_support.h"
#include "interleave.h"
#include "bench_wx.h"

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <memory>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLines = 1000000;

struct Fixture {
    bench::TempFolder* folder = nullptr;
    std::string numbersInput;
    wxFrame* frame = nullptr;
    editor::CMFCScintilla* editor = nullptr;
};
Fixture* g_fixture = nullptr;


void PumpFor(int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        bench::PumpPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

/// What another program does: truncate, write, close.
void OutsideWrite(const std::string& path, int round)
{
    char bytes[16];
    const int length = std::snprintf(bytes, sizeof bytes, "r%05d", round % 100000);
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CREAT, 0644);
    if (fd >= 0) {
        (void)!::write(fd, bytes, size_t(length));
        ::close(fd);
    }
}

/// inotifywait watching `folder`, its output on a pipe, until the object goes.
class Inotifywait {
public:
    explicit Inotifywait(const std::string& folder)
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            if (const int null = ::open("/dev/null", O_WRONLY); null >= 0)
                ::dup2(null, 2);
            ::execlp("inotifywait", "inotifywait", "-m", "-q", "-e", "modify", "--format", "%f", folder.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        m_out = out[0];
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // its watch in place
    }
    ~Inotifywait()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0)
            ::close(m_out);
    }
    /// Waits up to `waitMs` for a line; false when none came.
    bool WaitForReport(int waitMs)
    {
        char c;
        pollfd p{m_out, POLLIN, 0};
        return m_out >= 0 && ::poll(&p, 1, waitMs) > 0 && ::read(m_out, &c, 1) == 1;
    }
    /// Reads what else it printed within `waitMs`.
    void Drain(int waitMs)
    {
        char buffer[4096];
        pollfd p{m_out, POLLIN, 0};
        while (::poll(&p, 1, waitMs) > 0 && (p.revents & POLLIN))
            if (::read(m_out, buffer, sizeof buffer) <= 0)
                return;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
};

// Our watcher and inotifywait both watch all along; their reactions to an
// outside write take turns (one uncounted round, then 200), each timed from
// the write to the report.
void BM_WatcherReaction(benchmark::State& state)
{
    const std::string path = bench::WriteFile(g_fixture->folder->File("watched.txt"), "start\n");
    const std::string peerFolder = g_fixture->folder->File("peer");
    ::mkdir(peerFolder.c_str(), 0755);
    const std::string peerPath = bench::WriteFile(peerFolder + "/peer.txt", "start\n");
    auto reactedAt = std::make_shared<Clock::time_point>();
    auto reacted = std::make_shared<bool>(false);
    editor::CFileWatcher watcher([reactedAt, reacted](const std::string&) {
        // As the main frame gets message 2024: after the current event.
        wxTheApp->CallAfter([reactedAt, reacted] {
            *reactedAt = Clock::now();
            *reacted = true;
        });
    });
    watcher.Start(path);
    PumpFor(50);
    Inotifywait peer(peerFolder);
    auto round = std::make_shared<int>(0);
    bench::Contender ours{"file watcher (in-process)", "in-process", [&, round] {
                              bench::Sample sample;
                              *reacted = false;
                              const auto start = Clock::now();
                              OutsideWrite(path, ++*round);
                              while (!*reacted && Clock::now() - start < std::chrono::seconds(5))
                                  bench::PumpPending();
                              sample.ok = *reacted;
                              sample.seconds = std::chrono::duration<double>(*reactedAt - start).count();
                              if (!sample.ok)
                                  sample.failure = "no report within 5 s";
                              PumpFor(10);  // the rest of this write's events
                              watcher.SetReported(false);
                              return sample;
                          }};
    bench::Contender inotifywait{"inotifywait", "whole process (running)", [&, round] {
                                     bench::Sample sample;
                                     const auto start = Clock::now();
                                     OutsideWrite(peerPath, ++*round);
                                     sample.ok = peer.WaitForReport(5000);
                                     sample.seconds = std::chrono::duration<double>(Clock::now() - start).count();
                                     if (!sample.ok)
                                         sample.failure = "inotifywait printed nothing (is inotify-tools installed?)";
                                     peer.Drain(10);
                                     return sample;
                                 }};
    bench::InterleavedBenchmark(state, "reaction to an outside write", {ours, inotifywait}, 200);
}

void BM_ColumnNumbers(benchmark::State& state)
{
    editor::CMFCScintilla& e = *g_fixture->editor;
    const std::string output = g_fixture->folder->File("ours.out");
    bench::PeerCommand awk({"awk", "{print NR \". \" $0}", g_fixture->numbersInput});
    awk.Stdout(g_fixture->folder->File("peer.out"));
    bench::InterleavedBenchmark(
        state, "number " + std::to_string(kLines) + " lines",
        {bench::InProcess("column editor (in-process)",
                          [&e, output] {
                              std::ifstream in(g_fixture->numbersInput, std::ios::binary);
                              const std::string text((std::istreambuf_iterator<char>(in)), {});
                              e.SetUndoCollection(false);
                              e.ClearAll();
                              e.AddText(text.c_str(), intptr_t(text.size()));
                              e.SetUndoCollection(true);
                              e.EmptyUndoBuffer();
                              e.GotoPos(0);
                              editor::CScintillaHelpers(e).InsertColumnNumbers(1, 1, ". ");
                              std::string result(size_t(e.GetLength() + 1), '\0');
                              e.GetText(intptr_t(result.size()), result.data());
                              result.resize(size_t(e.GetLength()));
                              bench::WriteFile(output, result);
                              return true;
                          }),
         bench::WholeProcess("awk", awk)},
        5);
    state.counters["lines"] = kLines;
}

BENCHMARK(BM_WatcherReaction)->Unit(benchmark::kMicrosecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_ColumnNumbers)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::WxSession wx;
    if (!wx.Start(argv[0], true))
        return 1;
    {
        // The watch service needs an active loop, as in the program.
        wxEventLoop loop;
        wxEventLoopBase::SetActive(&loop);
        bench::TempFolder folder("document_watch_bench");
        Fixture fixture;
        fixture.folder = &folder;
        std::string text;
        text.reserve(size_t(kLines) * 24);
        for (int i = 0; i < kLines; ++i)
            text += "value " + std::to_string(std::int64_t(i) * 7919 % 1000003) + " = item;\n";
        fixture.numbersInput = bench::WriteFile(folder.File("lines.txt"), text);
        fixture.frame = new wxFrame(nullptr, wxID_ANY, "document watch bench");
        fixture.editor = new editor::CMFCScintilla(fixture.frame);
        fixture.editor->SetDefaultStyles();
        fixture.frame->Show();
        g_fixture = &fixture;

        benchmark::RunSpecifiedBenchmarks();

        g_fixture = nullptr;
        fixture.frame->Destroy();
        PumpFor(20);
        wxEventLoopBase::SetActive(nullptr);
    }
    benchmark::Shutdown();
    return 0;
}
