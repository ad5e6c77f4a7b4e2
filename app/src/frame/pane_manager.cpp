/// @file The main window's docking-pane manager, its floating frames, and
/// docks that give way to a small window.
#include "app/frame/pane_manager.h"

#include "platform/window_manager.h"

#include <algorithm>
#include <cstdlib>
#include <wx/aui/dockart.h>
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

bool OnAxis(const wxAuiDockInfo& dock, wxOrientation axis)
{
    if (axis == wxHORIZONTAL)
        return dock.dock_direction == wxAUI_DOCK_LEFT || dock.dock_direction == wxAUI_DOCK_RIGHT;
    return dock.dock_direction == wxAUI_DOCK_TOP || dock.dock_direction == wxAUI_DOCK_BOTTOM;
}

/// The room a docked pane needs along `axis`, its caption and borders included.
int PaneNeed(const wxAuiPaneInfo& pane, wxOrientation axis, wxAuiDockArt& art)
{
    const int border = pane.HasBorder() ? 2 * art.GetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE) : 0;
    const int caption = pane.HasCaption() && axis == wxVERTICAL ? art.GetMetric(wxAUI_DOCKART_CAPTION_SIZE) : 0;
    const int least = axis == wxHORIZONTAL ? pane.min_size.x : pane.min_size.y;
    return std::max(0, least) + border + caption;
}

}  // namespace

CPaneManager::CPaneManager()
{
    // Bound handlers run before the manager's own, which lays the window out.
    Bind(wxEVT_SIZE, &CPaneManager::OnManagedSize, this);
}

void CPaneManager::OnManagedSize(wxSizeEvent& event)
{
    event.Skip();
    if (!m_frame || !m_art)
        return;
    // A window made smaller than its docks: they give way, down to their own
    // minimum, so that the centre pane and the panes beside it keep the room
    // their scroll bars need; made larger again, they grow back to the size
    // the user gave them. wxAUI alone keeps every dock at its size and
    // squeezes the centre.
    const wxSize client = m_frame->GetClientSize();
    const bool across = FitDocks(wxHORIZONTAL, client.x);
    const bool down = FitDocks(wxVERTICAL, client.y);
    if (across || down)
        Update();
}

CPaneManager::GivenWay* CPaneManager::FindGivenWay(const wxAuiDockInfo& dock)
{
    for (GivenWay& way : m_givenWay)
        if (way.direction == dock.dock_direction && way.layer == dock.dock_layer && way.row == dock.dock_row)
            return &way;
    return nullptr;
}

int CPaneManager::CentreNeed(wxOrientation axis) const
{
    int need = 0;
    for (size_t i = 0; i < m_panes.GetCount(); ++i) {
        const wxAuiPaneInfo& pane = m_panes.Item(i);
        if (pane.IsShown() && !pane.IsFloating() && pane.dock_direction == wxAUI_DOCK_CENTER)
            need = std::max(need, PaneNeed(pane, axis, *m_art));
    }
    // The docks across the axis stand in the centre row: their panes one
    // after another, with a sash between two.
    const wxOrientation across = axis == wxHORIZONTAL ? wxVERTICAL : wxHORIZONTAL;
    const int sash = m_art->GetMetric(wxAUI_DOCKART_SASH_SIZE);
    for (size_t i = 0; i < m_docks.GetCount(); ++i) {
        const wxAuiDockInfo& dock = m_docks.Item(i);
        if (!OnAxis(dock, across) || dock.toolbar)
            continue;
        int panes = 0;
        for (size_t p = 0; p < dock.panes.GetCount(); ++p)
            panes += PaneNeed(*dock.panes.Item(p), axis, *m_art) + (p ? sash : 0);
        need = std::max(need, panes);
    }
    return need;
}

bool CPaneManager::FitDocks(wxOrientation axis, int extent)
{
    const int sash = m_art->GetMetric(wxAUI_DOCKART_SASH_SIZE);
    std::vector<wxAuiDockInfo*> docks;
    int used = 0;
    for (size_t i = 0; i < m_docks.GetCount(); ++i) {
        wxAuiDockInfo& dock = m_docks.Item(i);
        if (!OnAxis(dock, axis) || dock.panes.IsEmpty())
            continue;
        used += dock.size + (dock.fixed ? 0 : sash);
        // A dock the user (or a loaded layout) sized since it gave way keeps that size.
        if (GivenWay* way = FindGivenWay(dock); way && way->given != dock.size)
            way->given = way->chosen = dock.size;
        if (!dock.fixed)
            docks.push_back(&dock);
    }
    int room = extent - used - CentreNeed(axis);
    bool changed = false;
    // One pixel at a time from the dock with the most to spare, so that
    // docks give way evenly; back one at a time to the one furthest below
    // its chosen size.
    while (room < 0) {
        auto widest = std::max_element(docks.begin(), docks.end(), [](const wxAuiDockInfo* a, const wxAuiDockInfo* b) {
            return a->size - a->min_size < b->size - b->min_size;
        });
        if (widest == docks.end() || (*widest)->size <= std::max((*widest)->min_size, 1))
            break;
        wxAuiDockInfo& dock = **widest;
        if (!FindGivenWay(dock))
            m_givenWay.push_back({dock.dock_direction, dock.dock_layer, dock.dock_row, dock.size, dock.size});
        --dock.size;
        FindGivenWay(dock)->given = dock.size;
        ++room;
        changed = true;
    }
    const auto missing = [this](wxAuiDockInfo* dock) {
        const GivenWay* way = FindGivenWay(*dock);
        return way ? way->chosen - dock->size : 0;
    };
    while (room > 0) {
        auto furthest = std::max_element(docks.begin(), docks.end(), [&missing](wxAuiDockInfo* a, wxAuiDockInfo* b) {
            return missing(a) < missing(b);
        });
        if (furthest == docks.end() || missing(*furthest) <= 0)
            break;
        ++(*furthest)->size;
        FindGivenWay(**furthest)->given = (*furthest)->size;
        --room;
        changed = true;
    }
    m_givenWay.erase(std::remove_if(m_givenWay.begin(), m_givenWay.end(),
                                    [](const GivenWay& way) { return way.given == way.chosen; }),
                     m_givenWay.end());
    return changed;
}

wxString CPaneManager::SavePerspectiveAtChosenSizes()
{
    std::vector<std::pair<wxAuiDockInfo*, int>> given;
    for (size_t i = 0; i < m_docks.GetCount(); ++i) {
        wxAuiDockInfo& dock = m_docks.Item(i);
        if (const GivenWay* way = FindGivenWay(dock); way && way->given == dock.size) {
            given.emplace_back(&dock, dock.size);
            dock.size = way->chosen;
        }
    }
    const wxString perspective = SavePerspective();
    for (auto [dock, size] : given)
        dock->size = size;
    return perspective;
}

wxAuiFloatingFrame* CPaneManager::CreateFloatingFrame(wxWindow* parent, const wxAuiPaneInfo& pane)
{
    return new CFloatingPaneFrame(parent, this, pane);
}

}  // namespace app
