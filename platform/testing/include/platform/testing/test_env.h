/// @file Test support: private folders, scripted message boxes, event pumping, child processes.
#pragma once

#include "platform/message_box.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform::testing {

/// A temporary folder removed with everything in it when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_path; }
    /// Path of a file inside the folder.
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    /// Write a file inside the folder and return its path.
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::string m_path;
};

/// The folder the test main made for this binary; the settings, registry and
/// runtime variables point below it.
const std::string& TestRootFolder();

/// Answers message boxes from a script and records which were shown. While it
/// lives, no real dialog appears; unscripted boxes get the safe answer
/// (wxOK, wxNO or wxCANCEL).
class ScriptedMessageBoxes {
public:
    ScriptedMessageBoxes();
    ~ScriptedMessageBoxes();
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    /// Queue the answer for the next box.
    void Answer(int wxAnswer) { m_answers.push_back(wxAnswer); }
    const std::vector<MessageBoxRequest>& Shown() const { return m_shown; }
    std::vector<int> ShownIds() const;
    void Clear() { m_shown.clear(); }

private:
    std::deque<int> m_answers;
    std::vector<MessageBoxRequest> m_shown;
    MessageBoxHandler m_previous;
};

/// Run wx's pending events and idle handlers for about `ms` milliseconds
/// (in a test without wx, only lets that time pass).
void PumpEvents(int ms = 50);
/// Pump events until `done` returns true or `timeoutMs` passes; returns done().
template <class Pred>
bool PumpUntil(Pred done, int timeoutMs = 30000);
/// Pumps events until a timer of its own, started now with `intervalMs`,
/// has fired `ticks` times (30 s at most): a timer of the program's with no
/// longer an interval, running before, has had as many chances to fire. A
/// test that a timer stopped looks only after this.
bool PumpTimerTicks(int intervalMs, int ticks = 2);

/// The system call a process or thread sits in now, with its arguments as
/// the kernel shows them in `procFolder`/syscall ("0 0x0 ..." for a read of
/// descriptor 0 on x86-64); "running" or "" when it sits in none. A test that
/// something waits looks for this before it checks that nothing happened.
std::string BlockedCall(const std::string& procFolder);

/// Bytes this process has read from files and pipes so far (rchar of
/// /proc/self/io): a test that a load reads only part of a file compares two.
std::uint64_t BytesReadByThisProcess();

/// Calls `letGo` on a thread of its own after `limitMs`, or when it dies if
/// that comes first. A test whose subject wrongly waits for something the
/// test holds (a gate, a job that ends only when let go) then fails at the
/// limit instead of hanging the run.
class LetGoAfter {
public:
    explicit LetGoAfter(std::function<void()> letGo, int limitMs = 60000);
    LetGoAfter(const LetGoAfter&) = delete;
    LetGoAfter& operator=(const LetGoAfter&) = delete;

private:
    std::jthread m_thread;
};

/// Result of a child process.
struct ProcessResult {
    int exitCode = -1;    ///< exit status, or -signal when killed
    std::string output;   ///< stdout and stderr together
};
/// Run argv (no shell) with extra environment variables; kills it after
/// timeoutMs.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
                         int timeoutMs = 30000);

/// A child process that runs beside the test (argv, no shell), its output
/// going to a file. Killed and reaped when the object dies.
class BackgroundProcess {
public:
    /// Starts argv with extra environment variables in `workDir` ("" keeps the test's).
    BackgroundProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
                      const std::string& workDir = {});
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    int Pid() const { return m_pid; }
    /// True while the process has not ended (reaps it when it has).
    bool IsRunning();
    /// Waits at most timeoutMs for the end, calling `whileWaiting` (for
    /// example to pump events) between looks; the exit status (-signal when
    /// killed), or nothing when it still runs.
    std::optional<int> Wait(int timeoutMs, const std::function<void()>& whileWaiting = {});
    void Kill(int signal);
    /// Everything it wrote to stdout and stderr so far.
    std::string Output() const;

private:
    int m_pid = -1;
    std::optional<int> m_status;
    std::string m_outputFile;
};

template <class Pred>
bool PumpUntil(Pred done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return done();
        PumpEvents(10);
    }
    return true;
}

}  // namespace platform::testing
