/// @file The compare engine against GNU diff and git diff --no-index --patience on the same file pair.
///
/// Each run compares two generated files (N lines, a changed, deleted or
/// inserted line about every 500 lines, and a block of 1% of the lines moved
/// from near the top to near the bottom). Every contender runs in a child
/// process started under GNU time, so that wall time and peak resident memory
/// (counter peak_rss_mb) are measured the same way, process start included. What is matched: all three compare lines exactly
/// (no whitespace or case folding); diff and git write their output to
/// /dev/null, the engine writes its full report (every line of both files
/// behind a marker) to a file in the temp folder, which is more output than a
/// diff but is what the compare window shows.
#include "duopane/compare_engine.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Pair {
    std::shared_ptr<bench::TempFolder> temp;
    fs::path folder;
    std::string first, second, report;
};

std::string g_self;  // this program, run again as the engine's child process

/// Writes the pair for `lines` lines once per size; removed at exit.
const Pair& FilesFor(int lines)
{
    static std::vector<std::pair<int, Pair>> made;
    for (auto& [n, pair] : made)
        if (n == lines)
            return pair;
    Pair pair;
    pair.temp = std::make_shared<bench::TempFolder>("duopane_bench_");
    if (std::getenv("DUOPANE_BENCH_KEEP"))  // keep the pair for profiling
        pair.temp->Keep();
    pair.folder = pair.temp->Path();
    pair.first = (pair.folder / "first.txt").string();
    pair.second = (pair.folder / "second.txt").string();
    pair.report = (pair.folder / "report.wdf").string();

    std::mt19937 random(12345);
    std::vector<std::string> a;
    a.reserve(static_cast<std::size_t>(lines));
    for (int i = 0; i < lines; ++i)
        a.push_back("    value_" + std::to_string(i) + " = compute(" + std::to_string(random() % 1000) + ", item[" +
                    std::to_string(i % 97) + "]);\n");
    // Some lines repeat, as braces and blank lines do in source code.
    for (int i = 0; i < lines; i += 37)
        a[static_cast<std::size_t>(i)] = "}\n";
    std::vector<std::string> b;
    b.reserve(a.size() + 1000);
    for (int i = 0; i < lines; ++i) {
        const std::string& line = a[static_cast<std::size_t>(i)];
        switch (random() % 500) {
        case 0: b.push_back("    changed_" + std::to_string(i) + ";\n"); break;  // changed
        case 1: break;                                                          // deleted
        case 2: b.push_back(line); b.push_back("    inserted_" + std::to_string(i) + ";\n"); break;
        default: b.push_back(line); break;
        }
    }
    const std::size_t blockSize = static_cast<std::size_t>(lines) / 100;
    const std::size_t from = b.size() / 10;
    std::vector<std::string> block(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + blockSize));
    b.erase(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + blockSize));
    b.insert(b.begin() + static_cast<long>(b.size() * 8 / 10), block.begin(), block.end());

    bench::WriteFile(pair.first, [&] { std::string s; for (auto& l : a) s += l; return s; }());
    bench::WriteFile(pair.second, [&] { std::string s; for (auto& l : b) s += l; return s; }());
    made.emplace_back(lines, pair);
    return made.back().second;
}

/// Runs argv as a fresh process under GNU time with output to /dev/null and
/// returns its peak resident memory in MB (-1 on failure). GNU time is a
/// small process, so the figure is the command's own and not this
/// program's, which a direct fork or vfork would inherit.
double RunProgram(const std::vector<std::string>& argv, const fs::path& folder)
{
    const std::string peakFile = (folder / "peak.txt").string();
    std::vector<std::string> full = {"/usr/bin/time", "-f", "%M", "-o", peakFile};
    full.insert(full.end(), argv.begin(), argv.end());
    // No user or system git configuration.
    const bench::PeerResult run = bench::RunPeer(bench::PeerCommand(full)
                                                     .Stdout("/dev/null")
                                                     .Stderr("/dev/null")
                                                     .ClearEnvironment()
                                                     .Env("HOME=" + folder.string())
                                                     .Env("GIT_CONFIG_NOSYSTEM=1")
                                                     .Env("PATH=/usr/bin:/bin"));
    if (!run.started)
        return -1;
    // diff and git exit with 1 when the files differ; GNU time then writes a
    // line about the status before the figure, so take the last word.
    std::ifstream in(peakFile);
    std::string word, last;
    while (in >> word)
        last = word;
    return last.empty() ? -1 : std::strtod(last.c_str(), nullptr) / 1024.0;
}

void Report(benchmark::State& state, double peakMb)
{
    bench::CountPeakMemory(state, "peak_rss_mb", peakMb);
    state.counters["lines"] = static_cast<double>(state.range(0));
}

void BM_DuopaneCompareFiles(benchmark::State& state)
{
    const Pair& pair = FilesFor(static_cast<int>(state.range(0)));
    double peak = 0;
    for (auto _ : state)
        peak = RunProgram({g_self, "--compare", pair.first, pair.second, pair.report}, pair.folder);
    Report(state, peak);
}

void BM_GnuDiff(benchmark::State& state)
{
    const Pair& pair = FilesFor(static_cast<int>(state.range(0)));
    double peak = 0;
    for (auto _ : state)
        peak = RunProgram({"/usr/bin/diff", pair.first, pair.second}, pair.folder);
    Report(state, peak);
}

void BM_GitDiffPatience(benchmark::State& state)
{
    const Pair& pair = FilesFor(static_cast<int>(state.range(0)));
    double peak = 0;
    for (auto _ : state)
        peak = RunProgram({"/usr/bin/git", "diff", "--no-index", "--patience", "--no-color", pair.first, pair.second},
                          pair.folder);
    Report(state, peak);
}

BENCHMARK(BM_DuopaneCompareFiles)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GnuDiff)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GitDiffPatience)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // Child mode: one comparison, as the compare window runs it.
    if (argc == 5 && std::string(argv[1]) == "--compare")
        return duopane::CompareFiles(argv[2], argv[3], argv[4]) == duopane::CompareStatus::Ok ? 0 : 1;
    g_self = fs::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
