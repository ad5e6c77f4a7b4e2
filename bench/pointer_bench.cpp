/// @file What one click, one Page Down and one pointer move over the text
/// cost: the CPU time of the whole process, the program against scite on the
/// same C file of some 370 lines, on the same display.
///
/// One run of a program: it is started on the file (argv, never a shell) and
/// watched by bench::RunGuiUntilIdle until its window shows and its CPU time
/// stops growing for 0.2 s. Its window gets the input focus and, through
/// XTest, the pointer goes to the middle of the window (over the text in
/// both programs); then come a click there, a Page Down and a move of the
/// pointer by a few pixels. Each action is measured as the CPU time (every
/// thread, as the scheduler counts it) the process spends from just before it until
/// kAfterSeconds later, time enough for anything it starts (a fading scroll
/// bar, a repaint) to be over; between actions the program is left until it
/// is idle again and that long. Both sides have the desktop's defaults
/// (HOME in the temporary folder, no settings file).
/// Runs alternate ours, scite, ours, scite, so that a change of the
/// machine's load falls on both alike.
///
/// Run under `xvfb-run -a -s "-screen 0 1600x1200x24" build/bin/pointer_bench`;
/// min/median/max of each side and action, ours over scite and the load are
/// printed at the end. PLUMORA_POINTER_BENCH_RUNS sets the runs of each side (5).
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
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kTimeLimit = 120;   ///< seconds a start or a settling may take
constexpr double kAfterSeconds = 4;  ///< how long after an action its cost is counted

enum Action { kClick, kPageDown, kPointerMove, kActions };
const char* const kActionNames[kActions] = {"click", "Page Down", "pointer move"};

struct Inputs {
    bench::TempFolder folder{"plumora-pointer-bench-"};
    std::string document;
    std::vector<double> ours[kActions];
    std::vector<double> scite[kActions];
    double loadBefore = 0;
};
Inputs* g_in = nullptr;

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

/// The steps of one run after the program is idle: each action's CPU time
/// goes to `costs`.
bool ClickPageMove(const bench::GuiProgram& program, std::vector<double> (&costs)[kActions])
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XSetErrorHandler(IgnoreXErrors);
    bool ok = true;
    // Idle again, then left alone for as long as an action is counted.
    auto rest = [&] {
        ok = ok && bench::SecondsUntilIdle(program.pid, Clock::now(), kTimeLimit) >= 0;
        std::this_thread::sleep_for(std::chrono::duration<double>(kAfterSeconds));
    };
    auto measure = [&](Action action, auto&& act) {
        rest();
        const double before = bench::ProcessCpuSeconds(program.pid);
        act();
        std::this_thread::sleep_for(std::chrono::duration<double>(kAfterSeconds));
        const double after = bench::ProcessCpuSeconds(program.pid);
        ok = ok && before >= 0 && after >= 0;
        if (ok)
            costs[action].push_back(after - before);
    };
    XRaiseWindow(display, Window(program.window));
    XSetInputFocus(display, Window(program.window), RevertToParent, CurrentTime);
    XSync(display, False);
    int x = 0, y = 0;
    bench::WindowCentre(display, program.window, x, y);
    bench::MovePointer(display, x, y);
    measure(kClick, [&] { bench::ClickLeft(display); });
    measure(kPageDown, [&] { bench::PressKey(display, XK_Page_Down); });
    measure(kPointerMove, [&] { bench::MovePointer(display, x + 24, y + 16); });
    XCloseDisplay(display);
    return ok;
}

