/// @file CGridMultiSelect: blocks, key and mouse selection, tests and enumerations.
#include "grid/grid_multi_select.h"

#include "grid/grid_core.h"

#include <algorithm>

namespace grid {

// Keeps a selection as a list of rectangular blocks in order of creation, each with an anchor, a
// moving end, sorted bounds and a state that is 1 for selected and 0 for cleared. Mouse and key
// input either appends a block or moves the end of the last one, then queues redraws and notifies
// the grid. Blocks may overlap: the tests scan from the newest, or from the oldest under
// kSelectFirstDecides, and the first block that covers the position decides. Cell enumerations
// walk the bounding box and ask IsSelected, so an overlapped cell is reported once. An enumeration
// must be started by its First method before its Next method.
int CGridMultiSelect::LastColumn() const
{
    return m_sheet ? m_sheet->m_colCount - 1 : -1;
}

// Anchor and end keep their raw positions and only the bounds are derived, so a block can be
// dragged back across its anchor: anchor column 5 and end column 2 give 2..5.
void CGridMultiSelect::Normalise(Block& b) const
{
    if (m_sheet && m_sheet->m_wholeRowMode) {
        b.left = 0;
        // One past the last column, so code that turns bounds into cells has to clip, as AddRedraw
        // and EnumFirst do.
        b.right = m_sheet->m_colCount;
    } else {
        b.left = std::min(b.anchorCol, b.endCol);
        b.right = std::max(b.anchorCol, b.endCol);
    }
    b.top = std::min(b.anchorRow, b.endRow);
    b.bottom = std::max(b.anchorRow, b.endRow);
}

void CGridMultiSelect::Notify(const Block& b)
{
    if (m_grid)
        m_grid->OnSelectionChanged(b.right, b.top, b.left, b.bottom, GetBlockCount());
}

void CGridMultiSelect::AddRedraw(int c0, long r0, int c1, long r1)
{
    // With five columns a whole-row block has right 5, which is clipped to 4. The inner maximum
    // keeps the limit at 0 when there are no columns.
    if (m_grid)
        m_grid->AddToRedrawList(c0, r0, std::min(c1, std::max(LastColumn(), 0)), r1);
}

// Must run before Clear, because the area comes from the blocks themselves; with an empty list
// nothing is redrawn.
void CGridMultiSelect::RedrawUnion()
{
    int l = 0, r = 0;
    long t = 0, b = 0;
    if (GetBounds(&l, &t, &r, &b) == 0)
        AddRedraw(l, t, r, b);
}

void CGridMultiSelect::StartAtCurrentCell()
{
    // Shift with nothing selected extends from the grid's current cell.
    if (!m_active && m_sheet && m_sheet->m_currentCol >= 0 && m_sheet->m_currentRow >= 0)
        StartBlock(m_sheet->m_currentCol, m_sheet->m_currentRow);
}

// Neither redraws nor notifies; callers that need the old area repainted call RedrawUnion first.
// The mode is kept.
void CGridMultiSelect::Clear()
{
    m_blocks.clear();
    m_active = false;
    m_lastCol = -1;
    m_lastRow = -1;
}

// Adds to the existing blocks, so a caller that wants to replace the selection clears it first.
// The current cell is set to the block's anchor, and Extend does not move it.
void CGridMultiSelect::StartBlock(int col, long row)
{
    Block b{col, col, row, row, 0, 0, 0, 0, 1};
    Normalise(b);
    m_blocks.push_back(b);
    m_active = true;
    m_currentCol = col;
    m_currentRow = row;
    AddRedraw(b.left, b.top, b.right, b.bottom);
    Notify(b);
}

int CGridMultiSelect::Extend(int col, long row)
{
    if (!m_active || m_blocks.empty())
        return 1;
    Block& b = m_blocks.back();
    const int oldEndCol = b.endCol;
    const long oldEndRow = b.endRow;
    // The old bounds are saved before Normalise overwrites them, since the redraw has to cover the
    // old and new extent together.
    const int oldLeft = b.left, oldRight = b.right;
    const long oldTop = b.top, oldBottom = b.bottom;
    b.endCol = col;
    b.endRow = row;
    Normalise(b);
    // Toggle can leave the last block cleared; extending it makes it selected again.
    b.state = 1;
    // Only the strips between the old and the new end change.
    const int left = std::min(oldLeft, b.left), right = std::max(oldRight, b.right);
    const long top = std::min(oldTop, b.top), bottom = std::max(oldBottom, b.bottom);
    // Moving the end from row 4 to row 6 redraws rows 4..6 across the joined columns. The column
    // strip below is added only if the end column moved too.
    if (oldEndRow != row)
        AddRedraw(left, std::min(oldEndRow, row), right, std::max(oldEndRow, row));
    if (oldEndCol != col)
        AddRedraw(std::min(oldEndCol, col), top, std::max(oldEndCol, col), bottom);
    Notify(b);
    return 0;
}

void CGridMultiSelect::MouseSelect(int col, long row, int keyFlags)
{
    m_lastCol = col;
    m_lastRow = row;
    // Control is tested first, so Control with Shift starts a new block.
    if (keyFlags & kMkControl) {
        StartBlock(col, row);
    } else if (keyFlags & kMkShift) {
        StartAtCurrentCell();
        Extend(col, row);
    } else {
        RedrawUnion();
        Clear();
        // Clear has just reset these to -1, and KeySelect and DragSelect compare against the
        // pressed cell.
        m_lastCol = col;
        m_lastRow = row;
        StartBlock(col, row);
    }
}

void CGridMultiSelect::RightSelect(int col, long row, int keyFlags)
{
    // A right click inside the selection leaves it as it is, so it still applies to all the
    // selected cells.
    if (IsSelected(col, row))
        return;
    MouseSelect(col, row, keyFlags);
}

void CGridMultiSelect::KeySelect(int col, long row, int keyFlags)
{
    if (col == m_lastCol && row == m_lastRow)
        return;
    // Shift is tested first here, the reverse of MouseSelect.
    if (keyFlags & kMkShift) {
        StartAtCurrentCell();
        Extend(col, row);
    } else if (keyFlags & kMkControl) {
        StartBlock(col, row);
    } else {
        RedrawUnion();
        Clear();
        StartBlock(col, row);
    }
}

void CGridMultiSelect::DragSelect(int col, long row, int /*keyFlags*/)
{
    if (col == m_lastCol && row == m_lastRow)
        return;
    Extend(col, row);
}

void CGridMultiSelect::Toggle(int col, long row)
{
    // A block that consists of exactly this cell is flipped in place, so repeated toggles do not
    // grow the list. A cleared block stays in the list and still takes part in the tests.
    for (Block& b : m_blocks) {
        if (b.anchorCol == col && b.endCol == col && b.anchorRow == row && b.endRow == row) {
            b.state = b.state ? 0 : 1;
            AddRedraw(b.left, b.top, b.right, b.bottom);
            return;
        }
    }
    // Read before StartBlock, whose new block covers the cell with state 1. Toggling a cell inside
    // a larger selected block adds a one-cell block with state 0, which hides the larger one there
    // when the newest decides.
    const int was = IsSelected(col, row);
    StartBlock(col, row);
    m_blocks.back().state = was ? 0 : 1;
}

int CGridMultiSelect::GetCurrentCell(int* col, long* row) const
{
    if (!m_active)
        return 1;
    if (col)
        *col = m_currentCol;
    if (row)
        *row = m_currentRow;
    return 0;
}

int CGridMultiSelect::GetLastBlock(int* left, long* top, int* right, long* bottom) const
{
    if (!m_active || m_blocks.empty())
        return 1;
    const Block& b = m_blocks.back();
    if (left) *left = b.left;
    if (top) *top = b.top;
    if (right) *right = b.right;
    if (bottom) *bottom = b.bottom;
    return 0;
}

// Cleared blocks count as well, so the box can be larger than what is selected, and its right edge
// can be one past the last column.
int CGridMultiSelect::GetBounds(int* left, long* top, int* right, long* bottom) const
{
    if (m_blocks.empty())
        return 1;
    int l = m_blocks.front().left, r = m_blocks.front().right;
    long t = m_blocks.front().top, b = m_blocks.front().bottom;
    for (const Block& k : m_blocks) {
        l = std::min(l, k.left);
        r = std::max(r, k.right);
        t = std::min(t, k.top);
        b = std::max(b, k.bottom);
    }
    if (left) *left = l;
    if (top) *top = t;
    if (right) *right = r;
    if (bottom) *bottom = b;
    return 0;
}

// With three blocks the scan visits 2, 1, 0, or 0, 1, 2 under kSelectFirstDecides. A covering
// block with state 0 ends the search too, and its index is still reported; blockIndex is left
// alone when no block covers the cell.
int CGridMultiSelect::IsSelected(int col, long row, int* blockIndex) const
{
    const bool first = (m_mode & kSelectFirstDecides) != 0;
    const int n = GetBlockCount();
    for (int i = 0; i < n; ++i) {
        const int k = first ? i : n - 1 - i;
        const Block& b = m_blocks[static_cast<std::size_t>(k)];
        if (col >= b.left && col <= b.right && row >= b.top && row <= b.bottom) {
            if (blockIndex)
                *blockIndex = k;
            return b.state;
        }
    }
    return 0;
}

// Rows are ignored: the first scanned block that touches the column decides, even if it covers a
// single cell of it. In whole-row mode every block spans all columns, so the first one scanned
// decides.
int CGridMultiSelect::IsColumnSelected(int col) const
{
    const bool wholeRows = m_sheet && m_sheet->m_wholeRowMode;
    const bool first = (m_mode & kSelectFirstDecides) != 0;
    const int n = GetBlockCount();
    for (int i = 0; i < n; ++i) {
        const Block& b = m_blocks[static_cast<std::size_t>(first ? i : n - 1 - i)];
        if (wholeRows || (col >= b.left && col <= b.right))
            return b.state;
    }
    return 0;
}

int CGridMultiSelect::IsRowSelected(long row) const
{
    const bool first = (m_mode & kSelectFirstDecides) != 0;
    const int n = GetBlockCount();
    for (int i = 0; i < n; ++i) {
        const Block& b = m_blocks[static_cast<std::size_t>(first ? i : n - 1 - i)];
        if (row >= b.top && row <= b.bottom)
            return b.state;
    }
    return 0;
}

void CGridMultiSelect::SetMode(int mode)
{
    // The mode changes which block decides, so blocks made under the old mode are dropped rather
    // than read differently.
    Clear();
    m_mode = mode;
}

int CGridMultiSelect::EnumFirst(Enumeration& e, int* col, long* row)
{
    if (m_blocks.empty()) {
        // With no blocks the current cell stands in for the selection; the inactive cursor makes
        // the following Next call end the walk.
        e.active = false;
        if (!m_grid)
            return 1;
        if (col)
            *col = m_sheet->m_currentCol;
        if (row)
            *row = m_sheet->m_currentRow;
        return 0;
    }
    int l = 0, r = 0;
    long t = 0, b = 0;
    GetBounds(&l, &t, &r, &b);
    // This widens the walk but selects nothing: IsSelected still filters the cells.
    if (m_sheet && m_sheet->m_currentCol >= 0 && m_sheet->m_currentRow >= 0) {
        l = std::min(l, m_sheet->m_currentCol);
        r = std::max(r, m_sheet->m_currentCol);
        t = std::min(t, m_sheet->m_currentRow);
        b = std::max(b, m_sheet->m_currentRow);
    }
    // Whole-row blocks reach one past the last column.
    e.left = std::max(l, 0);
    e.right = std::min(r, LastColumn());
    e.top = std::max(t, 0L);
    e.bottom = b;
    e.col = e.left;
    e.row = e.top;
    e.active = true;
    return EnumNext(e, col, row, false);
}

// Goes row by row and resumes after the last cell returned: columns 1..2 and rows 0..1, fully
// selected, give (1,0), (2,0), (1,1), (2,1). The bounds stay fixed from the start, but each cell
// is tested against the blocks as they are now.
int CGridMultiSelect::EnumNext(Enumeration& e, int* col, long* row, bool onePerRow)
{
    if (!e.active)
        return 1;
    while (e.row <= e.bottom) {
        while (e.col <= e.right) {
            const int c = e.col++;
            if (IsSelected(c, e.row)) {
                if (col)
                    *col = c;
                if (row)
                    *row = e.row;
                if (onePerRow)
                    e.col = e.right + 1;  // the rest of the row is the same row
                return 0;
            }
        }
        e.col = e.left;
        ++e.row;
    }
    e.active = false;
    return 1;
}

int CGridMultiSelect::EnumFirstCell(int* col, long* row)
{
    if (m_blocks.empty())
        return EnumFirst(m_enum1, col, row);
    // Set up the bounds, then take the first cell with the whole-row rule.
    int c = 0;
    long r = 0;
    if (EnumFirst(m_enum1, &c, &r) != 0)
        return 1;
    if (col)
        *col = c;
    if (row)
        *row = r;
    // EnumFirst does not apply the one-cell-per-row rule, so the cursor is moved past the row
    // here; otherwise the next call could return the same row again.
    if (m_mode == kSelectRows)
        m_enum1.col = m_enum1.right + 1;
    return 0;
}

int CGridMultiSelect::EnumNextCell(int* col, long* row)
{
    return EnumNext(m_enum1, col, row, m_mode == kSelectRows);
}

// Uses its own cursor, so this walk can be nested inside one by EnumFirstCell. It returns every
// selected cell whatever the mode.
int CGridMultiSelect::EnumFirstCell2(int* col, long* row)
{
    return EnumFirst(m_enum2, col, row);
}

int CGridMultiSelect::EnumNextCell2(int* col, long* row)
{
    return EnumNext(m_enum2, col, row, false);
}

int CGridMultiSelect::EnumFirstBlock(int* left, long* top, int* right, long* bottom)
{
    m_blockEnum = 0;
    return EnumNextBlock(left, top, right, bottom);
}

// Gives blocks in order of creation, cleared ones included, with unclipped bounds. The cursor is
// an index, so a block appended during the walk is still reached.
int CGridMultiSelect::EnumNextBlock(int* left, long* top, int* right, long* bottom)
{
    if (m_blockEnum >= m_blocks.size())
        return 1;
    const Block& b = m_blocks[m_blockEnum++];
    if (left) *left = b.left;
    if (top) *top = b.top;
    if (right) *right = b.right;
    if (bottom) *bottom = b.bottom;
    return 0;
}

}  // namespace grid
