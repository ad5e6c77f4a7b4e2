/// @file Start-up and big-file open as whole processes: the program against scite and geany,
/// timed from process start to an idle window, with each process's peak memory.
///
/// Inputs, made at start in a temporary folder: a one-line text, 100 MiB of
/// C (the app benchmark's block repeated) and 50 MiB of UTF-16LE with a
/// byte-order mark (the first 25 MiB of the same text, é as U+00E9). Each
/// program is started on one file (argv, never a shell) and watched by
/// bench::RunGuiUntilIdle: until a viewable window with its title exists
/// (ours "Plumora Pro"; scite and geany name the file in theirs), then until
/// its CPU time stops growing for 0.2 s ("idle", the figure compared), then
/// its VmHWM; then it is ended with SIGTERM. Every side is a whole process.
///
/// Environment: HOME in the temporary folder for all three; ours has its
/// settings, registry, runtime folders and message log there too, with the
/// shipped language files copied into its settings folder (as an installed
/// program's first start seeds them); geany gets a fresh configuration folder
/// (`-c`) per run, so no session of an earlier run is restored. Nothing of
/// the user's own settings is read by any side.
///
/// Run under `xvfb-run -a -s "-screen 0 1600x1200x24" build/bin/startup_bench`;
/// the table of medians and ratios ours/peer is printed at the end.
#include "bench_gui.h"
#include "bench_support.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// What every run of one program on one input gave.
struct Samples {
    std::vector<double> windowSeconds;
    std::vector<double> idleSeconds;
    std::vector<double> peakMiB;
};

struct Inputs {
    bench::TempFolder folder{"plumora-startup-bench-"};
    std::string oneLine;
    std::string bigC;
    std::string wide;
    int geanyRuns = 0;
    /// Samples by input name, then by program name.
    std::map<std::string, std::map<std::string, Samples>> samples;
};
Inputs* g_in = nullptr;

std::string MakeCText(std::size_t bytes)
{
    const std::string block =
        "// Sums the values that pass the filter.\n"
        "static int Sum(const int* values, int count, int limit)\n"
        "{\n"
        "    int total = 0;\n"
        "    for (int i = 0; i < count; ++i)\n"
        "        if (values[i] < limit && values[i] % 3 != 0)\n"
        "            total += values[i] * 0x1F + 42; /* caf\xC3\xA9 */\n"
        "    return total;\n"
        "}\n\n";
    std::string text = bench::RepeatToSize(block, bytes);
    text.resize(bytes);
    return text;
}

/// UTF-16LE with a mark of a text that is ASCII apart from é.
std::string ToUtf16Le(const std::string& source)
{
    std::string wide = "\xFF\xFE";
    wide.reserve(source.size() * 2 + 2);
    for (std::size_t i = 0; i < source.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(source[i]);
        if (c == 0xC3 && i + 1 < source.size()) {
            wide += char(0xE9);
            ++i;
        } else {
            wide += char(c);
        }
        wide += '\0';
    }
    return wide;
}

void Prepare(Inputs& in)
{
    bench::PreparePlumoraFolder(in.folder.Path(), PLUMORA_BIN_DIR);
    in.oneLine = bench::WriteFile(in.folder.File("one.txt"), "one line of text\n");
    in.bigC = bench::WriteFile(in.folder.File("big.c"), MakeCText(100u << 20));
    in.wide = bench::WriteFile(in.folder.File("wide.txt"), ToUtf16Le(MakeCText(25u << 20)));
}

bench::PeerCommand Ours(const std::string& file)
{
    // PLUMORA_STARTUP_BENCH_PROGRAM names another build's qorvpro, to compare two builds in turn.
    const char* program = std::getenv("PLUMORA_STARTUP_BENCH_PROGRAM");
    return bench::PlumoraCommand(program && *program ? std::string(program) : std::string(PLUMORA_BIN_DIR) + "/qorvpro",
                                 g_in->folder.Path(), file);
}

bench::PeerCommand Scite(const std::string& file) { return bench::SciteCommand(g_in->folder.Path(), file); }

bench::PeerCommand Geany(const std::string& file)
{
    const std::string config = g_in->folder.File("geany-" + std::to_string(++g_in->geanyRuns));
    bench::PeerCommand command({"geany", "-c", config, file});
    command.Env("HOME=" + g_in->folder.File("home"));
    return command;
}

enum class Program { Ours, Scite, Geany };
enum class Input { OneLine, BigC, Wide };

const char* ProgramName(Program program)
{
    return program == Program::Ours ? "qorvpro" : program == Program::Scite ? "scite" : "geany";
}

