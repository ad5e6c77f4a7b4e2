/// @file Servers a test program starts end with it, however it ends.
///
/// A test program killed outright (SIGKILL, as ctest's time-out does) runs
/// no destructor: its X server, window manager and database servers would
/// live on, and a parent-death signal reaches only a direct child (the
/// PostgreSQL server's own processes are not, and it drops that signal as it
/// changes user). So each test program has a small watch process beside it,
/// holding the other end of a socket of the program's: when the program is
/// gone, however it went, the watch ends each server still registered with
/// every process below it and its process group (a stopped one too), then
/// removes the program's temporary folders. Those are named with the
/// program's process id, so that a later test program also removes the
/// folders of one that is gone when its watch could not.
#pragma once

#include <string>

namespace platform::testing {

/// Starts this program's watch once (the test mains do it first thing,
/// while the program has a single thread) and lets it remove the folders of
/// earlier test programs that are gone. Later calls do nothing.
void StartServerWatch();

/// `pid`, a child this program has just started as a server: it, the
/// processes it starts and its process group are ended when this program
/// ends without ending it first. The child should make itself a group
/// leader (setpgid(0, 0)) before it runs the server.
void WatchServer(int pid);

/// The program ended the server `pid` itself: call it once the server has
/// ended and before it is reaped, so that its process id cannot have gone to
/// another process yet.
void ForgetServer(int pid);

/// Ends a server this program started and watches: `signal` (its own
/// shut-down), `graceMs` for it to go, then it is killed with everything
/// below it; whatever is left of its process group is killed, the watch
/// forgets it and it is reaped, either way.
void EndServer(int pid, int signal, int graceMs = 60000);

/// Makes a folder "plumora-<kind>-<pid>-XXXXXX" (`pid` this program's) in
/// `base`, the system's temporary folder when empty; "" when it cannot.
std::string MakeOwnTempFolder(const std::string& kind, const std::string& base = {});

/// The process id the program's folders are named with (the program's, in a
/// forked child too).
int TestProgramPid();

}  // namespace platform::testing
