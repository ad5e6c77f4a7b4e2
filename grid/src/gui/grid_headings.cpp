/// @file The top and side headings: painting, hit tests, border sizing, clicks, column moves, tips and help.
#include "grid/grid_ctrl.h"

#include <algorithm>
#include <cmath>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

namespace grid {

namespace {
// GridRect holds edges, with right and bottom just past the cell, while wxRect wants a position
// and a size. A negative extent becomes 0.
wxRect ToWx(const GridRect& r) { return wxRect(r.left, r.top, std::max(r.Width(), 0), std::max(r.Height(), 0)); }

/// Sizes across a heading: heading rows of the top heading (index k-1 is
/// row -k), heading columns of the side heading. The outermost one takes
/// whatever the others leave of the heading's height (width).
int AcrossSize(CGridCtrlBase& grid, bool top, int k)
{
    const int count = top ? grid.GetTopHeadingRows() : grid.GetSideHeadingCols();
    // Heading rows and columns have negative indexes: -1 lies next to the cells and -count is the
    // outermost.
    if (k != count)
        return top ? grid.GetRowHeight(-k) : grid.GetColumnWidth(-k);
    int others = 0;
    for (int i = 1; i < count; ++i)
        others += top ? grid.GetRowHeight(-i) : grid.GetColumnWidth(-i);
    // With a heading 60 high, row -1 at 20 and row -2 at 15, row -3 gets 60 - 35 = 25. If the
    // others already fill the heading, the outermost one gets 0, not a negative size.
    return std::max((top ? grid.GetTopHeadingHeight() : grid.GetSideHeadingWidth()) - others, 0);
}

/// Walk the columns (top) or rows (side) in view order with their start and
/// size until `f` answers true or the walk passes `limit`.
template <class F>
void WalkAlong(CGridCtrlBase& grid, bool top, long limit, F f)
{
    const CGridSheetData& s = *grid.Sheet();
    long pos = 0;
    if (top) {
        // Locked columns come first and ignore `limit`. Hidden columns are visited too, with size
        // 0, so `f` has to cope with that.
        for (int c = 0; c < s.m_lockedCols && c < s.m_colCount; ++c) {
            const int w = s.m_columns[static_cast<std::size_t>(c)].width;
            if (f(static_cast<long>(c), pos, w))
                return;
            pos += w;
        }
        // The scrolled part goes on where the locked part ended. With two locked columns of 30 and
        // m_leftCol 5, the walk visits 0 at 0, 1 at 30 and 5 at 60. The max keeps a locked column
        // from being visited twice. The limit is tested on the start, so a partly visible last
        // column is still visited.
        for (int c = std::max(s.m_leftCol, s.m_lockedCols); c < s.m_colCount && pos <= limit; ++c) {
            const int w = s.m_columns[static_cast<std::size_t>(c)].width;
            if (f(static_cast<long>(c), pos, w))
                return;
            pos += w;
        }
        return;
    }
    for (long r = 0; r < s.m_lockedRows && r < s.m_rowCount; ++r) {
        const int h = grid.GetRowHeight(r);
        if (f(r, pos, h))
            return;
        pos += h;
    }
    for (long r = std::max(s.m_topRow, s.m_lockedRows); r < s.m_rowCount && pos <= limit; ++r) {
        const int h = grid.GetRowHeight(r);
        if (f(r, pos, h))
            return;
        pos += h;
    }
}
}  // namespace

bool CGridHeadingWindow::Create(wxWindow* parent, wxWindowID id)
{
    // wxAutoBufferedPaintDC in OnPaint needs this style. It also stops the background being erased
    // before a paint, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, wxDefaultPosition, wxSize(0, 0), wxBORDER_NONE | wxCLIP_SIBLINGS | wxCLIP_CHILDREN))
        return false;
    Bind(wxEVT_PAINT, &CGridHeadingWindow::OnPaint, this);
    Bind(wxEVT_MOTION, &CGridHeadingWindow::OnMotion, this);
    Bind(wxEVT_LEFT_DOWN, &CGridHeadingWindow::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CGridHeadingWindow::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CGridHeadingWindow::OnLeftDouble, this);
    Bind(wxEVT_RIGHT_DOWN, &CGridHeadingWindow::OnRightDown, this);
    Bind(wxEVT_RIGHT_UP, &CGridHeadingWindow::OnRightUp, this);
    Bind(wxEVT_SET_CURSOR, &CGridHeadingWindow::OnSetCursor, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CGridHeadingWindow::OnCaptureLost, this);
    Bind(wxEVT_LEAVE_WINDOW, &CGridHeadingWindow::OnLeaveWindow, this);
    Bind(wxEVT_HELP, &CGridHeadingWindow::OnHelp, this);
    // The timer sends its events to its owner, so OnSwapTimer is reached only once this window is
    // set as that.
    m_swapTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &CGridHeadingWindow::OnSwapTimer, this);
    return true;
}

