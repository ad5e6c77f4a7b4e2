/// @file The compare engine against GNU diff and git diff --no-index --patience on the same file pair.
///
/// Each run compares two generated files (N lines, a changed, deleted or
/// inserted line about every 500 lines, and a block of 1% of the lines moved
/// from near the top to near the bottom). Every contender runs in a child
/// process started under GNU time, so that wall time and peak resident memory
/// are measured the same way, process start included, and the three take
/// turns; the table of min/median/max, peak memory, ratios and load is
/// printed for each size. What is matched: all three compare lines exactly
/// (no whitespace or case folding); diff and git write their output to
/// /dev/null, the engine writes its full report (every line of both files
/// behind a marker) to a file in the temp folder, which is more output than a
/// diff but is what the compare window shows.
#include "duopane/compare_engine.h"

#include "bench_support.h"
#include "interleave.h"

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

/// A contender run as a fresh process under GNU time with output to
/// /dev/null; its peak resident memory is GNU time's figure. GNU time is a
/// small process, so the figure is the command's own and not this program's,
/// which a direct fork or vfork would inherit. diff and git exit with 1 when
/// the files differ: only a start failure or a status above 1 fails a run.
bench::Contender Timed(std::string name, const std::vector<std::string>& argv, const fs::path& folder)
{
    const std::string peakFile = (folder / "peak.txt").string();
    std::vector<std::string> full = {"/usr/bin/time", "-f", "%M", "-o", peakFile};
    full.insert(full.end(), argv.begin(), argv.end());
    // No user or system git configuration.
    const bench::PeerCommand command = bench::PeerCommand(full)
                                           .Stdout("/dev/null")
                                           .Stderr("/dev/null")
                                           .ClearEnvironment()
                                           .Env("HOME=" + folder.string())
                                           .Env("GIT_CONFIG_NOSYSTEM=1")
                                           .Env("PATH=/usr/bin:/bin");
    return {std::move(name), "whole process", [command, peakFile] {
                bench::Sample sample;
                const bench::PeerResult run = bench::RunPeer(command);
                sample.seconds = run.seconds;
                sample.ok = run.started && run.exitCode <= 1;
                if (!sample.ok)
                    sample.failure = "failed";
                // GNU time writes a line about a non-zero status before the
                // figure, so take the last word.
                std::ifstream in(peakFile);
                std::string word, last;
                while (in >> word)
                    last = word;
                if (!last.empty())
                    sample.peakMiB = std::strtod(last.c_str(), nullptr) / 1024.0;
                return sample;
            }};
}

// The engine, GNU diff and git take turns (one uncounted round, then five),
// so that a change of the machine's load falls on all of them alike.
void BM_CompareAgainstDiffAndGit(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    const Pair& pair = FilesFor(lines);
    bench::InterleavedBenchmark(
        state, "compare " + std::to_string(lines) + " lines",
        {Timed("duopane", {g_self, "--compare", pair.first, pair.second, pair.report}, pair.folder),
         Timed("diff", {"/usr/bin/diff", pair.first, pair.second}, pair.folder),
         Timed("git --patience",
               {"/usr/bin/git", "diff", "--no-index", "--patience", "--no-color", pair.first, pair.second},
               pair.folder)},
        5);
    state.counters["lines"] = static_cast<double>(lines);
}

BENCHMARK(BM_CompareAgainstDiffAndGit)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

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
