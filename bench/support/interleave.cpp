/// @file Interleaved comparisons: running the contenders in turn and summing up their figures.
#include "interleave.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

namespace bench {

// Times contenders in turn and turns their samples into a table. The two factories wrap a peer
// command or a callable in a closure that returns a Sample. RunInterleaved calls these closures
// round by round, files the samples in one Side per contender and stops at the first failure.
// FormatComparison then derives the figures from the Sides on demand. The first contender is the
// reference for the ratios, so the order of the list matters.
Contender WholeProcess(std::string name, PeerCommand command, std::function<void()> prepare)
{
    return {std::move(name), "whole process", [command = std::move(command), prepare = std::move(prepare)] {
                if (prepare)
                    prepare();
                Sample sample;
                const PeerResult result = RunPeer(command);
                sample.seconds = result.seconds;
                // The child's maximum resident size counts this process's
                // memory at the start (see PeerResult): a figure not above
                // this process's own peak may be ours, and is left out.
                if (result.peakRssMiB > PeakRssMiB())
                    sample.peakMiB = result.peakRssMiB;
                // Tested before the exit code, because a program that never started also has a
                // non-zero code (-1) and would get the wrong reason.
                if (!result.started)
                    sample.failure = command.argv.front() + " could not be started";
                else if (result.exitCode != 0)
                    sample.failure = command.argv.front() + " exited with " + std::to_string(result.exitCode);
                else
                    sample.ok = true;
                return sample;
            }};
}

Contender InProcess(std::string name, std::function<bool()> work, std::function<void()> prepare)
{
    return {std::move(name), "in-process", [work = std::move(work), prepare = std::move(prepare)] {
                if (prepare)
                    prepare();
                Sample sample;
                // Started after prepare, and on the steady clock, which does not jump when the
                // system time is set.
                const auto start = std::chrono::steady_clock::now();
                sample.ok = work();
                sample.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                if (!sample.ok)
                    sample.failure = "the work failed";
                return sample;
            }};
}

double Side::Min() const { return seconds.empty() ? 0 : *std::min_element(seconds.begin(), seconds.end()); }
double Side::Median() const { return bench::Median(seconds); }
double Side::Max() const { return seconds.empty() ? 0 : *std::max_element(seconds.begin(), seconds.end()); }
// -1 rather than 0 stands for "not measured"; FormatComparison prints a dash for a negative peak.
double Side::MedianPeakMiB() const { return peakMiB.empty() ? -1 : bench::Median(peakMiB); }

double Comparison::RatioOfMedians(std::size_t i) const
{
    // The index check also covers front() below, since a valid index means sides is not empty. A
    // side without runs has a median of 0 and gives 0 instead of a division by zero. Medians of
    // 0.2 and 0.5 give 0.4.
    if (i >= sides.size() || sides[i].Median() <= 0)
        return 0;
    return sides.front().Median() / sides[i].Median();
}

double OneMinuteLoad()
{
    std::ifstream in("/proc/loadavg");
    double load = 0;
    return (in >> load) ? load : 0;
}

Comparison RunInterleaved(std::string title, const std::vector<Contender>& contenders, int rounds, int warmups)
{
    Comparison comparison;
    comparison.title = std::move(title);
    // The sides are made before the first run and in contender order, so one index means the same
    // contender in contenders, sides and order, and a failed comparison still has all its rows.
    for (const Contender& c : contenders)
        comparison.sides.push_back({c.name, c.kind, {}, {}});
    comparison.loadBefore = OneMinuteLoad();
    // Warm-up rounds have negative numbers: one warm-up and three rounds give -1, 0, 1, 2. The
    // break below leaves only the inner loop; the Ok() test here ends the outer one.
    for (int round = -warmups; round < rounds && comparison.Ok(); ++round) {
        for (std::size_t i = 0; i < contenders.size(); ++i) {
            const Sample sample = contenders[i].run();
            if (!sample.ok) {
                // The name and colon keep failure non-empty even when the sample gives no reason,
                // and Ok() depends on that.
                comparison.failure = contenders[i].name + ": " + sample.failure;
                break;
            }
            if (round < 0)
                continue;  // a warm-up run: caches and page faults, not counted
            comparison.order.push_back(static_cast<int>(i));
            comparison.sides[i].seconds.push_back(sample.seconds);
            // An unmeasured peak is skipped, so peakMiB can be shorter than seconds and the two
            // must not be paired by index.
            if (sample.peakMiB >= 0)
                comparison.sides[i].peakMiB.push_back(sample.peakMiB);
        }
    }
    comparison.loadAfter = OneMinuteLoad();
    return comparison;
}

std::string FormatComparison(const Comparison& c)
{
    std::string out = c.title + "\n";
    char line[512];
    std::snprintf(line, sizeof line, "  %-34s %-24s %5s %10s %10s %10s %9s %10s\n", "contender", "measured as", "runs",
                  "min ms", "median ms", "max ms", "peak MiB", "ours/this");
    out += line;
    // With a side in this process, the program holds that side's data, and a
    // child's peak memory may still count pages it shared at its start.
    bool inProcess = false;
    for (const Side& s : c.sides)
        inProcess = inProcess || s.kind == "in-process";
    for (std::size_t i = 0; i < c.sides.size(); ++i) {
        const Side& s = c.sides[i];
        const double peak = inProcess ? -1 : s.MedianPeakMiB();
        // The peak is rounded by adding 0.5 before the cast, so 12.5 prints as 13. The temporary
        // string behind c_str() lives until the whole call has ended.
        std::snprintf(line, sizeof line, "  %-34s %-24s %5zu %10.1f %10.1f %10.1f %9s %10.2f\n", s.name.c_str(),
                      s.kind.c_str(), s.seconds.size(), s.Min() * 1000, s.Median() * 1000, s.Max() * 1000,
                      peak < 0 ? "-" : std::to_string(static_cast<int>(peak + 0.5)).c_str(), c.RatioOfMedians(i));
        out += line;
    }
    std::snprintf(line, sizeof line, "  runs interleaved; 1-minute load %.1f before, %.1f after%s%s\n", c.loadBefore,
                  c.loadAfter, c.Ok() ? "" : "; FAILED: ", c.failure.c_str());
    out += line;
    return out;
}

void PrintComparison(const Comparison& comparison)
{
    std::fputs(FormatComparison(comparison).c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace bench
