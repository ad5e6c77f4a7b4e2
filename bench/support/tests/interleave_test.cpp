/// @file Tests of interleaved comparisons: the order of runs, the figures, failures.
#include "interleave.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

namespace {

// A contender whose runs take the given times in turn and note that they ran.
bench::Contender Scripted(const std::string& name, std::vector<double> times, std::vector<std::string>& log,
                          int failAt = -1)
{
    // Shared through a pointer because the closure captures by value: copies of the contender go
    // on with one count, and the lambda can advance it without being mutable. The log is captured
    // by reference and must outlive the contender.
    auto next = std::make_shared<std::size_t>(0);
    return {name, "in-process", [=, &log] {
                bench::Sample sample;
                const std::size_t i = (*next)++;
                log.push_back(name);
                // failAt counts calls from 0, warm-ups included; the default of -1 matches none.
                sample.ok = static_cast<int>(i) != failAt;
                sample.seconds = times[i % times.size()];
                // Grows with each call (10, 20, 30 and so on), so a counted warm-up would shift
                // the median.
                sample.peakMiB = 10.0 * (i + 1);
                if (!sample.ok)
                    sample.failure = "broke";
                return sample;
            }};
}

}  // namespace

TEST(Interleave, RunsTheContendersInTurnAfterAnUncountedWarmUp)
{
    std::vector<std::string> log;
    const bench::Comparison c = bench::RunInterleaved(
        "t", {Scripted("ours", {9, 0.3, 0.1, 0.2}, log), Scripted("peer", {9, 0.6, 0.4, 0.5}, log)}, 3, 1);
    ASSERT_TRUE(c.Ok()) << c.failure;
    EXPECT_EQ(log, (std::vector<std::string>{"ours", "peer", "ours", "peer", "ours", "peer", "ours", "peer"}));
    EXPECT_EQ(c.order, (std::vector<int>{0, 1, 0, 1, 0, 1}));
    // The warm-up's 9 s is not counted.
    EXPECT_DOUBLE_EQ(c.sides[0].Min(), 0.1);
    EXPECT_DOUBLE_EQ(c.sides[0].Median(), 0.2);
    EXPECT_DOUBLE_EQ(c.sides[0].Max(), 0.3);
    EXPECT_DOUBLE_EQ(c.sides[1].Median(), 0.5);
    EXPECT_DOUBLE_EQ(c.RatioOfMedians(1), 0.4);
    // The timed calls report 20, 30 and 40 MiB, so the median is 30; with the warm-up's 10 it
    // would be 25.
    EXPECT_DOUBLE_EQ(c.sides[1].MedianPeakMiB(), 30);
    const std::string table = bench::FormatComparison(c);
    EXPECT_NE(table.find("in-process"), std::string::npos);
    EXPECT_NE(table.find("load"), std::string::npos);
}

TEST(Interleave, AFailedRunEndsTheComparisonWithItsReason)
{
    std::vector<std::string> log;
    const bench::Comparison c =
        bench::RunInterleaved("t", {Scripted("ours", {0.1}, log), Scripted("peer", {0.1}, log, 2)}, 5, 0);
    EXPECT_FALSE(c.Ok());
    EXPECT_EQ(c.failure, "peer: broke");
    // The peer breaks on its third call, so three rounds of two runs were logged, not the ten of
    // five full rounds.
    EXPECT_EQ(log.size(), 6u);
}

TEST(Interleave, AWholeProcessThatFailsSaysSo)
{
    const bench::Comparison c = bench::RunInterleaved(
        "t", {bench::WholeProcess("true", bench::QuietCommand({"true"})),
              bench::WholeProcess("false", bench::QuietCommand({"false"}))}, 1, 0);
    // The first "false" is the contender's name, put in front by RunInterleaved; the second is the
    // program's name from WholeProcess.
    EXPECT_EQ(c.failure, "false: false exited with 1");
    EXPECT_EQ(c.sides[0].kind, "whole process");
}