const char* InputName(Input input)
{
    return input == Input::OneLine ? "one line" : input == Input::BigC ? "100 MiB C" : "50 MiB UTF-16LE";
}

void StartToIdle(benchmark::State& state, Program program, Input input)
{
    const std::string& file = input == Input::OneLine ? g_in->oneLine : input == Input::BigC ? g_in->bigC : g_in->wide;
    const std::string base = fs::path(file).filename().string();
    Samples& samples = g_in->samples[InputName(input)][ProgramName(program)];
    for (auto _ : state) {
        const bench::PeerCommand command = program == Program::Ours    ? Ours(file)
                                           : program == Program::Scite ? Scite(file)
                                                                       : Geany(file);
        const std::string title = program == Program::Ours ? "Plumora Pro" : base;
        bench::GuiRunResult run = bench::RunGuiUntilIdle(command, title, 120);
        // Right after a program with a big window ended, the X server may
        // not take a connection yet: a run that could not start is made again.
        for (int retry = 0; retry < 3 && !run.started; ++retry) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            run = bench::RunGuiUntilIdle(command, title, 120);
        }
        if (!run.idle) {
            state.SkipWithError(run.failure.c_str());
            return;
        }
        state.SetIterationTime(run.idleSeconds);
        samples.windowSeconds.push_back(run.windowSeconds);
        samples.idleSeconds.push_back(run.idleSeconds);
        samples.peakMiB.push_back(run.peakRssMiB);
    }
    state.counters["window_ms"] = bench::Median(samples.windowSeconds) * 1e3;
    state.counters["peak_MiB"] = bench::Median(samples.peakMiB);
}

// Ours and its peers alternate input by input, so that a change in the
// machine's load falls on all of them alike.
#define PLUMORA_START_BENCH(name, program, input, runs)                                 \
    void name(benchmark::State& state) { StartToIdle(state, program, input); }          \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(runs)

PLUMORA_START_BENCH(BM_OursOneLine, Program::Ours, Input::OneLine, 7);
PLUMORA_START_BENCH(BM_SciteOneLine, Program::Scite, Input::OneLine, 7);
PLUMORA_START_BENCH(BM_GeanyOneLine, Program::Geany, Input::OneLine, 7);
PLUMORA_START_BENCH(BM_OursBigC, Program::Ours, Input::BigC, 3);
PLUMORA_START_BENCH(BM_SciteBigC, Program::Scite, Input::BigC, 3);
PLUMORA_START_BENCH(BM_GeanyBigC, Program::Geany, Input::BigC, 3);
PLUMORA_START_BENCH(BM_OursWide, Program::Ours, Input::Wide, 3);
PLUMORA_START_BENCH(BM_SciteWide, Program::Scite, Input::Wide, 3);
PLUMORA_START_BENCH(BM_GeanyWide, Program::Geany, Input::Wide, 3);

void PrintRatios()
{
    std::printf("\nmedians (whole processes; ratio ours/peer, below 1 ours is faster or smaller)\n");
    std::printf("%-16s %-8s %10s %10s %10s %14s %14s\n", "input", "program", "window ms", "idle ms", "peak MiB",
                "idle ours/peer", "peak ours/peer");
    for (Input input : {Input::OneLine, Input::BigC, Input::Wide}) {
        auto& byProgram = g_in->samples[InputName(input)];
        const Samples& ours = byProgram[ProgramName(Program::Ours)];
        for (Program program : {Program::Ours, Program::Scite, Program::Geany}) {
            const Samples& s = byProgram[ProgramName(program)];
            if (s.idleSeconds.empty())
                continue;
            const double idle = bench::Median(s.idleSeconds);
            const double peak = bench::Median(s.peakMiB);
            std::printf("%-16s %-8s %10.0f %10.0f %10.1f", InputName(input), ProgramName(program),
                        bench::Median(s.windowSeconds) * 1e3, idle * 1e3, peak);
            if (program != Program::Ours && !ours.idleSeconds.empty())
                std::printf(" %14.2f %14.2f", bench::Median(ours.idleSeconds) / idle,
                            bench::Median(ours.peakMiB) / peak);
            std::printf("\n");
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!bench::HaveDisplay()) {
        std::fprintf(stderr, "startup_bench: no X display (run under xvfb-run -a)\n");
        return 1;
    }
    Inputs in;
    g_in = &in;
    Prepare(in);
    benchmark::RunSpecifiedBenchmarks();
    PrintRatios();
    g_in = nullptr;
    benchmark::Shutdown();
    return 0;
}