// ---- Geometry ---------------------------------------------------------------

int CGridHeadingWindow::CellFromPoint(const wxPoint& pt, int* col, long* row, GridRect* rect)
{
    if (col)
        *col = -1;
    if (row)
        *row = -1;
    if (!m_grid)
        return 1;
    const bool top = IsTop();
    const long along = Along(pt);
    long found = -1, start = 0;
    int size = 0;
    // The top heading walks without a width limit; the side heading stops at its height.
    const long limit = top ? std::max<long>(along, 0) : GetClientSize().y;
    WalkAlong(*m_grid, top, limit, [&](long index, long pos, int sz) {
        // Half-open ranges give a point on a border to the following cell, and hidden cells of
        // size 0 can't be hit.
        if (sz > 0 && along >= pos && along < pos + sz) {
            found = index;
            start = pos;
            size = sz;
            return true;
        }
        return false;
    });
    const int count = top ? m_grid->GetTopHeadingRows() : m_grid->GetSideHeadingCols();
    int k = -1, acrossStart = 0, acrossSize = 0;
    int pos = 0;
    // Heading rows are stacked from the outermost, -count, at position 0 towards -1 beside the
    // cells.
    for (int i = count; i >= 1; --i) {
        const int sz = AcrossSize(*m_grid, top, i);
        if (Across(pt) >= pos && Across(pt) < pos + sz) {
            k = i;
            acrossStart = pos;
            acrossSize = sz;
            break;
        }
        pos += sz;
    }
    if (found < 0 || k < 0 || Along(pt) < 0)
        return 1;
    int c = top ? static_cast<int>(found) : -k;
    long r = top ? -k : found;
    GridRect cellRect = top ? GridRect{static_cast<int>(start), acrossStart, static_cast<int>(start) + size, acrossStart + acrossSize}
                            : GridRect{acrossStart, static_cast<int>(start), acrossStart + acrossSize, static_cast<int>(start) + size};
    if (m_grid->Sheet()->m_joinsEnabled) {
        // A joined heading cell answers with its block's origin and rectangle.
        CGridCellInfo cell;
        m_grid->GetCell(c, r, &cell);
        JoinedBlock(cell, &c, &r, &cellRect);
    }
    if (col)
        *col = c;
    if (row)
        *row = r;
    if (rect)
        *rect = cellRect;
    return 0;
}

// Rectangle of one heading cell, without regard to joins. It returns 1 only for a null rect, a
// missing grid or a heading row (column) that doesn't exist. A return of 0 doesn't mean the cell
// is visible: a scrolled-out one gets zero size.
int CGridHeadingWindow::GetCellRect(int col, long row, GridRect* rect)
{
    if (!rect || !m_grid)
        return 1;
    const bool top = IsTop();
    const long index = top ? col : row;
    const int k = static_cast<int>(top ? -row : -col);
    const int count = top ? m_grid->GetTopHeadingRows() : m_grid->GetSideHeadingCols();
    if (k < 1 || k > count)
        return 1;
    int acrossStart = 0;
    for (int i = count; i > k; --i)
        acrossStart += AcrossSize(*m_grid, true == top, i);
    const int acrossSize = AcrossSize(*m_grid, top, k);
    const CGridSheetData& s = *m_grid->Sheet();
    long start = top ? s.m_lockedWidth : s.m_lockedHeight;  // scrolled out: zero size at the locked edge
    int size = 0;
    // The huge limit lets the walk pass the visible edge, so cells beyond the right or bottom of
    // the view still get their true position.
    WalkAlong(*m_grid, top, 1L << 30, [&](long i, long pos, int sz) {
        if (i == index) {
            start = pos;
            size = sz;
            return true;
        }
        return false;
    });
    if (top)
        *rect = GridRect{static_cast<int>(start), acrossStart, static_cast<int>(start) + size, acrossStart + acrossSize};
    else
        *rect = GridRect{acrossStart, static_cast<int>(start), acrossStart + acrossSize, static_cast<int>(start) + size};
    return 0;
}

