/// @file The main window's docking-pane manager and its floating frames.
#include "app/frame/pane_manager.h"

#include "platform/window_manager.h"

#include <cstdlib>
#include <wx/aui/floatpane.h>
#include <wx/utils.h>
#include <wx/weakref.h>

namespace app {
namespace {

// A floating pane's frame that follows every move of a drag. The toolkit's
// own frame drops each move of more than a few pixels as too fast; under a
// window manager the moves of a drag come in such steps, so no docking hint
// showed and the pane never docked again.
class CFloatingPaneFrame : public wxAuiFloatingFrame {
public:
    CFloatingPaneFrame(wxWindow* parent, wxAuiManager* owner, const wxAuiPaneInfo& pane)
        : wxAuiFloatingFrame(parent, owner, pane), m_owner(owner), m_paneWindow(pane.window)
    {
        // Bound handlers run before the frame's own, which are never reached.
        Bind(wxEVT_MOVE, &CFloatingPaneFrame::OnMoved, this);
        Bind(wxEVT_IDLE, &CFloatingPaneFrame::OnIdleAfterMove, this);
        platform::BindOwnCaptionDoubleClick(*this, [this] { DockWhereItWas(); });
    }

private:
    static bool ButtonDown() { return wxGetMouseState().LeftIsDown(); }

    void OnMoved(wxMoveEvent&)
    {
        const wxRect rect = GetRect();
        const wxRect before = m_lastRect;
        if (rect == before)
            return;
        m_lastRect = rect;
        // The first placement, a resize by a border, or a move the program
        // or the window manager made: no drag, but the place is kept.
        if (before.IsEmpty() || before.GetSize() != rect.GetSize() || !ButtonDown()) {
            if (m_owner && !m_moving)
                if (wxAuiPaneInfo& pane = m_owner->GetPane(m_paneWindow); pane.IsOk() && pane.IsFloating())
                    pane.floating_pos = rect.GetPosition();
            return;
        }
        if (!m_moving) {
            m_moving = true;
            OnMoveStart();
        }
        const int dx = rect.x - before.x;
        const int dy = rect.y - before.y;
        const wxDirection dir = std::abs(dx) >= std::abs(dy) ? (dx < 0 ? wxWEST : wxEAST) : (dy < 0 ? wxNORTH : wxSOUTH);
        OnMoving(rect, dir);
    }

    void OnIdleAfterMove(wxIdleEvent& event)
    {
        event.Skip();
        if (!m_moving)
            return;
        if (ButtonDown()) {
            event.RequestMore();
            return;
        }
        // Released: docked where the hint showed, or left floating there.
        m_moving = false;
        OnMoveFinished();
    }

    void DockWhereItWas()
    {
        if (!m_owner)
            return;
        m_moving = false;
        wxAuiPaneInfo& pane = m_owner->GetPane(m_paneWindow);
        if (!pane.IsOk() || !pane.IsFloating() || !pane.IsDockable())
            return;
        pane.Dock();
        m_owner->Update();
    }

    wxWeakRef<wxAuiManager> m_owner;
    wxWindow* m_paneWindow;
    wxRect m_lastRect;
    bool m_moving = false;
};

}  // namespace

wxAuiFloatingFrame* CPaneManager::CreateFloatingFrame(wxWindow* parent, const wxAuiPaneInfo& pane)
{
    return new CFloatingPaneFrame(parent, this, pane);
}

}  // namespace app
