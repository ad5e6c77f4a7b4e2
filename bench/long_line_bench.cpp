/// @file Files of one very long line (minified scripts): open to idle and a keystroke at
/// the end of the line, whole processes, the program against scite, runs interleaved.
///
/// Inputs, made at start in a temporary folder: minified JavaScript on one
/// line (identifiers, keywords, strings, numbers and operators, no line
/// break) of 1.5 MB as `line.js` (coloured by both programs' JavaScript
/// lexers) and as `line.txt` (plain text in both), and of 15 MB as
/// `big-line.js`.
///
/// One run of a program: it is started on the file (argv, never a shell) and
/// watched by bench::RunGuiUntilIdle until its window shows and its CPU time
/// stops growing for 0.2 s ("open", the time to idle). Then, through XTest,
/// its window gets the input focus and Ctrl+End (the caret to the end of the
/// line), each followed by a wait until idle again; then a key ("x") is
/// typed a few times, each timed from the key until the program is idle
/// again ("key", the window blocked or busy redrawing). Both programs are
/// treated alike, and each iteration of a benchmark runs ours, then scite,
/// so that a change of the machine's load falls on both.
///
/// Environment: HOME in the temporary folder for both; ours has its
/// settings, registry, runtime folders and message log there too, with the
/// shipped language files in its settings folder.
///
/// Run under `xvfb-run -a -s "-screen 0 1600x1200x24" build/bin/long_line_bench`;
/// the table of min/median/max per side and the load average are printed at
/// the end.
#include "bench_gui.h"
#include "bench_support.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// Seconds a whole run, a step or a key may take before the run counts as failed.
constexpr double kTimeLimit = 180;
/// Keys typed and timed per run.
constexpr int kKeysPerRun = 3;

/// What every run of one program on one input gave.
struct Samples {
    std::vector<double> open;
    std::vector<double> key;
};

struct Inputs {
    bench::TempFolder folder{"plumora-long-line-bench-"};
    std::string js;
    std::string txt;
    std::string bigJs;
    double loadBefore = 0;
    /// Samples by input name, then by program name.
    std::map<std::string, std::map<std::string, Samples>> samples;
};
Inputs* g_in = nullptr;

double LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

/// Minified JavaScript of `bytes` bytes without a line break: one statement
/// repeated with its names and numbers counted on, as a minifier leaves a
/// bundle of many small functions.
std::string MinifiedScript(std::size_t bytes)
{
    std::string text;
    text.reserve(bytes + 512);
    for (int i = 0; text.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        text += "!function(e,t){\"use strict\";var n" + n + "=function(r,i){return r.length>i?r.slice(0," + n +
                ")+\"\\u2026\":r},o={a:" + n + ",b:\"item-" + n + "\",c:[1,2,3]};e.f" + n +
                "=function(a){for(var s=0;s<a.length;s++)if(a[s]===t||a[s]==o.b)return s;return-1},e.g" + n +
                "=n" + n + "}(window,void 0);";
    }
    text.resize(bytes);
    return text;
}

void Prepare(Inputs& in)
{
    bench::PreparePlumoraFolder(in.folder.Path());
    const std::string line = MinifiedScript(1'500'000);
    in.js = bench::WriteFile(in.folder.File("line.js"), line);
    in.txt = bench::WriteFile(in.folder.File("line.txt"), line);
    in.bigJs = bench::WriteFile(in.folder.File("big-line.js"), MinifiedScript(15'000'000));
    in.loadBefore = LoadAverage();
}

bench::PeerCommand Ours(const std::string& file)
{
    // PLUMORA_LONG_LINE_BENCH_PROGRAM names another build's qorvpro, to compare two builds.
    const char* program = std::getenv("PLUMORA_LONG_LINE_BENCH_PROGRAM");
    return bench::PlumoraCommand(program && *program ? std::string(program) : std::string(PLUMORA_BIN_DIR) + "/qorvpro",
                                 g_in->folder.Path(), file);
}

bench::PeerCommand Scite(const std::string& file) { return bench::SciteCommand(g_in->folder.Path(), file); }

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

/// The steps after idle: focus, Ctrl+End, then kKeysPerRun keys, each timed
/// into `keys`. The caret sits at the start of the text after the open in
/// both programs.
bool TypeAtLineEnd(const bench::GuiProgram& program, std::vector<double>& keys)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XSetErrorHandler(IgnoreXErrors);
    bool ok = true;
    auto settle = [&](Clock::time_point since) {
        const double seconds = bench::SecondsUntilIdle(program.pid, since, kTimeLimit);
        ok = ok && seconds >= 0;
        return seconds;
    };
    XRaiseWindow(display, Window(program.window));
    XSetInputFocus(display, Window(program.window), RevertToParent, CurrentTime);
    XSync(display, False);
    settle(Clock::now());
    if (ok) {
        bench::PressKey(display, XK_End, true);
        settle(Clock::now());
    }
    for (int i = 0; ok && i < kKeysPerRun; ++i) {
        const Clock::time_point start = Clock::now();
        bench::PressKey(display, XK_x);
        const double seconds = settle(start);
        if (ok)
            keys.push_back(seconds);
    }
    XCloseDisplay(display);
    return ok;
}

