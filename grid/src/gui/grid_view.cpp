/// @file CGridView: the cell painter, incremental redraw and focus.
#include "grid/grid_ctrl.h"

#include <algorithm>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/renderer.h>

namespace grid {

namespace {
// Shows the grid's cells through an off-screen bitmap: PaintCells draws into m_buffer and OnPaint
// copies it to the window. Callers list the cells to paint in m_hints before PaintIntoBuffer, and
// PaintCells clears the list at the end of its pass. While m_bufferValid is false, EnsureBuffer
// replaces the list with the whole sheet. m_blitOnly tells the next OnPaint that the bitmap is
// already prepared and only needs copying. RedrawIncremental uses this after a scroll or cursor
// move: it shifts the pixels that stay visible and paints just the uncovered cells.
wxRect ToWx(const GridRect& r) { return wxRect(r.left, r.top, std::max(r.Width(), 0), std::max(r.Height(), 0)); }
}  // namespace

// wxWANTS_CHARS makes keys such as Tab, Enter and the arrows reach the key handlers instead of
// being used for dialog navigation.
CGridView::CGridView(CGridCtrlBase* grid, wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(0, 0), wxWANTS_CHARS | wxBORDER_NONE), m_grid(grid)
{
    // We paint every pixel ourselves; no background erase.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CGridView::OnPaint, this);
    Bind(wxEVT_SIZE, &CGridView::OnSize, this);
    Bind(wxEVT_SET_FOCUS, &CGridView::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CGridView::OnKillFocus, this);
    Bind(wxEVT_KEY_DOWN, &CGridView::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &CGridView::OnKeyUp, this);
    Bind(wxEVT_CHAR, &CGridView::OnChar, this);
    Bind(wxEVT_LEFT_DOWN, &CGridView::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CGridView::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CGridView::OnLeftDouble, this);
    Bind(wxEVT_RIGHT_DOWN, &CGridView::OnRightDown, this);
    Bind(wxEVT_RIGHT_UP, &CGridView::OnRightUp, this);
    Bind(wxEVT_MOTION, &CGridView::OnMotion, this);
    Bind(wxEVT_MOUSEWHEEL, &CGridView::OnWheel, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CGridView::OnCaptureLost, this);
    Bind(wxEVT_HELP, &CGridView::OnHelp, this);
    // The timer needs this window as its owner, or its ticks would not arrive at the OnDragTimer
    // handler bound below.
    m_dragTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &CGridView::OnDragTimer, this);
    SetCursor(wxCursor(wxCURSOR_ARROW));
}

int CGridView::SetDoubleBufferMode(int mode)
{
    // The view always paints through its buffer (see the class comment); the
    // mode is kept for callers that read it back.
    m_doubleBuffer = mode == 1 ? 1 : 0;
    return 0;
}

// Makes the bitmap fit the view, with at least one pixel each way because an empty bitmap is not
// valid. Returns false if no usable bitmap could be made.
bool CGridView::EnsureBuffer()
{
    const CGridSheetData& s = *m_grid->Sheet();
    const int w = std::max(s.m_viewWidth, 1);
    const int h = std::max(s.m_viewHeight, 1);
    if (!m_buffer.IsOk() || m_buffer.GetWidth() != w || m_buffer.GetHeight() != h) {
        m_buffer = wxBitmap(w, h, 24);
        m_bufferValid = false;
    }
    // A partial list is no use when the other pixels are stale or new, so it is dropped for one
    // covering the sheet. The range may end one past the last cell; PaintCells only visits cells
    // that exist.
    if (!m_bufferValid) {
        m_hints.Clear();
        m_hints.AddRange(0, 0, std::max(s.m_colCount, 1), std::max(s.m_rowCount, 1L));
    }
    return m_buffer.IsOk();
}

void CGridView::InvalidateAll()
{
    m_bufferValid = false;
    // A pending copy-only paint would show the stale bitmap, so the flag is dropped along with the
    // buffer.
    m_blitOnly = false;
    Refresh(false);
}

// Lists the cell that carries the focus frame, or its full row in whole-row mode. A negative
// column or row means there is no current cell, and nothing is added.
void CGridView::AddCurrentCell()
{
    const CGridSheetData& s = *m_grid->Sheet();
    if (s.m_currentCol < 0 || s.m_currentRow < 0)
        return;
    if (s.m_wholeRowMode)
        m_hints.AddRange(0, s.m_currentRow, std::max(s.m_colCount - 1, 0), s.m_currentRow);
    else
        m_hints.AddCell(s.m_currentCol, s.m_currentRow);
}

