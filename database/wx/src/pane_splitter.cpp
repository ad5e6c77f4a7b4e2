/// @file CPaneSplitter: layout arithmetic, bars and their dragging.
#include "database_wx/pane_splitter.h"

#include <algorithm>
#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace database_wx {

// Splits a window along one axis into panes with draggable bars between them. Each pane's share is
// an integer fraction of kUnits; RecalcLayout turns the shares into pixel edges, and MovePanes
// then places the child windows by those edges, so it must run second. A resize or new weights go
// through both steps, while a drag moves just a marker and rewrites the two neighbouring shares on
// release. The constructor starts with equal shares and gives the last pane the rounding rest:
// were kUnits 100, three panes would get 33, 33 and 34.
CPaneSplitter::CPaneSplitter(int panes, int orientation, int minimumPane, int barWidth)
    : m_count(std::max(panes, 1)), m_orientation(orientation), m_minimum(minimumPane), m_bar(barWidth)
{
    m_panes.assign(static_cast<std::size_t>(m_count), nullptr);
    m_fractions.assign(static_cast<std::size_t>(m_count), 0);
    int given = 0;
    for (int i = 0; i + 1 < m_count; ++i) {
        m_fractions[static_cast<std::size_t>(i)] = (kUnits + m_count / 2) / m_count;
        given += m_fractions[static_cast<std::size_t>(i)];
    }
    m_fractions.back() = kUnits - given;
    m_edges.assign(static_cast<std::size_t>(m_count) + 1, 0);
}

bool CPaneSplitter::Create(wxWindow* parent, wxWindowID id)
{
    // wxAutoBufferedPaintDC needs this style. The background is then not erased beforehand, so
    // OnPaint has to fill the whole client area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, wxPoint(0, 0), parent->GetClientSize(), wxBORDER_NONE | wxCLIP_CHILDREN))
        return false;
    SetCursor(wxCursor(IsVertical() ? wxCURSOR_SIZEWE : wxCURSOR_SIZENS));
    Bind(wxEVT_PAINT, &CPaneSplitter::OnPaint, this);
    Bind(wxEVT_SIZE, &CPaneSplitter::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CPaneSplitter::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CPaneSplitter::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CPaneSplitter::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CPaneSplitter::OnCaptureLost, this);
    RecalcLayout();
    return true;
}

int CPaneSplitter::Extent() const
{
    const wxSize size = GetClientSize();
    return IsVertical() ? size.x : size.y;
}

int CPaneSplitter::Across() const
{
    const wxSize size = GetClientSize();
    return IsVertical() ? size.y : size.x;
}

