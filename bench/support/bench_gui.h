/// @file Whole-process measurement of GUI programs: start to a shown window, to idle, peak memory.
#pragma once

#include <string>

#include "bench_support.h"
#include "interleave.h"

#include <functional>

namespace bench {

/// What RunGuiUntilIdle saw of one start of a GUI program.
struct GuiRunResult {
    bool started = false;     ///< false: the program could not be started
    bool windowShown = false; ///< a viewable top-level window with the title appeared
    bool idle = false;        ///< its CPU time then stopped growing before the time limit
    double windowSeconds = 0; ///< from start until the window was viewable
    /// From start until the last growth of its CPU time (the quiet period
    /// that proves it idle is not counted).
    double idleSeconds = 0;
    double peakRssMiB = 0;    ///< VmHWM when idle (or at the time limit)
    /// With a hold: the CPU time (all threads) it spent while held idle,
    /// in seconds, at the clock-tick resolution of /proc (10 ms).
    double heldCpuSeconds = 0;
    std::string failure;      ///< why it did not get there
};

/// Starts `command` (argv, never a shell) on the X display of $DISPLAY and
/// watches it: the time until a viewable window whose title holds `title`
/// exists (any window when `title` is empty), then the time until the
/// process's CPU time (all its threads) stops growing for `quietSeconds`.
/// With `holdSeconds` above 0 it is then left alone that long, and the CPU
/// time it spent meanwhile is kept. The process is then sent SIGTERM
/// (SIGKILL after five seconds) and reaped. Both sides of a comparison go
/// through this alike.
GuiRunResult RunGuiUntilIdle(const PeerCommand& command, const std::string& title,
                             double timeoutSeconds = 60, double quietSeconds = 0.2, double holdSeconds = 0);

/// A GUI program as one side of an interleaved comparison: each run starts
/// the command `make` gives (a fresh one per run), times it to idle with
/// RunGuiUntilIdle (a start the X server refused is tried again up to three
/// times) and reports the idle time and VmHWM.
Contender GuiUntilIdle(std::string name, std::function<PeerCommand()> make, std::string title,
                       double timeoutSeconds = 120);

/// True when an X display can be opened (the GUI benchmarks skip without).
bool HaveDisplay();

}  // namespace bench