void CGridView::PaintIntoBuffer()
{
    if (!EnsureBuffer())
        return;
    wxMemoryDC mdc(m_buffer);
    PaintCells(mdc);
    m_bufferValid = true;
}

void CGridView::OnPaint(wxPaintEvent&)
{
    // The paint DC has to be created even if the handler returns early; otherwise the area stays
    // marked as dirty and paint events may keep coming.
    wxPaintDC pdc(this);
    CGridSheetData& s = *m_grid->Sheet();
    if (!s.m_layoutEnabled)
        return;
    if (!m_blitOnly) {
        // Cells under the update rectangle are painted again (an outside
        // expose or an explicit refresh); a redraw we prepared only shows.
        const wxRect box = GetUpdateRegion().GetBox();
        // With an invalid buffer there is no need to work out a range, since EnsureBuffer lists
        // everything.
        if (m_bufferValid && !box.IsEmpty()) {
            // These defaults span the whole sheet, so a corner of the update box that hits no
            // cell, such as one below the last row, leaves its side of the range open.
            int c0 = 0, c1 = s.m_colCount;
            long r0 = 0, r1 = s.m_rowCount;
            int col = 0;
            long row = 0;
            if (m_grid->CellFromPoint(box.GetLeft(), box.GetTop(), &col, &row, nullptr) == 0) {
                c0 = col;
                r0 = row;
            }
            GridRect end;
            if (m_grid->CellFromPoint(box.GetRight(), box.GetBottom(), &col, &row, &end) == 0) {
                c1 = col;
                r1 = row;
                CGridCellInfo cell;
                m_grid->GetCell(col, row, &cell);
                int origin = 0, dc = 0, dr = 0;
                // A joined block whose origin is the corner cell reaches further than that cell.
                // With the corner at column 2, row 5 and extents 1 and 2, the range ends at column
                // 3, row 7.
                if (cell.GetJoin(&origin, &dc, &dr) == 0 && origin) {
                    c1 += std::max(dc, 0);
                    r1 += std::max(dr, 0);
                }
            }
            // Cells are walked in view order, so a range that starts in the
            // locked part covers the scrolled part through the bounding box.
            m_hints.AddRange(std::min(c0, c1), std::min(r0, r1), std::max(c0, c1), std::max(r0, r1));
            // PaintCells draws the focus frame again in every pass that shows it, so the current
            // cell is painted afresh beneath it even when it lies outside the box. A range of just
            // that cell already holds it.
            if (!(c0 == c1 && r0 == r1 && c0 == s.m_currentCol && r0 == s.m_currentRow))
                AddCurrentCell();
        }
        PaintIntoBuffer();
    }
    // The flag serves one paint only; a later expose has to look at its update region again.
    m_blitOnly = false;
    if (m_buffer.IsOk())
        pdc.DrawBitmap(m_buffer, 0, 0, false);
    // A negative position means no line. It is drawn on the window and not in the buffer, so
    // copying the buffer again removes it. Position 50 covers pixels 49 and 50.
    if (m_trackLine >= 0) {
        // A border being dragged: a two-pixel line over the shown cells.
        pdc.SetPen(*wxTRANSPARENT_PEN);
        pdc.SetBrush(*wxBLACK_BRUSH);
        if (m_trackVertical)
            pdc.DrawRectangle(m_trackLine - 1, 0, 2, s.m_viewHeight);
        else
            pdc.DrawRectangle(0, m_trackLine - 1, s.m_viewWidth, 2);
    }
}

void CGridView::SetTrackLine(int pos, bool vertical)
{
    if (pos == m_trackLine && vertical == m_trackVertical)
        return;
    m_trackLine = pos;
    m_trackVertical = vertical;
    // Only the shown buffer changes: show it again.
    if (m_bufferValid)
        m_blitOnly = true;
    Refresh(false);
}

