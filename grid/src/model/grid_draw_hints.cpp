/// @file CGridDrawHints: blocks, bounding box and drawn joined origins.
#include "grid/grid_draw_hints.h"

#include <algorithm>

namespace grid {

// Collects blocks of cells as inclusive rectangles and answers whether a cell lies in one of them.
// AddRange and WidenFirst also keep a bounding box around the blocks, so Contains can turn down a
// cell outside it without walking the list. A separate list of cell pairs, filled by MarkDrawn, is
// kept until Clear empties both.
void CGridDrawHints::AddRange(int startCol, long startRow, int endCol, long endRow)
{
    if (startCol > endCol)
        std::swap(startCol, endCol);
    if (startRow > endRow)
        std::swap(startRow, endRow);
    if (m_blocks.empty()) {
        m_minCol = startCol;
        m_maxCol = endCol;
        m_minRow = startRow;
        m_maxRow = endRow;
    } else {
        m_minCol = std::min(m_minCol, startCol);
        m_maxCol = std::max(m_maxCol, endCol);
        m_minRow = std::min(m_minRow, startRow);
        m_maxRow = std::max(m_maxRow, endRow);
    }
    m_blocks.push_back({startCol, startRow, endCol, endRow});
}

void CGridDrawHints::WidenFirst(int startCol, long startRow, int endCol, long endRow)
{
    if (m_blocks.empty()) {
        AddRange(startCol, startRow, endCol, endRow);
        return;
    }
    // Only the first block grows, and the new corners may come in either order: columns 2 to 4
    // widened with 7 and 6 become 2 to 7.
    Block& b = m_blocks.front();
    b.startCol = std::min(b.startCol, std::min(startCol, endCol));
    b.endCol = std::max(b.endCol, std::max(startCol, endCol));
    b.startRow = std::min(b.startRow, std::min(startRow, endRow));
    b.endRow = std::max(b.endRow, std::max(startRow, endRow));
    m_minCol = std::min(m_minCol, b.startCol);
    m_maxCol = std::max(m_maxCol, b.endCol);
    m_minRow = std::min(m_minRow, b.startRow);
    m_maxRow = std::max(m_maxRow, b.endRow);
}

bool CGridDrawHints::Contains(int col, long row) const
{
    if (m_blocks.empty() || col < m_minCol || col > m_maxCol || row < m_minRow || row > m_maxRow)
        return false;
    for (const Block& b : m_blocks)
        if (col >= b.startCol && col <= b.endCol && row >= b.startRow && row <= b.endRow)
            return true;
    return false;
}

bool CGridDrawHints::IsDrawn(int col, long row) const
{
    // A linear search, so the cost of each MarkDrawn grows with the cells already marked.
    return std::find(m_drawn.begin(), m_drawn.end(), std::make_pair(col, row)) != m_drawn.end();
}

void CGridDrawHints::MarkDrawn(int col, long row)
{
    if (!IsDrawn(col, row))
        m_drawn.emplace_back(col, row);
}

void CGridDrawHints::Clear()
{
    m_blocks.clear();
    m_drawn.clear();
    // The minimums may stay stale: with no blocks, Contains returns early and AddRange sets all
    // four bounds afresh.
    m_maxCol = -1;
    m_maxRow = -1;
}

}  // namespace grid