// Stores the derived size of the outermost heading row (column) first, so that code reading
// GetRowHeight(-count) or GetColumnWidth(-count) gets the size that is painted. Then it repaints
// at once. The base call must stay qualified, or this method would call itself.
void CGridHeadingWindow::Update()
{
    if (m_grid) {
        const bool top = IsTop();
        const int count = top ? m_grid->GetTopHeadingRows() : m_grid->GetSideHeadingCols();
        const int outer = AcrossSize(*m_grid, top, count);
        if (top)
            m_grid->SetRowHeight(-count, outer);
        else
            m_grid->SetColumnWidth(-count, outer);
    }
    Refresh(false);
    wxWindow::Update();
}

// Turns any cell of a joined block into the block's origin and whole rectangle. On success `cell`
// holds the origin's record, so a caller can draw from it directly. `col`, `row` and `rect` are
// written only once the block has proved valid.
bool CGridHeadingWindow::JoinedBlock(CGridCellInfo& cell, int* col, long* row, GridRect* rect)
{
    if (!m_grid->Sheet()->m_joinsEnabled)
        return false;
    int origin = 0, dc = 0, dr = 0;
    if (cell.GetJoin(&origin, &dc, &dr) != 0)
        return false;
    int oc = *col;
    long orow = *row;
    // In an origin, dc and dr reach forward to the last cell; in the other cells they point back
    // to the origin. For a block over columns 3 to 5 the origin has dc = 2 and column 5 has dc =
    // -2, which leads to 5 - 2 = 3. Forward or zero offsets in a cell that is no origin are
    // rejected.
    if (!origin) {
        if (dc > 0 || dr > 0 || (dc == 0 && dr == 0))
            return false;
        oc += dc;
        orow += dr;
        m_grid->GetCell(oc, orow, &cell);
        if (cell.GetJoin(&origin, &dc, &dr) != 0 || !origin)
            return false;
    }
    // The block is the union of its first and last cell. If the first is scrolled out, GetCellRect
    // puts it at the locked edge with zero size: with a locked width of 60 and the last cell at 60
    // to 140, the block spans 60 to 140. A block that reaches outside the heading rows or columns
    // fails here.
    GridRect first, last;
    if (GetCellRect(oc, orow, &first) != 0 ||
        GetCellRect(oc + std::max(dc, 0), orow + std::max(dr, 0), &last) != 0)
        return false;
    *col = oc;
    *row = orow;
    if (rect)
        *rect = GridRect{std::min(first.left, last.left), std::min(first.top, last.top), std::max(first.right, last.right),
                         std::max(first.bottom, last.bottom)};
    return true;
}

// ---- Painting ---------------------------------------------------------------

void CGridHeadingWindow::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(ToWxColour(m_grid ? m_grid->GetDefaultBackColor(m_section) : GetSysColor(SysColor::BtnFace))));
    dc.Clear();
    if (!m_grid)
        return;
    const CGridSheetData& s = *m_grid->Sheet();
    // With layout off only the background is painted, and no cell is fetched.
    if (!s.m_layoutEnabled)
        return;
    dc.SetFont(s.m_font ? s.m_font->m_font : m_grid->GetFont());
    m_grid->PrepareComponentDC(dc, nullptr, m_section);
    const bool top = IsTop();
    const int count = top ? m_grid->GetTopHeadingRows() : m_grid->GetSideHeadingCols();
    CGridCellInfo cell;
    std::vector<std::pair<int, long>> drawnBlocks;  // joined blocks are painted once
    int across = 0;
    // Paints from the outermost heading row (column) inwards, with `across` adding up the sizes
    // already passed, in the same order that CellFromPoint uses for its hit test.
    for (int k = count; k >= 1; --k) {
        const int acrossSize = AcrossSize(*m_grid, top, k);
        WalkAlong(*m_grid, top, top ? size.x : size.y, [&](long index, long pos, int sz) {
            if (sz <= 0 || acrossSize <= 0)
                return false;
            int col = top ? static_cast<int>(index) : -k;
            long row = top ? -k : index;
            GridRect rect = top ? GridRect{static_cast<int>(pos), across, static_cast<int>(pos) + sz, across + acrossSize}
                                : GridRect{across, static_cast<int>(pos), across + acrossSize, static_cast<int>(pos) + sz};
            // One fetch: the type comes from the record.
            m_grid->GetCell(col, row, &cell);
            // Moves col, row and rect to the block's origin, so the first visible cell of a block
            // paints all of it and the later ones find the origin in drawnBlocks. `index` stays
            // the walked column.
            if (JoinedBlock(cell, &col, &row, &rect)) {
                const std::pair<int, long> origin{col, row};
                if (std::find(drawnBlocks.begin(), drawnBlocks.end(), origin) != drawnBlocks.end())
                    return false;
                drawnBlocks.push_back(origin);
            }
            // The column being moved is drawn as selected, but only once an insertion edge has
            // been found. A mere press doesn't change its look.
            const int selected = top && m_insertCol >= 0 && index == m_dragSource ? 1 : 0;
            // The clip keeps a cell type from drawing over neighbouring cells.
            wxDCClipper clip(dc, ToWx(rect));
            m_grid->CellTypeOf(cell)->DrawCell(dc, rect, col, row, cell, selected, false);
            return false;
        });
        across += acrossSize;
    }
}