// Walks the locked rows and then the scrolled ones, and the columns likewise, adding up sizes to
// place each cell. Cells that are not listed in m_hints are skipped but still measured, because
// the later positions, the last visible column and row and the focus rectangle all come from this
// walk.
void CGridView::PaintCells(wxDC& dc)
{
    CGridSheetData& s = *m_grid->Sheet();
    // A source that grows the grid while the last row is painted may move
    // or redraw; that waits until this pass is done.
    m_painting = true;
    const CGridMultiSelect* selection = s.m_multiSelectMode && s.m_multiSelect->GetBlockCount() > 0 ? s.m_multiSelect.get() : nullptr;
    if (s.m_font)
        dc.SetFont(s.m_font->m_font);
    else
        dc.SetFont(m_grid->GetFont());
    m_grid->PrepareComponentDC(dc, nullptr, kSectionView);
    const int vw = s.m_viewWidth;
    const int vh = s.m_viewHeight;
    // One past the last index stands for "the view's edge was not reached"; the walk replaces it
    // with the column or row that touches or crosses the edge.
    s.m_rightCol = s.m_colCount;
    s.m_bottomRow = s.m_rowCount;
    GridRect focusRect;
    bool haveFocusRect = false;
    int maxX = 0;
    long maxY = 0;

    long y = 0;
    bool rowsDone = false;
    auto paintRow = [&](long row) {
        const int h = m_grid->GetRowHeight(row);
        if (h <= 0)
            return;
        int x = 0;
        bool colsDone = false;
        auto paintCol = [&](int col) {
            const int w = s.m_columns[static_cast<std::size_t>(col)].width;
            if (w <= 0)
                return;
            GridRect rect{x, static_cast<int>(y), x + w, static_cast<int>(y + h)};
            const bool current = s.m_wholeRowMode ? row == s.m_currentRow : (col == s.m_currentCol && row == s.m_currentRow);
            if (m_hints.Contains(col, row)) {
                m_grid->GetCell(col, row, &m_scratch);
                int drawCol = col;
                long drawRow = row;
                bool skip = false;
                int origin = 0, dc2 = 0, dr = 0;
                // A listed cell inside a joined block makes the whole block be drawn from its
                // origin, with the origin's record and rectangle. MarkDrawn keeps the block's
                // other listed cells from drawing it again in the same pass.
                if (s.m_joinsEnabled && m_scratch.GetJoin(&origin, &dc2, &dr) == 0) {
                    int oc = col, ec = col;
                    long orow = row, er = row;
                    if (m_grid->GetJoinRange(&oc, &orow, &ec, &er) == 0) {
                        if (m_hints.IsDrawn(oc, orow)) {
                            skip = true;
                        } else {
                            m_hints.MarkDrawn(oc, orow);
                            m_grid->GetCellRect(oc, orow, &rect);
                            drawCol = oc;
                            drawRow = orow;
                            m_grid->GetCell(oc, orow, &m_scratch);
                        }
                    }
                }
                if (!skip) {
                    // The type comes from the record just fetched (no second fetch);
                    // the type keeps its drawing inside the rectangle itself.
                    CGridCellType* type = m_grid->GetCellTypeByIndex(
                        m_scratch.IsPropertySet(kPropCellType) ? m_scratch.GetCellType() : 0);
                    int selected = 0;
                    // The type receives the selection block's index plus one, so block 0 still
                    // differs from 0 for unselected. The current cell is passed as unselected.
                    if (!current && selection) {
                        int block = -1;
                        if (selection->IsSelected(drawCol, drawRow, &block))
                            selected = block + 1;
                    }
                    type->DrawCell(dc, rect, drawCol, drawRow, m_scratch, selected, current);
                    ++m_cellsPainted;
                }
                // Separators after the locked columns and rows.
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.SetBrush(*wxBLACK_BRUSH);
                // Both sides of the boundary draw the same line, so painting either one restores
                // it. If the last locked column ends at 80, it draws at 79, and the first scrolled
                // column, starting at 80, also draws at 79.
                if (s.m_lockedCols > 0) {
                    if (col == std::max(s.m_leftCol, s.m_lockedCols))
                        dc.DrawRectangle(rect.left - 1, rect.top, 1, rect.Height() + 1);
                    if (col == s.m_lockedCols - 1)
                        dc.DrawRectangle(rect.right - 1, rect.top, 1, rect.Height() + 1);
                }
                if (s.m_lockedRows > 0) {
                    if (row == std::max(s.m_topRow, s.m_lockedRows))
                        dc.DrawRectangle(rect.left, rect.top - 1, rect.Width() + 1, 1);
                    if (row == s.m_lockedRows - 1)
                        dc.DrawRectangle(rect.left, rect.bottom - 1, rect.Width() + 1, 1);
                }
            }
            // Recorded for unlisted cells too, because the frame is drawn at the end of the pass
            // whichever cells were painted.
            if (current) {
                focusRect = rect;
                haveFocusRect = true;
            }
            x += w;
            maxX = std::max(maxX, x);
            // In a view 200 wide with columns of 80, the third column brings x to 240, so column 2
            // becomes m_rightCol and the row ends there, though that column is cut off.
            if (x >= vw) {
                s.m_rightCol = col;
                colsDone = true;
            }
        };
        for (int c = 0; c < s.m_lockedCols && c < s.m_colCount && !colsDone; ++c)
            paintCol(c);
        // Starting no lower than the locked count keeps a locked column from being painted twice.
        for (int c = std::max(s.m_leftCol, s.m_lockedCols); c < s.m_colCount && !colsDone; ++c)
            paintCol(c);
        y += h;
        maxY = std::max(maxY, y);
        if (y >= vh) {
            s.m_bottomRow = row;
            rowsDone = true;
        }
    };
    for (long r = 0; r < s.m_lockedRows && r < s.m_rowCount && !rowsDone; ++r)
        paintRow(r);
    long r = std::max(s.m_topRow, s.m_lockedRows);
    while (!rowsDone) {
        if (r >= s.m_rowCount) {
            // The last row was painted: a source may have more rows.
            const long before = s.m_rowCount;
            // The loop goes on only if the source reports more and the count really grew. Going
            // from 100 to 150 rows lists rows 100 to 149, which no earlier hint covered, and
            // continues with row 100.
            if (r == before && before > 0 && m_grid->ReachedLastRow(1) > 0 && s.m_rowCount > before) {
                m_hints.AddRange(0, r, std::max(s.m_colCount - 1, 0), s.m_rowCount - 1);
                continue;
            }
            break;
        }
        paintRow(r);
        ++r;
    }

    // The empty areas right of the last column and below the last row.
    const wxColour back = ToWxColour(m_grid->GetDefaultBackColor(kSectionView));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(back));
    // The leftover areas are filled in each pass regardless of the hints. With no visible rows
    // both extents stay 0 and the whole view is filled.
    if (maxX < vw)
        dc.DrawRectangle(maxX, 0, vw - maxX, vh);
    if (maxY < vh)
        dc.DrawRectangle(0, static_cast<int>(maxY), vw, vh - static_cast<int>(maxY));

    // The frame comes last so that no cell paints over it. An open find keeps it visible without
    // the focus, while an open edit hides it.
    if (haveFocusRect && !m_skipFocusFrame && (m_focus || m_grid->IsFindOpen()) && !m_grid->IsEditing()) {
        if (s.m_wholeRowMode) {
            focusRect.left = 0;
            focusRect.right = std::min(maxX, vw);
        }
        m_grid->DrawFocusFrame(dc, focusRect);
    }
    // The request to leave out the frame holds for one pass.
    m_skipFocusFrame = 0;
    m_hints.Clear();
    m_painting = false;
    if (m_redrawAfterPaint) {
        // What the growth asked for runs now, into a buffer no longer in use.
        m_redrawAfterPaint = false;
        m_bufferValid = false;
        Refresh(false);
    }
}

