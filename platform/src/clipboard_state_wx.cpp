/// @file Whether the clipboard offers text: a remembered answer, asked again
/// only when the clipboard changes hands or a window of the program is
/// activated; and a file path put on the clipboard.
#include "platform/clipboard_state.h"
#include "platform/native_path.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/event.h>

namespace platform {

namespace {

/// Receives the answers of wxClipboard::IsSupportedAsync. Main thread only.
class ClipboardState final : public wxEvtHandler {
public:
    ClipboardState() { Bind(wxEVT_CLIPBOARD_CHANGED, &ClipboardState::OnAnswer, this); }

    bool OffersText()
    {
        if (!m_watching)
            Watch();
        return m_offers;
    }
    void Note(bool offered)
    {
        // The owner-change notice of this very change follows and confirms it.
        m_offers = offered;
    }
    /// Asks the clipboard's owner what it offers; the answer comes back
    /// through the event loop. One question is out at a time: a change
    /// meanwhile asks again once its answer is in.
    void Look()
    {
        if (!wxTheClipboard)
            return;
        if (m_looking) {
            m_lookAgain = true;
            return;
        }
        m_looking = wxTheClipboard->IsSupportedAsync(this);
        // Where looks cannot be made asynchronously the question is asked
        // and waited for as before.
        if (!m_looking)
            m_offers = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT);
    }

private:
    /// From the first question on, the answer follows the clipboard's
    /// owner-change notice and the program's activation; nothing is asked
    /// on a timer or at idle time.
    void Watch()
    {
        m_watching = true;
        if (GdkDisplay* display = gdk_display_get_default();
            display && gdk_display_supports_selection_notification(display)) {
            if (GtkClipboard* clipboard = gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD))
                g_signal_connect(clipboard, "owner-change", G_CALLBACK(&ClipboardState::OnOwnerChange), this);
        }
        if (wxTheApp)
            wxTheApp->Bind(wxEVT_ACTIVATE_APP, &ClipboardState::OnActivateApp, this);
        Look();
    }
    static void OnOwnerChange(GtkClipboard*, GdkEvent*, gpointer self)
    {
        static_cast<ClipboardState*>(self)->Look();
    }
    void OnActivateApp(wxActivateEvent& event)
    {
        event.Skip();
        if (event.GetActive())
            Look();
    }
    void OnAnswer(wxClipboardEvent& event)
    {
        m_looking = false;
        m_offers = event.SupportsFormat(wxDF_UNICODETEXT) || event.SupportsFormat(wxDF_TEXT);
        if (m_lookAgain) {
            m_lookAgain = false;
            Look();
        }
    }

    bool m_offers = false;
    bool m_looking = false;
    bool m_lookAgain = false;
    bool m_watching = false;
};

ClipboardState& State()
{
    // Lives to the end of the process: an answer or a notice may arrive at any time.
    static ClipboardState* state = new ClipboardState;
    return *state;
}

}  // namespace

bool ClipboardOffersText() { return State().OffersText(); }

void NoteClipboardText(bool offered) { State().Note(offered); }

bool CopyPathToClipboard(const std::string& path)
{
    if (path.empty() || !wxTheClipboard)
        return false;
    wxClipboardLocker lock;
    if (!lock)
        return false;
    const bool done = wxTheClipboard->SetData(new wxTextDataObject(PathToWx(path)));
    if (done)
        NoteClipboardText(true);
    return done;
}

}  // namespace platform
