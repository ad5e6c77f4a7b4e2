/// @file Row and column selection by the result grids' headings.
#include "database_wx/results_headings.h"

#include "grid/grid_ctrl.h"

#include <algorithm>

namespace database_wx {

namespace {

// A press without Shift: the current cell moves to (col, row) as a mouse
// press would move it (with Ctrl the other blocks stay), then the block
// from there is extended to (endCol, endRow).
void PressSelect(grid::CGridCtrlBase& g, int col, long row, int endCol, long endRow, bool ctrl)
{
    grid::CGridMultiSelect* ms = g.GetMultiSelect();
    // Set before GotoCell so that the move counts as a mouse press, with or without Ctrl.
    g.SetSelectionOp(grid::kOpLeftButton, ctrl ? grid::kMkControl : 0);
    g.GotoCell(col, row);
    int left = 0, right = 0;
    long top = 0, bottom = 0;
    // True when GotoCell already left a one-cell block at (col, row) as the last block. Without
    // Ctrl it must also be the only block; with Ctrl others may remain. GetLastBlock has to come
    // first in the chain, since it fills the corners compared after it.
    const bool fresh = ms->GetLastBlock(&left, &top, &right, &bottom) == 0 && left == col && right == col &&
                       top == row && bottom == row && (ctrl || ms->GetBlockCount() == 1);
    if (!fresh) {
        if (!ctrl)
            ms->Clear();
        ms->StartBlock(col, row);
    }
    // Pressing row 4 of a six-column grid extends the block from (0, 4) to (5, 4), the whole row.
    ms->Extend(endCol, endRow);
}

}  // namespace

// ---- side heading -------------------------------------------------------------------

bool CResultsSideHeading::Create(wxWindow* parent, wxWindowID id)
{
    if (!CGridSideHeading::Create(parent, id))
        return false;
    // Bound after the base heading's handlers, so these run first.
    Bind(wxEVT_LEFT_DOWN, &CResultsSideHeading::OnSelectDown, this);
    Bind(wxEVT_MOTION, &CResultsSideHeading::OnSelectMove, this);
    Bind(wxEVT_LEFT_UP, &CResultsSideHeading::OnSelectUp, this);
    return true;
}

// Without a grid the result is -1, which the handlers treat as no row under the pointer.
long CResultsSideHeading::RowAt(const wxPoint& pt) const { return m_grid ? m_grid->RowAtOffset(pt.y) : -1; }

// Leaves the event unskipped, so the base handler does not run a second time after the direct
// OnLeftDown call.
void CResultsSideHeading::OnSelectDown(wxMouseEvent& event)
{
    if (!m_grid)
        return;
    if (m_hovering || m_selecting || !m_grid->Sheet()->m_multiSelectMode) {
        // A border press sizes the row; otherwise the base heading's click.
        OnLeftDown(event);
        return;
    }
    m_grid->GetView()->SetFocus();
    m_selecting = 1;
    // Capture keeps the motion and release events coming when the pointer leaves the heading
    // during a drag.
    if (!HasCapture())
        CaptureMouse();
    const long row = RowAt(event.GetPosition());
    if (row < 0)
        return;
    grid::CGridMultiSelect* ms = m_grid->GetMultiSelect();
    const int lastCol = m_grid->GetColCount() - 1;
    // Shift grows the last block instead of starting afresh. If that block does not begin at
    // column 0, a new one starts there at its top row: with columns 2 to 4 of rows 3 to 5
    // selected, Shift on row 8 selects rows 3 to 8 in full.
    if (event.ShiftDown()) {
        int left = 0, right = 0;
        long top = 0, bottom = 0;
        if (ms->GetBlockCount() == 0)
            ms->StartBlock(0, row);
        else if (ms->GetLastBlock(&left, &top, &right, &bottom) == 0 && left != 0)
            ms->StartBlock(0, top);
        ms->Extend(lastCol, row);
    } else {
        PressSelect(*m_grid, 0, row, lastCol, row, event.ControlDown());
    }
    m_lastRow = row;
    m_grid->RedrawAll();
}

void CResultsSideHeading::OnSelectMove(wxMouseEvent& event)
{
    if (!m_selecting || !m_grid) {
        event.Skip();
        return;
    }
    const long row = RowAt(event.GetPosition());
    // Movement within the same row changes nothing, so the extend and the full redraw are skipped.
    if (row < 0 || row == m_lastRow)
        return;
    // Only the end corner moves; the block's start stays where the press put it.
    m_grid->GetMultiSelect()->Extend(m_grid->GetColCount() - 1, row);
    m_lastRow = row;
    m_grid->RedrawAll();
}

void CResultsSideHeading::OnSelectUp(wxMouseEvent& event)
{
    if (m_selecting) {
        m_selecting = 0;
        // No valid row equals -1, so the next drag's first row is not mistaken for one already
        // handled.
        m_lastRow = -1;
        // Capture may already be gone, and wxWidgets asserts when a window releases a mouse it
        // does not hold.
        if (HasCapture())
            ReleaseMouse();
    }
    event.Skip();  // the base heading's release follows
}

// ---- top heading --------------------------------------------------------------------

bool CResultsTopHeading::Create(wxWindow* parent, wxWindowID id)
{
    // The base must be created first: wxWidgets tries the latest bound handler first, which puts
    // the selection handlers ahead of the base ones.
    if (!CGridTopHeading::Create(parent, id))
        return false;
    Bind(wxEVT_LEFT_DOWN, &CResultsTopHeading::OnSelectDown, this);
    Bind(wxEVT_MOTION, &CResultsTopHeading::OnSelectMove, this);
    Bind(wxEVT_LEFT_UP, &CResultsTopHeading::OnSelectUp, this);
    return true;
}

int CResultsTopHeading::ColAt(const wxPoint& pt) const { return m_grid ? m_grid->ColumnAtOffset(pt.x) : -1; }

void CResultsTopHeading::OnSelectDown(wxMouseEvent& event)
{
    if (!m_grid)
        return;
    // Unlike the side heading, this one also leaves the press to the base while m_columnSwap is
    // set.
    if (m_hovering || m_selecting || !m_grid->Sheet()->m_multiSelectMode || m_grid->Sheet()->m_columnSwap) {
        OnLeftDown(event);
        return;
    }
    m_grid->GetView()->SetFocus();
    m_selecting = 1;
    if (!HasCapture())
        CaptureMouse();
    const int col = ColAt(event.GetPosition());
    if (col < 0)
        return;
    grid::CGridMultiSelect* ms = m_grid->GetMultiSelect();
    const long lastRow = m_grid->GetRowCount() - 1;
    // Mirrors the row case with the axes exchanged: with columns 2 to 4 of rows 5 to 7 selected,
    // Shift on column 6 starts at (2, 0) and selects columns 2 to 6 down to the last row.
    if (event.ShiftDown()) {
        int left = 0, right = 0;
        long top = 0, bottom = 0;
        if (ms->GetBlockCount() == 0)
            ms->StartBlock(col, 0);
        else if (ms->GetLastBlock(&left, &top, &right, &bottom) == 0 && top != 0)
            ms->StartBlock(left, 0);
        ms->Extend(col, lastRow);
    } else {
        PressSelect(*m_grid, col, 0, col, lastRow, event.ControlDown());
    }
    m_lastCol = col;
    m_grid->RedrawAll();
}

void CResultsTopHeading::OnSelectMove(wxMouseEvent& event)
{
    // Outside a selection drag the base heading still needs the motion, so it is passed on.
    if (!m_selecting || !m_grid) {
        event.Skip();
        return;
    }
    const int col = ColAt(event.GetPosition());
    if (col < 0 || col == m_lastCol)
        return;
    m_grid->GetMultiSelect()->Extend(col, m_grid->GetRowCount() - 1);
    m_lastCol = col;
    m_grid->RedrawAll();
}

void CResultsTopHeading::OnSelectUp(wxMouseEvent& event)
{
    if (m_selecting) {
        m_selecting = 0;
        m_lastCol = -1;
        if (HasCapture())
            ReleaseMouse();
    }
    event.Skip();
}

}  // namespace database_wx
