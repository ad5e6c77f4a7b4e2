/// @file Posting to the main thread behind its input and painting: a GLib idle source.
#include "platform/main_thread.h"

#include <glib.h>

namespace platform {

namespace {

gboolean RunOnce(gpointer data)
{
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

void Free(gpointer data)
{
    delete static_cast<std::function<void()>*>(data);
}

}  // namespace

void PostToMainThreadAfterInput(std::function<void()> fn)
{
    // wx runs its whole queue of posted functions in one idle turn for as
    // long as any are queued, so a stream of them starves input and
    // painting. An idle source of the lowest priority runs once per turn of
    // the main loop, after events, redraws and the text views' layout, and
    // beside wx's own idle work (of the same priority). g_idle_add_full is
    // safe from any thread.
    g_idle_add_full(G_PRIORITY_LOW, RunOnce, new std::function<void()>(std::move(fn)), Free);
}

}  // namespace platform
