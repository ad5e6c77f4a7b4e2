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
/// each input's runs are interleaved (ours, scite, geany in turn, one
/// uncounted round first) and its table of min/median/max, peak memory,
/// ratios ours/peer and the load is printed as soon as it is done.
#include "bench_gui.h"
#include "bench_support.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Inputs {
    bench::TempFolder folder{"plumora-startup-bench-"};
    std::string oneLine;
    std::string bigC;
    std::string wide;
    int geanyRuns = 0;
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
    bench::PreparePlumoraFolder(in.folder.Path());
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

enum class Input { OneLine, BigC, Wide };

const char* InputName(Input input)
{
    return input == Input::OneLine ? "one line" : input == Input::BigC ? "100 MiB C" : "50 MiB UTF-16LE";
}

// Ours, scite and geany take turns on one input (ours, scite, geany, ours,
// ...), so that a change of the machine's load falls on all three alike.
void StartToIdle(benchmark::State& state, Input input, int rounds)
{
    const std::string& file = input == Input::OneLine ? g_in->oneLine : input == Input::BigC ? g_in->bigC : g_in->wide;
    const std::string base = fs::path(file).filename().string();
    std::vector<bench::Contender> sides = {
        bench::GuiUntilIdle("qorvpro", [file] { return Ours(file); }, "Plumora Pro"),
        bench::GuiUntilIdle("scite", [file] { return Scite(file); }, base)};
    // geany's symbol parser keeps it busy for minutes on the 100 MiB C file:
    // it is never idle within the time limit there, so it sits that one out.
    if (input != Input::BigC)
        sides.push_back(bench::GuiUntilIdle("geany", [file] { return Geany(file); }, base));
    bench::InterleavedBenchmark(state, std::string("start to idle, ") + InputName(input), sides, rounds);
}

#define PLUMORA_START_BENCH(name, input, rounds)                                          \
    void name(benchmark::State& state) { StartToIdle(state, input, rounds); }            \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)

PLUMORA_START_BENCH(BM_StartOneLine, Input::OneLine, 7);
PLUMORA_START_BENCH(BM_StartBigC, Input::BigC, 3);
PLUMORA_START_BENCH(BM_StartWide, Input::Wide, 3);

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
    g_in = nullptr;
    benchmark::Shutdown();
    return 0;
}