// ---- Sizing -----------------------------------------------------------------

void CGridHeadingWindow::HoverTest(const wxPoint& pt)
{
    const CGridSheetData& s = *m_grid->Sheet();
    m_hovering = false;
    if (s.m_userSizingMode != 0) {
        const bool top = IsTop();
        const long along = Along(pt);
        const long limit = top ? s.m_viewWidth : s.m_viewHeight;
        long hit = -1;
        int hitSize = 0;
        WalkAlong(*m_grid, top, limit, [&](long index, long pos, int sz) {
            const long edge = pos + sz;
            // A border reaches two pixels to either side: one at 100 is hit from 98 to 102. The
            // first match in view order wins.
            if (std::labs(along - edge) < 3) {
                hit = index;
                hitSize = sz;
                // A hidden next column (row) sits on the same border: take it, so it can be opened again.
                const long next = index + 1;
                const long end = top ? s.m_colCount : s.m_rowCount;
                if (next < end) {
                    const int nextSize = top ? m_grid->GetColumnWidth(static_cast<int>(next)) : m_grid->GetRowHeight(next);
                    // With widths 50, 0 and 40, a pointer at 51 first hits column 0, whose border
                    // is at 50. Column 1 has width 0 and so ends there too; it is taken, and
                    // dragging right widens it from 0.
                    if (nextSize == 0) {
                        hit = next;
                        hitSize = 0;
                    }
                }
                return true;
            }
            // Later borders can only lie farther on, so the walk stops here.
            return pos > along + 3;
        });
        if (hit >= 0 && (top ? m_grid->CanResizeColumn(static_cast<int>(hit)) : m_grid->CanResizeRow(hit))) {
            m_hovering = true;
            m_vertical = false;
            m_index = hit;
            m_startSize = hitSize;
            // The pointer's position is kept, not the border's. Grabbing a border two pixels off
            // therefore doesn't make it jump on the first move.
            m_startPos = static_cast<int>(along);
        } else {
            // Borders of the heading rows (columns), from the heading's far edge back.
            const int count = top ? m_grid->GetTopHeadingRows() : m_grid->GetSideHeadingCols();
            int edge = top ? m_grid->GetTopHeadingHeight() : m_grid->GetSideHeadingWidth();
            for (int k = 1; k <= count; ++k) {
                if (std::abs(Across(pt) - edge) < 3) {
                    if (top ? m_grid->CanResizeTopHeading() : m_grid->CanResizeSideHeading()) {
                        m_hovering = true;
                        m_vertical = true;
                        m_index = -k;
                        m_startSize = AcrossSize(*m_grid, top, k);
                        m_startPos = Across(pt);
                        m_startHeading = top ? m_grid->GetTopHeadingHeight() : m_grid->GetSideHeadingWidth();
                    }
                    // The matching border ends the search even if the grid refuses sizing, so a
                    // neighbouring border can't be picked instead.
                    break;
                }
                // In a heading 60 high with row -1 at 20, the borders tested are at 60 and then at
                // 40.
                edge -= AcrossSize(*m_grid, top, k);
            }
        }
    }
    const bool alongCursor = IsTop() != m_vertical;  // a column border of the top heading sizes west-east
    SetCursor(!m_hovering ? m_grid->ArrowCursor() : (alongCursor ? m_grid->SizeWECursor() : m_grid->SizeNSCursor()));
}

