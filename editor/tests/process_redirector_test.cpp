/// @file Real child processes run through the redirector: capture, errors, stop, folders.
#include "editor/process_redirector.h"

#include "platform/testing/test_env.h"

#include <chrono>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <mutex>
#include <signal.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::testing::PumpEvents;
using platform::testing::PumpUntil;

// Collects program output and the redirector's own error messages in one string, so their order
// can be checked. Ends are counted rather than flagged, so a second notification for the same run
// shows up.
class Recorder : public editor::CProcessRedirector {
public:
    void WriteStdOut(const std::string& text) override { output += text; }
    void WriteStdError(const std::string& text) override { output += "\r\nError message: " + text; }
    void OnChildTerminated() override { ++terminated; }

    std::string output;
    int terminated = 0;
};

/// Live (not zombie) processes of a process group.
int LiveMembers(pid_t group)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        // Only the entries of /proc with purely numeric names are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(in)), {});
        // The program name stands in parentheses and may itself contain spaces or parentheses, so
        // parsing starts after the last one. A process that ended since the listing gives empty
        // text and is skipped.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int parent = 0;
        int pgrp = 0;
        // The fields after the name are state, parent and process group. A killed process stays
        // listed as Z until its parent collects it, which would keep the count above zero.
        if (std::sscanf(stat.c_str() + close + 1, " %c %d %d", &state, &parent, &pgrp) == 3 && pgrp == group &&
            state != 'Z')
            ++count;
    }
    return count;
}

/// Whether a process sits in a read of its standard input (it would have
/// ended had that input been closed).
bool ReadingInput(pid_t pid)
{
    // A prefix test: the text must begin with the number of the read call and its first argument,
    // descriptor 0.
    return platform::testing::BlockedCall("/proc/" + std::to_string(pid)).rfind(std::to_string(SYS_read) + " 0x0 ", 0) == 0;
}

