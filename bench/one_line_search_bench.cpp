/// @file Find in files on a folder holding one file of 1 GiB of printable text without a line break, against grep -c.
//
// The file: words of small letters and blanks (no zero byte, which grep would
// take for a line end in a binary file), a 1,000,003-byte block repeated to
// the size, each block holding "needle_token" once, so that hits fall at
// every offset of the reader's pieces. Written once, synced and read once
// before the runs (page cache warm), removed at exit.
// Ours: CFindInFiles on the folder (large files included, case-sensitive,
// plain text), in-process in a forked child that does nothing else, timed
// from the fork to the child's exit, the child's peak resident size minus
// its size before the search as the growth; the hits are checked. The peer:
// `grep -cF needle_token FILE` with LC_ALL=C, a whole process, its peak
// resident size from the kernel. Both read the whole file and look for the
// same literal; grep counts the one matching line. Runs interleave ours,
// ours with the expression "needle_[a-z]*" (memory only, no peer run),
// grep, ours...; the 1-minute load is printed before and after.
// Run: build/bin/one_line_search_bench [--one_line_mb=1024] [--one_line_runs=5]
#include "seekwell/find_in_files.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include "platform/text.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace {

int g_megabytes = 1024;
int g_runs = 5;
constexpr const char* kNeedle = "needle_token";

/// Counts the hits of a search and waits for its end.
class CountingCallback : public CCallBackClass {
public:
    void OnOutputText(const char16_t*) override {}
    void OnMatch(const char16_t*, int, int, int, const char16_t*) override { ++m_hits; }
    void OnLongLineMatch(const LongLineMatch& match) override { m_hits += match.hits; }
    void OnSearchFinished() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_finished = true;
        m_changed.notify_all();
    }
    long long Wait()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [&] { return m_finished; });
        return m_hits;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_finished = false;
    long long m_hits = 0;  // written by the worker only, read after the end
};

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one;
}

struct Figures {
    std::vector<double> seconds;
    std::vector<double> growthMiB;
};

void PrintRow(const char* name, const Figures& f)
{
    auto sorted = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    const auto s = sorted(f.seconds);
    const auto m = sorted(f.growthMiB);
    if (s.empty())
        return;
    std::printf("| %s | %.2f / %.2f / %.2f s | %.1f / %.1f / %.1f MiB |\n", name, s.front(), bench::Median(s),
                s.back(), m.front(), bench::Median(m), m.back());
}

void BM_OneLineAgainstGrep(benchmark::State& state)
{
    bench::TempFolder folder("one_line_search_bench_");
    const std::string file = folder.File("one.log");
    {
        std::mt19937 random(48);
        static const char* const kWords[] = {"alpha", "beta", "gamma", "delta", "log", "entry", "value", "id",
                                             "user", "session", "request", "ok", "error", "a", "of", "the"};
        std::string block;
        while (block.size() < 1000003)
            block += std::string(kWords[random() % std::size(kWords)]) + " ";
        block.resize(1000003);
        block.replace(block.size() / 2, std::strlen(kNeedle), kNeedle);
        // Written block by block: this process stays small, since the peak
        // memory of the children it forks starts from its own.
        std::ofstream out(file, std::ios::binary);
        for (std::size_t left = std::size_t(g_megabytes) << 20; left > 0;) {
            const std::size_t n = std::min(left, block.size());
            out.write(block.data(), static_cast<std::streamsize>(n));
            left -= n;
        }
        if (!out.flush()) {
            state.SkipWithError("cannot write the file");
            return;
        }
    }
    bench::RunPeer(bench::QuietCommand({"sync"}));
    bench::RunPeer(bench::QuietCommand({"cat", file}));  // page cache warm
    const long long blocks = ((static_cast<long long>(g_megabytes) << 20) - 1000003 / 2 - 12) / 1000003 + 1;

    // One search in a forked child, its time and the growth of its peak;
    // false when it failed or missed hits.
    const std::u16string folderPath = platform::Utf8ToUtf16(folder.Path());
    auto searchInChild = [&](const char16_t* text, int regExp, Figures& figures) {
        const auto start = std::chrono::steady_clock::now();
        const bench::ChildPeak peak = bench::MeasureInChild([&] {
            CFindInFiles search;
            CountingCallback callback;
            if (!search.Find(text, u"*", folderPath.c_str(), 0, 1, 0, regExp, 1, &callback))
                return false;
            return callback.Wait() == blocks;
        });
        if (!peak.ok)
            return false;
        figures.seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        figures.growthMiB.push_back(peak.peakMiB - peak.startMiB);
        return true;
    };

    const std::string loadBefore = LoadAverage();
    Figures ours, oursExpression, grep;
    for (auto _ : state) {
        for (int run = 0; run < g_runs; ++run) {
            // The expression has no peer run: it shows that memory stays
            // bounded on the expression's road too (window and memo).
            if (!searchInChild(u"needle_token", 0, ours) || !searchInChild(u"needle_[a-z]*", 1, oursExpression)) {
                state.SkipWithError("a search failed or missed hits");
                return;
            }

            const bench::PeerResult peer =
                bench::RunPeer(bench::QuietCommand({"grep", "-cF", kNeedle, file}).Env("LC_ALL=C"));
            if (!peer.started || peer.exitCode != 0) {
                state.SkipWithError("grep failed");
                return;
            }
            grep.seconds.push_back(peer.seconds);
            grep.growthMiB.push_back(peer.peakRssMiB);
        }
        state.SetIterationTime(bench::Median(ours.seconds));
    }
    state.counters["ours_median_s"] = bench::Median(ours.seconds);
    state.counters["grep_median_s"] = bench::Median(grep.seconds);
    state.counters["ours_growth_MiB"] = bench::Median(ours.growthMiB);
    std::printf("\n%d MiB on one line, %lld hits, %d interleaved runs each; load %s before, %s after\n", g_megabytes,
                blocks, g_runs, loadBefore.c_str(), LoadAverage().c_str());
    std::printf("| contender | time min / median / max | peak memory min / median / max |\n|---|---|---|\n");
    PrintRow("seekwell (in-process, forked child; growth of its peak)", ours);
    PrintRow("seekwell, expression needle_[a-z]* (no peer run)", oursExpression);
    PrintRow("grep -cF (whole process; its peak)", grep);
    std::printf("ratio of medians ours/grep: %.2f\n", bench::Median(ours.seconds) / bench::Median(grep.seconds));
}

}  // namespace

BENCHMARK(BM_OneLineAgainstGrep)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--one_line_mb=", 14) == 0)
            g_megabytes = std::max(1, std::atoi(argv[i] + 14));
        else if (std::strncmp(argv[i], "--one_line_runs=", 16) == 0)
            g_runs = std::max(1, std::atoi(argv[i] + 16));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
