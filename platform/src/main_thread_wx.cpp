/// @file Posting to the main thread through wxApp::CallAfter.
#include "platform/main_thread.h"

#include <wx/app.h>
#include <wx/window.h>

namespace platform {

struct PostTarget::State {
    std::atomic<bool> alive{true};
};

PostTarget::PostTarget(wxWindow* window) : m_state(std::make_shared<State>())
{
    if (!window) {
        m_state->alive = false;
        return;
    }
    // The destroy event also fires for children: only our own window counts.
    std::weak_ptr<State> weak = m_state;
    window->Bind(wxEVT_DESTROY, [weak, window](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == window)
            if (auto s = weak.lock())
                s->alive = false;
        e.Skip();
    });
}

namespace {

/// `fn` made to run only while the window lives; empty when it is gone already.
template <class StatePtr>
std::function<void()> WhileAlive(const StatePtr& state, std::function<void()> fn)
{
    if (!state || !state->alive)
        return {};
    return [state, fn = std::move(fn)] {
        if (state->alive)
            fn();
    };
}

}  // namespace

void PostTarget::Post(std::function<void()> fn) const
{
    if (auto guarded = WhileAlive(m_state, std::move(fn)))
        PostToMainThread(std::move(guarded));
}

void PostTarget::PostAfterInput(std::function<void()> fn) const
{
    if (auto guarded = WhileAlive(m_state, std::move(fn)))
        PostToMainThreadAfterInput(std::move(guarded));
}

bool PostTarget::IsAlive() const { return m_state && m_state->alive; }

void PostToMainThread(std::function<void()> fn)
{
    // QueueEvent underneath CallAfter is safe to call from any thread.
    if (wxTheApp)
        wxTheApp->CallAfter(std::move(fn));
}

}  // namespace platform
