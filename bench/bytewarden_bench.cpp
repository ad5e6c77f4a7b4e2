/// @file The hex control's byte store on a 1 GiB file: find near the end (vs grep), open and show the end (vs tail).
///
/// The file is generated once per run in a temporary folder (BYTEWARDEN_BENCH_MIB
/// sets its size, default 1024) and removed at exit. Semantics matched:
///  - find: the store searches for the exact bytes from offset 0 and stops at
///    the first match; `LC_ALL=C grep -obUaF PATTERN file` searches the same
///    bytes as binary (no encoding, no line-ending changes) and prints the byte
///    offset. The pattern occurs once, 4 KiB before the end, so both read
///    practically the whole file.
///  - open and scroll to the end: the store opens the file and reads the last
///    screen of 50 lines (800 bytes), as the window does when scrolled to its
///    end; `tail -c 800 file` reads the same bytes. Peak memory is reported.
///    With a display (run under `xvfb-run -a`), the same through the real
///    control: libbytewarden.so loaded by name, LOADFILE, SCROLLTO the end,
///    paint.
/// The store (in-process) and its peer (a whole process) take turns in each
/// comparison, and its table of min/median/max, ratio and load is printed;
/// BM_OpenAndShowEnd_ByteStore alone gives the store's peak memory.
#include "bytewarden/byte_store.h"
#include "bytewarden/protocol.h"

#include "platform/dynamic_library.h"
#include "platform/message_window.h"

#include "bench_support.h"
#include "interleave.h"
#include "bench_wx.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <chrono>
#include <wx/frame.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char kNeedle[] = "BYTEWARDEN-NEEDLE-7f3a";

struct BigFile {
    bench::TempFolder dir{"bwbench."};
    std::string path;
    std::uint64_t size = 0, needleAt = 0;

    BigFile()
    {
        const char* mib = std::getenv("BYTEWARDEN_BENCH_MIB");
        size = static_cast<std::uint64_t>(mib ? std::atoll(mib) : 1024) << 20;
        needleAt = size - 4096;
        path = dir.File("big.bin");
        const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
        std::vector<std::uint8_t> buf(4u << 20);
        std::uint64_t x = 0x9E3779B97F4A7C15ull;
        for (std::uint64_t done = 0; done < size; done += buf.size()) {
            for (std::size_t i = 0; i < buf.size(); i += 8) {
                x ^= x << 13;
                x ^= x >> 7;
                x ^= x << 17;
                std::memcpy(&buf[i], &x, 8);
            }
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(buf.size(), size - done));
            if (::write(fd, buf.data(), n) != static_cast<ssize_t>(n))
                std::perror("write");
        }
        if (::pwrite(fd, kNeedle, sizeof kNeedle - 1, static_cast<off_t>(needleAt)) < 0)
            std::perror("pwrite");
        ::close(fd);
    }
};

BigFile& File()
{
    static BigFile file;
    return file;
}

/// Run argv with LC_ALL=C and return its standard output.
std::string Run(const std::vector<std::string>& args)
{
    return bench::RunPeer(
               bench::PeerCommand(args).ClearEnvironment().Env("LC_ALL=C").Env("PATH=/usr/bin:/bin").CaptureStdout())
        .output;
}

