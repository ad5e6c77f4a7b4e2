/// @file Plumbing shared by the benchmark programs: temp folders, input files, peer processes, peak memory.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bench {

/// A fresh folder under $TMPDIR (or /tmp) named `<prefix>XXXXXX`, removed
/// with everything in it when the object goes. Throws std::runtime_error when
/// the folder cannot be made.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    /// The path of `name` inside the folder.
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    /// Leave the folder in place at the end (to look at the inputs afterwards).
    void Keep() { m_keep = true; }

private:
    std::string m_path;
    bool m_keep = false;
};

/// Writes `bytes` to `path` as they are (created or truncated); returns the
/// path. Throws std::runtime_error naming the file when the write fails.
std::string WriteFile(const std::string& path, std::string_view bytes);

/// Makes `path` holding `folders` sub-folders and `files` one-byte files,
/// names in mixed case (so that a case-blind sort has work to do); with
/// `innerEvery` above 0, every such sub-folder holds a file of its own.
void MakeMixedCaseFolder(const std::string& path, int folders, int files, int innerEvery = 0);

/// A peer program to run: argv[0] is looked up on PATH unless it holds a '/'.
/// Arguments go to the program as they are; no shell ever sees them.
struct PeerCommand {
    explicit PeerCommand(std::vector<std::string> args) : argv(std::move(args)) {}

    /// Standard input from a file (else inherited).
    PeerCommand& Stdin(std::string path) { stdinPath = std::move(path); return *this; }
    /// Standard output into a file, created or truncated (else inherited).
    PeerCommand& Stdout(std::string path) { stdoutPath = std::move(path); return *this; }
    /// Standard error into a file, created or truncated (else inherited).
    PeerCommand& Stderr(std::string path) { stderrPath = std::move(path); return *this; }
    /// "NAME=value": replaces a variable of the same name.
    PeerCommand& Env(std::string assignment) { environment.push_back(std::move(assignment)); return *this; }
    /// Start from an empty environment instead of this process's one.
    PeerCommand& ClearEnvironment() { clearEnvironment = true; return *this; }
    /// Read the program's standard output into PeerResult::output.
    PeerCommand& CaptureStdout() { captureStdout = true; return *this; }

    std::vector<std::string> argv;
    std::string stdinPath;
    std::string stdoutPath;
    std::string stderrPath;
    std::vector<std::string> environment;
    bool clearEnvironment = false;
    bool captureStdout = false;
};

struct PeerResult {
    bool started = false;  ///< false: the program could not be started
    /// The exit status; 128 + signal number when a signal ended it; -1 when
    /// it never started.
    int exitCode = -1;
    double seconds = 0;     ///< wall time from start to exit
    /// The child's ru_maxrss in MiB. Linux counts in it the memory of this
    /// process at the start (the child shares or copies it until exec), so it
    /// is the peer's own peak only while this process is smaller; run the
    /// peer under `/usr/bin/time -f %M` for an exact figure.
    double peakRssMiB = 0;
    std::string output;     ///< standard output, when captured
};

/// The environment the command's program gets: this process's (unless
/// cleared) with the command's assignments in place of same-named ones.
std::vector<std::string> EnvironmentOf(const PeerCommand& command);

/// Runs the command and waits for it.
PeerResult RunPeer(const PeerCommand& command);

/// A command with no input and its output and errors dropped (standard
/// output into `out` instead when given).
PeerCommand QuietCommand(std::vector<std::string> argv, const std::string& out = "/dev/null");

/// `block` repeated until the text holds at least `bytes` bytes.
std::string RepeatToSize(const std::string& block, std::size_t bytes);

/// The wall times and peak memories of every run of one contender, for the
/// medians a benchmark prints at its end.
struct RunFigures {
    std::vector<double> seconds;
    std::vector<double> peakMiB;
};

/// Times one whole run of the peer per iteration (for benchmarks that use
/// manual time); a run that fails or cannot start marks the benchmark with
/// the error `what`.
template <class State>
void TimePeerRuns(State& state, const PeerCommand& command, const char* what)
{
    for (auto _ : state) {
        const PeerResult result = RunPeer(command);
        if (!result.started || result.exitCode != 0)
            state.SkipWithError(what);
        state.SetIterationTime(result.seconds);
    }
}

/// The peak resident size of this process so far, in MiB.
double PeakRssMiB();

/// The middle value of `values` (the mean of the two middle ones for an even
/// count); 0 for none. The benchmarks print their ratios from it.
double Median(std::vector<double> values);

/// "min / median / max" of `seconds` in whole milliseconds; "-" for none.
std::string MinMedianMaxMs(const std::vector<double>& seconds);

/// Like TimePeerRuns, and keeps every run's time and peak memory in
/// `figures`; the median of the peak memories becomes the `peak_MiB`
/// counter.
template <class State>
void TimeWholeRuns(State& state, const PeerCommand& command, const std::string& name, RunFigures& figures)
{
    for (auto _ : state) {
        const PeerResult result = RunPeer(command);
        if (!result.started || result.exitCode != 0) {
            state.SkipWithError((name + " failed").c_str());
            break;
        }
        state.SetIterationTime(result.seconds);
        figures.seconds.push_back(result.seconds);
        figures.peakMiB.push_back(result.peakRssMiB);
    }
    state.counters["peak_MiB"] = Median(figures.peakMiB);
}

/// What MeasureInChild saw: whether the work succeeded, the child's peak
/// resident size before it started and after it ended (MiB).
struct ChildPeak {
    bool ok = false;
    double startMiB = 0;
    double peakMiB = 0;
};

/// Runs `work` in a forked child so that its peak memory is its own and not
/// that of benchmarks run before; the parent only waits.
ChildPeak MeasureInChild(const std::function<bool()>& work);

/// Sets a benchmark counter (`state.counters[name]`), by default this
/// process's peak resident size in MiB.
template <class State>
void CountPeakMemory(State& state, const char* name = "peak_rss_MiB", double valueMiB = PeakRssMiB())
{
    state.counters[name] = valueMiB;
}

}  // namespace bench