// Writes n + 1 edges: edges[i] is where pane i starts, and the last one lies a bar width past the
// true end, so that a pane is edges[i + 1] - barWidth - edges[i] long. With an extent of 206,
// three panes and bars of 3, space is 200 and the last edge 209. The fractions are changed in
// place, so the next layout starts from the raised shares.
void CPaneSplitter::RecalcLayout(std::vector<int>& fractions, int extent, int minimumPane, int barWidth,
                                 std::vector<int>& edges)
{
    const int n = static_cast<int>(fractions.size());
    edges.assign(static_cast<std::size_t>(n) + 1, 0);
    if (n == 0)
        return;
    const long long space = std::max(0LL, static_cast<long long>(extent) - static_cast<long long>(n - 1) * barWidth);
    auto pixels = [&](int fraction) { return static_cast<int>((fraction * space + kUnits / 2) / kUnits); };
    auto minimumFraction = [&] {
        return minimumPane > space ? kUnits : static_cast<int>((minimumPane * static_cast<long long>(kUnits) + space / 2) / space);
    };
    bool enough = true;
    // Raising a small pane takes room from the others and may push another below the minimum,
    // hence the rounds. With kUnits taken as 1000, space 200 and a minimum of 30, shares of 50,
    // 350 and 600 become 150, 313 and 537, or 30, 63 and 107 pixels; the second round changes
    // nothing and ends the loop.
    for (int round = 0; round < 64; ++round) {
        bool changed = false;
        std::vector<bool> fixed(static_cast<std::size_t>(n), false);
        long long fixedSum = 0;
        for (int i = 0; i < n; ++i) {
            int& f = fractions[static_cast<std::size_t>(i)];
            const int size = pixels(f);
            if (size > minimumPane)
                continue;
            fixed[static_cast<std::size_t>(i)] = true;
            if (size < minimumPane && space > 0) {
                f = minimumFraction();
                changed = true;
            }
            fixedSum += f;
        }
        const long long free = kUnits - fixedSum;
        long long total = 0;
        for (int i = 0; i < n; ++i)
            if (!fixed[static_cast<std::size_t>(i)])
                total += fractions[static_cast<std::size_t>(i)];
        if (free < 1 || space == 0) {
            enough = false;
            break;
        }
        if (free != kUnits && total > 0) {
            for (int i = 0; i < n; ++i) {
                int& f = fractions[static_cast<std::size_t>(i)];
                if (!fixed[static_cast<std::size_t>(i)] && pixels(f) != minimumPane)
                    f = static_cast<int>((total / 2 + f * free) / total);
            }
        }
        if (!changed)
            break;
    }
    if (!enough) {
        // Not room for every minimum: from the first pane on, each gets it
        // while anything is left.
        long long left = kUnits;
        // With kUnits taken as 1000, space 70 and a minimum of 30, three panes get 429, 429 and
        // the remaining 142, or 30, 30 and 10 pixels.
        for (int i = 0; i < n; ++i) {
            long long f = space == 0 ? 0 : (space / 2 + minimumPane * static_cast<long long>(kUnits)) / space;
            f = std::min(f, left);
            fractions[static_cast<std::size_t>(i)] = static_cast<int>(f);
            left -= f;
        }
    }
    for (int i = 0; i + 1 < n; ++i)
        edges[static_cast<std::size_t>(i) + 1] =
            edges[static_cast<std::size_t>(i)] + pixels(fractions[static_cast<std::size_t>(i)]) + barWidth;
    edges[static_cast<std::size_t>(n)] = static_cast<int>(n * barWidth + space);
}

void CPaneSplitter::RecalcLayout() { RecalcLayout(m_fractions, Extent(), m_minimum, m_bar, m_edges); }

void CPaneSplitter::MovePanes()
{
    const int across = Across();
    for (int i = 0; i < m_count; ++i) {
        wxWindow* pane = m_panes[static_cast<std::size_t>(i)];
        if (!pane)
            continue;
        const int start = m_edges[static_cast<std::size_t>(i)];
        const int length = std::max(0, m_edges[static_cast<std::size_t>(i) + 1] - m_bar - start);
        if (IsVertical())
            pane->SetSize(start, 0, length, across);
        else
            pane->SetSize(0, start, across, length);
    }
}

// Only the ratio matters: 1 and 3 give the first pane a quarter. Missing weights count as 0, extra
// ones are ignored, and a total of zero or less leaves the layout alone.
void CPaneSplitter::SetPaneWeights(const std::vector<int>& weights)
{
    long long total = 0;
    for (int i = 0; i < m_count && i < static_cast<int>(weights.size()); ++i)
        total += weights[static_cast<std::size_t>(i)];
    if (total <= 0)
        return;
    long long given = 0;
    for (int i = 0; i + 1 < m_count; ++i) {
        const long long w = i < static_cast<int>(weights.size()) ? weights[static_cast<std::size_t>(i)] : 0;
        m_fractions[static_cast<std::size_t>(i)] = static_cast<int>((w * kUnits + total / 2) / total);
        given += m_fractions[static_cast<std::size_t>(i)];
    }
    m_fractions.back() = static_cast<int>(kUnits - given);
    RecalcLayout();
    MovePanes();
}

void CPaneSplitter::SetPane(int index, wxWindow* window)
{
    if (index < 0 || index >= m_count)
        return;
    // The window must already be a child of the splitter, as its position is set in splitter
    // coordinates; a replaced window isn't destroyed here.
    m_panes[static_cast<std::size_t>(index)] = window;
    MovePanes();
}

