/// @file Tests of the benchmarks' shared plumbing: temp folders, file writes, peer processes, peak memory.
#include "bench_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks the benchmark helpers against the real system: folders and files on disk, and programs
// such as sh, sort and head started through RunPeer. ReadAll reads back in binary what the helpers
// or their peers wrote, so the comparisons are exact to the byte. Tests that walk a table of cases
// use SCOPED_TRACE to name the one that failed. The environment test changes this process's own
// variables and unsets them at its end.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(TempFolder, IsFreshAndRemovedWithItsContents)
{
    std::string path;
    {
        bench::TempFolder a("bench-support-test-");
        bench::TempFolder b("bench-support-test-");
        // Copied out so that the folder can still be looked up after its object is gone.
        path = a.Path();
        // Both folders exist at once with the same prefix, so the rest of the name has to tell
        // them apart.
        EXPECT_NE(a.Path(), b.Path());
        EXPECT_TRUE(fs::is_directory(path));
        fs::create_directories(a.File("sub/deeper"));
        bench::WriteFile(a.File("sub/deeper/x.txt"), "x");
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST(TempFolder, KeepLeavesItAndMissingParentThrows)
{
    std::string path;
    {
        bench::TempFolder kept("bench-support-test-");
        kept.Keep();
        path = kept.Path();
    }
    EXPECT_TRUE(fs::is_directory(path));
    // Keep turned the automatic removal off, so the test deletes the folder itself.
    fs::remove_all(path);
    EXPECT_THROW(bench::TempFolder("no-such-folder/x-"), std::runtime_error);
}

TEST(WriteFile, WritesBytesExactlyAndReportsFailure)
{
    bench::TempFolder folder("bench-support-test-");
    // The explicit length keeps the zero byte, which would otherwise end the literal. The six
    // bytes are a, NUL, b, CR, LF and 0xFF.
    const std::string bytes("a\0b\r\n\xFF", 6);
    const std::string path = folder.File("data.bin");
    // These 17 bytes go in first, so that any left over would show behind the six written next.
    bench::WriteFile(path, "longer text first");
    EXPECT_EQ(bench::WriteFile(path, bytes), path);
    EXPECT_EQ(ReadAll(path), bytes);  // replaced, not appended
    try {
        bench::WriteFile(folder.File("missing/data.bin"), "x");
        FAIL() << "no error for a missing folder";
    } catch (const std::runtime_error& e) {
        // The message has to name the path, so that a failed benchmark tells which file it could
        // not write.
        EXPECT_NE(std::string(e.what()).find("missing/data.bin"), std::string::npos) << e.what();
    }
}

TEST(RunPeer, ExitCodesAndStart)
{
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        bool started;
        int exitCode;
    };
    // Death by a signal is expected as 128 plus the signal's number, as shells report it: SIGTERM
    // is 15, which gives 143. A peer that never started has -1, which no exit status can equal.
    const Case cases[] = {
        {"success", {"true"}, true, 0},
        {"failure status", {"sh", "-c", "exit 3"}, true, 3},
        {"killed by a signal", {"sh", "-c", "kill -TERM $$"}, true, 128 + 15},
        {"absolute path", {"/bin/false"}, true, 1},
        {"not found", {"no-such-program-for-bench"}, false, -1},
        {"empty argv", {}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bench::PeerResult r = bench::RunPeer(bench::PeerCommand(c.argv));
        EXPECT_EQ(r.started, c.started);
        EXPECT_EQ(r.exitCode, c.exitCode);
        if (c.started) {
            EXPECT_GT(r.seconds, 0.0);
        }
    }
}

TEST(RunPeer, ArgumentsReachTheProgramUnchangedAndOutputIsCaptured)
{
    // Shell characters in an argument stay plain text: no shell runs.
    const bench::PeerResult r =
        bench::RunPeer(bench::PeerCommand({"printf", "%s|", "a b", "$HOME", "x;true", "*"}).CaptureStdout());
    EXPECT_EQ(r.exitCode, 0);
    // printf repeats its format for each argument, so every argument ends in a bar; one that was
    // split or expanded would change the text.
    EXPECT_EQ(r.output, "a b|$HOME|x;true|*|");
}

TEST(RunPeer, RedirectsStandardStreamsToFiles)
{
    bench::TempFolder folder("bench-support-test-");
    const std::string in = bench::WriteFile(folder.File("in.txt"), "b\na\nc\n");
    const std::string out = bench::WriteFile(folder.File("out.txt"), "old content that is longer\n");
    const std::string err = folder.File("err.txt");
    const bench::PeerResult sorted = bench::RunPeer(bench::PeerCommand({"sort"}).Stdin(in).Stdout(out));
    EXPECT_EQ(sorted.exitCode, 0);
    EXPECT_EQ(ReadAll(out), "a\nb\nc\n");  // truncated first

    // ls writes nothing to standard output for an absent path, so an empty out file shows that the
    // sorted lines were removed when it was opened. The message goes to err, which did not exist
    // before.
    const bench::PeerResult failed =
        bench::RunPeer(bench::PeerCommand({"ls", folder.File("absent")}).Stdout(out).Stderr(err));
    EXPECT_NE(failed.exitCode, 0);
    EXPECT_EQ(ReadAll(out), "");
    EXPECT_NE(ReadAll(err).find("absent"), std::string::npos);

    const bench::PeerResult noInput =
        bench::RunPeer(bench::PeerCommand({"cat"}).Stdin(folder.File("absent")).CaptureStdout());
    // Only the status is checked here, not whether the peer counts as started.
    EXPECT_NE(noInput.exitCode, 0);
}

TEST(RunPeer, EnvironmentIsInheritedOverriddenOrCleared)
{
    ::setenv("BENCH_SUPPORT_INHERITED", "from parent", 1);
    ::setenv("BENCH_SUPPORT_OVERRIDDEN", "old", 1);
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        bool clear;
        std::string expected;
    };
    // The expected text is the inherited value, a bar, the overridden value and a line end. With a
    // cleared environment nothing stands before the bar.
    const Case cases[] = {
        {"inherited", {}, false, "from parent|old\n"},
        {"overridden", {"BENCH_SUPPORT_OVERRIDDEN=new"}, false, "from parent|new\n"},
        {"cleared with one added", {"BENCH_SUPPORT_OVERRIDDEN=only"}, true, "|only\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // `env` lists each variable once; an override must not leave the old entry behind.
        bench::PeerCommand command({"/usr/bin/env"});
        for (const std::string& assignment : c.environment)
            command.Env(assignment);
        // Called after Env, yet the added variable is expected to survive: clearing drops the
        // inherited entries, not the ones given to the command.
        if (c.clear)
            command.ClearEnvironment();
        const bench::PeerResult r = bench::RunPeer(command.CaptureStdout());
        EXPECT_EQ(r.exitCode, 0);
        std::string inherited, overridden;
        int overrides = 0;
        std::istringstream lines(r.output);
        for (std::string line; std::getline(lines, line);) {
            // The equals sign is part of the prefix, so a variable whose name merely begins the
            // same way does not match.
            if (line.rfind("BENCH_SUPPORT_INHERITED=", 0) == 0)
                inherited = line.substr(line.find('=') + 1);
            if (line.rfind("BENCH_SUPPORT_OVERRIDDEN=", 0) == 0) {
                overridden = line.substr(line.find('=') + 1);
                ++overrides;
            }
        }
        EXPECT_EQ(overrides, 1);
        EXPECT_EQ(inherited + "|" + overridden + "\n", c.expected);
    }
    ::unsetenv("BENCH_SUPPORT_INHERITED");
    ::unsetenv("BENCH_SUPPORT_OVERRIDDEN");
}

TEST(RunPeer, LargeOutputIsReadWhileThePeerRuns)
{
    // More than a pipe holds: the peer would block forever if nobody read.
    const bench::PeerResult r =
        bench::RunPeer(bench::PeerCommand({"head", "-c", "1000000", "/dev/zero"}).CaptureStdout());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output.size(), 1000000u);
}

TEST(PeakMemory, ChildSeesItsOwnGrowthAndReportsFailure)
{
    const bench::ChildPeak grown = bench::MeasureInChild([] {
        // Filling the 64 MiB with ones writes to each page, so they all become resident. The bound
        // of 60 below leaves 4 MiB of slack.
        std::vector<char> block(64u << 20, 1);
        // The volatile copy gives the block a visible use, so the optimiser has less room to drop
        // it.
        volatile char sink = block[block.size() / 2];
        (void)sink;
        return true;
    });
    EXPECT_TRUE(grown.ok);
    EXPECT_GE(grown.peakMiB - grown.startMiB, 60.0);

    EXPECT_FALSE(bench::MeasureInChild([] { return false; }).ok);
    // The child ends inside the callable and never returns a result, which has to count as a
    // failure too.
    EXPECT_FALSE(bench::MeasureInChild([]() -> bool { std::_Exit(3); }).ok);

    // A peer shell that holds 80 MB in a variable: its peak counts them.
    const bench::PeerResult peer = bench::RunPeer(
        bench::PeerCommand({"/bin/sh", "-c", "x=$(head -c 80000000 /dev/zero | tr '\\0' x); echo ${#x}"})
            .CaptureStdout());
    EXPECT_EQ(peer.output, "80000000\n");
    // tr replaces the zero bytes because a shell variable cannot hold them. 80,000,000 bytes are
    // about 76.3 MiB, hence a bound of 70.
    EXPECT_GE(peer.peakRssMiB, 70.0);
}

TEST(PeakMemory, CounterTakesTheNameAndValue)
{
    // A map of counters is enough here in place of a real benchmark state.
    struct FakeState {
        std::map<std::string, double> counters;
    } state;
    bench::CountPeakMemory(state);
    bench::CountPeakMemory(state, "peak_rss_mb", 12.5);
    // With no name or value given, the key is peak_rss_MiB and the value is measured, so only its
    // sign can be checked.
    EXPECT_GT(state.counters["peak_rss_MiB"], 0.0);
    EXPECT_EQ(state.counters["peak_rss_mb"], 12.5);
}

TEST(Median, MiddleValueOfAnyOrder)
{
    EXPECT_EQ(bench::Median({}), 0.0);
    EXPECT_EQ(bench::Median({3.0}), 3.0);
    EXPECT_EQ(bench::Median({9.0, 1.0, 5.0}), 5.0);
    // With an even count the two middle values are averaged: sorted, 2 and 3 give 2.5.
    EXPECT_EQ(bench::Median({4.0, 1.0, 3.0, 2.0}), 2.5);
}

TEST(RepeatToSize, RepeatsWholeBlocksUntilTheSizeIsReached)
{
    // Three blocks make 9, the first multiple of 3 that is not below 7. A size of 6 is met exactly
    // by two blocks, with no extra one.
    EXPECT_EQ(bench::RepeatToSize("abc", 7), "abcabcabc");
    EXPECT_EQ(bench::RepeatToSize("abc", 6), "abcabc");
    EXPECT_EQ(bench::RepeatToSize("abc", 0), "");
    EXPECT_EQ(bench::RepeatToSize("", 5), "");  // no endless loop
}