void OneRun(benchmark::State& state, bool ours)
{
    for (auto _ : state) {
        const std::string& folder = g_in->folder.Path();
        const bench::PeerCommand command =
            ours ? bench::PlumoraCommand(std::string(PLUMORA_BIN_DIR) + "/qorvpro", folder, g_in->document)
                 : bench::SciteCommand(folder, g_in->document);
        const std::string title = ours ? "Plumora Pro" : fs::path(g_in->document).filename().string();
        std::vector<double> costs[kActions];
        auto steps = [&costs](const bench::GuiProgram& program) { return ClickPageMove(program, costs); };
        bench::GuiRunResult run = bench::RunGuiUntilIdle(command, title, kTimeLimit, 0.2, 0, steps);
        // Right after a program with a big window ended, the X server may not
        // take a connection yet: a run that could not start is made again.
        for (int retry = 0; retry < 3 && !run.started; ++retry) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            for (auto& cost : costs)
                cost.clear();
            run = bench::RunGuiUntilIdle(command, title, kTimeLimit, 0.2, 0, steps);
        }
        if (!run.idle) {
            state.SkipWithError(run.failure.c_str());
            return;
        }
        double total = 0;
        for (int action = 0; action < kActions; ++action) {
            std::vector<double>& kept = ours ? g_in->ours[action] : g_in->scite[action];
            kept.insert(kept.end(), costs[action].begin(), costs[action].end());
            total += costs[action].empty() ? 0 : costs[action].back();
        }
        state.SetIterationTime(total);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!bench::HaveDisplay()) {
        std::fprintf(stderr, "pointer_bench needs an X display (run under xvfb-run -a)\n");
        return 0;
    }
    Inputs inputs;
    g_in = &inputs;
    bench::PreparePlumoraFolder(inputs.folder.Path());
    fs::create_directories(inputs.folder.File("documents"));
    std::string text = "#include <stdio.h>\n\n";
    for (int i = 0; text.size() < 7000 || i % 4 != 0; ++i)
        text += i % 4 == 0 ? "/* step " + std::to_string(i) + " */\n"
                : i % 4 == 1 ? "static int step" + std::to_string(i) + "(int value)\n"
                : i % 4 == 2 ? "{\n    return value * " + std::to_string(i) + " + printf(\"%d\\n\", value);\n"
                             : "}\n";
    inputs.document = bench::WriteFile(inputs.folder.File("documents/clicked.c"), text);

    const char* set = std::getenv("PLUMORA_POINTER_BENCH_RUNS");
    const int runs = set && std::atoi(set) > 0 ? std::atoi(set) : 5;
    for (int run = 1; run <= runs; ++run)
        for (const bool ours : {true, false}) {
            const std::string name = std::string(ours ? "BM_OursPointer/" : "BM_ScitePointer/") + std::to_string(run);
            benchmark::RegisterBenchmark(name.c_str(), [ours](benchmark::State& state) { OneRun(state, ours); })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(1);
        }
    inputs.loadBefore = bench::OneMinuteLoad();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nCPU time of one action on a C file of %zu lines (ms, whole processes, counted %.0f s after it)\n",
                std::size_t(std::count(text.begin(), text.end(), '\n')), kAfterSeconds);
    std::printf("%-14s %-8s %20s  %s\n", "action", "side", "min / median / max", "ours/scite (goal 2)");
    for (int action = 0; action < kActions; ++action) {
        const double ours = inputs.ours[action].empty() ? 0 : bench::Median(inputs.ours[action]);
        const double scite = inputs.scite[action].empty() ? 0 : bench::Median(inputs.scite[action]);
        std::printf("%-14s %-8s %20s\n", kActionNames[action], "qorvpro",
                    bench::MinMedianMaxMs(inputs.ours[action]).c_str());
        std::printf("%-14s %-8s %20s  ", kActionNames[action], "scite",
                    bench::MinMedianMaxMs(inputs.scite[action]).c_str());
        if (scite > 0)
            std::printf("%.2f\n", ours / scite);
        else
            std::printf("scite below the clock tick (ours %.0f ms)\n", ours * 1e3);
    }
    std::printf("runs interleaved; load average (1 min): %.2f before, %.2f after\n", inputs.loadBefore,
                bench::OneMinuteLoad());
    return 0;
}