void CPaneSplitter::SetFocusPane(int index)
{
    if (wxWindow* pane = GetPane(index))
        pane->SetFocus();
}

wxWindow* CPaneSplitter::GetPane(int index) const
{
    return index >= 0 && index < m_count ? m_panes[static_cast<std::size_t>(index)] : nullptr;
}

void CPaneSplitter::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(0, 0, size.x, size.y);
    if (m_dragBar > 0) {
        // GTK3 has no inverting brush: the bar being dragged is drawn here.
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
        // m_dragPos is where the pane after the bar starts, so the bar itself begins one width
        // earlier.
        const int at = m_dragPos - m_bar;
        if (IsVertical())
            dc.DrawRectangle(at, 0, m_bar, m_dragLength);
        else
            dc.DrawRectangle(0, at, m_dragLength, m_bar);
    }
}

void CPaneSplitter::OnSize(wxSizeEvent& event)
{
    RecalcLayout();
    MovePanes();
    Refresh(false);
    event.Skip();
}

void CPaneSplitter::OnLeftDown(wxMouseEvent& event)
{
    if (m_count < 2)
        return;
    const int p = Along(event.GetPosition());
    int bar = m_count - 1;
    // Picks the first bar whose far edge is at or past the pointer. With edges 0, 103 and 206 and
    // a bar of 3, a press at 101 takes bar 1 with an offset of -2, which keeps the bar from
    // jumping to the pointer.
    for (int i = 1; i < m_count; ++i)
        if (m_edges[static_cast<std::size_t>(i)] >= p) {
            bar = i;
            break;
        }
    if (!HasCapture())
        CaptureMouse();
    m_dragBar = bar;
    m_dragPos = m_edges[static_cast<std::size_t>(bar)];
    m_dragOffset = p - m_dragPos;
    m_dragLength = Across();
    Refresh(false);
}

void CPaneSplitter::OnMotion(wxMouseEvent& event)
{
    if (m_dragBar < 1 || !HasCapture())
        return;
    const std::size_t i = static_cast<std::size_t>(m_dragBar);
    int pos = Along(event.GetPosition()) - m_dragOffset;
    // Both neighbours keep the minimum: with edges 0, 103 and 206, a bar of 3 and a minimum of 30,
    // the position stays from 33 to 173. The lower limit is applied last and wins when both can't
    // hold.
    pos = std::min(pos, m_edges[i + 1] - m_minimum - m_bar);
    pos = std::max(pos, m_edges[i - 1] + m_minimum + m_bar);
    m_dragPos = pos;
    Refresh(false);
}

void CPaneSplitter::OnLeftUp(wxMouseEvent&)
{
    if (m_dragBar < 1)
        return;
    if (HasCapture())
        ReleaseMouse();
    const std::size_t i = static_cast<std::size_t>(m_dragBar);
    m_dragBar = -1;
    m_edges[i] = m_dragPos;
    const long long space = std::max(1LL, static_cast<long long>(Extent()) - static_cast<long long>(m_count - 1) * m_bar);
    // The two shares are computed back from the pixel edges, and other panes keep theirs. With
    // edges 0 and 206 around a bar of 3 dropped at 120, the panes are 117 and 83 of 200 pixels.
    m_fractions[i - 1] = static_cast<int>(((m_edges[i] - m_edges[i - 1] - m_bar) * static_cast<long long>(kUnits) + space / 2) / space);
    m_fractions[i] = static_cast<int>(((m_edges[i + 1] - m_edges[i] - m_bar) * static_cast<long long>(kUnits) + space / 2) / space);
    MovePanes();
    Refresh(false);
}

// wxWidgets expects a window that captures the mouse to handle this event. Edges and shares aren't
// touched during a drag, so dropping the marker cancels it.
void CPaneSplitter::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_dragBar = -1;
    Refresh(false);
}

}  // namespace database_wx
