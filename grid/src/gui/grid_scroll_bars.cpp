/// @file The grid's scroll bars (ranges in columns and rows, compressed for many rows) and its hint popup.
#include "grid/grid_ctrl.h"

#include <algorithm>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

namespace grid {

// ---- Both bars ----------------------------------------------------------------

CGridScrollBarBase::CGridScrollBarBase(CGridCtrlBase* grid, wxWindow* parent, wxWindowID id, long style)
    : wxScrollBar(parent, id, wxDefaultPosition, wxDefaultSize, style), m_grid(grid), m_horizontal((style & wxSB_VERTICAL) == 0)
{
    // All eight scroll events go to one handler, which tells them apart by event type.
    Bind(wxEVT_SCROLL_TOP, &CGridScrollBarBase::OnScrollEvent, this);
    Bind(wxEVT_SCROLL_BOTTOM, &CGridScrollBarBase::OnScrollEvent, this);
    Bind(wxEVT_SCROLL_LINEUP, &CGridScrollBarBase::OnScrollEvent, this);
    Bind(wxEVT_SCROLL_LINEDOWN, &CGridScrollBarBase::OnScrollEvent, this);
    Bind(wxEVT_SCROLL_PAGEUP, &CGridScrollBarBase::OnScrollEvent, this);
    Bind(wxEVT_SCROLL_PAGEDOWN, &CGridScrollBarBase::OnScrollEvent, this);
    Bind(wxEVT_SCROLL_THUMBTRACK, &CGridScrollBarBase::OnScrollEvent, this);
    Bind(wxEVT_SCROLL_THUMBRELEASE, &CGridScrollBarBase::OnScrollEvent, this);
    Bind(wxEVT_RIGHT_DOWN, &CGridScrollBarBase::OnRightDown, this);
    Bind(wxEVT_HELP, &CGridScrollBarBase::OnHelp, this);
}

// Stores the limits in the grid's own units and turns them into the toolkit's form. The range
// counts positions and is never smaller than the thumb, so the thumb can travel from 0 to range -
// thumb. SetBarRange(0, 2, 1) gives thumb 1, range 3 and the positions 0, 1 and 2.
void CGridScrollBarBase::SetBarRange(int min, int max, int page)
{
    // The toolkit's bars start at 0 and have no minimum: the minimum is ours.
    m_min = min;
    m_max = max;
    m_page = page;
    // The page can be 0 when the view is narrower or lower than one default cell; the thumb still
    // needs a size of at least 1.
    const int thumb = std::max(page, 1);
    const int range = std::max(max - min + 1, thumb);
    // The old thumb position is carried over, cut to the new range. Both UpdateBar methods set the
    // real position right after this call.
    const int pos = std::clamp(GetThumbPosition(), 0, range - thumb);
    SetScrollbar(pos, thumb, range, thumb, false);
}

// Takes a position in the grid's units and removes m_min before handing it to the toolkit. With
// m_min 2, position 5 puts the thumb at 3. Values outside the range end at the nearest limit.
void CGridScrollBarBase::SetBarPosition(int position)
{
    const int range = GetRange();
    const int thumb = GetThumbSize();
    SetThumbPosition(std::clamp(position - m_min, 0, std::max(range - thumb, 0)));
}

// Translates the toolkit's event into a scroll code and passes it to the derived bar's OnScroll.
void CGridScrollBarBase::OnScrollEvent(wxScrollEvent& event)
{
    const wxEventType type = event.GetEventType();
    // Stays -1 for an event type not listed below, and then nothing is scrolled.
    int code = -1;
    if (type == wxEVT_SCROLL_LINEUP)
        code = kScrollLineBack;
    else if (type == wxEVT_SCROLL_LINEDOWN)
        code = kScrollLineForward;
    else if (type == wxEVT_SCROLL_PAGEUP)
        code = kScrollPageBack;
    else if (type == wxEVT_SCROLL_PAGEDOWN)
        code = kScrollPageForward;
    else if (type == wxEVT_SCROLL_THUMBRELEASE)
        code = kScrollThumbRelease;
    else if (type == wxEVT_SCROLL_THUMBTRACK)
        code = kScrollThumbTrack;
    else if (type == wxEVT_SCROLL_TOP)
        code = kScrollTop;
    else if (type == wxEVT_SCROLL_BOTTOM)
        code = kScrollBottom;
    // Adding m_min undoes the shift made by SetBarPosition, so OnScroll gets the units that were
    // given to SetBarRange.
    if (code >= 0)
        OnScroll(code, event.GetPosition() + m_min);
}

void CGridScrollBarBase::OnRightDown(wxMouseEvent& event)
{
    if (m_grid->Sheet()->m_popupMenuEnabled)
        m_grid->StartPopupMenu(0, 0, ClientToScreen(event.GetPosition()), m_horizontal ? kSectionHScroll : kSectionVScroll);
    else
        event.Skip();
}

// Skips the event when no help was shown, so that a parent window can still answer it.
void CGridScrollBarBase::OnHelp(wxHelpEvent& event)
{
    const CGridSheetData& s = *m_grid->Sheet();
    if (!m_grid->ShowContextHelp(m_grid->GetHelpContextId(s.m_currentCol, s.m_currentRow,
                                                          m_horizontal ? kSectionHScroll : kSectionVScroll)))
        event.Skip();
}

// Places the hint beside the bar, level with the pointer: above a horizontal bar, to the left of a
// vertical one. Does nothing when the grid has no hint window.
void CGridScrollBarBase::ShowTrackHint(const std::string& text)
{
    CGridHintWnd* hint = m_grid->GetHintWnd();
    if (!hint)
        return;
    // Grid client coordinates, because MoveTo keeps the hint inside the grid's client area.
    const wxPoint pointer = m_grid->ScreenToClient(wxGetMousePosition());
    const wxRect bar = GetRect();
    // The text and the placement must be set before MoveTo, which measures the one and reads the
    // other. No redraw is asked for here, since MoveTo repaints anyway.
    hint->SetText(text, false);
    if (m_horizontal) {
        hint->SetPlacement(CGridHintWnd::kCentreOnX | CGridHintWnd::kBottomAtY);
        hint->MoveTo(pointer.x, bar.GetTop() - 1, 20);
    } else {
        hint->SetPlacement(CGridHintWnd::kRightAtX | CGridHintWnd::kCentreOnY);
        hint->MoveTo(bar.GetLeft() - 1, pointer.y, 40);
    }
}

// ---- Horizontal ---------------------------------------------------------------

CGridHScrollBar::CGridHScrollBar(CGridCtrlBase* grid, wxWindow* parent, wxWindowID id)
    : CGridScrollBarBase(grid, parent, id, wxSB_HORIZONTAL)
{
}

// Brings the bar in line with the sheet in two steps: the range is rebuilt when the last possible
// left column or the number of locked columns changed, and the thumb is moved when the view
// scrolled or the range is new. OnViewScrolled is called for a real change of the left column, not
// for a new range alone.
void CGridHScrollBar::UpdateBar()
{
    const CGridSheetData& s = *m_grid->Sheet();
    if (!s.m_layoutEnabled)
        return;
    bool rangeSet = false;
    if (s.m_maxLeftCol != m_lastMaxLeft || s.m_lockedCols != m_lastLocked) {
        m_lastMaxLeft = s.m_maxLeftCol;
        m_lastLocked = s.m_lockedCols;
        // Columns per page are estimated from the default width: a view of 500 with 100 locked and
        // a default width of 80 gives 400 / 80 = 5. The lower bound of 1 prevents a division by
        // zero.
        const int page = (s.m_viewWidth - s.m_lockedWidth) / std::max(s.m_defaultColWidth, 1);
        // Position 0 is the first column after the locked ones. With a last left column of 20, 2
        // locked and a page of 5, the maximum is 22 and the range 23, so the thumb stops at 23 - 5
        // = 18, which is column 20.
        SetBarRange(0, s.m_maxLeftCol - s.m_lockedCols + page - 1, page);
        rangeSet = true;
    }
    // A rebuilt range needs the position set again even if the view did not move, because
    // SetBarRange merely clamped the old one.
    if (s.m_leftCol != s.m_prevLeftCol || rangeSet) {
        SetBarPosition(s.m_leftCol - s.m_lockedCols);
        if (s.m_leftCol != s.m_prevLeftCol)
            m_grid->OnViewScrolled(kSectionHScroll, s.m_prevLeftCol, s.m_leftCol);
    }
}

// Carries out one scroll action; position counts from the first column after the locked ones.
// During a drag in a mode other than 1 the thumb is left alone at the end, since putting it back
// to the unmoved view would pull it away from the pointer.
void CGridHScrollBar::OnScroll(int code, int position)
{
    CGridSheetData& s = *m_grid->Sheet();
    m_grid->GetView()->SetFocus();
    m_grid->LeaveEdit(m_grid->GetView());  // an open edit ends now, not when GTK reports the focus
    // The selection operation is kOpWheel while the view moves and goes back to kOpKey after the
    // switch. An early return in between would leave the wrong one set.
    m_grid->SetSelectionOp(kOpWheel, 0);
    switch (code) {
    case kScrollLineBack:
    case kScrollLineForward:
    case kScrollPageBack:
    case kScrollPageForward:
        m_grid->ScrollColumns(code);
        break;
    case kScrollTop:
        m_grid->ScrollColumns(4);
        break;
    case kScrollBottom:
        m_grid->ScrollColumns(5);
        break;
    case kScrollThumbRelease:
        if (s.m_hScrollHintsEnabled && m_grid->GetHintWnd())
            m_grid->GetHintWnd()->HideHint();
        // In modes other than 1 the view has stood still during the drag and catches up here.
        m_grid->SetLeftCol(s.m_lockedCols + position);
        break;
    case kScrollThumbTrack: {
        if (s.m_hScrollMode == 1)
            m_grid->SetLeftCol(s.m_lockedCols + position);
        // Recorded in every mode, so the hint names the column under the thumb even while the view
        // stays where it is.
        m_reached = s.m_lockedCols + position;
        if (s.m_hScrollHintsEnabled) {
            std::string text;
            m_grid->GetColumnScrollHint(m_reached, &text);
            ShowTrackHint(text);
        }
        break;
    }
    default:
        break;
    }
    m_grid->SetSelectionOp(kOpKey, 0);
    // Keep the thumb where the view is, whatever the toolkit moved it to.
    if (code != kScrollThumbTrack || s.m_hScrollMode == 1)
        SetBarPosition(s.m_leftCol - s.m_lockedCols);
}

// ---- Vertical -----------------------------------------------------------------

CGridVScrollBar::CGridVScrollBar(CGridCtrlBase* grid, wxWindow* parent, wxWindowID id)
    : CGridScrollBarBase(grid, parent, id, wxSB_VERTICAL)
{
}

// Chooses one of three kinds of range: three fixed positions in mode 2, 1001 positions above 1000
// rows, and otherwise one position for each row. It then places the thumb and reports a changed
// top row, as the horizontal bar does for columns.
void CGridVScrollBar::UpdateBar()
{
    CGridSheetData& s = *m_grid->Sheet();
    if (!s.m_layoutEnabled)
        return;
    bool rangeSet = false;
    if (s.m_maxTopRow != m_lastMaxTop || s.m_vScrollMode != m_lastMode || s.m_lockedRows != m_lastLocked) {
        m_lastMaxTop = s.m_maxTopRow;
        m_lastMode = s.m_vScrollMode;
        m_lastLocked = s.m_lockedRows;
        // Zero tells RowFromPosition and PositionFromRow that positions are rows. It is reset
        // first, because just one of the branches below sets it.
        m_compressedRows = 0;
        if (s.m_vScrollMode == 2) {
            // The thumb stays in the middle of three positions.
            SetBarRange(0, 2, 1);
            m_scale = m_inverse = 1.0;
        } else if (s.m_maxTopRow > 1000) {
            // Many rows: 1001 positions, each a stretch of rows.
            m_scale = 1000.0 / static_cast<double>(s.m_maxTopRow);
            m_inverse = static_cast<double>(s.m_maxTopRow) * 0.001;
            // The conversions divide by this count, so it has to be the one the current range was
            // built for.
            m_compressedRows = s.m_maxTopRow;
            SetBarRange(0, 1000, 1);
        } else {
            // Raised in the sheet itself, not in a copy, before it is used as a divisor.
            s.m_defaultRowHeight = std::max(s.m_defaultRowHeight, 1);
            const int page = s.m_viewHeight / s.m_defaultRowHeight;
            // Here the minimum is the first row after the locked ones. With 2 locked rows, a last
            // top row of 50 and a page of 10, the range is 59 - 2 + 1 = 58 and the thumb stops at
            // 48, which is row 50 once the minimum is added.
            SetBarRange(static_cast<int>(s.m_lockedRows), static_cast<int>(s.m_maxTopRow) + page - 1, page);
            Refresh(false);
            m_scale = m_inverse = 1.0;
        }
        rangeSet = true;
    }
    if (s.m_topRow != s.m_prevTopRow || rangeSet) {
        // In mode 2 the thumb says nothing about the row; it rests at 1, the middle.
        SetBarPosition(s.m_vScrollMode == 2 ? 1 : PositionFromRow(s.m_topRow));
        if (s.m_topRow != s.m_prevTopRow)
            m_grid->OnViewScrolled(kSectionVScroll, s.m_prevTopRow, s.m_topRow);
    }
}

// Works like the horizontal OnScroll, with the position first converted to a row. In mode 2 a drag
// does not move the view, and the thumb springs back to the middle on release.
void CGridVScrollBar::OnScroll(int code, int position)
{
    CGridSheetData& s = *m_grid->Sheet();
    m_grid->GetView()->SetFocus();
    m_grid->LeaveEdit(m_grid->GetView());  // an open edit ends now, not when GTK reports the focus
    m_grid->SetSelectionOp(kOpWheel, 0);
    const bool compressed = m_compressedRows > 0;
    // Without compression this is the row itself, as OnScrollEvent has added the minimum. With
    // 5000 compressed rows, position 250 becomes row 1250.
    const long target = RowFromPosition(position);
    switch (code) {
    case kScrollLineBack:
    case kScrollLineForward:
    case kScrollPageBack:
    case kScrollPageForward:
        m_grid->ScrollRows(code);
        break;
    case kScrollTop:
        m_grid->ScrollRows(4);
        break;
    case kScrollBottom:
        m_grid->ScrollRows(5);
        break;
    case kScrollThumbRelease:
        if (s.m_vScrollHintsEnabled && m_grid->GetHintWnd())
            m_grid->GetHintWnd()->HideHint();
        if (s.m_vScrollMode != 2)
            m_grid->SetTopRow(target);
        break;
    case kScrollThumbTrack:
        if (s.m_vScrollMode == 1)
            m_grid->SetTopRow(target);
        m_reached = target + (compressed ? s.m_lockedRows : 0);
        if (s.m_vScrollHintsEnabled) {
            std::string text;
            m_grid->GetRowScrollHint(m_reached, &text);
            ShowTrackHint(text);
        }
        break;
    default:
        break;
    }
    m_grid->SetSelectionOp(kOpKey, 0);
    if (code != kScrollThumbTrack || s.m_vScrollMode == 1)
        SetBarPosition(s.m_vScrollMode == 2 ? 1 : PositionFromRow(s.m_topRow));
    // The side heading is repainted after each scroll action, even a drag step that leaves the
    // view in place.
    if (wxWindow* side = m_grid->GetSideHeading())
        side->Refresh(false);
}

// Converts a bar position to a row; negative positions count as 0.
long CGridVScrollBar::RowFromPosition(int position) const
{
    // The product is formed in long long because it can exceed a 32-bit long: position 1000 of
    // 3,000,000 rows is 3,000,000,000 before the division.
    const long long p = std::max(position, 0);
    if (m_compressedRows <= 0)
        return static_cast<long>(p);
    // Whole numbers: position x rows / 1000, truncated (doubles drifted below
    // the product and back, so a released thumb landed a stretch too early).
    return static_cast<long>(p * m_compressedRows / 1000);
}

// The inverse of RowFromPosition. With 2500 rows, position 3 gives row 7 (7500 / 1000), and row 7
// gives (7000 + 2499) / 2500 = 3 again. Plain truncation would give 2, and the thumb would slip
// back. The round trip holds because compression starts above 1000 rows, so one position spans
// more than one row.
int CGridVScrollBar::PositionFromRow(long row) const
{
    if (m_compressedRows <= 0)
        return static_cast<int>(row);
    // Rounded up, so that the row a position reaches shows at that position.
    const long long r = std::max(row, 0L);
    return static_cast<int>((r * 1000 + m_compressedRows - 1) / m_compressedRows);
}

// ---- Hint window --------------------------------------------------------------

CGridHintWnd::CGridHintWnd(CGridCtrlBase* grid) : wxPopupWindow(grid, wxBORDER_SIMPLE), m_grid(grid)
{
    SetName("HintWnd");
    // The buffered paint DC in OnPaint needs this style; OnPaint then has to fill the whole
    // background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CGridHintWnd::OnPaint, this);
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    // Measured once for a single line of text; MoveTo derives the hint's height from it.
    m_textHeight = dc.GetTextExtent("X").y;
    Hide();
}

// Replaces the text without resizing the window. The width follows the text at the next MoveTo.
void CGridHintWnd::SetText(const std::string& text, bool redraw)
{
    m_text = text;
    if (redraw && IsShown()) {
        Refresh(false);
        wxWindow::Update();
    }
}

// Sizes the hint to its text, places it around the anchor point x, y in grid coordinates, and
// shows it. Without a placement flag the anchor is the left or top edge. A text 50 pixels wide
// gives a width of 54; with kRightAtX and x = 300 the left edge is at 246.
void CGridHintWnd::MoveTo(int x, int y, int minWidth)
{
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    const int width = std::max(dc.GetTextExtent(wxString::FromUTF8(m_text)).x + 4, minWidth);
    const int height = m_textHeight + 2;  // the text and the border
    int left = x;
    if (m_placement & kRightAtX)
        left = x - width;
    else if (m_placement & kCentreOnX)
        left = x - width / 2;
    int top = y;
    if (m_placement & kBottomAtY)
        top = y - height;
    else if (m_placement & kCentreOnY)
        top = y - height / 2;
    // Kept inside the grid.
    int gw = 0, gh = 0;
    m_grid->GetClientSize(&gw, &gh);
    // In a grid 200 wide, a 54 wide hint at 180 moves to 146. A hint larger than the grid starts
    // at 0 and runs over the far edge.
    if (left < 0)
        left = 0;
    else if (left + width > gw)
        left = std::max(gw - width, 0);
    if (top < 0)
        top = 0;
    else if (top + height > gh)
        top = std::max(gh - height, 0);
    // Kept in grid coordinates with exclusive right and bottom edges, while the popup window below
    // is placed in screen coordinates.
    m_rect = GridRect{left, top, left + width, top + height};
    const wxPoint screen = m_grid->ClientToScreen(wxPoint(left, top));
    SetSize(screen.x, screen.y, width, height);
    // Shown after it has been placed, so it does not appear at its former spot first.
    if (!IsShown())
        Show();
    Refresh(false);
    // Paints at once instead of waiting for the event loop, so the hint keeps up with a dragged
    // thumb.
    wxWindow::Update();
}

void CGridHintWnd::ShowHint()
{
    if (!IsShown())
        Show();
}

void CGridHintWnd::HideHint()
{
    if (IsShown())
        Hide();
}

// Fills the background even while layout is disabled, as nothing else erases it, and leaves out
// just the text.
void CGridHintWnd::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(ToWxColour(m_backColor)));
    dc.Clear();
    if (!m_grid->Sheet()->m_layoutEnabled)
        return;
    dc.SetFont(GetFont());
    dc.SetTextForeground(ToWxColour(m_textColor));
    const wxSize size = GetClientSize();
    const wxString text = wxString::FromUTF8(m_text);
    const wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, (size.x - extent.x) / 2, (size.y - extent.y) / 2);
}

}  // namespace grid
