/// @file Whole-process measurement of GUI programs: start to a shown window, to idle, peak memory.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "bench_support.h"
#include "interleave.h"

#include <functional>

typedef struct _XDisplay Display;  // Xlib's, for the input helpers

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

/// The program RunGuiUntilIdle watches, as a step done once it is idle sees it.
struct GuiProgram {
    int pid = 0;
    unsigned long window = 0;  ///< the X window whose title matched
};

/// Work done on the idle program before it is ended (keys typed into its
/// window, each timed with SecondsUntilIdle); false fails the run.
using GuiIdleStep = std::function<bool(const GuiProgram&)>;

/// Starts `command` (argv, never a shell) on the X display of $DISPLAY and
/// watches it: the time until a viewable window whose title holds `title`
/// exists (any window when `title` is empty), then the time until the
/// process's CPU time (all its threads) stops growing for `quietSeconds`.
/// With `holdSeconds` above 0 its window is given the keyboard focus and,
/// once idle again, it is left alone that long, and the CPU time it spent
/// meanwhile is kept. Then `afterIdle` runs, when given. The
/// process is then sent SIGTERM (SIGKILL after five seconds) and reaped.
/// Both sides of a comparison go through this alike.
GuiRunResult RunGuiUntilIdle(const PeerCommand& command, const std::string& title,
                             double timeoutSeconds = 60, double quietSeconds = 0.2, double holdSeconds = 0,
                             const GuiIdleStep& afterIdle = {});

/// A GUI program as one side of an interleaved comparison: each run starts
/// the command `make` gives (a fresh one per run), times it to idle with
/// RunGuiUntilIdle (a start the X server refused is tried again up to three
/// times) and reports the idle time and VmHWM.
Contender GuiUntilIdle(std::string name, std::function<PeerCommand()> make, std::string title,
                       double timeoutSeconds = 120);

/// Waits until the CPU time of process `pid` (all its threads) has not grown
/// for `quietSeconds`: the seconds from `since` until its last growth, or -1
/// when the process ended or was still busy `timeoutSeconds` after `since`.
double SecondsUntilIdle(int pid, std::chrono::steady_clock::time_point since, double timeoutSeconds,
                        double quietSeconds = 0.2);

/// Makes home, settings and registry below `folder` and copies the shipped
/// language files (those of the source, never a developer's changed ones
/// beside the build-tree program) into the settings folder, where an
/// installed program's first start puts them. The runtime folder is left to
/// the program, which makes it private to the user.
void PreparePlumoraFolder(const std::string& folder);

/// The program on `file` with every per-user folder below `folder` (HOME,
/// settings, registry, runtime, message log), so that no run reads the
/// user's own. `program` is the qorvpro to start.
PeerCommand PlumoraCommand(const std::string& program, const std::string& folder, const std::string& file);

/// scite on `file` with HOME in `folder`.
PeerCommand SciteCommand(const std::string& folder, const std::string& file);

/// True when an X display can be opened (the GUI benchmarks skip without).
bool HaveDisplay();

/// The CPU time its threads that are still there have spent so far, in
/// seconds to the nanosecond (the scheduler's count); -1 once it is gone.
double ProcessCpuSeconds(int pid);

/// Input as a user gives it, through XTest on `display`, each sent at once:
/// a key pressed and released (with Control held when asked; `keysym` is
/// Xlib's KeySym), the pointer moved to a point of the screen, and a click
/// of the left button where the pointer is.
void PressKey(Display* display, unsigned long keysym, bool control = false);
void MovePointer(Display* display, int screenX, int screenY);
void ClickLeft(Display* display);

/// The middle of `window` in screen coordinates.
void WindowCentre(Display* display, unsigned long window, int& screenX, int& screenY);

}  // namespace bench
