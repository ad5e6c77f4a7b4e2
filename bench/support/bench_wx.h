/// @file The wx session of the benchmarks that drive real controls (they need a display: run under xvfb-run -a).
#pragma once

namespace bench {

/// wx brought up without an event loop of its own, as a console program that
/// creates windows; torn down when the object goes.
class WxSession {
public:
    WxSession() = default;
    ~WxSession();
    WxSession(const WxSession&) = delete;
    WxSession& operator=(const WxSession&) = delete;

    /// Installs a plain wxApp and starts wx for the program `argv0`, then runs
    /// the app's OnInit when `callOnInit`. On failure prints
    /// "<program>: cannot initialise wx (run it under xvfb-run -a)" and
    /// returns false.
    bool Start(char* argv0, bool callOnInit = false);
    bool Started() const { return m_started; }

private:
    bool m_started = false;
};

/// Dispatches what the active event loop has pending, then the
/// application's pending events.
void PumpPending();

/// The whole main of a benchmark program that drives real controls: starts
/// wx, runs the benchmarks named on the command line inside an active event
/// loop and ends wx. Returns the program's exit status.
int RunWxBenchmarks(int argc, char** argv);

}  // namespace bench
