/// @file CGridDrawHints: the cell view's list of cells to paint in the next pass.
#pragma once

#include <vector>

namespace grid {

/// Blocks of cells to repaint, in the order added, with their bounding box,
/// and the joined-block origins already painted in the current pass.
class CGridDrawHints {
public:
    void AddRange(int startCol, long startRow, int endCol, long endRow);
    void AddCell(int col, long row) { AddRange(col, row, col, row); }
    /// Widen the first block to include the range (or add it when empty).
    void WidenFirst(int startCol, long startRow, int endCol, long endRow);
    /// True when some block holds the cell (the bounding box is tested first).
    bool Contains(int col, long row) const;
    bool IsEmpty() const { return m_blocks.empty(); }
    bool IsDrawn(int col, long row) const;
    void MarkDrawn(int col, long row);
    void Clear();
    int BlockCount() const { return static_cast<int>(m_blocks.size()); }

private:
    struct Block {
        int startCol;
        long startRow;
        int endCol;
        long endRow;
    };
    std::vector<Block> m_blocks;
    int m_minCol = 0, m_maxCol = -1;
    long m_minRow = 0, m_maxRow = -1;
    std::vector<std::pair<int, long>> m_drawn;
};

}  // namespace grid
