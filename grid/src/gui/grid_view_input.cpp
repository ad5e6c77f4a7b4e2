/// @file CGridView input: keys, mouse buttons, wheel, drag selection with auto-scroll, cell tips and help.
#include "grid/grid_ctrl.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace grid {

namespace {
// Turns keyboard and mouse events into moves of the current cell, drag selection and scrolling. An
// event usually goes first to the cell type under the pointer or at the current cell, then to the
// grid's own handler with a flag telling if the type processed it. SetSelectionOp is called before
// a move to say what caused it, and mouse and wheel handling sets it back to kOpKey afterwards. A
// left press captures the mouse, OnMotion and the drag timer extend the selection, and EndDrag
// clears the state they share.
int KeyFlags(const wxKeyboardState& state)
{
    return (state.ShiftDown() ? kMkShift : 0) | (state.ControlDown() ? kMkControl : 0);
}

// Combines held keys and buttons as bits; Shift with the left button down gives kMkShift |
// kMkLButton.
int MouseFlags(const wxMouseEvent& event)
{
    return KeyFlags(event) | (event.LeftIsDown() ? kMkLButton : 0) | (event.RightIsDown() ? kMkRButton : 0);
}

wxRect ToWx(const GridRect& r) { return wxRect(r.left, r.top, std::max(r.Width(), 0), std::max(r.Height(), 0)); }
}  // namespace

// ---- Keys -------------------------------------------------------------------

void CGridView::OnKeyDown(wxKeyEvent& event)
{
    // While a cell is being edited the key is passed on and the current cell stays put.
    if (m_grid->IsEditing()) {
        event.Skip();
        return;
    }
    CGridSheetData& s = *m_grid->Sheet();
    m_grid->SetSelectionOp(kOpKey, KeyFlags(event));
    // Arrow-key acceleration: the step grows with the cube of the presses
    // per divisor while the key is held.
    int step = 1;
    // With a divisor of 10, presses 1 to 9 step by 1, 10 to 19 by 2, 20 to 29 by 9 and 30 to 39 by
    // 28. A divisor of 0 or less turns acceleration off.
    if (s.m_keyRepeatDivisor > 0) {
        ++m_keyRepeat;
        const int q = m_keyRepeat / s.m_keyRepeatDivisor;
        step = q * q * q + 1;
        // Slows the repeats before acceleration sets in; the first press acts without delay. The
        // wait holds up the whole GUI thread.
        if (s.m_keyRepeatPause > 0 && q == 0 && m_keyRepeat > 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(s.m_keyRepeatPause));
    }
    unsigned int key = static_cast<unsigned int>(event.GetKeyCode());
    const int col = s.m_currentCol;
    const long row = s.m_currentRow;
    int processed = 0;
    // The cell type and then the grid get the key by address and can change it, and the switch
    // below acts on what they leave. The processed flag alone does not stop the move.
    if (col >= 0 && row >= 0)
        processed = m_grid->GetCellType(col, row)->OnKeyDown(col, row, &key);
    m_grid->OnGridKeyDown(&key, processed != 0);

    // A target inside a joined block goes to the block's origin, offset by
    // how far the pending cell lies from the current one.
    auto joinedTarget = [&](int tc, long tr) {
        // Returning false leaves the caller to move by plain distance from the pending cell.
        if (!s.m_joinsEnabled || tc < 0 || tr < 0 || tc >= s.m_colCount || tr >= s.m_rowCount)
            return false;
        int oc = tc;
        long orow = tr;
        if (m_grid->GetJoinRange(&oc, &orow, nullptr, nullptr) != 0)
            return false;
        // With the current column 3, the pending one 5 and the block's origin at 7, the move goes
        // to column 9.
        m_grid->GotoCell(oc + (s.m_pendingCol - col), orow + (s.m_pendingRow - row));
        return true;
    };
    auto currentBlock = [&](int* endCol, long* endRow, int* originCol, long* originRow) {
        // Gives the ends and the origin of the joined block around the current cell, so that Right
        // and Down can step over the rest of it.
        if (!s.m_joinsEnabled || col < 0 || row < 0)
            return false;
        int oc = col;
        long orow = row;
        if (m_grid->GetJoinRange(&oc, &orow, endCol, endRow) != 0)
            return false;
        *originCol = oc;
        *originRow = orow;
        return true;
    };
    switch (key) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        if (!joinedTarget(col - step, row))
            m_grid->GotoCol(s.m_pendingCol - step);
        break;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        if (!joinedTarget(col, row - step))
            m_grid->GotoRow(s.m_pendingRow - step);
        break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: {
        int distance = step, endCol = 0, oc = 0;
        long endRow = 0, orow = 0;
        // From the origin of a block spanning columns 2 to 4, a step of 1 becomes 4 - 2 + 1 = 3
        // and lands on column 5 instead of inside the block.
        if (currentBlock(&endCol, &endRow, &oc, &orow))
            distance = endCol - oc + step;
        if (!joinedTarget(col + distance, row))
            m_grid->GotoCol(s.m_pendingCol + distance);
        break;
    }
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: {
        long distance = step;
        int endCol = 0, oc = 0;
        long endRow = 0, orow = 0;
        // The same rule for rows: a block from row 10 to 12 makes a single step 3 rows long.
        if (currentBlock(&endCol, &endRow, &oc, &orow))
            distance = endRow - orow + step;
        if (!joinedTarget(col, row + distance))
            m_grid->GotoRow(s.m_pendingRow + distance);
        break;
    }
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        m_grid->MoveCurrentRow(2);
        break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        m_grid->MoveCurrentRow(3);
        break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        // Control switches Home from moving along the columns to moving along the rows; End does
        // the same.
        if (event.ControlDown())
            m_grid->MoveCurrentRow(4);
        else
            m_grid->MoveCurrentCol(4);
        break;
    case WXK_END:
    case WXK_NUMPAD_END:
        if (event.ControlDown())
            m_grid->MoveCurrentRow(5);
        else
            m_grid->MoveCurrentCol(5);
        break;
    default:
        event.Skip();  // characters come as their own event
        break;
    }
}

