/// @file CGridSheetTabs: the self-drawn strip of sheet tabs with its arrows and sizing grip.
#include "grid/grid_ctrl.h"

#include <algorithm>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

namespace grid {

namespace {
constexpr int kGripWidth = 6;
// Pixels the tabs move for one click on an arrow.
constexpr int kArrowStep = 5;
}  // namespace

CGridSheetTabs::CGridSheetTabs(CGridCtrlBase* grid, wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(0, 0), wxBORDER_NONE), m_grid(grid)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_font = wxFont(wxFontInfo().FaceName("Arial"));
    m_font.SetPixelSize(wxSize(0, 14));
    m_font.SetNumericWeight(500);
    // The width of both arrows together. The lower bound of 16 for each also covers a platform
    // that reports -1 for this metric.
    m_arrowWidth = 2 * std::max(wxSystemSettings::GetMetric(wxSYS_HSCROLL_ARROW_X, this), 16);
    Bind(wxEVT_PAINT, &CGridSheetTabs::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CGridSheetTabs::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CGridSheetTabs::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CGridSheetTabs::OnMotion, this);
    Bind(wxEVT_RIGHT_DOWN, &CGridSheetTabs::OnRightDown, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CGridSheetTabs::OnCaptureLost, this);
    Bind(wxEVT_HELP, &CGridSheetTabs::OnHelp, this);
}

// Returns the index of the new tab, or -1 once kMaxTabs is reached. The first tab becomes current
// without a call to OnSheetTabSelected.
int CGridSheetTabs::AddTab(const std::string& name, int id, GridColor text, GridColor back, GridColor currentText,
                           GridColor currentBack)
{
    if (GetTabCount() >= kMaxTabs)
        return -1;
    wxClientDC dc(this);
    dc.SetFont(m_font);
    // Measured once with the strip's font and stored; the 20 pixels leave room for the slanted
    // sides.
    const int width = dc.GetTextExtent(wxString::FromUTF8(name)).x + 20;
    m_tabs.push_back(Tab{name, width, id, text, back, currentText, currentBack});
    if (m_current < 0)
        m_current = 0;
    Refresh(false);
    return GetTabCount() - 1;
}

// How far the tabs may be shifted left. Tabs of 500 in total with arrows of 32 in a strip of 300
// overhang by 232, which with 20 pixels of space gives 252. If everything fits, the result is 0.
int CGridSheetTabs::GetLargestOffset() const
{
    int total = 0;
    for (const Tab& t : m_tabs)
        total += t.width;
    const int largest = total + m_arrowWidth - GetClientSize().x;
    return largest > 0 ? largest + 20 : 0;
}

// The x of a tab's left edge, shifted by the scroll offset. An index equal to the tab count is
// allowed and gives the end of the last tab, which OnPaint uses.
int CGridSheetTabs::TabLeft(int index) const
{
    int x = m_arrowWidth - m_offset;
    for (int i = 0; i < index; ++i)
        x += m_tabs[static_cast<std::size_t>(i)].width;
    return x;
}

int CGridSheetTabs::TabFromX(int x) const
{
    // Scrolled tabs can lie beneath the arrows; a point there belongs to the arrows.
    if (x < m_arrowWidth)
        return -1;
    for (int i = 0; i < GetTabCount(); ++i) {
        const int left = TabLeft(i);
        if (x >= left && x < left + m_tabs[static_cast<std::size_t>(i)].width)
            return i;
    }
    return -1;
}

void CGridSheetTabs::SetTabAreaWidth(int width)
{
    // The lower bound of 40 keeps the strip from being dragged shut, which would leave no grip to
    // pull it open again.
    m_grid->Sheet()->m_sheetTabWidth = std::max(width, 40);
    m_grid->AdjustBottomStrip();
    Redraw();
}

void CGridSheetTabs::Redraw()
{
    Refresh(false);
    Update();
}

// Moves by one step within the limits. To the left, an offset of 3 becomes 0. To the right, with a
// largest offset of 252, 246 becomes 251, while 247 stays.
void CGridSheetTabs::StepArrow(int direction)
{
    if (direction < 0 && m_offset > 0)
        m_offset = std::max(m_offset - kArrowStep, 0);
    else if (direction > 0 && m_offset < GetLargestOffset() - kArrowStep)
        m_offset += kArrowStep;
    Refresh(false);
}

// Makes a tab current, scrolls it into view and then tells the grid, also when the tab was current
// already. The index must be valid; it is not checked here.
void CGridSheetTabs::SelectTab(int index)
{
    m_current = index;
    // Into view: 5 pixels of margin at the left, 19 at the right.
    const int left = TabLeft(index);
    const int right = left + m_tabs[static_cast<std::size_t>(index)].width;
    const int width = GetClientSize().x - kGripWidth;
    // With arrows of 32, a tab starting at 20 lowers the offset by 37 - 20 = 17. In a strip of 300
    // the right limit is 294 - 19 = 275, so a tab ending at 310 raises the offset by 35. For a tab
    // too wide for both margins the left one counts.
    if (left < m_arrowWidth + 5)
        m_offset = std::max(m_offset - (m_arrowWidth + 5 - left), 0);
    else if (right > width - 19)
        m_offset += right - (width - 19);
    Refresh(false);
    m_grid->OnSheetTabSelected(m_tabs[static_cast<std::size_t>(index)].id);
}

