/// @file CGridMultiSelect: the blocks of cells selected in one sheet and their enumerations.
#pragma once

#include <vector>

namespace grid {

class CGridCore;
class CGridSheetData;

/// Key and button flags of a mouse or key selection (the bits a mouse
/// message carries).
enum GridKeyFlags : int {
    kMkLButton = 0x1,
    kMkRButton = 0x2,
    kMkShift = 0x4,
    kMkControl = 0x8,
};

/// What moved the current cell last: read by the after-move step.
enum GridSelectionOp : int {
    kOpKey = 0,
    kOpLeftButton = 1,
    kOpRightButton = 2,
    kOpDrag = 3,
    kOpWheel = 4,
};

/// Mode bits of a selection.
enum GridSelectMode : int {
    kSelectCells = 1,
    kSelectRows = 2,
    kSelectFirstDecides = 16,  ///< the first block containing a cell decides, not the last
};

/// The selection of one sheet: blocks in the order they were started, each
/// selected or deselected. Whole-row blocks span columns 0..colCount (one
/// past the last). Two independent cell enumerations let the grid walk the
/// selection while the selection text walks it too.
class CGridMultiSelect {
public:
    CGridMultiSelect() = default;
    virtual ~CGridMultiSelect() = default;

    void SetGrid(CGridCore* grid, CGridSheetData* sheet) { m_grid = grid; m_sheet = sheet; }

    virtual void Clear();
    virtual void StartBlock(int col, long row);
    virtual int Extend(int col, long row);
    virtual void MouseSelect(int col, long row, int keyFlags);
    virtual void RightSelect(int col, long row, int keyFlags);
    virtual void KeySelect(int col, long row, int keyFlags);
    virtual void DragSelect(int col, long row, int keyFlags);
    virtual void Toggle(int col, long row);
    virtual int GetCurrentCell(int* col, long* row) const;
    virtual int GetLastBlock(int* left, long* top, int* right, long* bottom) const;
    virtual int GetBounds(int* left, long* top, int* right, long* bottom) const;
    virtual int GetBlockCount() const { return static_cast<int>(m_blocks.size()); }
    /// 1 when the deciding block that holds the cell is selected (its index
    /// in `blockIndex`), 0 when it is deselected or no block holds the cell.
    virtual int IsSelected(int col, long row, int* blockIndex = nullptr) const;
    virtual int IsColumnSelected(int col) const;
    virtual int IsRowSelected(long row) const;
    virtual void SetMode(int mode);
    virtual int GetMode() const { return m_mode; }
    /// The second enumeration (the selection text): every selected cell,
    /// row by row; whole rows give every column of the row.
    virtual int EnumFirstCell2(int* col, long* row);
    virtual int EnumNextCell2(int* col, long* row);
    /// The first enumeration (the grid's EnumFirstSelected): with whole-row
    /// selection one cell per selected row.
    virtual int EnumFirstCell(int* col, long* row);
    virtual int EnumNextCell(int* col, long* row);
    virtual int EnumFirstBlock(int* left, long* top, int* right, long* bottom);
    virtual int EnumNextBlock(int* left, long* top, int* right, long* bottom);

    bool IsActive() const { return m_active; }

private:
    struct Block {
        int anchorCol, endCol;
        long anchorRow, endRow;
        int left, right;
        long top, bottom;
        int state;
    };
    struct Enumeration {
        int left = 0, right = -1;
        long top = 0, bottom = -1;
        int col = 0;
        long row = 0;
        bool active = false;
    };
    void Normalise(Block& b) const;
    void Notify(const Block& b);
    void RedrawUnion();
    void StartAtCurrentCell();
    void AddRedraw(int c0, long r0, int c1, long r1);
    int LastColumn() const;
    int EnumFirst(Enumeration& e, int* col, long* row);
    int EnumNext(Enumeration& e, int* col, long* row, bool onePerRow);

    std::vector<Block> m_blocks;
    bool m_active = false;
    int m_mode = 0;
    int m_lastCol = -1;  ///< the cell last given to a mouse selection
    long m_lastRow = -1;
    int m_currentCol = -1;
    long m_currentRow = -1;
    Enumeration m_enum1, m_enum2;
    std::size_t m_blockEnum = 0;
    CGridCore* m_grid = nullptr;
    CGridSheetData* m_sheet = nullptr;
};

}  // namespace grid
