/// @file An idle editor: the CPU time a minute of doing nothing costs, the
/// program against scite, whole processes on the same display.
///
/// Each side is started on one small document (argv, never a shell) and
/// watched by bench::RunGuiUntilIdle until its window is shown and its CPU
/// time stopped growing for 0.2 s; it is then given the keyboard focus,
/// left alone for 60 s and the CPU time (all threads, user and system) it
/// spent in them is the figure.
/// Runs alternate ours, scite, ours, scite, so that a change in the
/// machine's load falls on both alike. Ours runs with its settings,
/// registry, runtime folder and message log in a temporary folder, the
/// shipped language files copied into its settings; HOME is in the
/// temporary folder for both.
///
/// Two settings of the desktop, each side in the same: its defaults (GTK's
/// caret blinks for 10 s after the user's last action; ours follows that,
/// scite blinks for ever) and a caret that blinks for ever every 500 ms as
/// scite's does (a GTK settings file in HOME), which measures what each
/// blink costs. The document is in a folder of its own.
///
/// Run under `xvfb-run -a -s "-screen 0 1600x1200x24" build/bin/idle_bench`;
/// min/median/max of each side, their difference and the load are printed
/// at the end. PLUMORA_IDLE_BENCH_SECONDS shortens the hold for a try.
#include "bench_gui.h"
#include "bench_support.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 3;  ///< runs of each side

/// The desktop's settings a run is made in.
enum Desktop { kDefaults, kBlinkForEver, kDesktops };
const char* const kDesktopNames[kDesktops] = {"desktop defaults", "caret blinking for ever"};
const char* const kDesktopTags[kDesktops] = {"Defaults", "BlinkForEver"};

struct Inputs {
    bench::TempFolder folder{"plumora-idle-bench-"};
    std::string document;
    double holdSeconds = 60;
    std::vector<double> ours[kDesktops];
    std::vector<double> scite[kDesktops];
    double loadBefore = 0;
};
Inputs* g_in = nullptr;

double LoadAverage()
{
    double load[1] = {0};
    return ::getloadavg(load, 1) == 1 ? load[0] : 0;
}

std::string Home(Desktop desktop)
{
    return g_in->folder.File(desktop == kDefaults ? "home" : "home-blinking");
}

bench::PeerCommand Ours(Desktop desktop)
{
    bench::PeerCommand command({std::string(PLUMORA_BIN_DIR) + "/qorvpro", g_in->document});
    command.Env("HOME=" + Home(desktop))
        .Env("PLUMORA_SETTINGS_DIR=" + g_in->folder.File("settings"))
        .Env("PLUMORA_REGISTRY_DIR=" + g_in->folder.File("registry"))
        .Env("PLUMORA_RUNTIME_DIR=" + g_in->folder.File("runtime"))
        .Env("PLUMORA_MESSAGE_LOG=" + g_in->folder.File("messages.log"));
    return command;
}

bench::PeerCommand Scite(Desktop desktop)
{
    bench::PeerCommand command({"scite", g_in->document});
    command.Env("HOME=" + Home(desktop));
    return command;
}

void HeldIdle(benchmark::State& state, bool ours, Desktop desktop)
{
    std::vector<double>& figures = ours ? g_in->ours[desktop] : g_in->scite[desktop];
    const std::string title = ours ? "Plumora Pro" : fs::path(g_in->document).filename().string();
    for (auto _ : state) {
        const bench::GuiRunResult run =
            bench::RunGuiUntilIdle(ours ? Ours(desktop) : Scite(desktop), title, 120, 0.2, g_in->holdSeconds);
        if (!run.idle) {
            state.SkipWithError(run.failure.c_str());
            return;
        }
        state.SetIterationTime(run.heldCpuSeconds);
        figures.push_back(run.heldCpuSeconds);
    }
    state.counters["cpu_ms"] = figures.empty() ? 0 : figures.back() * 1e3;
}

void PrintLine(const char* name, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    if (values.empty())
        return;
    std::printf("%-8s %8.0f %8.0f %8.0f\n", name, values.front() * 1e3, bench::Median(values) * 1e3,
                values.back() * 1e3);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!bench::HaveDisplay()) {
        std::fprintf(stderr, "idle_bench needs an X display (run under xvfb-run -a)\n");
        return 0;
    }
    Inputs inputs;
    g_in = &inputs;
    if (const char* seconds = std::getenv("PLUMORA_IDLE_BENCH_SECONDS"); seconds && std::atof(seconds) > 0)
        inputs.holdSeconds = std::atof(seconds);
    for (const char* sub : {"home", "home-blinking/.config/gtk-3.0", "settings", "registry", "documents"})
        fs::create_directories(inputs.folder.File(sub));
    // GTK reads its settings from HOME when no settings daemon runs; a
    // cycle of 1000 ms shows and hides the caret for 500 ms each, as scite does.
    bench::WriteFile(inputs.folder.File("home-blinking/.config/gtk-3.0/settings.ini"),
                     "[Settings]\ngtk-cursor-blink=true\ngtk-cursor-blink-time=1000\n"
                     "gtk-cursor-blink-timeout=2147483647\n");
    const fs::path config = fs::path(PLUMORA_EDITOR_CONFIG_DIR);
    if (fs::is_directory(config))
        fs::copy(config, inputs.folder.File("settings") + "/Config", fs::copy_options::recursive);
    inputs.document =
        bench::WriteFile(inputs.folder.File("documents/notes.c"), "int main(void)\n{\n    return 0;\n}\n");

    for (const Desktop desktop : {kDefaults, kBlinkForEver}) {
        for (int run = 1; run <= kRuns; ++run) {
            for (const bool ours : {true, false}) {
                const std::string name = std::string(ours ? "BM_OursIdle/" : "BM_SciteIdle/") +
                                         kDesktopTags[desktop] + "/" + std::to_string(run);
                benchmark::RegisterBenchmark(name.c_str(), [ours, desktop](benchmark::State& state) {
                    HeldIdle(state, ours, desktop);
                })
                    ->Unit(benchmark::kMillisecond)
                    ->UseManualTime()
                    ->Iterations(1);
            }
        }
    }
    inputs.loadBefore = LoadAverage();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (const Desktop desktop : {kDefaults, kBlinkForEver}) {
        std::printf("\n%s: CPU time over %.0f s idle (ms, whole processes): min median max\n",
                    kDesktopNames[desktop], inputs.holdSeconds);
        PrintLine("qorvpro", inputs.ours[desktop]);
        PrintLine("scite", inputs.scite[desktop]);
        if (!inputs.ours[desktop].empty() && !inputs.scite[desktop].empty())
            std::printf("median ours - scite: %.0f ms (goal below 50)\n",
                        (bench::Median(inputs.ours[desktop]) - bench::Median(inputs.scite[desktop])) * 1e3);
    }
    std::printf("load average (1 min): %.2f before, %.2f after\n", inputs.loadBefore, LoadAverage());
    return 0;
}