// Applies one pointer step of a sizing drag. Sizes are computed from the values HoverTest stored
// and not from the previous step, so rounding and clamping don't add up over the drag.
void CGridHeadingWindow::DragTo(const wxPoint& pt)
{
    CGridSheetData& s = *m_grid->Sheet();
    const bool top = IsTop();
    if (!m_vertical) {
        const int along = Along(pt);
        if (top) {
            const int col = static_cast<int>(m_index);
            // The border cannot pass the column's left edge.
            const int left = m_grid->ColumnLeft(col);
            // A column 80 wide grabbed at 200 and dragged to 230 becomes 80 + 30 = 110. Left of
            // the column's own edge the pointer counts as being on that edge.
            int width = std::max(m_startSize + (std::max(along, left) - m_startPos), 0);
            // The cell type of each visible row may change the width through the pointer, one
            // after the other. The grid's own hook comes last and has the final word before the
            // width is stored.
            for (long r = std::max(s.m_topRow, 0L); r <= m_grid->VisibleBottomRow(); ++r)
                m_grid->GetCellType(col, r)->OnColumnResizing(col, r, &width);
            m_grid->OnColumnResizing(col, &width);
            m_grid->SetColumnWidth(col, width);
        } else {
            const long row = m_index;
            int height = 0;
            if (s.m_uniformHeight) {
                // With uniform heights the pointer's distance is shared among the rows above it,
                // so the grabbed border follows the pointer. With a divisor of 5, dragging to 125
                // gives 25 a row.
                height = std::max(along, 1) / std::max(m_rowDivisor, 1);
            } else {
                const int topEdge = static_cast<int>(m_grid->RowTop(row));
                height = std::max(m_startSize + (std::max(along, topEdge) - m_startPos), 0);
            }
            for (int c = std::max(s.m_leftCol, 0); c <= m_grid->VisibleRightCol(); ++c)
                m_grid->GetCellType(c, row)->OnRowResizing(c, row, &height);
            m_grid->OnRowResizing(row, &height);
            // A single row may shrink to 0 and so be hidden, but a uniform height stays at least
            // 1.
            m_grid->SetRowHeight(row, std::max(height, s.m_uniformHeight ? 1 : 0));
        }
        // In mode 1 only the heading is repainted during the drag and a line marks the border in
        // the view. Other modes recompute the scroll limits and redraw the whole grid at each
        // step.
        if (s.m_userSizingMode == 1) {
            Update();
            m_grid->GetView()->SetTrackLine(along, top);
        } else {
            m_grid->ComputeMaxLeftCol();
            m_grid->ComputeMaxTopRow();
            m_grid->RedrawAll();
            Update();
        }
        return;
    }
    // The heading row (column) and the whole heading change by the same amount, which leaves the
    // others alone. In a heading of 60 with row -1 at 20 and an outermost row of 40, dragging row
    // -1 by 10 gives 70, 30 and still 40.
    const int delta = Across(pt) - m_startPos;
    int size = std::max(m_startSize + delta, 0);
    int heading = std::max(m_startHeading + delta, 0);
    const int k = static_cast<int>(-m_index);
    if (top) {
        // The hook may adjust the total, or return false to drop this step before anything is
        // stored.
        if (!m_grid->OnTopHeadingResizing(&heading))
            return;
        m_grid->SetTopHeadingRowHeight(-k, std::min(size, kMaxHeadingSize));
        s.m_topHeadingHeight = std::min(heading, kMaxHeadingSize);
    } else {
        if (!m_grid->OnSideHeadingResizing(&heading))
            return;
        m_grid->SetSideHeadingColWidth(-k, std::min(size, kMaxHeadingSize));
        s.m_sideHeadingWidth = std::min(heading, kMaxHeadingSize);
    }
    m_grid->AdjustComponentLayout();
}

// Ends a sizing, whether by button release, lost capture or best fit. It works on m_index and
// m_vertical as HoverTest left them, offers the stored size to the cell types and the grid for a
// last change, then removes the track line and redraws everything.
void CGridHeadingWindow::FinishSizing()
{
    CGridSheetData& s = *m_grid->Sheet();
    const bool top = IsTop();
    if (!m_vertical) {
        if (top) {
            const int col = static_cast<int>(m_index);
            const int stored = m_grid->GetColumnWidth(col);
            int width = stored;
            for (long r = std::max(s.m_topRow, 0L); r <= m_grid->VisibleBottomRow(); ++r)
                m_grid->GetCellType(col, r)->OnColumnWidthChanged(col, r, &width);
            m_grid->OnColumnResized(col, &width);
            // The size is stored again only if a hook changed it.
            if (width != stored)
                m_grid->SetColumnWidth(col, width);
        } else {
            const long row = m_index;
            const int stored = m_grid->GetRowHeight(row);
            int height = stored;
            for (int c = std::max(s.m_leftCol, 0); c <= m_grid->VisibleRightCol(); ++c)
                m_grid->GetCellType(c, row)->OnRowHeightChanged(c, row, &height);
            m_grid->OnRowResized(row, &height);
            if (height != stored)
                m_grid->SetRowHeight(row, height);
        }
    } else if (top) {
        m_grid->OnTopHeadingResized(&s.m_topHeadingHeight);
    } else {
        m_grid->OnSideHeadingResized(&s.m_sideHeadingWidth);
    }
    m_dragging = false;
    m_grid->GetView()->SetTrackLine(-1, top);
    m_grid->GetView()->InvalidateAll();
    m_grid->AdjustComponentLayout();
    m_grid->RedrawAll();
}

