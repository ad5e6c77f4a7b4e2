/// @file Handing work from worker threads to the main thread.
///
/// wx GUI calls are main-thread only. A worker posts a function that owns its
/// data; it runs on the main thread, and is dropped when the target window has
/// been destroyed in the meantime.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

class wxWindow;

namespace platform {

/// A handle on a window that any thread may post to. Create it on the main
/// thread; copies share the window's liveness.
class PostTarget {
public:
    PostTarget() = default;
    explicit PostTarget(wxWindow* window);
    /// Queue `fn` for the main thread; it runs only if the window still lives.
    void Post(std::function<void()> fn) const;
    /// Like Post, behind the input, painting and layout waiting on the main
    /// thread (`PostToMainThreadAfterInput`).
    void PostAfterInput(std::function<void()> fn) const;
    /// True while the window lives (a hint only: it may die right after).
    bool IsAlive() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

/// Queue `fn` for the main thread with no window to guard it.
void PostToMainThread(std::function<void()> fn);

/// Queue `fn` for the main thread at the lowest priority of its loop: it runs
/// once the input, painting and layout waiting before it are done, one turn
/// of the loop each. A worker that posts again as soon as its last post ran
/// (a stream of output) thus never keeps the window from answering, where
/// PostToMainThread's functions all run in one go while any are queued.
void PostToMainThreadAfterInput(std::function<void()> fn);

}  // namespace platform
