/// @file The editor's caret blinks as the desktop's text fields do.
///
/// Every blink repaints the caret's line and wakes the program; an editor
/// left alone with the keyboard focus blinked for ever. The desktop says how
/// fast a caret blinks, whether it blinks at all and for how long after the
/// user's last action; past that time the caret stays shown and the editor
/// does nothing until the user comes back.
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_messages.h"
#include "platform/caret_blink.h"

namespace editor {

using namespace sci;

void CMFCScintilla::FollowDesktopCaretBlink()
{
    m_blinkTimeout.SetOwner(this);
    Bind(wxEVT_TIMER, &CMFCScintilla::OnCaretBlinkTimeout, this, m_blinkTimeout.GetId());
    const auto activity = [this](wxEvent& event) {
        event.Skip();
        NoteCaretActivity();
    };
    Bind(wxEVT_KEY_DOWN, activity);
    for (const auto& button : {wxEVT_LEFT_DOWN, wxEVT_MIDDLE_DOWN, wxEVT_RIGHT_DOWN, wxEVT_AUX1_DOWN,
                               wxEVT_AUX2_DOWN, wxEVT_MOUSEWHEEL})
        Bind(button, activity);
    Bind(wxEVT_SET_FOCUS, activity);
    // Caret moves and changes made without a key (find, macros, tools).
    Bind(wxEVT_STC_UPDATEUI, activity);
    StartCaretBlink();
}

void CMFCScintilla::NoteCaretActivity()
{
    m_lastCaretActivity = std::chrono::steady_clock::now();
    if (m_blinkRecheck)
        StartCaretBlink();
}

void CMFCScintilla::StartCaretBlink()
{
    const platform::CaretBlink blink = platform::DesktopCaretBlink();
    m_lastCaretActivity = std::chrono::steady_clock::now();
    SendMsg(SCI_SETCARETPERIOD, uintptr_t(blink.periodMs), 0);
    // With a timeout its timer looks at the settings again when it is due;
    // without one (no blinking, or blinking for ever) the next action does,
    // so that a change on the desktop is followed either way.
    const bool timed = blink.periodMs > 0 && blink.timeoutMs > 0;
    m_blinkRecheck = !timed;
    if (timed)
        m_blinkTimeout.StartOnce(blink.timeoutMs);
    else
        m_blinkTimeout.Stop();
}

void CMFCScintilla::OnCaretBlinkTimeout(wxTimerEvent&)
{
    const platform::CaretBlink blink = platform::DesktopCaretBlink();
    if (blink.periodMs <= 0 || blink.timeoutMs <= 0) {
        StartCaretBlink();
        return;
    }
    // The timer is not moved at every key: it looks when it is due.
    const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                            m_lastCaretActivity);
    if (idle.count() < blink.timeoutMs) {
        m_blinkTimeout.StartOnce(int(blink.timeoutMs - idle.count()));
        return;
    }
    // A period of 0 shows the caret and stops its timer.
    SendMsg(SCI_SETCARETPERIOD, 0, 0);
    m_blinkRecheck = true;
}

}  // namespace editor