// ---- Mouse ------------------------------------------------------------------

void CGridHeadingWindow::NotifyClick(bool right, bool down, int col, long row, GridRect rect, wxPoint pt, bool processed)
{
    wxRect r = ToWx(rect);
    if (IsTop()) {
        if (right)
            m_grid->OnTopHeadingRightClick(col, row, down, &r, &pt, processed);
        else
            m_grid->OnTopHeadingLeftClick(col, row, down, &r, &pt, processed);
    } else {
        if (right)
            m_grid->OnSideHeadingRightClick(col, row, down, &r, &pt, processed);
        else
            m_grid->OnSideHeadingLeftClick(col, row, down, &r, &pt, processed);
    }
}

void CGridHeadingWindow::OnMotion(wxMouseEvent& event)
{
    if (!m_grid)
        return;
    const wxPoint pt = event.GetPosition();
    if (m_dragging) {
        DragTo(pt);
        return;
    }
    // From here on the button is down on a column that may be moved.
    if (m_dragSource >= 0 && event.LeftIsDown()) {
        // Moving a column: the insertion edge follows the pointer; outside
        // the view the view scrolls one column per timer tick.
        const CGridSheetData& s = *m_grid->Sheet();
        m_swapPoint = pt;
        // Outside the view m_insertCol keeps its last value, so releasing the button there drops
        // the column at the last edge found.
        if (pt.x < 0 || pt.x >= s.m_viewWidth) {
            m_grid->GetView()->SetTrackLine(-1, true);
            if (!m_swapTimer.IsRunning())
                m_swapTimer.Start(std::max(s.m_dragPause, 10));
            return;
        }
        m_swapTimer.Stop();
        int col = -1;
        long row = -1;
        GridRect rect;
        // The vertical position is clamped into the heading, so the move goes on when the pointer
        // slips above or below it.
        if (CellFromPoint(wxPoint(pt.x, std::clamp(pt.y, 0, std::max(GetClientSize().y - 1, 0))), &col, &row, &rect) == 0) {
            int insert = col;
            int edge = rect.left;
            // The nearer edge wins. For column 3 from 100 to 180, x = 130 inserts before 3 at edge
            // 100, while x = 150 inserts before 4 at edge 180. After the last column the insert
            // index equals m_colCount.
            if (pt.x >= rect.left + rect.Width() / 2) {
                insert = std::min(col + 1, s.m_colCount);
                edge = rect.right;
            }
            m_insertCol = insert;
            m_grid->GetView()->SetTrackLine(edge, true);
            Refresh(false);
        }
        return;
    }
    // A hover test with a button down could replace the border that a press has already chosen.
    if (!event.LeftIsDown() && !event.RightIsDown() && !event.MiddleIsDown())
        HoverTest(pt);
    UpdateTip(pt);
}

// A resting pointer sends no motion events, so the timer keeps the scrolling going: left when the
// last point was before the view, otherwise right. It stops itself once the move or the capture
// has ended.
void CGridHeadingWindow::OnSwapTimer(wxTimerEvent&)
{
    if (m_dragSource < 0 || !HasCapture()) {
        m_swapTimer.Stop();
        return;
    }
    m_grid->ScrollColumns(m_swapPoint.x < 0 ? 0 : 1);
}