void CGridSheetTabs::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(ToWxColour(GetSysColor(SysColor::BtnFace))));
    dc.Clear();
    if (!m_grid->Sheet()->m_layoutEnabled)
        return;
    dc.SetFont(m_font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int bottom = size.y - 1;
    // Keeps partly scrolled tabs from painting over the arrows and the grip.
    dc.SetClippingRegion(m_arrowWidth, 0, std::max(size.x - m_arrowWidth - kGripWidth, 0), size.y);
    auto drawTab = [&](int i, bool current) {
        const Tab& t = m_tabs[static_cast<std::size_t>(i)];
        const int left = TabLeft(i);
        const int right = left + t.width - 9;
        // A trapezoid, wider at the top. A tab of width 60 runs from left to left + 60 at the top,
        // and from left + 7 to left + 53 at the bottom.
        const wxPoint pts[4] = {{left, 0}, {left + 7, bottom}, {right + 2, bottom}, {right + 9, 0}};
        dc.SetBrush(wxBrush(ToWxColour(current ? t.currentBack : t.back)));
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawPolygon(4, pts);
        dc.SetTextForeground(ToWxColour(current ? t.currentText : t.text));
        dc.DrawText(wxString::FromUTF8(t.name), left + 10, (size.y - dc.GetCharHeight()) / 2);
        if (current) {
            // Paints over the black top edge, so the current tab is open towards the sheet above
            // it.
            dc.SetPen(wxPen(ToWxColour(t.currentBack)));
            dc.DrawLine(left + 1, 0, right + 9, 0);
        }
    };
    // The current tab is drawn after all others, so no neighbour's outline covers its edges.
    for (int i = 0; i < GetTabCount(); ++i)
        if (i != m_current)
            drawTab(i, false);
    if (m_current >= 0 && m_current < GetTabCount())
        drawTab(m_current, true);
    // The top line, the arrows and the grip lie outside the clipping region or cross its border.
    dc.DestroyClippingRegion();
    // The line along the top after the tabs.
    const int end = GetTabCount() > 0 ? TabLeft(GetTabCount()) : m_arrowWidth;
    dc.SetPen(*wxBLACK_PEN);
    // Left out when the tabs reach the grip. When they are scrolled far to the left, the line
    // starts at the arrows.
    if (end < size.x - kGripWidth)
        dc.DrawLine(std::max(end, m_arrowWidth), 0, size.x - kGripWidth, 0);
    // The two arrows.
    const int half = m_arrowWidth / 2;
    dc.SetBrush(*wxBLACK_BRUSH);
    const int cy = size.y / 2;
    const wxPoint leftArrow[3] = {{half / 2 - 3, cy}, {half / 2 + 2, cy - 5}, {half / 2 + 2, cy + 5}};
    const wxPoint rightArrow[3] = {{half + half / 2 + 3, cy}, {half + half / 2 - 2, cy - 5}, {half + half / 2 - 2, cy + 5}};
    dc.DrawPolygon(3, leftArrow);
    dc.DrawPolygon(3, rightArrow);
    // The grip: black, shadow, face, face, white, face.
    const wxColour face = ToWxColour(GetSysColor(SysColor::BtnFace));
    const wxColour grip[kGripWidth] = {*wxBLACK, ToWxColour(GetSysColor(SysColor::BtnShadow)), face, face, *wxWHITE, face};
    for (int i = 0; i < kGripWidth; ++i) {
        dc.SetPen(wxPen(grip[i]));
        dc.DrawLine(size.x - kGripWidth + i, 0, size.x - kGripWidth + i, size.y);
    }
}

// The grip is tested first, then the arrows, then the tabs.
void CGridSheetTabs::OnLeftDown(wxMouseEvent& event)
{
    const wxPoint pt = event.GetPosition();
    // Matches the drawn grip: in a strip 200 wide these are the pixels 194 to 199, six in all.
    if (pt.x > GetClientSize().x - 7) {
        m_gripDrag = true;
        // With the mouse captured, the drag continues when the pointer leaves the strip. Capturing
        // twice is an error in the toolkit, hence the test.
        if (!HasCapture())
            CaptureMouse();
        return;
    }
    if (pt.x < m_arrowWidth) {
        StepArrow(pt.x < m_arrowWidth / 2 ? -1 : 1);
        return;
    }
    const int tab = TabFromX(pt.x);
    if (tab >= 0)
        SelectTab(tab);
}

void CGridSheetTabs::OnLeftUp(wxMouseEvent&)
{
    m_gripDrag = false;
    // The button may have gone down on a tab or an arrow, where nothing was captured.
    if (HasCapture())
        ReleaseMouse();
}

void CGridSheetTabs::OnMotion(wxMouseEvent& event)
{
    const wxPoint pt = event.GetPosition();
    if (m_gripDrag) {
        // The strip starts at the grid's left edge: the pointer's x is the width.
        SetTabAreaWidth(GetPosition().x + pt.x);
        return;
    }
    m_gripHover = pt.x > GetClientSize().x - 7;
    SetCursor(m_gripHover ? m_grid->SizeWECursor() : m_grid->ArrowCursor());
}

void CGridSheetTabs::OnRightDown(wxMouseEvent& event)
{
    // The tab index travels as the column, -1 when no tab was hit; the section tells
    // StartPopupMenu how to read it.
    if (m_grid->Sheet()->m_popupMenuEnabled)
        m_grid->StartPopupMenu(TabFromX(event.GetPosition().x), 0, ClientToScreen(event.GetPosition()), kSectionSheetTabs);
}

void CGridSheetTabs::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone, so it must not be released here. The toolkit expects any window
    // that captures the mouse to handle this event.
    m_gripDrag = false;
}

void CGridSheetTabs::OnHelp(wxHelpEvent& event)
{
    const CGridSheetData& s = *m_grid->Sheet();
    if (!m_grid->ShowContextHelp(m_grid->GetHelpContextId(s.m_currentCol, s.m_currentRow, kSectionSheetTabs)))
        event.Skip();
}

}  // namespace grid
