/// @file Outside-change reaction against inotifywait, and column numbers on 1,000,000 lines against awk.
///
/// Reaction: one write of another program to a watched file until the
/// program reacts. Our side runs the document watcher as the program does
/// (the folder watch service on the main loop, the file's stamp judged, the
/// report handed on after the current event as message 2024 is); the peer is
/// `inotifywait -m -e modify` on the same folder, started once, and the time
/// runs from the write until its first line is read from its output. Both
/// wait for the same write of the same file; the writes are alike (open with
/// truncation, 6 bytes, close).
///
/// Column numbers: "%d. " in front of each of 1,000,000 lines. Our side reads
/// the file, puts it into an editor control, inserts the numbers as the
/// column editor does (one undo action) and writes the text back; the peer is
/// awk '{print NR ". " $0}' from the same file into a file. Run under
/// xvfb-run -a.
#include "editor/file_watcher.h"
#include "editor/folder_watch_service.h"
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_helpers.h"

#include "bench_support.h"
#include "bench_wx.h"

#include <benchmark/benchmark.h>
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

void BM_WatcherReaction(benchmark::State& state)
{
    const std::string path = bench::WriteFile(g_fixture->folder->File("watched.txt"), "start\n");
    Clock::time_point reactedAt;
    bool reacted = false;
    editor::CFileWatcher watcher([&](const std::string&) {
        // As the main frame gets message 2024: after the current event.
        wxTheApp->CallAfter([&] {
            reactedAt = Clock::now();
            reacted = true;
        });
    });
    watcher.Start(path);
    PumpFor(50);
    int round = 0;
    for (auto _ : state) {
        reacted = false;
        const auto start = Clock::now();
        OutsideWrite(path, ++round);
        while (!reacted && Clock::now() - start < std::chrono::seconds(5))
            bench::PumpPending();
        if (!reacted) {
            state.SkipWithError("no report within 5 s");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(reactedAt - start).count());
        PumpFor(10);  // the rest of this write's events
        watcher.SetReported(false);
    }
}

void BM_Peer_InotifywaitReaction(benchmark::State& state)
{
    const std::string path = bench::WriteFile(g_fixture->folder->File("peer.txt"), "start\n");
    int out[2];
    if (::pipe(out) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    const std::string folder = g_fixture->folder->Path();
    const pid_t pid = ::fork();
    if (pid == 0) {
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
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // its watch in place
    auto drain = [&](int waitMs) {
        char buffer[4096];
        pollfd p{out[0], POLLIN, 0};
        while (::poll(&p, 1, waitMs) > 0 && (p.revents & POLLIN)) {
            if (::read(out[0], buffer, sizeof buffer) <= 0)
                return false;
        }
        return true;
    };
    int round = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        OutsideWrite(path, ++round);
        char c;
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0 || ::read(out[0], &c, 1) != 1) {
            state.SkipWithError("inotifywait printed nothing (is inotify-tools installed?)");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        drain(10);
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    ::close(out[0]);
}

void BM_ColumnNumbers(benchmark::State& state)
{
    editor::CMFCScintilla& e = *g_fixture->editor;
    const std::string output = g_fixture->folder->File("ours.out");
    for (auto _ : state) {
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
    }
    state.counters["lines"] = kLines;
}

void BM_Peer_AwkColumnNumbers(benchmark::State& state)
{
    for (auto _ : state) {
        bench::PeerCommand command({"awk", "{print NR \". \" $0}", g_fixture->numbersInput});
        command.Stdout(g_fixture->folder->File("peer.out"));
        const bench::PeerResult result = bench::RunPeer(command);
        if (!result.started || result.exitCode != 0) {
            state.SkipWithError("awk failed");
            return;
        }
        state.SetIterationTime(result.seconds);
    }
    state.counters["lines"] = kLines;
}

BENCHMARK(BM_WatcherReaction)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseManualTime();
BENCHMARK(BM_Peer_InotifywaitReaction)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseManualTime();
BENCHMARK(BM_ColumnNumbers)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Peer_AwkColumnNumbers)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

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
