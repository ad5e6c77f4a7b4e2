/// @file CGridCornerButton: the corner cell, its clicks and the sizing of both headings by its edges.
#include "grid/grid_ctrl.h"

#include <algorithm>
#include <wx/dcbuffer.h>

namespace grid {

// Second step of construction, after which the handlers are live. If the window cannot be created,
// it returns false with nothing bound.
bool CGridCornerButton::Create(wxWindow* parent, wxWindowID id)
{
    // wxAutoBufferedPaintDC in OnPaint requires this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, wxDefaultPosition, wxSize(0, 0), wxBORDER_NONE))
        return false;
    Bind(wxEVT_PAINT, &CGridCornerButton::OnPaint, this);
    Bind(wxEVT_MOTION, &CGridCornerButton::OnMotion, this);
    Bind(wxEVT_LEFT_DOWN, &CGridCornerButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CGridCornerButton::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CGridCornerButton::OnLeftDouble, this);
    Bind(wxEVT_RIGHT_DOWN, &CGridCornerButton::OnRightDown, this);
    Bind(wxEVT_RIGHT_UP, &CGridCornerButton::OnRightUp, this);
    Bind(wxEVT_SET_CURSOR, &CGridCornerButton::OnSetCursor, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CGridCornerButton::OnCaptureLost, this);
    Bind(wxEVT_HELP, &CGridCornerButton::OnHelp, this);
    return true;
}

void CGridCornerButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    // Clearing comes before the early return, so a button without a grid, or with layout switched
    // off, still shows a plain face.
    dc.SetBackground(wxBrush(ToWxColour(m_grid ? m_grid->GetDefaultBackColor(kSectionCorner) : GetSysColor(SysColor::BtnFace))));
    dc.Clear();
    if (!m_grid || !m_grid->Sheet()->m_layoutEnabled)
        return;
    const CGridSheetData& s = *m_grid->Sheet();
    dc.SetFont(s.m_font ? s.m_font->m_font : m_grid->GetFont());
    m_grid->PrepareComponentDC(dc, nullptr, kSectionCorner);
    CGridCellInfo cell;
    // The corner is addressed as cell (-1, -1) and painted by its cell type like any other cell,
    // here neither selected nor current.
    m_grid->GetCell(-1, -1, &cell);
    m_grid->CellTypeOf(cell)->DrawCell(dc, GridRect{0, 0, size.x, size.y}, -1, -1, cell, 0, false);
}

// While dragging, resizes the heading live. Otherwise it tests the edges and leaves the result in
// m_horizontal, m_vertical and m_hovering, which the press, cursor and EndSizing code rely on.
void CGridCornerButton::OnMotion(wxMouseEvent& event)
{
    if (!m_grid)
        return;
    const wxPoint pt = event.GetPosition();
    CGridSheetData& s = *m_grid->Sheet();
    if (m_dragging) {
        if (m_horizontal) {
            // With the mouse captured, the position can be negative or far outside the window. The
            // grid's handler may refuse the width or change it through the pointer, hence the
            // second clamp.
            int width = std::clamp(pt.x, 0, kMaxHeadingSize);
            if (m_grid->OnSideHeadingResizing(&width))
                m_grid->SetSideHeadingWidth(std::clamp(width, 0, kMaxHeadingSize));
        } else {
            int height = std::clamp(pt.y, 0, kMaxHeadingSize);
            if (m_grid->OnTopHeadingResizing(&height))
                m_grid->SetTopHeadingHeight(std::clamp(height, 0, kMaxHeadingSize));
        }
        m_grid->AdjustComponentLayout();
        return;
    }
    // A held button that is not sizing, or a sizing mode of 0 or less, clears the flags and brings
    // back the arrow.
    if (event.LeftIsDown() || event.RightIsDown() || s.m_userSizingMode <= 0) {
        m_hovering = m_vertical = m_horizontal = false;
    } else {
        const wxSize size = GetClientSize();
        // The last three pixels count as the edge: at a width of 50, x from 47 on. Where both
        // edges meet the side heading wins, so the two flags are never set together.
        m_horizontal = pt.x > size.x - 4 && m_grid->CanResizeSideHeading();
        m_vertical = !m_horizontal && pt.y > size.y - 4 && m_grid->CanResizeTopHeading();
        m_hovering = m_horizontal || m_vertical;
    }
    SetCursor(m_horizontal ? m_grid->SizeWECursor() : (m_vertical ? m_grid->SizeNSCursor() : m_grid->ArrowCursor()));
    // The hint is asked for once; the flag is set even if there is no text, so later moves skip
    // the query.
    if (s.m_cellHintsEnabled && !m_tipShown) {
        std::string text;
        if (m_grid->GetCellHintText(-1, -1, kSectionCorner, &text))
            SetToolTip(wxString::FromUTF8(text));
        m_tipShown = 1;
    }
}