void BM_OpenAndShowEnd_ByteStore(benchmark::State& state)
{
    BigFile& file = File();
    const double before = bench::PeakRssMiB();
    for (auto _ : state) {
        bytewarden::ByteStore store;
        if (!store.Load(file.path))
            state.SkipWithError("cannot load");
        const std::uint64_t lastScreen = store.Length() > 800 ? store.Length() - 800 : 0;
        auto bytes = store.Read(lastScreen, 800);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["file_MiB"] = static_cast<double>(file.size >> 20);
    bench::CountPeakMemory(state);
    bench::CountPeakMemory(state, "peak_rss_growth_MiB", bench::PeakRssMiB() - before);
}

void BM_OpenAndShowEnd_Window(benchmark::State& state)
{
    BigFile& file = File();
    platform::DynamicLibrary library;
    if (!library.Load("libbytewarden.so")) {
        state.SkipWithError(library.Error().c_str());
        return;
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 800));
    frame->Show();
    const double before = bench::PeakRssMiB();
    for (auto _ : state) {
        wxWindow* hex = platform::CreateNamedWindow(bytewarden::kWindowClass, frame, 1, bytewarden::kWindowName,
                                                    0x50300000);
        hex->SetSize(frame->GetClientSize());
        if (!platform::SendMessage(hex, bytewarden::kLoadFile, reinterpret_cast<std::uintptr_t>(file.path.c_str())))
            state.SkipWithError("cannot load");
        platform::SendMessage(hex, bytewarden::kScrollTo, static_cast<std::uintptr_t>(file.size));
        hex->Refresh();
        hex->Update();
        hex->Destroy();
    }
    delete frame;
    bench::CountPeakMemory(state);
    bench::CountPeakMemory(state, "peak_rss_growth_MiB", bench::PeakRssMiB() - before);
}

// Ours (in-process) and the peer (a whole process) take turns (one uncounted
// round, then ten), so that a change of the machine's load falls on both alike.
bench::Contender Peer(std::string name, const std::vector<std::string>& args, std::string expected)
{
    return {std::move(name), "whole process", [args, expected] {
                bench::Sample sample;
                const auto start = std::chrono::steady_clock::now();
                const std::string out = Run(args);
                sample.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                sample.ok = out == expected;
                if (!sample.ok)
                    sample.failure = "answered " + out;
                return sample;
            }};
}

void BM_OpenAndShowEnd(benchmark::State& state)
{
    BigFile& file = File();
    std::string last(800, '\0');
    {
        bytewarden::ByteStore store;
        if (!store.Load(file.path)) {
            state.SkipWithError("cannot load");
            return;
        }
        const auto bytes = store.Read(file.size - 800, 800);
        last.assign(bytes.begin(), bytes.end());
    }
    bench::InterleavedBenchmark(
        state, "open the file and read its last screen",
        {bench::InProcess("byte store (in-process)",
                          [&file] {
                              bytewarden::ByteStore store;
                              if (!store.Load(file.path))
                                  return false;
                              const std::uint64_t lastScreen = store.Length() > 800 ? store.Length() - 800 : 0;
                              auto bytes = store.Read(lastScreen, 800);
                              benchmark::DoNotOptimize(bytes.data());
                              return bytes.size() == 800;
                          }),
         Peer("tail -c 800", {"tail", "-c", "800", file.path}, last)},
        10);
}

void BM_FindNearEnd(benchmark::State& state)
{
    BigFile& file = File();
    auto store = std::make_shared<bytewarden::ByteStore>();
    if (!store->Load(file.path)) {
        state.SkipWithError("cannot load");
        return;
    }
    const std::vector<std::uint8_t> pattern(kNeedle, kNeedle + sizeof kNeedle - 1);
    bench::InterleavedBenchmark(
        state, "find a pattern near the end",
        {bench::InProcess("byte store (in-process)",
                          [store, pattern, &file] { return store->FindForward(pattern, 0, true) == file.needleAt; }),
         Peer("grep -obUaF", {"grep", "-obUaF", kNeedle, file.path}, std::to_string(file.needleAt) + ":" + kNeedle + "\n")},
        5);
    state.SetBytesProcessed(static_cast<std::int64_t>(file.needleAt));
}

// Open first, so that its peak memory is not the search's.
BENCHMARK(BM_OpenAndShowEnd_ByteStore)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OpenAndShowEnd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_FindNearEnd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The window benchmark needs wx and a display; without one it is left out.
    bench::WxSession wx;
    const bool gui = std::getenv("DISPLAY") && wx.Start(argv[0]);
    if (gui)
        benchmark::RegisterBenchmark("BM_OpenAndShowEnd_Window", BM_OpenAndShowEnd_Window)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