enum class Program { Ours, Scite };
enum class Input { Script, Text, BigScript };

const char* ProgramName(Program program) { return program == Program::Ours ? "qorvpro" : "scite"; }

const char* InputName(Input input)
{
    return input == Input::Script ? "1.5 MB .js" : input == Input::Text ? "1.5 MB .txt" : "15 MB .js";
}

const std::string& InputFile(Input input)
{
    return input == Input::Script ? g_in->js : input == Input::Text ? g_in->txt : g_in->bigJs;
}

/// One run of `program` on `input`: false (with the reason in `failure`) when it did not get through.
bool RunOnce(Program program, Input input, std::string& failure)
{
    const std::string& file = InputFile(input);
    const bench::PeerCommand command = program == Program::Ours ? Ours(file) : Scite(file);
    const std::string title = program == Program::Ours ? "Plumora Pro" : fs::path(file).filename().string();
    std::vector<double> keys;
    auto steps = [&keys](const bench::GuiProgram& running) { return TypeAtLineEnd(running, keys); };
    bench::GuiRunResult run = bench::RunGuiUntilIdle(command, title, kTimeLimit, 0.2, 0, steps);
    // Right after a program with a big window ended, the X server may not
    // take a connection yet: a run that could not start is made again.
    for (int retry = 0; retry < 3 && !run.started; ++retry) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        keys.clear();
        run = bench::RunGuiUntilIdle(command, title, kTimeLimit, 0.2, 0, steps);
    }
    if (!run.idle) {
        failure = std::string(ProgramName(program)) + ": " + run.failure;
        return false;
    }
    Samples& samples = g_in->samples[InputName(input)][ProgramName(program)];
    samples.open.push_back(run.idleSeconds);
    samples.key.insert(samples.key.end(), keys.begin(), keys.end());
    return true;
}

/// Each iteration runs ours, then scite, on the input; the iteration's time is ours to idle.
void OpenAndType(benchmark::State& state, Input input)
{
    for (auto _ : state) {
        std::string failure;
        if (!RunOnce(Program::Ours, input, failure) || !RunOnce(Program::Scite, input, failure)) {
            state.SkipWithError(failure.c_str());
            return;
        }
        state.SetIterationTime(g_in->samples[InputName(input)][ProgramName(Program::Ours)].open.back());
    }
    for (Program program : {Program::Ours, Program::Scite}) {
        const Samples& s = g_in->samples[InputName(input)][ProgramName(program)];
        const std::string name = ProgramName(program);
        state.counters[name + "_open_ms"] = bench::Median(s.open) * 1e3;
        state.counters[name + "_key_ms"] = bench::Median(s.key) * 1e3;
    }
}

/// Registers the three benchmarks; PLUMORA_LONG_LINE_BENCH_RUNS sets the runs
/// per program of the 1.5 MB inputs (5 unless set), the 15 MB one gets fewer.
void RegisterBenchmarks()
{
    const char* set = std::getenv("PLUMORA_LONG_LINE_BENCH_RUNS");
    const int runs = set && std::atoi(set) > 0 ? std::atoi(set) : 5;
    const struct {
        const char* name;
        Input input;
        int runs;
    } table[] = {
        {"BM_ScriptLine", Input::Script, runs},
        {"BM_TextLine", Input::Text, runs},
        {"BM_BigScriptLine", Input::BigScript, std::max(1, runs / 2)},
    };
    for (const auto& row : table)
        benchmark::RegisterBenchmark(row.name, [input = row.input](benchmark::State& state) { OpenAndType(state, input); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(row.runs);
}

void PrintTable()
{
    std::printf("\nwhole processes, min / median / max in ms; ratio of medians ours/scite "
                "(below 1 ours is faster)\n");
    std::printf("%-12s %-8s %24s %22s %12s %12s\n", "input", "program", "open to idle", "key to idle", "open ratio",
                "key ratio");
    for (Input input : {Input::Script, Input::Text, Input::BigScript}) {
        auto& byProgram = g_in->samples[InputName(input)];
        const Samples& ours = byProgram[ProgramName(Program::Ours)];
        for (Program program : {Program::Ours, Program::Scite}) {
            const Samples& s = byProgram[ProgramName(program)];
            if (s.open.empty())
                continue;
            std::printf("%-12s %-8s %24s %22s", InputName(input), ProgramName(program),
                        bench::MinMedianMaxMs(s.open).c_str(), bench::MinMedianMaxMs(s.key).c_str());
            if (program == Program::Scite && !ours.open.empty())
                std::printf(" %12.2f %12.2f", bench::Median(ours.open) / bench::Median(s.open),
                            s.key.empty() ? 0.0 : bench::Median(ours.key) / bench::Median(s.key));
            std::printf("\n");
        }
    }
    std::printf("load average (1 min): %.2f before, %.2f after\n", g_in->loadBefore, LoadAverage());
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!bench::HaveDisplay()) {
        std::fprintf(stderr, "long_line_bench: no X display (run under xvfb-run -a)\n");
        return 1;
    }
    Inputs in;
    g_in = &in;
    Prepare(in);
    RegisterBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    PrintTable();
    g_in = nullptr;
    benchmark::Shutdown();
    return 0;
}
