/// @file Whether the clipboard offers text: a remembered answer, refreshed by asynchronous looks.
#include "platform/clipboard_state.h"

#include <chrono>
#include <wx/clipbrd.h>
#include <wx/event.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kLookInterval(250);

/// Receives the answers of wxClipboard::IsSupportedAsync. Main thread only.
class ClipboardState final : public wxEvtHandler {
public:
    ClipboardState() { Bind(wxEVT_CLIPBOARD_CHANGED, &ClipboardState::OnAnswer, this); }

    bool OffersText()
    {
        const Clock::time_point now = Clock::now();
        if (!m_looking && (!m_everLooked || now - m_lastLook >= kLookInterval) && wxTheClipboard) {
            m_everLooked = true;
            m_lastLook = now;
            // False while an earlier look is still out (or where looks
            // cannot be made asynchronously): then the question is asked
            // and waited for as before.
            m_looking = wxTheClipboard->IsSupportedAsync(this);
            if (!m_looking)
                m_offers = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT);
        }
        return m_offers;
    }
    void Note(bool offered)
    {
        m_offers = offered;
        m_lastLook = Clock::now();
        m_everLooked = true;
    }

private:
    void OnAnswer(wxClipboardEvent& event)
    {
        m_looking = false;
        m_offers = event.SupportsFormat(wxDF_UNICODETEXT) || event.SupportsFormat(wxDF_TEXT);
    }

    bool m_offers = false;
    bool m_looking = false;
    bool m_everLooked = false;
    Clock::time_point m_lastLook;
};

ClipboardState& State()
{
    // Lives to the end of the process: an answer may arrive at any time.
    static ClipboardState* state = new ClipboardState;
    return *state;
}

}  // namespace

bool ClipboardOffersText() { return State().OffersText(); }

void NoteClipboardText(bool offered) { State().Note(offered); }

}  // namespace platform
