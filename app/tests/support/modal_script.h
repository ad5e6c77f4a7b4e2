/// @file Drives the next modal dialog of a kind from inside its own loop: wait for a state, act (keys), in turn.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

namespace app_testing {

/// While registered, the first modal dialog that `matches` is shown for real
/// and its steps run in turn from a timer inside the dialog's loop: each
/// waits (30 s at most) until its state holds, then acts. A step that never
/// sees its state is recorded, and the dialog is ended with Escape, so the
/// test goes on and reports it; so is a dialog still open 30 s after the
/// last step (whose keys were to end it).
class ModalScript : public wxModalDialogHook {
public:
    struct Step {
        std::string name;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    ModalScript(std::function<bool(wxDialog*)> matches, std::vector<Step> steps)
        : m_matches(std::move(matches)), m_steps(std::move(steps))
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
        Register();
    }
    ~ModalScript() override
    {
        m_timer.Stop();
        Unregister();
    }

    /// The dialog while it runs (null before and after).
    wxDialog* Dialog() const { return m_dialog; }
    bool Shown() const { return m_shown; }
    /// Steps whose state never came, and steps never reached.
    std::vector<std::string> Missed() const
    {
        std::vector<std::string> missed = m_missed;
        for (size_t i = m_next; i < m_steps.size(); ++i)
            if (m_missed.empty() || m_steps[i].name != m_missed.back())
                missed.push_back("not reached: " + m_steps[i].name);
        return missed;
    }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (m_dialog || m_shown || !m_matches(dialog))
            return wxID_NONE;
        m_dialog = dialog;
        m_shown = true;
        m_since = std::chrono::steady_clock::now();
        m_timer.Start(40);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dialog != m_dialog)
            return;
        m_timer.Stop();
        m_dialog = nullptr;
    }

private:
    void Tick()
    {
        if (!m_dialog || m_ending)
            return;
        const bool late = std::chrono::steady_clock::now() - m_since > std::chrono::seconds(30);
        if (m_next >= m_steps.size()) {
            // The last step's keys were to end the dialog.
            if (late)
                End("the dialog stayed open after its last step");
            return;
        }
        const Step& step = m_steps[m_next];
        if (step.ready()) {
            ++m_next;
            m_since = std::chrono::steady_clock::now();
            if (step.act)
                step.act();
            return;
        }
        if (late)
            End(step.name);
    }
    void End(const std::string& missed)
    {
        m_missed.push_back(missed);
        m_ending = true;
        wxUIActionSimulator().Char(WXK_ESCAPE);
    }

    std::function<bool(wxDialog*)> m_matches;
    std::vector<Step> m_steps;
    std::vector<std::string> m_missed;
    size_t m_next = 0;
    wxDialog* m_dialog = nullptr;
    bool m_shown = false;
    bool m_ending = false;
    std::chrono::steady_clock::time_point m_since;
    wxTimer m_timer;
};

}  // namespace app_testing