void CGridView::OnKeyUp(wxKeyEvent& event)
{
    // Releasing any key ends the acceleration.
    m_keyRepeat = 0;
    const CGridSheetData& s = *m_grid->Sheet();
    unsigned int key = static_cast<unsigned int>(event.GetKeyCode());
    int processed = 0;
    // The cell type is asked only if there is a current cell and no open edit, but the grid hears
    // of the release in any case.
    if (s.m_currentCol >= 0 && s.m_currentRow >= 0 && !m_grid->IsEditing())
        processed = m_grid->GetCellType(s.m_currentCol, s.m_currentRow)->OnKeyUp(s.m_currentCol, s.m_currentRow, &key);
    m_grid->OnGridKeyUp(&key, processed != 0);
    event.Skip();
}

void CGridView::OnChar(wxKeyEvent& event)
{
    const CGridSheetData& s = *m_grid->Sheet();
    // Keys without a Unicode character fall back to their key code.
    unsigned int key = static_cast<unsigned int>(event.GetUnicodeKey() != WXK_NONE ? event.GetUnicodeKey() : event.GetKeyCode());
    int processed = 0;
    if (s.m_currentCol >= 0 && s.m_currentRow >= 0 && !m_grid->IsEditing())
        processed = m_grid->GetCellType(s.m_currentCol, s.m_currentRow)->OnChar(s.m_currentCol, s.m_currentRow, &key);
    m_grid->OnGridChar(&key, processed != 0);
}

// ---- Buttons ----------------------------------------------------------------