TEST(ProcessRedirectorTest, CapturesOutputInOrderAndWhole)
{
    struct Row {
        const char* name;
        std::vector<std::string> argv;
        std::string expected;
    };
    // In the split row, octal 303 and 251 are 0xC3 and 0xA9, the two halves of one é; the pause
    // makes separate reads likely. Octal 351 is 0xE9, which is é in Ansi and becomes C3 A9. The
    // lone 0xC3 becomes Ã, C3 83. The NUL row gives its length of 3, since the literal would
    // otherwise end at the NUL.
    const Row rows[] = {
        {"stdout and stderr in the order written", {"sh", "-c", "printf a; printf b >&2; printf c"}, "abc"},
        {"a NUL hides nothing", {"printf", "x\\0y"}, std::string("x\0y", 3)},
        {"a character split between two writes", {"sh", "-c", "printf '\\303'; sleep 0.2; printf '\\251'"}, "\xC3\xA9"},
        {"a byte that is not UTF-8 is read as Ansi", {"printf", "a\\351b"}, "a\xC3\xA9" "b"},
        {"a lone lead byte at the end", {"printf", "z\\303"}, "z\xC3\x83"},
        {"1 MB written just before the end",
         {"sh", "-c", "head -c 1048576 /dev/zero | tr '\\0' x"},
         std::string(1048576, 'x')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Recorder tool;
        ASSERT_TRUE(tool.Open(row.argv));
        EXPECT_TRUE(tool.IsRunning());
        // The output is compared as soon as the end is notified, so every byte must be delivered
        // before that notification. The 1 MB row would come up short otherwise.
        ASSERT_TRUE(PumpUntil([&] { return tool.terminated > 0; }, 30000));
        EXPECT_EQ(tool.output, row.expected);
        EXPECT_EQ(tool.terminated, 1);
        EXPECT_FALSE(tool.IsRunning());
    }
}

TEST(ProcessRedirectorTest, AMissingProgramReportsItsErrorCode)
{
    Recorder tool;
    // A failed start reports and notifies within Open itself, as no events are pumped before the
    // checks. Code 2 is ENOENT.
    EXPECT_FALSE(tool.Open({"/nonexistent/plumora-tool"}));
    EXPECT_EQ(tool.output, "\r\nError message: Redirect console error: 2\r\n");
    EXPECT_EQ(tool.terminated, 1);
    EXPECT_FALSE(tool.IsRunning());
    // A folder that does not exist fails the start the same way.
    Recorder inMissingFolder;
    EXPECT_FALSE(inMissingFolder.Open({"true"}, "/nonexistent/folder"));
    EXPECT_EQ(inMissingFolder.output, "\r\nError message: Redirect console error: 2\r\n");
}

TEST(ProcessRedirectorTest, TheChildAloneStartsInTheToolFolder)
{
    platform::testing::TempDir dir;
    const auto before = std::filesystem::current_path();
    Recorder tool;
    ASSERT_TRUE(tool.Open({"pwd"}, dir.Path()));
    ASSERT_TRUE(PumpUntil([&] { return tool.terminated > 0; }, 30000));
    // The path is made canonical because pwd may print the folder with symbolic links resolved,
    // while the temporary path may contain some.
    EXPECT_EQ(tool.output, std::filesystem::canonical(dir.Path()).string() + "\n");
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST(ProcessRedirectorTest, TerminateEndsTheWholeGroupAndAWaitingReader)
{
    Recorder tool;
    ASSERT_TRUE(tool.Open({"sh", "-c", "sleep 1000 & sleep 1000"}));
    const pid_t group = tool.GetChildPid();
    // The three are the shell and its two sleeps. Waiting for all of them ensures that the stop
    // meets a complete group, not a shell that has yet to start its children. The child's pid
    // doubles as the group id.
    ASSERT_TRUE(PumpUntil([&] { return LiveMembers(group) == 3; }, 30000));
    tool.Terminate();
    EXPECT_TRUE(PumpUntil([&] { return LiveMembers(group) == 0; }, 30000));
    // The pumping above would also deliver a late exit notification, so a count of 1 shows that
    // the stop and the exit are not reported separately.
    EXPECT_EQ(tool.terminated, 1);
    EXPECT_FALSE(tool.IsRunning());

    // Its input is held open and never written: cat waits until stopped.
    Recorder cat;
    ASSERT_TRUE(cat.Open({"cat"}));
    EXPECT_TRUE(PumpUntil([&] { return ReadingInput(cat.GetChildPid()); }, 30000));
    EXPECT_TRUE(cat.IsRunning());
    EXPECT_EQ(cat.terminated, 0);
    cat.Terminate();
    // Checked without pumping in between: Terminate notifies before it returns.
    EXPECT_EQ(cat.terminated, 1);
}

TEST(ProcessRedirectorTest, AProgramThatIgnoresTermIsKilled)
{
    Recorder tool;
    ASSERT_TRUE(tool.Open({"sh", "-c", "trap '' TERM; echo ready; while :; do sleep 1; done"}));
    // The shell prints "ready" after setting the trap, so the stop cannot arrive while TERM still
    // works. Its sleeps inherit the ignored signal, so TERM does not end them either.
    ASSERT_TRUE(PumpUntil([&] { return tool.output == "ready\n"; }, 30000));
    const pid_t group = tool.GetChildPid();
    tool.Terminate();
    EXPECT_TRUE(PumpUntil([&] { return LiveMembers(group) == 0; }, 30000));
}

TEST(ProcessRedirectorTest, ARunEndsWithItsProgramEvenWhenAGrandchildHoldsThePipe)
{
    Recorder tool;
    // The background sleep inherits the output pipe and keeps it open, so waiting for end of file
    // would take 1000 seconds. The end has to come from the shell's own exit.
    ASSERT_TRUE(tool.Open({"sh", "-c", "sleep 1000 & echo done"}));
    // Kept for the cleanup: the sleep outlives the run and is killed through its group at the end.
    const pid_t group = tool.GetChildPid();
    ASSERT_TRUE(PumpUntil([&] { return tool.terminated > 0; }, 30000));
    EXPECT_EQ(tool.output, "done\n");
    ::kill(-group, SIGKILL);
}

TEST(ProcessRedirectorTest, ANewRunLetsThePreviousGo)
{
    Recorder tool;
    ASSERT_TRUE(tool.Open({"sh", "-c", "echo first; sleep 1000"}));
    // The first output must have arrived before the next Open, or "first" could be missing from
    // the combined text checked below.
    ASSERT_TRUE(PumpUntil([&] { return !tool.output.empty(); }, 30000));
    // Read before the second Open, after which the redirector refers to the new child.
    const pid_t first = tool.GetChildPid();
    ASSERT_TRUE(tool.Open({"echo", "second"}));
    EXPECT_EQ(tool.terminated, 1);  // the first run was closed
    ASSERT_TRUE(PumpUntil([&] { return tool.terminated == 2; }, 30000));
    EXPECT_EQ(tool.output, "first\nsecond\n");
    ::kill(-first, SIGKILL);
}

TEST(ProcessRedirectorTest, DestructionStopsTheProgramWithoutNotifying)
{
    pid_t group = 0;
    {
        // The inner scope destroys the redirector while its program is still running. The group id
        // is copied out, because the checks come after the object is gone.
        Recorder tool;
        ASSERT_TRUE(tool.Open({"sleep", "1000"}));
        group = tool.GetChildPid();
    }
    EXPECT_TRUE(PumpUntil([&] { return LiveMembers(group) == 0; }, 30000));
    PumpEvents(50);  // posted work of the destroyed object does nothing
}

// A program that writes without end while the main thread takes nothing:
// the reader read on without limit (the pending text grew until the system
// killed the program). Now it holds one hand-over and waits, the program
// waits on its full pipe, and a stop wakes the waiting reader at once.
TEST(ProcessRedirectorTest, WhileNothingIsTakenTheReaderHoldsOneHandOverAndAStopWakesIt)
{
    // Declared before the redirector, so both outlive it: the poster refers to them and may be
    // called until the redirector is destroyed.
    std::mutex mutex;
    std::vector<std::function<void()>> posted;
    Recorder tool;
    tool.SetPoster([&](std::function<void()> fn) {
        std::lock_guard<std::mutex> lock(mutex);
        posted.push_back(std::move(fn));
    });
    ASSERT_TRUE(tool.Open({"yes"}));
    const std::string program = "/proc/" + std::to_string(tool.GetChildPid());
    const std::string writing = std::to_string(SYS_write) + " 0x1 ";
    // The program blocks in a write once the reader stops reading.
    ASSERT_TRUE(PumpUntil([&] { return platform::testing::BlockedCall(program).rfind(writing, 0) == 0; }, 30000));
    // A blocked write may be momentary, so this gives a reader that failed to stop time to gather
    // more than the limit checked below.
    PumpEvents(300);
    std::vector<std::function<void()>> taken;
    {
        // Takes the functions under the lock but runs them outside it, since running them can let
        // the reader go on and post again, which needs the same mutex.
        std::lock_guard<std::mutex> lock(mutex);
        taken.swap(posted);
    }
    for (auto& fn : taken)
        fn();
    EXPECT_GT(tool.output.size(), 0u);
    EXPECT_LE(tool.output.size(), editor::CProcessRedirector::kHandOverBytes + 64 * 1024);

    const pid_t group = tool.GetChildPid();
    // Anything posted after the swap is never run here, so the single notification must come from
    // Terminate itself.
    tool.Terminate();
    EXPECT_FALSE(tool.IsRunning());
    EXPECT_EQ(tool.terminated, 1);
    EXPECT_TRUE(PumpUntil([&] { return LiveMembers(group) == 0; }, 30000));
}

TEST(ToolOutputDecoderTest, CarriesSplitCharactersAndReadsOthersAsAnsi)
{
    editor::ToolOutputDecoder decoder;
    // E2 82 are the first two of the euro sign's three bytes. They are held back until AC arrives
    // in the next call.
    EXPECT_EQ(decoder.Feed("a\xE2\x82"), "a");
    EXPECT_EQ(decoder.Feed("\xAC" "b"), "\xE2\x82\xAC" "b");
    EXPECT_EQ(decoder.Feed("\xE9x"), "\xC3\xA9x");          // 0xE9 followed by ASCII
    EXPECT_EQ(decoder.Feed("\x80"), "\xE2\x82\xAC");          // Windows-1252 euro
    EXPECT_EQ(decoder.Feed(std::string("\0", 1)), std::string("\0", 1));
    // F0 9F could start a four-byte character, so nothing is returned yet. Finish then reads each
    // byte as Ansi: F0 becomes ð (C3 B0) and 9F becomes Ÿ (C5 B8).
    EXPECT_EQ(decoder.Feed("\xF0\x9F"), "");
    EXPECT_EQ(decoder.Finish(), "\xC3\xB0\xC5\xB8");        // kept back, then read as Ansi
}

}  // namespace
