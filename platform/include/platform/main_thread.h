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
    /// True while the window lives (a hint only: it may die right after).
    bool IsAlive() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

/// Queue `fn` for the main thread with no window to guard it.
void PostToMainThread(std::function<void()> fn);

}  // namespace platform