void CGridView::RedrawIncremental()
{
    CGridSheetData& s = *m_grid->Sheet();
    if (!s.m_layoutEnabled)
        return;
    // A nested pass would use the bitmap and the hint list while the running one still needs them,
    // so the request is only noted.
    if (m_painting) {
        m_redrawAfterPaint = true;
        return;
    }
    if (!m_bufferValid || !IsShownOnScreen() || m_grid->IsFindOpen() || s.m_vScrollHintsEnabled || s.m_hScrollHintsEnabled) {
        InvalidateAll();
        Update();
        return;
    }
    const int vw = s.m_viewWidth, vh = s.m_viewHeight;
    // Pixel distances between the previous and the current scroll position.
    long dx = 0, dy = 0;
    bool all = false;
    // Columns 3 to 5 with widths 60 and 70 give dx 130, and the way back gives -130. Adding stops
    // once the view's width is exceeded, as such a distance means a full repaint anyway. A
    // negative previous column means there is no earlier position to compare with.
    if (s.m_prevLeftCol >= 0 && s.m_prevLeftCol != s.m_leftCol) {
        const int a = std::min(s.m_prevLeftCol, s.m_leftCol), b = std::max(s.m_prevLeftCol, s.m_leftCol);
        for (int c = a; c < b && c < s.m_colCount && dx <= vw; ++c)
            dx += s.m_columns[static_cast<std::size_t>(c)].width;
        if (s.m_leftCol < s.m_prevLeftCol)
            dx = -dx;
        if (std::labs(dx) > vw - s.m_lockedWidth)
            all = true;
    } else if (s.m_prevLeftCol < 0) {
        all = true;
    }
    if (s.m_prevTopRow >= 0 && s.m_prevTopRow != s.m_topRow) {
        const long a = std::min(s.m_prevTopRow, s.m_topRow), b = std::max(s.m_prevTopRow, s.m_topRow);
        // Equal heights need no loop: from row 10 to 14 at 20 pixels is 80.
        if (s.m_uniformHeight) {
            dy = (b - a) * s.m_defaultRowHeight;
        } else {
            for (long row = a; row < b && row < s.m_rowCount && dy <= vh; ++row)
                dy += s.m_rowHeights[static_cast<std::size_t>(row)];
        }
        if (s.m_topRow < s.m_prevTopRow)
            dy = -dy;
        if (std::labs(dy) > vh - s.m_lockedHeight)
            all = true;
    } else if (s.m_prevTopRow < 0) {
        all = true;
    }
    if (dx != 0 && dy != 0)
        all = true;  // both ways at once: locked strips would need moving too

    if (all) {
        m_bufferValid = false;
    } else if (dx != 0 || dy != 0) {
        // Move the buffer's pixels (without the locked strip) and list the uncovered cells.
        GridRect area{dx != 0 ? s.m_lockedWidth : 0, dy != 0 ? s.m_lockedHeight : 0, vw, vh};
        const int sx = static_cast<int>(dx), sy = static_cast<int>(dy);
        const int w = area.Width() - std::abs(sx), h = area.Height() - std::abs(sy);
        if (w > 0 && h > 0) {
            // The copy is taken before the bitmap is selected into a DC, and it keeps overlapping
            // source and target apart. With dy 40, a locked height of 20 and a view 400 high,
            // pixel rows 60 to 399 move to 20 to 359, and the cells below are painted anew.
            const wxBitmap part = m_buffer.GetSubBitmap(
                wxRect(area.left + std::max(sx, 0), area.top + std::max(sy, 0), w, h));
            wxMemoryDC mdc(m_buffer);
            mdc.DrawBitmap(part, area.left + std::max(-sx, 0), area.top + std::max(-sy, 0), false);
        }
        const int lastCol = std::max(s.m_colCount - 1, 0);
        const long lastRow = std::max(s.m_rowCount - 1, 0L);
        // Painting restarts at the old bottom row itself, since it may have been cut off. Listing
        // up to the last row costs little, because the walk stops at the view's edge.
        if (dy > 0)
            m_hints.AddRange(0, std::max(s.m_bottomRow, 0L), lastCol, lastRow);
        else if (dy < 0)
            m_hints.AddRange(0, 0, lastCol, s.m_prevTopRow);
        if (dx > 0)
            m_hints.AddRange(std::max(s.m_rightCol, 0), 0, lastCol, lastRow);
        else if (dx < 0)
            m_hints.AddRange(0, 0, s.m_prevLeftCol, lastRow);
    }
    // The previous and the new current cell.
    if (s.m_prevCurrentCol >= 0 && s.m_prevCurrentRow >= 0) {
        if (s.m_wholeRowMode)
            m_hints.AddRange(0, s.m_prevCurrentRow, std::max(s.m_colCount - 1, 0), s.m_prevCurrentRow);
        else
            m_hints.AddCell(s.m_prevCurrentCol, s.m_prevCurrentRow);
    }
    AddCurrentCell();
    PaintIntoBuffer();
    m_blitOnly = true;
    Refresh(false);
    Update();
}