void CGridView::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    // An open edit ends here, as the focus leaves it (GTK tells the editor later).
    m_grid->LeaveEdit(this);
    // If the edit is still open after LeaveEdit, the click is dropped and no drag begins.
    if (m_grid->IsEditing())
        return;
    // Capture brings moves and the release here even when the pointer leaves the view, which drag
    // scrolling depends on. A window that already has it must not take it a second time.
    if (!HasCapture())
        CaptureMouse();
    m_grid->SetSelectionOp(kOpLeftButton, MouseFlags(event));
    wxPoint pt = event.GetPosition();
    int col = -1;
    long row = -1;
    GridRect rect;
    if (m_grid->CellFromPoint(pt.x, pt.y, &col, &row, &rect) == 0) {
        // The cell becomes current before its type sees the click. If the type takes the press,
        // m_clickHandled makes OnMotion send it the moves instead of selecting cells.
        m_grid->GotoCell(col, row);
        if (m_grid->GetCellType(col, row)->OnLeftClick(col, row, true, rect, pt))
            m_clickHandled = 1;
    } else {
        col = -1;
        row = -1;
    }
    wxRect r = ToWx(rect);
    m_grid->OnCellLeftClick(col, row, true, &r, &pt, m_clickHandled != 0);
    m_grid->SetSelectionOp(kOpKey, 0);
    // Set even when no cell was hit, so a drag may begin in the empty area and enter the cells
    // later.
    m_buttonDown = 1;
    m_dragPoint = pt;
}

// Ends a left-button drag: no more ticks, the mouse is released if still held, and the pending
// cell returns to the current one so that the next move starts there.
void CGridView::EndDrag()
{
    m_dragTimer.Stop();
    if (HasCapture())
        ReleaseMouse();
    CGridSheetData& s = *m_grid->Sheet();
    s.m_pendingCol = s.m_currentCol;
    s.m_pendingRow = s.m_currentRow;
    m_clickHandled = 0;
    m_buttonDown = 0;
    m_grid->SetSelectionOp(kOpKey, 0);
}

void CGridView::OnLeftUp(wxMouseEvent& event)
{
    // No press was recorded, for example because an open edit swallowed it, so there is no click
    // to report and only the capture is given back.
    if (!m_buttonDown) {
        if (HasCapture())
            ReleaseMouse();
        return;
    }
    wxPoint pt = event.GetPosition();
    int col = -1;
    long row = -1;
    GridRect rect;
    int processed = 0;
    if (m_grid->CellFromPoint(pt.x, pt.y, &col, &row, &rect) == 0)
        processed = m_grid->GetCellType(col, row)->OnLeftClick(col, row, false, rect, pt);
    else
        col = -1, row = -1;
    wxRect r = ToWx(rect);
    m_grid->OnCellLeftClick(col, row, false, &r, &pt, processed != 0);
    // Comes last, so the drag state still stands while the cell type and the grid handle the
    // release.
    EndDrag();
}

// wxWidgets sends this in place of the second left-down event. No press is recorded for it, and
// OnLeftUp therefore does not report the release that follows as a click.
void CGridView::OnLeftDouble(wxMouseEvent& event)
{
    if (m_grid->IsEditing())
        return;
    wxPoint pt = event.GetPosition();
    int col = -1;
    long row = -1;
    GridRect rect;
    int processed = 0;
    if (m_grid->CellFromPoint(pt.x, pt.y, &col, &row, &rect) == 0)
        processed = m_grid->GetCellType(col, row)->OnDoubleClick(col, row, rect, pt);
    else
        col = -1, row = -1;
    wxRect r = ToWx(rect);
    m_grid->OnCellDoubleClick(col, row, &r, &pt, processed != 0);
}

