/// @file CGridCore navigation: moving the current cell, scrolling, clamping and the after-move step.
#include "grid/grid_core.h"

#include <algorithm>

namespace grid {

// Moves the current cell and the scroll position of a sheet. A move's target is clamped to the
// existing rows and columns, steered by joined cells, put to the veto calls and only then stored
// as the pending cell; KeepPendingVisible and AfterMove follow, the latter settling the current
// cell, notifying and redrawing. Pending and current are separate, because in multi-select mode
// the selection object decides which cell is current. Plain scrolling changes just the top row or
// left column and ends in AfterMove(false). Moves and scrolls answer 0 for done or already there,
// 1 for nowhere to go, 2 for a refusal.
long CGridCore::VisibleBottomRow() const
{
    const CGridSheetData& s = *m_sheet;
    if (s.m_rowCount <= 0)
        return -1;
    const long space = static_cast<long>(s.m_viewHeight) - s.m_lockedHeight;
    const long top = std::max(s.m_topRow, s.m_lockedRows);
    // With the locked rows filling the whole view there is no scrolling area left, so the first
    // scrollable row stands in as the bottom one.
    if (space <= 0)
        return top;
    if (s.m_uniformHeight) {
        const long h = std::max(s.m_defaultRowHeight, 1);
        // A partly shown row counts as visible: with 20-pixel rows, a space of 100 gives top + 4
        // and a space of 101 gives top + 5.
        return std::min(top + (space - 1) / h, s.m_rowCount - 1);
    }
    long used = 0;
    long r = top;
    for (; r < s.m_rowCount; ++r) {
        // Stops at the row whose bottom edge reaches the end of the space, so that row is included
        // even if cut off. If the rows run out first, r equals the row count and the final min
        // brings it back to the last row.
        used += s.m_rowHeights[static_cast<std::size_t>(r)];
        if (used >= space)
            break;
    }
    return std::min(r, s.m_rowCount - 1);
}

// Column counterpart of VisibleBottomRow, summing widths. Widths of 40, 40, 40 in a space of 100
// give the third column, since 80 is short of 100 and 120 is not. No separate test for a space of
// zero or less is needed: the first column already satisfies the comparison. Answers -1 without
// columns.
int CGridCore::VisibleRightCol() const
{
    const CGridSheetData& s = *m_sheet;
    if (s.m_colCount <= 0)
        return -1;
    const long space = static_cast<long>(s.m_viewWidth) - s.m_lockedWidth;
    const int left = std::max(s.m_leftCol, s.m_lockedCols);
    long used = 0;
    int c = left;
    for (; c < s.m_colCount; ++c) {
        used += s.m_columns[static_cast<std::size_t>(c)].width;
        if (used >= space)
            break;
    }
    return std::min(c, s.m_colCount - 1);
}

// ---- Clamping -------------------------------------------------------------

int CGridCore::ClampRow(long* row)
{
    CGridSheetData& s = *m_sheet;
    if (*row >= s.m_rowCount) {
        // A source may bring more rows first.
        ReachedLastRow(*row - s.m_rowCount + 1);
        // The count is read again because the call above may have raised it. For 10 rows and a
        // request for row 12 it was asked for 3 more; if too few came, the request falls back to
        // the last row, or fails when the pending cell is already there.
        if (*row >= s.m_rowCount) {
            if (s.m_rowCount <= 0 || s.m_pendingRow >= s.m_rowCount - 1)
                return 1;
            *row = s.m_rowCount - 1;
        }
    }
    if (*row < 0)
        *row = 0;
    if (s.m_rowCount <= 0)
        return 1;
    // A target inside a join that starts in the pending column must not stop on a covered cell on
    // the way down. For a join over rows 4 to 6, going from 2 to 5 lands on its first row, 4,
    // while going from 4 to 5 leaves it for row 7.
    if (s.m_joinsEnabled && s.m_pendingCol >= 0 && s.m_pendingRow >= 0) {
        int oc = s.m_pendingCol;
        long orow = *row;
        int ec = 0;
        long er = 0;
        if (GetJoinRange(&oc, &orow, &ec, &er) == 0 && oc == s.m_pendingCol) {
            const long from = s.m_pendingRow;
            if (*row > from) {
                if (from < orow)
                    *row = orow;
                else if (er + 1 < s.m_rowCount)
                    *row = er + 1;
            } else if (*row < from && orow - 1 >= 0) {
                *row = orow - 1;
            }
        }
    }
    return 0;
}

// Same contract as ClampRow on the other axis, except that nothing is asked for more columns: a
// request past the end becomes the last column, or fails if the pending cell is already in it.
int CGridCore::ClampCol(int* col)
{
    CGridSheetData& s = *m_sheet;
    if (*col >= s.m_colCount) {
        if (s.m_colCount <= 0 || s.m_pendingCol >= s.m_colCount - 1)
            return 1;
        *col = s.m_colCount - 1;
    }
    if (*col < 0)
        *col = 0;
    if (s.m_colCount <= 0)
        return 1;
    // The pending row is checked against the row count too, as it serves as the row of the join
    // lookup here. Only joins starting in that row redirect the move.
    if (s.m_joinsEnabled && s.m_pendingCol >= 0 && s.m_pendingRow >= 0 && s.m_pendingRow < s.m_rowCount) {
        int oc = *col;
        long orow = s.m_pendingRow;
        int ec = 0;
        long er = 0;
        if (GetJoinRange(&oc, &orow, &ec, &er) == 0 && orow == s.m_pendingRow) {
            const int from = s.m_pendingCol;
            if (*col > from) {
                if (from < oc)
                    *col = oc;
                else if (ec + 1 < s.m_colCount)
                    *col = ec + 1;
            } else if (*col < from && oc - 1 >= 0) {
                *col = oc - 1;
            }
        }
    }
    return 0;
}

// ---- Moves ----------------------------------------------------------------

int CGridCore::GotoRow(long row)
{
    CGridSheetData& s = *m_sheet;
    // For a plain key move, without Shift or Control, the current cell is first taken from the
    // selection object. AfterMove later reports this cell as the old one.
    if (s.m_selectionOp == kOpKey && !(s.m_selectionKeys & (kMkShift | kMkControl)) && s.m_multiSelectMode) {
        int c = 0;
        long r = 0;
        if (s.m_multiSelect->GetCurrentCell(&c, &r) == 0) {
            s.m_currentCol = c;
            s.m_currentRow = r;
        }
    }
    if (row == s.m_pendingRow)
        return 0;
    if (ClampRow(&row) != 0)
        return 1;
    // Clamping can lead back to the starting row, which counts as no move, unlike the request for
    // the same row answered with 0 above.
    if (row == s.m_pendingRow)
        return 1;
    if (!CanMoveToCell(s.m_pendingCol, s.m_pendingRow, s.m_pendingCol, row))
        return 2;
    const bool inView = row >= s.m_topRow && row <= VisibleBottomRow();
    // Permission to scroll is asked only if the row is out of view; locked rows are exempt because
    // they do not scroll. This just asks, and the view itself is adjusted by KeepPendingVisible
    // after the pending row is set.
    if (!inView && row >= s.m_lockedRows && !CanScrollView(s.m_leftCol, s.m_topRow, s.m_leftCol, row))
        return 2;
    s.m_pendingRow = row;
    // With no column chosen yet, a row move also picks the first column, so that the pending
    // position is a whole cell.
    if (s.m_pendingCol < 0 && s.m_colCount > 0)
        s.m_pendingCol = 0;
    KeepPendingVisible();
    AfterMove();
    return 0;
}

int CGridCore::GotoCol(int col)
{
    CGridSheetData& s = *m_sheet;
    if (s.m_selectionOp == kOpKey && !(s.m_selectionKeys & (kMkShift | kMkControl)) && s.m_multiSelectMode) {
        int c = 0;
        long r = 0;
        if (s.m_multiSelect->GetCurrentCell(&c, &r) == 0) {
            s.m_currentCol = c;
            s.m_currentRow = r;
        }
    }
    if (col == s.m_pendingCol)
        return 0;
    if (ClampCol(&col) != 0)
        return 1;
    if (col == s.m_pendingCol)
        return 1;
    // The data source is asked before the grid's own check, and any answer other than 1 refuses
    // the move. Without a source this step is skipped.
    if (CGridDataSource* src = s.m_currentSource; src && src->CanMoveTo(s.m_pendingCol, s.m_pendingRow, col, s.m_pendingRow) != 1)
        return 2;
    if (!CanMoveToCell(s.m_pendingCol, s.m_pendingRow, col, s.m_pendingRow))
        return 2;
    const bool inView = col >= s.m_leftCol && col <= VisibleRightCol();
    if (!inView && col >= s.m_lockedCols && !CanScrollView(s.m_leftCol, s.m_topRow, col, s.m_topRow))
        return 2;
    s.m_pendingCol = col;
    if (s.m_pendingRow < 0 && s.m_rowCount > 0)
        s.m_pendingRow = 0;
    KeepPendingVisible();
    AfterMove();
    return 0;
}

// Moves both axes in one step, so the veto calls and AfterMove see a single move instead of a row
// move followed by a column move.
int CGridCore::GotoCell(int col, long row)
{
    CGridSheetData& s = *m_sheet;
    if (col == s.m_pendingCol && row == s.m_pendingRow) {
        // A Shift click on the pending cell moves nothing, yet the selection may still have to
        // change, so it is updated here because AfterMove will not run.
        if ((s.m_selectionKeys & kMkShift) && s.m_multiSelectMode && s.m_selectionOp != kOpKey) {
            s.m_multiSelect->MouseSelect(col, row, s.m_selectionKeys);
            RedrawAllIfEnabled();
        }
        return 0;
    }
    if (s.m_joinsEnabled && col >= 0 && row >= 0 && col < s.m_colCount && row < s.m_rowCount) {
        int oc = col;
        long orow = row;
        // Any cell of a join stands for its origin. The bounds test before this limits the lookup
        // to existing cells; targets outside the sheet are left to the clamping below.
        if (GetJoinRange(&oc, &orow, nullptr, nullptr) == 0) {
            col = oc;
            row = orow;
        }
    }
    // Clamp both axes: rows past the end first give the source a chance.
    if (row >= s.m_rowCount) {
        ReachedLastRow(row - s.m_rowCount + 1);
        if (row >= s.m_rowCount)
            row = s.m_rowCount - 1;
    }
    if (col >= s.m_colCount)
        col = s.m_colCount - 1;
    // Must precede the two max calls: in an empty sheet the clamping above yields -1, which they
    // would turn into cell 0.
    if (s.m_rowCount <= 0 || s.m_colCount <= 0)
        return 1;
    row = std::max(row, 0L);
    col = std::max(col, 0);
    if (col == s.m_pendingCol && row == s.m_pendingRow)
        return 1;
    const int oldCol = s.m_currentCol;
    const long oldRow = s.m_currentRow;
    // The vetoes get the current cell as the origin here, whereas GotoRow and GotoCol pass the
    // pending one; the two can differ in multi-select mode.
    if (CGridDataSource* src = s.m_currentSource; src && src->CanMoveTo(oldCol, oldRow, col, row) != 1)
        return 2;
    if (!CanMoveToCell(oldCol, oldRow, col, row))
        return 2;
    const bool rowInView = row < s.m_lockedRows || (row >= s.m_topRow && row <= VisibleBottomRow());
    const bool colInView = col < s.m_lockedCols || (col >= s.m_leftCol && col <= VisibleRightCol());
    if ((!rowInView || !colInView) && !CanScrollView(s.m_leftCol, s.m_topRow, col, row))
        return 2;
    s.m_pendingCol = col;
    s.m_pendingRow = row;
    KeepPendingVisible();
    AfterMove();
    return 0;
}

int CGridCore::SetTopRow(long row)
{
    CGridSheetData& s = *m_sheet;
    // std::clamp requires a lower bound no greater than the upper one. The inner max ensures that:
    // with 2 locked rows and a highest top row of 0, both bounds become 2.
    row = std::clamp(row, s.m_lockedRows, std::max(s.m_maxTopRow, s.m_lockedRows));
    if (row == s.m_topRow)
        return 0;
    if (!CanScrollView(s.m_leftCol, s.m_topRow, s.m_leftCol, row))
        return 2;
    s.m_topRow = row;
    // False leaves the current cell and the selection alone; only the changed top row is reported
    // and drawn.
    AfterMove(false);
    return 0;
}

int CGridCore::SetLeftCol(int col)
{
    CGridSheetData& s = *m_sheet;
    col = std::clamp(col, s.m_lockedCols, std::max(s.m_maxLeftCol, s.m_lockedCols));
    if (col == s.m_leftCol)
        return 0;
    if (!CanScrollView(s.m_leftCol, s.m_topRow, col, s.m_topRow))
        return 2;
    s.m_leftCol = col;
    AfterMove(false);
    return 0;
}

// ---- Line and page moves --------------------------------------------------

long CGridCore::PageRows(long from, bool forward) const
{
    const CGridSheetData& s = *m_sheet;
    const long space = static_cast<long>(s.m_viewHeight) - s.m_lockedHeight;
    if (s.m_uniformHeight) {
        const long h = std::max(s.m_defaultRowHeight, 1);
        // Only whole rows count: a space of 95 with 20-pixel rows pages by 4. The minimum of 1
        // keeps paging alive when not even one row fits.
        const long n = std::max(space / h, 1L);
        return forward ? from + n : std::max(from - n, 0L);
    }
    long used = 0;
    long r = from;
    if (forward) {
        for (;;) {
            const long h = r < s.m_rowCount ? s.m_rowHeights[static_cast<std::size_t>(r)] : s.m_defaultRowHeight;
            // A row that does not fit whole starts the next page. Heights 30, 30, 50 in a space of
            // 100 give 60 after two rows, and 110 would be too much, so paging from row 0 leads to
            // row 2.
            if (used + h > space)
                break;
            used += h;
            ++r;
        }
        return std::max(r, from + 1);
    }
    while (r > 0) {
        // Rows are measured upwards from the one just above the start, hence r - 1; the starting
        // row itself is not part of the page.
        const long h = r - 1 < s.m_rowCount ? s.m_rowHeights[static_cast<std::size_t>(r - 1)] : s.m_defaultRowHeight;
        if (used + h > space)
            break;
        used += h;
        --r;
    }
    return std::min(r, std::max(from - 1, 0L));
}

int CGridCore::PageCols(int from, bool forward) const
{
    const CGridSheetData& s = *m_sheet;
    const long space = static_cast<long>(s.m_viewWidth) - s.m_lockedWidth;
    long used = 0;
    int c = from;
    if (forward) {
        while (c < s.m_colCount) {
            const long w = s.m_columns[static_cast<std::size_t>(c)].width;
            if (used + w > space)
                break;
            used += w;
            ++c;
        }
        // Unlike PageRows, the result is held to the last column, since columns are not supplied
        // on demand. The outer min therefore wins over the step of at least one.
        return std::min(std::max(c, from + 1), std::max(s.m_colCount - 1, 0));
    }
    while (c > 0) {
        const long w = s.m_columns[static_cast<std::size_t>(c - 1)].width;
        if (used + w > space)
            break;
        used += w;
        --c;
    }
    return std::min(c, std::max(from - 1, 0));
}

// Turns a code into a target for GotoRow: 0 and 1 step to the previous or next row, 2 and 3 page
// back or forward, 4 and 5 go to the first or last row.
int CGridCore::MoveCurrentRow(int code)
{
    CGridSheetData& s = *m_sheet;
    const long from = s.m_pendingRow;
    switch (code) {
    case 0: {
        long r = from - 1;
        // Rows of zero height are hidden and stepped over, but the search ends at row 0 whatever
        // its height.
        while (r > 0 && GetRowHeight(r) == 0)
            --r;
        return GotoRow(std::max(r, 0L));
    }
    case 1: {
        long r = from + 1;
        // Stopping the search at the last row still lets a start on that row run past the end:
        // from row 9 of 10, r is 10, and ClampRow then asks for one more row.
        while (r < s.m_rowCount - 1 && GetRowHeight(r) == 0)
            ++r;
        return GotoRow(r);
    }
    // The pending row is negative while no cell is chosen; paging then starts from row 0.
    case 2: return GotoRow(PageRows(std::max(from, 0L), false));
    case 3: return GotoRow(PageRows(std::max(from, 0L), true));
    case 4: return GotoRow(0);
    case 5: return GotoRow(std::max(s.m_rowCount - 1, 0L));
    default: return 1;
    }
}

int CGridCore::MoveCurrentCol(int code)
{
    CGridSheetData& s = *m_sheet;
    const int from = s.m_pendingCol;
    switch (code) {
    case 0: {
        int c = from - 1;
        while (c > 0 && GetColumnWidth(c) == 0)
            --c;
        return GotoCol(std::max(c, 0));
    }
    case 1: {
        int c = from + 1;
        while (c < s.m_colCount - 1 && GetColumnWidth(c) == 0)
            ++c;
        return GotoCol(c);
    }
    case 2: return GotoCol(PageCols(std::max(from, 0), false));
    case 3: return GotoCol(PageCols(std::max(from, 0), true));
    case 4: return GotoCol(0);
    case 5: return GotoCol(std::max(s.m_colCount - 1, 0));
    default: return 1;
    }
}

// Takes the same codes as MoveCurrentRow but scrolls the view and leaves the current cell where it
// is.
int CGridCore::ScrollRows(int code)
{
    CGridSheetData& s = *m_sheet;
    if (s.m_rowCount <= 0)
        return 1;
    const long top = s.m_topRow;
    switch (code) {
    case 0: {
        // Hidden rows are skipped because having one at the top would not visibly scroll. If no
        // visible row remains before the locked ones, nothing happens and the answer is 0.
        for (long r = top - 1; r >= s.m_lockedRows; --r)
            if (GetRowHeight(r) != 0)
                return SetTopRow(r);
        return 0;
    }
    case 1: {
        for (long r = top + 1; r <= s.m_maxTopRow && r < s.m_rowCount; ++r)
            if (GetRowHeight(r) != 0)
                return SetTopRow(r);
        return 0;
    }
    case 2: return SetTopRow(PageRows(top, false));
    case 3: return SetTopRow(std::min(PageRows(top, true), s.m_rowCount - 1));
    // Row 0 is only nominal: SetTopRow raises it to the first row after the locked ones.
    case 4: return SetTopRow(0);
    case 5: return SetTopRow(s.m_maxTopRow);
    default: return 1;
    }
}

int CGridCore::ScrollColumns(int code)
{
    CGridSheetData& s = *m_sheet;
    if (s.m_colCount <= 0)
        return 1;
    const int left = s.m_leftCol;
    switch (code) {
    case 0: {
        for (int c = left - 1; c >= s.m_lockedCols; --c)
            if (GetColumnWidth(c) != 0)
                return SetLeftCol(c);
        return 0;
    }
    case 1: {
        for (int c = left + 1; c <= s.m_maxLeftCol && c < s.m_colCount; ++c)
            if (GetColumnWidth(c) != 0)
                return SetLeftCol(c);
        return 0;
    }
    case 2: return SetLeftCol(PageCols(left, false));
    case 3: return SetLeftCol(PageCols(left, true));
    case 4: return SetLeftCol(0);
    case 5: return SetLeftCol(s.m_maxLeftCol);
    default: return 1;
    }
}

// ---- After a move ---------------------------------------------------------

void CGridCore::AfterMove(bool moved)
{
    CGridSheetData& s = *m_sheet;
    const int oldCol = s.m_currentCol;
    const long oldRow = s.m_currentRow;
    s.m_prevCurrentCol = oldCol;
    s.m_prevCurrentRow = oldRow;
    if (moved) {
        // Without multi-select, or during editing, the pending cell simply becomes current.
        // Otherwise the selection is updated first, according to the input that caused the move,
        // and then asked for the current cell.
        if (!s.m_multiSelectMode || IsEditActive()) {
            s.m_currentCol = s.m_pendingCol;
            s.m_currentRow = s.m_pendingRow;
        } else {
            CGridMultiSelect& ms = *s.m_multiSelect;
            const int pc = s.m_pendingCol;
            const long pr = s.m_pendingRow;
            switch (s.m_selectionOp) {
            case kOpKey: ms.KeySelect(pc, pr, s.m_selectionKeys); break;
            case kOpLeftButton: ms.MouseSelect(pc, pr, s.m_selectionKeys); break;
            case kOpRightButton: ms.RightSelect(pc, pr, s.m_selectionKeys); break;
            case kOpDrag: ms.DragSelect(pc, pr, s.m_selectionKeys); break;
            default: break;
            }
            int c = pc;
            long r = pr;
            // If the selection has no current cell to give, the pending cell is used; c and r are
            // reset in case the failed call changed them.
            if (ms.GetCurrentCell(&c, &r) != 0) {
                c = pc;
                r = pr;
            }
            s.m_currentCol = c;
            s.m_currentRow = r;
        }
    }
    // Copied once so that the notifications below report the same move even if a handler changes
    // the current cell meanwhile.
    const int newCol = s.m_currentCol;
    const long newRow = s.m_currentRow;
    CGridDataSource* src = s.m_currentSource;
    if (newCol != oldCol) {
        if (src)
            src->OnColChanged(oldCol, newCol);
        OnCurrentColumnChanged(oldCol, newCol);
    }
    if (newRow != oldRow) {
        if (src)
            src->OnRowChanged(oldRow, newRow);
        OnCurrentRowChanged(oldRow, newRow);
    }
    if (newCol != oldCol || newRow != oldRow)
        OnCurrentCellChanged(oldCol, newCol, oldRow, newRow);
    // A negative previous value means no earlier view position was recorded, so the first one is
    // not reported as a scroll.
    const bool leftMoved = s.m_prevLeftCol != s.m_leftCol && s.m_prevLeftCol >= 0;
    const bool topMoved = s.m_prevTopRow != s.m_topRow && s.m_prevTopRow >= 0;
    if (leftMoved)
        OnLeftColumnChanged(s.m_prevLeftCol, s.m_leftCol);
    if (topMoved)
        OnTopRowChanged(s.m_prevTopRow, s.m_topRow);
    if (newCol != oldCol || newRow != oldRow)
        NotifyCellFocusMoved(oldCol, oldRow, newCol, newRow);
    if (m_updateEnabled && s.m_layoutEnabled) {
        RedrawIncremental();
        UpdateScrollBars();
    }
    // Saved for NotifyViewMoved, as the fields are overwritten next. They advance even when
    // drawing is switched off, so the same scroll is not reported again at the next call.
    const int prevLeft = s.m_prevLeftCol;
    const long prevTop = s.m_prevTopRow;
    s.m_prevTopRow = s.m_topRow;
    s.m_prevLeftCol = s.m_leftCol;
    s.m_prevCurrentCol = s.m_currentCol;
    s.m_prevCurrentRow = s.m_currentRow;
    if (leftMoved || topMoved)
        NotifyViewMoved(prevLeft, prevTop);
}

// ---- Selection --------------------------------------------------------------

int CGridCore::SetMultiSelectMode(int mode)
{
    CGridSheetData& s = *m_sheet;
    s.m_multiSelectMode = mode;
    // Any nonzero mode turns selection on, but whether it works by rows or by cells depends on
    // m_wholeRowMode as it stands at this call.
    s.m_multiSelect->SetMode(mode == 0 ? 0 : (s.m_wholeRowMode ? kSelectRows : kSelectCells));
    return 0;
}

int CGridCore::SelectRange(int startCol, long startRow, int endCol, long endRow)
{
    CGridSheetData& s = *m_sheet;
    if (s.m_multiSelectMode) {
        s.m_multiSelect->StartBlock(startCol, startRow);
        s.m_multiSelect->Extend(endCol, endRow);
    }
    // Only the pending cell follows the end of the range. The current cell stays and AfterMove
    // does not run, so no change notification is raised from here.
    s.m_pendingCol = endCol;
    s.m_pendingRow = endRow;
    // The range may be given from any corner, so its edges are sorted first: columns 5 to 2 are
    // queued as 2 to 5.
    AddToRedrawList(std::min(startCol, endCol), std::min(startRow, endRow), std::max(startCol, endCol),
                    std::max(startRow, endRow));
    if (m_updateEnabled && s.m_layoutEnabled)
        RedrawIncremental();
    return 0;
}

int CGridCore::EnumFirstSelected(int* col, long* row)
{
    return m_sheet->m_multiSelect->EnumFirstCell(col, row);
}

int CGridCore::EnumNextSelected(int* col, long* row)
{
    return m_sheet->m_multiSelect->EnumNextCell(col, row);
}

void CGridCore::ClearSelection()
{
    CGridSheetData& s = *m_sheet;
    int l = 0, r = 0;
    long t = 0, b = 0;
    // The bounds must be read before Clear discards the selection, otherwise the cells to repaint
    // would be unknown. The area is only queued; drawing is left to a later redraw.
    if (s.m_multiSelect->GetBounds(&l, &t, &r, &b) == 0)
        AddToRedrawList(l, t, std::min(r, std::max(s.m_colCount - 1, 0)), b);
    s.m_multiSelect->Clear();
    // Pulls the pending cell back to the current one, so the next move starts from there and not
    // from the end of the dropped range.
    s.m_pendingCol = s.m_currentCol;
    s.m_pendingRow = s.m_currentRow;
}

}  // namespace grid