// Paints the cells already listed in m_hints and shows rect at once. The caller must list them
// first, since rect only chooses the window area; with an invalid buffer OnPaint does the
// painting.
void CGridView::RepaintRect(const GridRect& rect)
{
    if (m_bufferValid) {
        PaintIntoBuffer();
        m_blitOnly = true;
    }
    RefreshRect(ToWx(rect), false);
    Update();
}

void CGridView::OnSize(wxSizeEvent& event)
{
    m_bufferValid = false;
    event.Skip();
}

void CGridView::OnSetFocus(wxFocusEvent& event)
{
    // Set before anything is painted, because PaintCells reads it to decide on the frame.
    m_focus = 1;
    m_clickHandled = 0;
    // The key's release may have gone to another window, so the acceleration count starts over.
    m_keyRepeat = 0;
    m_grid->OnGridSetFocus(kSectionView);
    AddCurrentCell();
    const CGridSheetData& s = *m_grid->Sheet();
    GridRect rect;
    if (s.m_currentCol >= 0 && s.m_currentRow >= 0 && m_grid->GetCellRect(s.m_currentCol, s.m_currentRow, &rect) == 0)
        RepaintRect(rect);
    event.Skip();
}

void CGridView::OnKillFocus(wxFocusEvent& event)
{
    m_focus = 0;
    m_grid->OnComponentKillFocus(kSectionView, event.GetWindow());
    // The cell is painted again with m_focus already 0, which takes the frame away. An invalid
    // buffer is left for the next full paint.
    if (m_bufferValid && m_grid->Sheet()->m_layoutEnabled) {
        AddCurrentCell();
        PaintIntoBuffer();
        m_blitOnly = true;
        Refresh(false);
    }
    event.Skip();
}

}  // namespace grid
