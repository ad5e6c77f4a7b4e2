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

void PostTarget::Post(std::function<void()> fn) const
{
    if (!m_state || !m_state->alive)
        return;
    auto state = m_state;
    PostToMainThread([state, fn = std::move(fn)] {
        if (state->alive)
            fn();
    });
}

void PostTarget::PostAfterInput(std::function<void()> fn) const
{
    if (!m_state || !m_state->alive)
        return;
    auto state = m_state;
    PostToMainThreadAfterInput([state, fn = std::move(fn)] {
        if (state->alive)
            fn();
    });
}

bool PostTarget::IsAlive() const { return m_state && m_state->alive; }

void PostToMainThread(std::function<void()> fn)
{
    // QueueEvent underneath CallAfter is safe to call from any thread.
    if (wxTheApp)
        wxTheApp->CallAfter(std::move(fn));
}

}  // namespace platform
