/// @file Interleaved comparisons: ours and the peers run in turn (A B A B ...), with min/median/max and the load.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"

namespace bench {

/// What one run of a contender measured.
struct Sample {
    bool ok = false;
    double seconds = 0;   ///< wall time of the run
    double peakMiB = -1;  ///< peak resident size of the run, -1 when not measured
    std::string failure;  ///< why it failed
};

/// One side of a comparison: its name, how it is measured ("whole process"
/// or "in-process", printed beside each figure) and one run.
struct Contender {
    std::string name;
    std::string kind;
    std::function<Sample()> run;
};

/// A program run as a whole process (start to exit) through RunPeer; a
/// start failure or a non-zero exit fails the run. Its peak memory is given
/// only when it exceeds this process's own peak (below that the kernel's
/// figure may be this process's; GNU time gives exact figures). `prepare`, when given,
/// runs before each run and is not timed.
Contender WholeProcess(std::string name, PeerCommand command, std::function<void()> prepare = {});
/// Work timed inside this process; `work` returns false when it failed.
/// `prepare`, when given, runs before each run and is not timed (a fresh
/// copy of the input, the user's selection).
Contender InProcess(std::string name, std::function<bool()> work, std::function<void()> prepare = {});

/// Every run of one contender, in the order they ran.
struct Side {
    std::string name;
    std::string kind;
    std::vector<double> seconds;
    std::vector<double> peakMiB;  ///< only runs that measured it

    double Min() const;
    double Median() const;
    double Max() const;
    double MedianPeakMiB() const;  ///< -1 when no run measured it
};

struct Comparison {
    std::string title;
    std::vector<Side> sides;
    std::vector<int> order;   ///< the contender index of every timed run, in the order they ran
    double loadBefore = 0;    ///< 1-minute load average when the comparison started
    double loadAfter = 0;     ///< and when it ended
    std::string failure;      ///< empty when every run succeeded

    bool Ok() const { return failure.empty(); }
    /// Ours over side i: the median of side 0 (ours, always first) over the
    /// median of side i; below 1 ours is faster. 0 when undefined.
    double RatioOfMedians(std::size_t i) const;
};

/// The 1-minute load average from /proc/loadavg (0 when unreadable).
double OneMinuteLoad();

/// Runs `warmups` untimed rounds, then `rounds` timed rounds; each round runs
/// every contender once in the given order, so that a change of the
/// machine's load during the comparison falls on every side alike. The
/// first failed run ends the comparison with its reason.
Comparison RunInterleaved(std::string title, const std::vector<Contender>& contenders, int rounds, int warmups = 1);

/// The comparison as a small table: per side how it was measured, min,
/// median and max in milliseconds, median peak memory, the ratio of the
/// first side's median to its median (ours/peer), and the load before and
/// after.
std::string FormatComparison(const Comparison& comparison);

/// Prints FormatComparison to standard output and flushes it.
void PrintComparison(const Comparison& comparison);

/// Runs the comparison once as a Google Benchmark body (register it with
/// Iterations(1) and UseManualTime()): the iteration time is the first
/// side's median, counters hold each side's median (ms) and the ratios, the
/// table is printed to standard output as soon as it is done.
template <class State>
void InterleavedBenchmark(State& state, const std::string& title, const std::vector<Contender>& contenders,
                          int rounds, int warmups = 1)
{
    for (auto _ : state) {
        const Comparison comparison = RunInterleaved(title, contenders, rounds, warmups);
        if (!comparison.Ok()) {
            state.SkipWithError(comparison.failure.c_str());
            break;
        }
        state.SetIterationTime(comparison.sides.front().Median());
        for (std::size_t i = 0; i < comparison.sides.size(); ++i) {
            state.counters[comparison.sides[i].name + "_ms"] = comparison.sides[i].Median() * 1000;
            if (i > 0)
                state.counters["ratio_" + comparison.sides[i].name] = comparison.RatioOfMedians(i);
        }
        state.counters["load"] = comparison.loadAfter;
        PrintComparison(comparison);
    }
}

}  // namespace bench