// Makes the cell under the pointer current, like a left press, but takes no capture and starts no
// drag. The button flag is shared with the left button, which is why OnMotion also checks that the
// left one is held.
void CGridView::OnRightDown(wxMouseEvent& event)
{
    SetFocus();
    m_grid->LeaveEdit(this);
    if (m_grid->IsEditing())
        return;
    m_grid->SetSelectionOp(kOpRightButton, MouseFlags(event));
    wxPoint pt = event.GetPosition();
    int col = -1;
    long row = -1;
    GridRect rect;
    int processed = 0;
    if (m_grid->CellFromPoint(pt.x, pt.y, &col, &row, &rect) == 0) {
        m_grid->GotoCell(col, row);
        processed = m_grid->GetCellType(col, row)->OnRightClick(col, row, true, rect, pt);
    } else {
        col = -1, row = -1;
    }
    wxRect r = ToWx(rect);
    m_grid->OnCellRightClick(col, row, true, &r, &pt, processed != 0);
    m_grid->SetSelectionOp(kOpKey, 0);
    m_buttonDown = 1;
    // The menu opens after the click has been reported and the selection state reset. It takes
    // screen coordinates, and a column and row of -1 when no cell was hit.
    if (m_grid->Sheet()->m_popupMenuEnabled)
        m_grid->StartPopupMenu(col, row, ClientToScreen(pt), kSectionView);
}

void CGridView::OnRightUp(wxMouseEvent& event)
{
    if (!m_buttonDown)
        return;
    wxPoint pt = event.GetPosition();
    int col = -1;
    long row = -1;
    GridRect rect;
    int processed = 0;
    if (m_grid->CellFromPoint(pt.x, pt.y, &col, &row, &rect) == 0)
        processed = m_grid->GetCellType(col, row)->OnRightClick(col, row, false, rect, pt);
    else
        col = -1, row = -1;
    wxRect r = ToWx(rect);
    m_grid->OnCellRightClick(col, row, false, &r, &pt, processed != 0);
    CGridSheetData& s = *m_grid->Sheet();
    // Brings the pending cell back as EndDrag does; there is no timer or capture to end here.
    s.m_pendingCol = s.m_currentCol;
    s.m_pendingRow = s.m_currentRow;
    m_buttonDown = 0;
}

// A window that captures the mouse must handle this event in wxWidgets. The capture is already
// gone, so ReleaseMouse must not be called.
void CGridView::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // Another window took the mouse: the drag ends where it is.
    m_dragTimer.Stop();
    m_buttonDown = 0;
    m_clickHandled = 0;
    m_grid->SetSelectionOp(kOpKey, 0);
}

// ---- Wheel ------------------------------------------------------------------

void CGridView::OnWheel(wxMouseEvent& event)
{
    if (m_grid->IsEditing())
        return;
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) {
        event.Skip();
        return;
    }
    // Smooth scrolling sends parts of a notch: keep the rest for the next event.
    m_wheelRemainder += event.GetWheelRotation();
    // Rotations of 50, 50 and 50 add up to 150: one notch is used and 30 stays for later. A sum of
    // -50 gives no notch and is kept whole.
    const int notches = m_wheelRemainder / 120;  // truncates towards zero
    m_wheelRemainder -= notches * 120;
    if (notches == 0)
        return;
    m_grid->SetSelectionOp(kOpWheel, 0);
    // Three rows per notch. Turning the wheel forward gives positive notches and so a smaller top
    // row: from row 30, two notches lead to 24.
    m_grid->SetTopRow(m_grid->GetTopRow() - static_cast<long>(notches) * 3);
    m_grid->SetSelectionOp(kOpKey, 0);
    // The side heading is a window of its own and has to be redrawn to match the new top row;
    // there may be none.
    if (wxWindow* side = m_grid->GetSideHeading())
        side->Refresh(false);
}

// ---- Mouse moves and drag selection -----------------------------------------