void CGridHeadingWindow::OnLeftDown(wxMouseEvent& event)
{
    if (!m_grid)
        return;
    m_grid->GetView()->SetFocus();
    m_grid->LeaveEdit(m_grid->GetView());  // an open edit ends now, not when GTK reports the focus
    const wxPoint pt = event.GetPosition();
    // The press belongs to the border last found by HoverTest, so it starts a sizing and is not
    // reported as a click.
    if (m_hovering) {
        m_dragging = true;
        if (!IsTop() && !m_vertical && m_grid->IsUniformRowHeight()) {
            // Rows above the pointer; never 0 (a press just above the first border).
            const int h = std::max(m_grid->GetDefaultRowHeight(), 1);
            // With rows 20 high, a press at y = 100 gives 5. A press at y = 5 rounds to 0 and is
            // raised to 1, because DragTo divides by this.
            m_rowDivisor = std::max(1, static_cast<int>(std::lround(static_cast<double>(std::max(pt.y, 1)) / h)));
        }
        if (!HasCapture())
            CaptureMouse();
        return;
    }
    int col = -1;
    long row = -1;
    GridRect rect;
    CellFromPoint(pt, &col, &row, &rect);
    // The press only marks the column as a candidate. m_insertCol stays -1 until a motion finds an
    // edge, which is how EndColumnDrag tells a plain click from a move.
    if (IsTop() && col >= 0 && m_grid->Sheet()->m_columnSwap && m_grid->CanStartColumnSwap(col)) {
        m_dragSource = col;
        m_insertCol = -1;
    }
    // Both values must be tested: a hit in the first side heading column has col -1, and one in
    // the first top heading row has row -1. Only a miss has both.
    const int processed = col != -1 || row != -1 ? m_grid->GetCellType(col, row)->OnLeftClick(col, row, true, rect, pt) : 0;
    NotifyClick(false, true, col, row, rect, pt, processed != 0);
    // Lets OnLeftUp report a release only for a press that was reported here.
    m_clickDown = true;
    // The top heading holds the mouse for the click (and a column move);
    // the side heading only to size.
    if (IsTop() && !HasCapture())
        CaptureMouse();
}

// Ends a column move, or does nothing if none was begun. The state is cleared before the grid's
// hooks run, so a second call returns at once.
void CGridHeadingWindow::EndColumnDrag()
{
    if (m_dragSource < 0)
        return;
    m_swapTimer.Stop();
    const int source = m_dragSource;
    const int insert = m_insertCol;
    m_dragSource = -1;
    m_insertCol = -1;
    m_grid->GetView()->SetTrackLine(-1, true);
    // `insert` counts gaps in the old order and `final` is the index after the move. Taking the
    // source out shifts later columns down by one: source 2 with insert 5 ends at 4, while source
    // 5 with insert 2 ends at 2. With no insertion edge it is -1.
    const int final = insert < 0 ? -1 : (source < insert ? insert - 1 : insert);
    if (m_grid->CanSwapColumns(source, final)) {
        // A press without a move still reaches OnColumnsSwapped, with `final` -1, provided
        // CanSwapColumns agrees.
        if (m_grid->MoveColumn(source, insert, true) == 0 || insert < 0)
            m_grid->OnColumnsSwapped(source, final);
    }
    if (insert < 0)
        Refresh(false);
    else
        m_grid->RedrawAll();
}

// A release ends either a sizing or a click, never both; a column move may end together with the
// click.
void CGridHeadingWindow::OnLeftUp(wxMouseEvent& event)
{
    if (!m_grid)
        return;
    const wxPoint pt = event.GetPosition();
    if (m_dragging) {
        FinishSizing();
    } else if (m_clickDown) {
        int col = -1;
        long row = -1;
        GridRect rect;
        CellFromPoint(pt, &col, &row, &rect);
        const int processed = col != -1 || row != -1 ? m_grid->GetCellType(col, row)->OnLeftClick(col, row, false, rect, pt) : 0;
        NotifyClick(false, false, col, row, rect, pt, processed != 0);
    }
    m_clickDown = false;
    EndColumnDrag();
    // The side heading captures only to size, and wxWidgets asserts when a window releases a mouse
    // it doesn't hold.
    if (HasCapture())
        ReleaseMouse();
}

void CGridHeadingWindow::OnLeftDouble(wxMouseEvent& event)
{
    if (!m_grid)
        return;
    const wxPoint pt = event.GetPosition();
    // A double click on a column or row border belongs to sizing, so it never reaches the cell
    // types or the double click hooks, even when best fit is off.
    if (m_hovering && !m_vertical) {
        if (IsTop() && m_grid->Sheet()->m_bestFitOnDoubleClick) {
            // The shown column: the grid's own fit, whatever a derived grid's
            // BestFitColumns takes its columns to mean.
            const int col = static_cast<int>(m_index);
            m_grid->CGridCtrlBase::BestFitColumns(col, col, 20, 1);
            // The fit may have moved the border away from the pointer, so the hover state and
            // cursor are worked out afresh.
            HoverTest(pt);
            FinishSizing();
        }
        return;
    }
    int col = -1;
    long row = -1;
    GridRect rect;
    CellFromPoint(pt, &col, &row, &rect);
    const int processed = col != -1 || row != -1 ? m_grid->GetCellType(col, row)->OnDoubleClick(col, row, rect, pt) : 0;
    wxRect r = ToWx(rect);
    wxPoint p = pt;
    if (IsTop())
        m_grid->OnTopHeadingDoubleClick(col, row, &r, &p, processed != 0);
    else
        m_grid->OnSideHeadingDoubleClick(col, row, &r, &p, processed != 0);
}