void CGridCornerButton::OnLeftDown(wxMouseEvent& event)
{
    if (!m_grid)
        return;
    m_grid->GetView()->SetFocus();
    m_grid->LeaveEdit(m_grid->GetView());  // an open edit ends now, not when GTK reports the focus
    // The drag starts from what the last OnMotion found under the pointer.
    m_dragging = m_hovering;
    // Capture keeps moves and the release coming here once the pointer leaves this small window.
    // wxWidgets objects to capturing twice, hence the test.
    if (!HasCapture())
        CaptureMouse();
    wxRect rect(GetClientSize());
    wxPoint pt = event.GetPosition();
    m_grid->OnCornerLeftClick(true, &rect, &pt, m_dragging);
}

// Shared by OnLeftUp and OnCaptureLost, which check m_grid first. The handlers get pointers to the
// sheet's own sizes and can still adjust them, so the layout follows afterwards.
void CGridCornerButton::EndSizing()
{
    CGridSheetData& s = *m_grid->Sheet();
    if (m_horizontal)
        m_grid->OnSideHeadingResized(&s.m_sideHeadingWidth);
    else
        m_grid->OnTopHeadingResized(&s.m_topHeadingHeight);
    m_dragging = false;
    m_grid->AdjustComponentLayout();
}

void CGridCornerButton::OnLeftUp(wxMouseEvent& event)
{
    if (!m_grid)
        return;
    // EndSizing clears m_dragging, so it is saved first to tell the grid that this release ended a
    // resize.
    const bool ended = m_dragging;
    if (m_dragging)
        EndSizing();
    // The capture may already be gone, and releasing one that is not held is an error in
    // wxWidgets.
    if (HasCapture())
        ReleaseMouse();
    wxRect rect(GetClientSize());
    wxPoint pt = event.GetPosition();
    m_grid->OnCornerLeftClick(false, &rect, &pt, ended);
}

// Leaves m_dragging and the capture alone, so a double click starts no resize.
void CGridCornerButton::OnLeftDouble(wxMouseEvent& event)
{
    if (!m_grid)
        return;
    wxRect rect(GetClientSize());
    wxPoint pt = event.GetPosition();
    m_grid->OnCornerDoubleClick(&rect, &pt, false);
}

void CGridCornerButton::OnRightDown(wxMouseEvent& event)
{
    if (!m_grid)
        return;
    m_grid->GetView()->SetFocus();
    m_grid->LeaveEdit(m_grid->GetView());  // an open edit ends now, not when GTK reports the focus
    wxRect rect(GetClientSize());
    wxPoint pt = event.GetPosition();
    m_grid->OnCornerRightClick(true, &rect, &pt, false);
    // The grid hears of the click before the menu opens. The menu position is in screen
    // coordinates, unlike pt.
    if (m_grid->Sheet()->m_popupMenuEnabled)
        m_grid->StartPopupMenu(-1, -1, ClientToScreen(event.GetPosition()), kSectionCorner);
}

void CGridCornerButton::OnRightUp(wxMouseEvent& event)
{
    if (!m_grid)
        return;
    wxRect rect(GetClientSize());
    wxPoint pt = event.GetPosition();
    m_grid->OnCornerRightClick(false, &rect, &pt, false);
}

// Repeats the choice made in OnMotion, so the sizing cursor holds when wxWidgets asks for one.
// Without a grid, default handling applies.
void CGridCornerButton::OnSetCursor(wxSetCursorEvent& event)
{
    if (!m_grid) {
        event.Skip();
        return;
    }
    event.SetCursor(m_horizontal ? m_grid->SizeWECursor() : (m_vertical ? m_grid->SizeNSCursor() : m_grid->ArrowCursor()));
}

// Keeps the size reached so far, as a normal release would. ReleaseMouse is not called because the
// capture is already lost.
void CGridCornerButton::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    if (m_dragging && m_grid)
        EndSizing();
}

void CGridCornerButton::OnHelp(wxHelpEvent& event)
{
    // Skipping passes the request on to other handlers when there is no grid or it showed no help.
    if (!m_grid || !m_grid->ShowContextHelp(m_grid->GetHelpContextId(-1, -1, kSectionCorner)))
        event.Skip();
}

}  // namespace grid
