/// @file Closing what may block (a running statement, its connection) off the main thread.
#pragma once

#include <functional>

namespace database {

/// Runs `job` on a thread of its own: cancel, join, free. The program never
/// waits for it on the main thread, except at exit for a bounded time. A job
/// whose thread cannot start runs here instead (better a wait than a leak
/// of a connection with an open transaction).
void CloseInBackground(std::function<void()> job);

/// Waits until every background job has ended, at most `milliseconds`;
/// true when none is left. Jobs still running are left to end with the process.
bool WaitForBackgroundClosers(int milliseconds);

/// The number of jobs still running.
int PendingBackgroundClosers();

}  // namespace database