void CGridHeadingWindow::OnRightDown(wxMouseEvent& event)
{
    if (!m_grid)
        return;
    m_grid->GetView()->SetFocus();
    m_grid->LeaveEdit(m_grid->GetView());  // an open edit ends now, not when GTK reports the focus
    const wxPoint pt = event.GetPosition();
    int col = -1;
    long row = -1;
    GridRect rect;
    CellFromPoint(pt, &col, &row, &rect);
    const int processed = col != -1 || row != -1 ? m_grid->GetCellType(col, row)->OnRightClick(col, row, true, rect, pt) : 0;
    NotifyClick(true, true, col, row, rect, pt, processed != 0);
    // The menu opens after the cell type and the grid have seen the press, and it is given screen
    // coordinates.
    if (m_grid->Sheet()->m_popupMenuEnabled)
        m_grid->StartPopupMenu(col, row, ClientToScreen(pt), m_section);
}

void CGridHeadingWindow::OnRightUp(wxMouseEvent& event)
{
    if (!m_grid)
        return;
    const wxPoint pt = event.GetPosition();
    int col = -1;
    long row = -1;
    GridRect rect;
    CellFromPoint(pt, &col, &row, &rect);
    const int processed = col != -1 || row != -1 ? m_grid->GetCellType(col, row)->OnRightClick(col, row, false, rect, pt) : 0;
    NotifyClick(true, false, col, row, rect, pt, processed != 0);
}

// Answers with the same rule as HoverTest. Without this handler the cursor could fall back to the
// window's default as the mouse moves.
void CGridHeadingWindow::OnSetCursor(wxSetCursorEvent& event)
{
    if (!m_grid) {
        event.Skip();
        return;
    }
    const bool alongCursor = IsTop() != m_vertical;
    event.SetCursor((m_hovering || m_dragging) ? (alongCursor ? m_grid->SizeWECursor() : m_grid->SizeNSCursor())
                                               : m_grid->ArrowCursor());
}

// wxWidgets expects every window that captures the mouse to handle this event. A sizing is
// finished with the size reached so far, whereas a column move is dropped without calling the swap
// hooks. The mouse is already gone, so it isn't released here.
void CGridHeadingWindow::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    if (m_dragging)
        FinishSizing();
    m_clickDown = false;
    m_swapTimer.Stop();
    m_dragSource = -1;
    m_insertCol = -1;
    if (m_grid)
        m_grid->GetView()->SetTrackLine(-1, true);
}

void CGridHeadingWindow::OnLeaveWindow(wxMouseEvent& event)
{
    // Clears the hover so that a press after coming back can't act on an old border. During a
    // capture the state is still in use and stays.
    if (!m_dragging && !HasCapture()) {
        m_hovering = false;
        if (m_grid)
            SetCursor(m_grid->ArrowCursor());
    }
    event.Skip();
}

// Asks for the hint only when the pointer enters another cell. A hint that changes while the
// pointer stays in the cell shows up after it has left and come back.
void CGridHeadingWindow::UpdateTip(const wxPoint& pt)
{
    if (!m_grid || !m_grid->Sheet()->m_cellHintsEnabled)
        return;
    int col = -1;
    long row = -1;
    CellFromPoint(pt, &col, &row, nullptr);
    if (col == m_tipCol && row == m_tipRow)
        return;
    m_tipCol = col;
    m_tipRow = row;
    std::string text;
    if ((col != -1 || row != -1) && m_grid->GetCellHintText(col, row, m_section, &text))
        SetToolTip(wxString::FromUTF8(text));
    else
        UnsetToolTip();
}

void CGridHeadingWindow::OnHelp(wxHelpEvent& event)
{
    if (!m_grid) {
        event.Skip();
        return;
    }
    int col = -1;
    long row = -1;
    CellFromPoint(ScreenToClient(event.GetPosition()), &col, &row, nullptr);
    // If no help is shown the event is skipped, so a parent window can still answer it.
    if (!m_grid->ShowContextHelp(m_grid->GetHelpContextId(col, row, m_section)))
        event.Skip();
}

}  // namespace grid