void CGridView::OnMotion(wxMouseEvent& event)
{
    // Placed before the edit check, so tips keep following the pointer during an edit.
    UpdateCellTip(event.GetPosition());
    if (m_grid->IsEditing())
        return;
    CGridSheetData& s = *m_grid->Sheet();
    wxPoint pt = event.GetPosition();
    if (m_clickHandled) {
        // The cell type took the press: it alone follows the pointer.
        int processed = 0;
        if (s.m_currentCol >= 0 && s.m_currentRow >= 0)
            processed = m_grid->GetCellType(s.m_currentCol, s.m_currentRow)
                            ->OnMouseMove(s.m_currentCol, s.m_currentRow, pt, MouseFlags(event));
        m_grid->OnCellMouseMove(s.m_currentCol, s.m_currentRow, &pt, MouseFlags(event), processed != 0);
        return;
    }
    // The drag operation stays set for DragTo, which resets it itself; a move without a drag
    // resets it below.
    m_grid->SetSelectionOp(kOpDrag, MouseFlags(event));
    int col = -1;
    long row = -1;
    int processed = 0;
    if (m_grid->CellFromPoint(pt.x, pt.y, &col, &row, nullptr) == 0)
        processed = m_grid->GetCellType(col, row)->OnMouseMove(col, row, pt, MouseFlags(event));
    else
        col = -1, row = -1;
    m_grid->OnCellMouseMove(col, row, &pt, MouseFlags(event), processed != 0);
    if (event.LeftIsDown() && m_buttonDown)
        DragTo(pt);
    else
        m_grid->SetSelectionOp(kOpKey, 0);
}

void CGridView::DragTo(const wxPoint& pt)
{
    CGridSheetData& s = *m_grid->Sheet();
    m_dragPoint = pt;
    int col = -1;
    long row = -1;
    if (m_grid->CellFromPoint(pt.x, pt.y, &col, &row, nullptr) == 0) {
        // The last visible column and row may be cut off, so going there can scroll the view.
        // Without m_dragContinue the selection stops short of them.
        const bool atEdge = col == s.m_rightCol || row == s.m_bottomRow;
        if (s.m_dragContinue || !atEdge) {
            if (s.m_lockedCols == 0 && s.m_lockedRows == 0) {
                m_grid->GotoCell(col, row);
            } else {
                // A drag from the scrolled part into the locked one does not jump. With 2 locked
                // columns, the pending column at 6 and the pointer over column 1, it makes the
                // same move as when the pointer leaves the view on the left, until the pending
                // column is below 2.
                if (col < s.m_lockedCols && s.m_pendingCol >= s.m_lockedCols)
                    m_grid->MoveCurrentCol(0);
                else
                    m_grid->GotoCol(col);
                if (row < s.m_lockedRows && s.m_pendingRow >= s.m_lockedRows)
                    m_grid->MoveCurrentRow(0);
                else
                    m_grid->GotoRow(row);
            }
        }
    }
    // Outside the view the view scrolls: now, and on every tick of the
    // timer until the pointer returns or the button is released.
    if (DragScrollStep(pt)) {
        // A running timer is left alone, because restarting it on each mouse move would keep
        // pushing the next tick away. The interval is at least 10 milliseconds.
        if (!m_dragTimer.IsRunning())
            m_dragTimer.Start(std::max(s.m_dragPause, 10));
    } else {
        m_dragTimer.Stop();
    }
    m_grid->SetSelectionOp(kOpKey, 0);
}

