/// @file CGridCore layout and geometry: component rectangles, maximum top row and left column, cell positions and rectangles.
#include "grid/grid_core.h"

#include <algorithm>

namespace grid {

// ---- Layout and geometry --------------------------------------------------

void CGridCore::AdjustComponentLayout()
{
    // The maximum top row may ask for a second layout when the vertical bar
    // appears or goes; the guard keeps the two from recursing.
    if (m_inLayout)
        return;
    // Has to be cleared on every way out: a return added below without resetting it would make
    // later layouts do nothing.
    m_inLayout = true;
    CGridSheetData& s = *m_sheet;
    const int configuredV = s.m_vScrollWidth;
    const int configuredH = s.m_hScrollHeight;
    const int configuredT = s.m_sheetTabWidth;
    int V = configuredV, H = configuredH, T = configuredT;
    int W = 0, Hc = 0;
    GetGridClientSize(&W, &Hc);
    const int top = s.m_topHeadingHeight;
    const int side = s.m_sideHeadingWidth;
    // A is the height left under the top heading and B the width left beside the side heading,
    // before any scroll bar is taken off.
    int A = Hc - top;
    int B = W - side;

    // The sum stops at the first column that passes B, because only the comparison with B matters,
    // not the full width.
    long colSum = 0;
    for (int c = 0; c < s.m_colCount && colSum <= B; ++c)
        colSum += s.m_columns[static_cast<std::size_t>(c)].width;
    long rowSum = 0;
    if (s.m_uniformHeight) {
        // With clearly more rows than fit, A + 1 stands in for the sum and avoids multiplying a
        // huge row count. For A = 280 and a row height of 20, more than 16 rows give 281.
        rowSum = s.m_rowCount > (A / std::max(s.m_defaultRowHeight, 1)) + 2
                     ? static_cast<long>(A) + 1
                     : s.m_rowCount * s.m_defaultRowHeight;
    } else {
        for (long r = 0; r < s.m_rowCount && rowSum <= A; ++r)
            rowSum += s.m_rowHeights[static_cast<std::size_t>(r)];
    }
    bool colsExceed = colSum > B;
    if (T > 0 || colsExceed)
        A -= H;
    bool rowsExceed = rowSum > A;
    // The vertical bar narrows the view, which can in turn call for the horizontal one. With B =
    // 360, V = 16 and columns adding up to 350, the columns fit at first but not in the remaining
    // 344.
    if (rowsExceed) {
        B -= V;
        colsExceed = colSum > B;
    }
    // The bottom strip is shared by the horizontal bar and the sheet tabs, so it goes only when
    // neither needs it.
    if (!colsExceed && T <= 0)
        H = 0;
    if (!rowsExceed)
        V = 0;
    // When the columns fit, the tabs get the whole strip: W + 6 puts the left edge of the scroll
    // bar beyond the client area, which leaves the bar no width.
    if (!colsExceed && T > 0)
        T = W + 6;
    else
        T = std::min(T, B - V);
    T = std::max(T, 0);

    GridComponentRects& r = s.m_rects;
    r.vScroll = {W - V, 0, W, Hc - H};
    r.hScroll = {T, Hc - H, W - V, Hc};
    r.sheetTabs = {0, Hc - H, T, Hc};
    r.topHeading = {side, 0, W - V, top};
    r.sideHeading = {0, top, side, Hc - H};
    r.corner = {0, 0, side, top};
    r.view = {side, top, W - V, Hc - H};
    AdjustComponentRects(r);
    // Read after AdjustComponentRects, so that changes made there to the rectangles count. A
    // window smaller than its headings gives 0, not a negative size.
    s.m_viewWidth = std::max(r.view.Width(), 0);
    s.m_viewHeight = std::max(r.view.Height(), 0);

    if (s.m_layoutEnabled) {
        // While the tabs are being resized, only the rectangles are applied; the scroll limits are
        // not computed again and no redraw is asked for.
        if (m_tabsResizing) {
            ApplyComponentRects(true);
        } else {
            ApplyComponentRects(false);
            ComputeMaxTopRow();
            ComputeMaxLeftCol();
            RedrawAllIfEnabled();
        }
    }
    // The sheet keeps the configured sizes, not the zeros this pass may have arrived at, because
    // the next layout starts from them.
    s.m_vScrollWidth = configuredV;
    s.m_hScrollHeight = configuredH;
    s.m_sheetTabWidth = configuredT;
    // Recorded after the scroll limits are computed, since that may have clamped the position.
    s.m_prevTopRow = s.m_topRow;
    s.m_prevLeftCol = s.m_leftCol;
    m_inLayout = false;
}

// Finds the first row from which the rest of the sheet fits in the view, and clamps m_topRow to
// it. It reads m_viewHeight and m_lockedHeight, so both must be current before the call.
void CGridCore::ComputeMaxTopRow()
{
    CGridSheetData& s = *m_sheet;
    const long oldMax = s.m_maxTopRow;
    const long space = static_cast<long>(s.m_viewHeight) - s.m_lockedHeight;
    long maxTop = s.m_lockedRows;
    if (s.m_rowCount > 0) {
        if (s.m_uniformHeight) {
            const long h = std::max(s.m_defaultRowHeight, 1);
            const long fit = space < 0 ? 0 : space / h;
            // With 80 free and rows 20 high, 4 rows fit, so a sheet of 10 rows has 6 as its
            // maximum top row.
            maxTop = s.m_rowCount - fit;
        } else {
            long left = space;
            maxTop = -1;
            for (long r = s.m_rowCount - 1; r >= s.m_lockedRows; --r) {
                // Walking up from the end, the limit lies just below the first row that no longer
                // fits. With 50 free and heights of 20, the third row from the end overflows, so
                // the second from the end is the limit.
                left -= s.m_rowHeights[static_cast<std::size_t>(r)];
                if (left < 0) {
                    maxTop = r + 1;
                    break;
                }
            }
            if (maxTop < 0)
                maxTop = s.m_lockedRows;
        }
        // A last row taller than the free space yields m_rowCount above; the cap keeps that row on
        // top instead of scrolling past it.
        maxTop = std::min(maxTop, s.m_rowCount - 1);
    }
    // Applied last, so the locked rows win over the cap and the clamp below gets a valid range.
    maxTop = std::max(maxTop, s.m_lockedRows);
    s.m_maxTopRow = maxTop;
    s.m_topRow = std::clamp(s.m_topRow, s.m_lockedRows, std::max(maxTop, s.m_lockedRows));
    // The vertical bar appears or goes: lay out again (never from inside a layout).
    if ((oldMax == 0) != (maxTop == 0) && !m_inLayout && s.m_layoutEnabled)
        AdjustComponentLayout();
}

// The same walk as for uneven row heights in ComputeMaxTopRow, over column widths. It does not ask
// for another layout.
void CGridCore::ComputeMaxLeftCol()
{
    CGridSheetData& s = *m_sheet;
    long left = static_cast<long>(s.m_viewWidth) - s.m_lockedWidth;
    int maxLeft = -1;
    for (int c = s.m_colCount - 1; c >= s.m_lockedCols; --c) {
        left -= s.m_columns[static_cast<std::size_t>(c)].width;
        if (left < 0) {
            maxLeft = c + 1;
            break;
        }
    }
    // No column overflowed, so all the unlocked ones fit and there is nothing to scroll.
    if (maxLeft < 0)
        maxLeft = s.m_lockedCols;
    if (s.m_colCount > 0)
        maxLeft = std::min(maxLeft, s.m_colCount - 1);
    maxLeft = std::max(maxLeft, s.m_lockedCols);
    s.m_maxLeftCol = maxLeft;
    s.m_leftCol = std::clamp(s.m_leftCol, s.m_lockedCols, std::max(maxLeft, s.m_lockedCols));
}

// Scrolls just far enough to bring the pending cell into view, handling row and column separately.
// An index among the locked ones or outside the sheet leaves its direction alone. Only m_topRow
// and m_leftCol change; nothing is redrawn here.
void CGridCore::KeepPendingVisible()
{
    CGridSheetData& s = *m_sheet;
    const long pr = s.m_pendingRow;
    if (pr >= s.m_lockedRows && pr < s.m_rowCount) {
        if (pr < s.m_topRow) {
            s.m_topRow = pr;
        } else {
            const long space = static_cast<long>(s.m_viewHeight) - s.m_lockedHeight;
            if (s.m_uniformHeight) {
                const long h = std::max(s.m_defaultRowHeight, 1);
                // Brings the row to the bottom edge: 80 free, a height of 20 and pr = 12 give a
                // top row of 9, so rows 9 to 12 show. The maximum leaves the position alone when
                // the row is already in view.
                s.m_topRow = std::max(s.m_topRow, pr - space / h + 1);
            } else {
                long used = 0;
                long r = pr;
                for (; r >= s.m_lockedRows; --r) {
                    used += s.m_rowHeights[static_cast<std::size_t>(r)];
                    if (used > space)
                        break;
                }
                if (r >= s.m_lockedRows)
                    s.m_topRow = std::max(s.m_topRow, r + 1);
            }
            // If not even one row fits, the steps above give pr + 1 or more; the cap puts the
            // pending row on top, partly shown.
            s.m_topRow = std::min(s.m_topRow, std::max(pr, s.m_lockedRows));
        }
    }
    const int pc = s.m_pendingCol;
    if (pc >= s.m_lockedCols && pc < s.m_colCount) {
        if (pc < s.m_leftCol) {
            s.m_leftCol = pc;
        } else {
            const long space = static_cast<long>(s.m_viewWidth) - s.m_lockedWidth;
            long used = 0;
            int c = pc;
            for (; c >= s.m_lockedCols; --c) {
                used += s.m_columns[static_cast<std::size_t>(c)].width;
                if (used > space)
                    break;
            }
            // Reaching the locked columns means everything up to pc fits, so the left column can
            // stay.
            if (c >= s.m_lockedCols)
                s.m_leftCol = std::max(s.m_leftCol, c + 1);
            s.m_leftCol = std::min({s.m_leftCol, s.m_maxLeftCol, pc});
            s.m_leftCol = std::max(s.m_leftCol, s.m_lockedCols);
        }
    }
}

// Gives the left edge of a column in view coordinates. Columns scrolled off behind the locked ones
// collapse onto m_lockedWidth. With a locked width of 30, a left column of 4 and widths of 50,
// column 6 starts at 130. An index past the last column gives the right end of that column.
int CGridCore::ColumnLeft(int col) const
{
    const CGridSheetData& s = *m_sheet;
    int x = 0;
    if (col < s.m_lockedCols) {
        for (int c = 0; c < col; ++c)
            x += s.m_columns[static_cast<std::size_t>(c)].width;
        return x;
    }
    if (col < s.m_leftCol)
        return s.m_lockedWidth;
    x = s.m_lockedWidth;
    for (int c = s.m_leftCol; c < col && c < s.m_colCount; ++c)
        x += s.m_columns[static_cast<std::size_t>(c)].width;
    return x;
}

// Row counterpart of ColumnLeft, with the same collapse onto m_lockedHeight for rows scrolled off.
// Uniform heights are multiplied, so the cost does not grow with the distance from the top row.
long CGridCore::RowTop(long row) const
{
    const CGridSheetData& s = *m_sheet;
    if (row < s.m_lockedRows) {
        if (s.m_uniformHeight)
            return row * s.m_defaultRowHeight;
        long y = 0;
        for (long r = 0; r < row; ++r)
            y += s.m_rowHeights[static_cast<std::size_t>(r)];
        return y;
    }
    if (row < s.m_topRow)
        return s.m_lockedHeight;
    if (s.m_uniformHeight)
        return s.m_lockedHeight + (row - s.m_topRow) * s.m_defaultRowHeight;
    long y = s.m_lockedHeight;
    for (long r = s.m_topRow; r < row && r < s.m_rowCount; ++r)
        y += s.m_rowHeights[static_cast<std::size_t>(r)];
    return y;
}

// Returns -1 for a negative x or one past the last column, and writes left and right only on a
// hit.
int CGridCore::ColumnAtOffset(int x, int* left, int* right) const
{
    // Locked columns first, then from the left column on, adding widths until
    // the sum passes x.
    const CGridSheetData& s = *m_sheet;
    if (x < 0)
        return -1;
    int px = 0;
    auto test = [&](int c) {
        const int w = s.m_columns[static_cast<std::size_t>(c)].width;
        // A right edge belongs to the next column: with widths 30 and 50, x = 30 hits the second.
        // A column of width 0 cannot be hit.
        if (px + w <= x) {
            px += w;
            return false;
        }
        if (left)
            *left = px;
        if (right)
            *right = px + w;
        return true;
    };
    for (int c = 0; c < s.m_lockedCols && c < s.m_colCount; ++c)
        if (test(c))
            return c;
    // px carries on from the locked columns, so the columns scrolled off in between take up no
    // room.
    for (int c = std::max(s.m_leftCol, s.m_lockedCols); c < s.m_colCount && px <= x; ++c)
        if (test(c))
            return c;
    return -1;
}

// Works as ColumnAtOffset does, with heights from GetRowHeight; top and bottom stay untouched when
// no row is hit.
long CGridCore::RowAtOffset(int y, long* top, long* bottom) const
{
    const CGridSheetData& s = *m_sheet;
    if (y < 0)
        return -1;
    long py = 0;
    auto test = [&](long r) {
        const long h = GetRowHeight(r);
        if (py + h <= y) {
            py += h;
            return false;
        }
        if (top)
            *top = py;
        if (bottom)
            *bottom = py + h;
        return true;
    };
    for (long r = 0; r < s.m_lockedRows && r < s.m_rowCount; ++r)
        if (test(r))
            return r;
    for (long r = std::max(s.m_topRow, s.m_lockedRows); r < s.m_rowCount && py <= y; ++r)
        if (test(r))
            return r;
    return -1;
}

int CGridCore::CellFromPoint(int x, int y, int* col, long* row, GridRect* cellRect)
{
    const CGridSheetData& s = *m_sheet;
    if (x < 0 || x >= s.m_viewWidth || y < 0 || y >= s.m_viewHeight)
        return 1;
    int left = 0, right = 0;
    const int foundCol = ColumnAtOffset(x, &left, &right);
    long topEdge = 0, bottomEdge = 0;
    const long foundRow = RowAtOffset(y, &topEdge, &bottomEdge);
    // Each index is written as soon as its own direction hits, so a point below the last row still
    // reports its column although the result is 1.
    if (foundCol >= 0 && col)
        *col = foundCol;
    if (foundRow >= 0 && row)
        *row = foundRow;
    if (foundCol < 0 || foundRow < 0)
        return 1;
    GridRect rect{left, static_cast<int>(topEdge), right, static_cast<int>(bottomEdge)};
    if (s.m_joinsEnabled) {
        int oc = foundCol;
        long orow = foundRow;
        int ec = 0;
        long er = 0;
        // On 0, oc and orow hold the origin of the join, so a hit on any cell of it reports the
        // origin and the rectangle of the whole join.
        if (GetJoinRange(&oc, &orow, &ec, &er) == 0) {
            if (col)
                *col = oc;
            if (row)
                *row = orow;
            GetCellRect(oc, orow, &rect);
        }
    }
    if (cellRect)
        *cellRect = rect;
    return 0;
}

int CGridCore::GetCellRect(int col, long row, GridRect* rect)
{
    if (!rect)
        return 1;
    int endCol = col;
    long endRow = row;
    if (m_sheet->m_joinsEnabled && col >= 0 && row >= 0) {
        int oc = col;
        long orow = row;
        if (GetJoinRange(&oc, &orow, &endCol, &endRow) == 0) {
            col = oc;
            row = orow;
        } else {
            // GetJoinRange was given pointers to both ends, so they are set back to the single
            // cell when there is no join.
            endCol = col;
            endRow = row;
        }
    }
    const CGridSheetData& s = *m_sheet;
    rect->left = ColumnLeft(col);
    // A scrolled-off end column must not add its width to the locked edge. With one locked column
    // of 30, a left column of 4 and widths of 50, a join over columns 2 to 5 runs from 30 to 130,
    // while one over 2 to 3 has no width.
    const bool endHidden = endCol >= s.m_lockedCols && endCol < s.m_leftCol;
    rect->right = endHidden ? s.m_lockedWidth : ColumnLeft(endCol) + GetColumnWidth(endCol);
    rect->top = static_cast<int>(RowTop(row));
    const bool endRowHidden = endRow >= s.m_lockedRows && endRow < s.m_topRow;
    rect->bottom = endRowHidden ? s.m_lockedHeight : static_cast<int>(RowTop(endRow) + GetRowHeight(endRow));
    return 0;
}

// Finds the edges by walking the locked and then the scrolled cells, noting where the start and
// end indexes come up. Joins are not looked at, and the corners are taken as given, without being
// swapped into order.
int CGridCore::GetRangeRect(int startCol, long startRow, int endCol, long endRow, GridRect* rect)
{
    if (!rect)
        return 1;
    const CGridSheetData& s = *m_sheet;
    // An edge the walk does not meet keeps its value 10 outside the view. With a view width of
    // 400, a range that ends beyond the right side gets 410, so that border falls out of sight.
    GridRect r{-10, -10, s.m_viewWidth + 10, s.m_viewHeight + 10};
    if (startCol >= s.m_lockedCols && startCol < s.m_leftCol)
        r.left = s.m_lockedWidth;
    if (startRow >= s.m_lockedRows && startRow < s.m_topRow)
        r.top = s.m_lockedHeight;
    int px = 0;
    auto col = [&](int c) {
        const int w = s.m_columns[static_cast<std::size_t>(c)].width;
        if (c == startCol)
            r.left = px;
        if (c == endCol)
            r.right = px + w;
        px += w;
    };
    for (int c = 0; c < s.m_lockedCols && c < s.m_colCount; ++c)
        col(c);
    // Stops once px passes the view width, so columns further right cost nothing.
    for (int c = std::max(s.m_leftCol, s.m_lockedCols); c < s.m_colCount && px <= s.m_viewWidth; ++c)
        col(c);
    long py = 0;
    auto rowf = [&](long rr) {
        const long h = GetRowHeight(rr);
        if (rr == startRow)
            r.top = static_cast<int>(py);
        if (rr == endRow)
            r.bottom = static_cast<int>(py + h);
        py += h;
    };
    for (long rr = 0; rr < s.m_lockedRows && rr < s.m_rowCount; ++rr)
        rowf(rr);
    // Stops in the same way below the view, which keeps the cost of a long sheet to the rows on
    // show.
    for (long rr = std::max(s.m_topRow, s.m_lockedRows); rr < s.m_rowCount && py <= s.m_viewHeight; ++rr)
        rowf(rr);
    *rect = r;
    return 0;
}

}  // namespace grid
