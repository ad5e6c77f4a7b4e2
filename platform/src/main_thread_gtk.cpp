/// @file Posting to the main thread behind its input and painting: a GLib idle source.
#include "platform/main_thread.h"

#include <deque>
#include <glib.h>
#include <mutex>

namespace platform {

namespace {

/// The posted functions, oldest first. The hand-over goes through this lock
/// of ours rather than through the idle source's data: GLib's own locks are
/// unseen by the thread checker, and the order of posting is kept whatever
/// order the idle sources run in. Never freed: a source may still run while
/// the program ends.
struct Posted {
    std::mutex mutex;
    std::deque<std::function<void()>> queue;  ///< guarded by mutex
};

Posted& ThePosted()
{
    static Posted* posted = new Posted;
    return *posted;
}

gboolean RunOnce(gpointer)
{
    std::function<void()> fn;
    {
        Posted& posted = ThePosted();
        std::lock_guard<std::mutex> lock(posted.mutex);
        if (posted.queue.empty())
            return G_SOURCE_REMOVE;
        fn = std::move(posted.queue.front());
        posted.queue.pop_front();
    }
    fn();
    return G_SOURCE_REMOVE;
}

}  // namespace

void PostToMainThreadAfterInput(std::function<void()> fn)
{
    // wx runs its whole queue of posted functions in one idle turn for as
    // long as any are queued, so a stream of them starves input and
    // painting. An idle source of the lowest priority runs once per turn of
    // the main loop, after events, redraws and the text views' layout, and
    // beside wx's own idle work (of the same priority): one source a posted
    // function, each running the oldest. g_idle_add_full is safe from any
    // thread.
    {
        Posted& posted = ThePosted();
        std::lock_guard<std::mutex> lock(posted.mutex);
        posted.queue.push_back(std::move(fn));
    }
    g_idle_add_full(G_PRIORITY_LOW, RunOnce, nullptr, nullptr);
}

}  // namespace platform