// Moves the pending cell towards a pointer outside the view, on both axes if need be, and returns
// false if the pointer is inside. The timer runs only as long as this returns true.
bool CGridView::DragScrollStep(const wxPoint& pt)
{
    CGridSheetData& s = *m_grid->Sheet();
    const int e = s.m_dragAcceleration;
    auto stepFor = [&](double distance, int unit, bool keepFraction) {
        // The step is (1 + distance in cells) to the power e, and at least 1. At 50 pixels below
        // the view with rows of 20 and e 2, 2.5 is cut to 2 and gives 9 rows. The right side keeps
        // the fraction, so the same numbers there give 12 columns.
        double q = distance / std::max(unit, 1);
        if (!keepFraction)
            q = std::floor(q);
        return std::max(1L, static_cast<long>(std::pow(1.0 + q, e)));
    };
    bool scrolled = false;
    // Timer ticks bring no mouse event to read, so the left button is passed as a fixed flag.
    m_grid->SetSelectionOp(kOpDrag, kMkLButton);
    // An exponent of 0 turns acceleration off and uses the plain moves instead of a computed
    // distance.
    if (pt.x < 0) {
        if (e == 0)
            m_grid->MoveCurrentCol(0);
        else
            m_grid->GotoCol(s.m_pendingCol - static_cast<int>(stepFor(-pt.x, s.m_defaultColWidth, false)));
        scrolled = true;
    } else if (pt.x >= s.m_viewWidth) {
        if (e == 0)
            m_grid->MoveCurrentCol(1);
        else
            m_grid->GotoCol(s.m_pendingCol + static_cast<int>(stepFor(pt.x - s.m_viewWidth, s.m_defaultColWidth, true)));
        scrolled = true;
    }
    if (pt.y < 0) {
        if (e == 0)
            m_grid->MoveCurrentRow(0);
        else
            m_grid->GotoRow(s.m_pendingRow - stepFor(-pt.y, s.m_defaultRowHeight, false));
        scrolled = true;
    } else if (pt.y >= s.m_viewHeight) {
        if (e == 0)
            m_grid->MoveCurrentRow(1);
        else
            m_grid->GotoRow(s.m_pendingRow + stepFor(pt.y - s.m_viewHeight, s.m_defaultRowHeight, false));
        scrolled = true;
    }
    m_grid->SetSelectionOp(kOpKey, 0);
    return scrolled;
}

void CGridView::OnDragTimer(wxTimerEvent&)
{
    // The drag may have ended, lost the capture or given way to an edit since the last tick.
    if (!m_buttonDown || !HasCapture() || m_grid->IsEditing()) {
        m_dragTimer.Stop();
        return;
    }
    // A pointer at rest sends no moves, so the last known point is used again.
    if (!DragScrollStep(m_dragPoint))
        m_dragTimer.Stop();
}

// ---- Tips and help ----------------------------------------------------------

void CGridView::UpdateCellTip(const wxPoint& pt)
{
    if (!m_grid->Sheet()->m_cellHintsEnabled)
        return;
    int col = -1;
    long row = -1;
    if (m_grid->CellFromPoint(pt.x, pt.y, &col, &row, nullptr) != 0)
        col = -1, row = -1;
    // Nothing changes while the pointer stays within one cell, which spares a tooltip reset on
    // every move. A pointer over no cell counts as -1, -1.
    if (col == m_tipCol && row == m_tipRow)
        return;
    // Another cell: the tip follows the pointer.
    m_tipCol = col;
    m_tipRow = row;
    std::string text;
    // The tip is removed when the cell has no text, so the previous cell's tip does not linger.
    if (col >= 0 && row >= 0 && m_grid->GetCellHintText(col, row, kSectionView, &text))
        SetToolTip(wxString::FromUTF8(text));
    else
        UnsetToolTip();
}

void CGridView::OnHelp(wxHelpEvent& event)
{
    // F1 asks for the current cell; a click of the help pointer for the cell under it.
    const CGridSheetData& s = *m_grid->Sheet();
    int col = s.m_currentCol;
    long row = s.m_currentRow;
    // The event gives screen coordinates, while CellFromPoint works in those of the view.
    if (event.GetOrigin() == wxHelpEvent::Origin_HelpButton) {
        const wxPoint pt = ScreenToClient(event.GetPosition());
        if (m_grid->CellFromPoint(pt.x, pt.y, &col, &row, nullptr) != 0)
            col = -1, row = -1;
    }
    // If no help was shown, the event goes on to the parent windows.
    if (!m_grid->ShowContextHelp(m_grid->GetHelpContextId(col, row, kSectionView)))
        event.Skip();
}

}  // namespace grid
