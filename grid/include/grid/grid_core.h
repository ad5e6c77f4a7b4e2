/// @file CGridCore: the grid's structure without a GUI: sheets, columns, rows, sizes, locks, joins, data sources and the cell pipeline.
#pragma once

#include "grid/grid_cell_info.h"
#include "grid/grid_data_source.h"
#include "grid/grid_multi_select.h"
#include "grid/grid_types.h"

#include <array>
#include <optional>
#include <string_view>
#include <memory>
#include <string>
#include <vector>

namespace grid {

class CGridMemDataSource;

/// `GridSection`: the grid's components.
enum GridSection : int {
    kSectionView = 1,
    kSectionTopHeading = 2,
    kSectionSideHeading = 3,
    kSectionCorner = 4,
    kSectionHScroll = 5,
    kSectionVScroll = 6,
    kSectionSheetTabs = 7,
};

constexpr int kMaxColCount = 32000;
constexpr long kUniformRowThreshold = 64000;
constexpr int kMaxSheetCount = 1024;
constexpr int kMaxDataSourceIndex = 63;
constexpr int kMaxHeadingSize = 1024;

/// A grid column whose data was deleted from its source shows nothing.
constexpr int kNoDataColumn = -0x40000000;

/// One column of a sheet.
struct GridColumnInfo {
    int width = 75;                          ///< pixels; 0 hides the column
    CGridDataSource* dataSource = nullptr;   ///< null: the sheet's current source
    std::unique_ptr<CGridCellInfo> defaultCell;  ///< what every cell of the column starts from
    int dataColumn = 0;                      ///< the column number the source knows
};

/// Component rectangles in grid client coordinates, in layout order.
struct GridComponentRects {
    GridRect view, topHeading, sideHeading, corner, sheetTabs, vScroll, hScroll;
};

/// One sheet: every size, setting and position of the grid's current view.
/// Owned by the grid; its built-in memory source is owned by the sheet.
class CGridSheetData {
public:
    CGridSheetData();
    ~CGridSheetData();
    CGridSheetData(const CGridSheetData&) = delete;
    CGridSheetData& operator=(const CGridSheetData&) = delete;

    int m_colCount = 0;
    int m_currentCol = -1;
    int m_prevCurrentCol = -1;
    int m_leftCol = 0;
    int m_prevLeftCol = 0;
    int m_maxLeftCol = 0;
    int m_defaultColWidth = 75;
    int m_rightCol = 0;
    int m_pendingCol = -1;
    std::vector<int> m_originalColWidths;
    int m_originalColCount = 0;
    std::vector<GridColumnInfo> m_columns;

    long m_rowCount = 0;
    long m_currentRow = -1;
    long m_prevCurrentRow = -1;
    long m_topRow = 0;
    long m_prevTopRow = 0;
    long m_maxTopRow = 0;
    std::vector<int> m_rowHeights;  ///< one per row; empty in uniform mode
    int m_defaultRowHeight = 20;
    int m_uniformHeight = 0;
    long m_bottomRow = 0;
    long m_pendingRow = -1;
    std::vector<int> m_originalRowHeights;
    long m_originalRowCount = 0;

    std::vector<int> m_topHeadingHeights{20};  ///< index k-1 is heading row -k
    std::vector<int> m_sideHeadingWidths{25};  ///< index k-1 is heading column -k
    CGridCellInfo m_gridDefaultCell;
    CGridCellInfo m_headingDefaultCell;
    int m_topHeadingHeight = 20;
    int m_sideHeadingWidth = 40;

    int m_vScrollWidth = 16;
    int m_hScrollHeight = 16;
    int m_sheetTabWidth = 0;
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    GridComponentRects m_rects;

    int m_wholeRowMode = 0;
    int m_multiSelectMode = 0;
    int m_highlightFlags = 1;  ///< bit 2: draw the current cell in highlight colours
    int m_layoutEnabled = 0;
    int m_popupMenuEnabled = 0;
    int m_cellHintsEnabled = 0;
    int m_vScrollHintsEnabled = 0;
    int m_hScrollHintsEnabled = 0;
    int m_userSizingMode = 1;
    int m_joinsEnabled = 1;
    int m_textOverflow = 1;
    int m_gridLines = 1;
    int m_vScrollMode = 0;
    int m_hScrollMode = 0;
    int m_dragContinue = 1;
    int m_dragAcceleration = 0;
    int m_dragPause = 200;
    int m_keyRepeatDivisor = 0;
    int m_keyRepeatPause = 0;

    int m_lockedCols = 0;
    long m_lockedRows = 0;
    int m_lockedWidth = 0;
    int m_lockedHeight = 0;

    CGridFont* m_font = nullptr;
    int m_currentSourceIndex = 0;
    CGridDataSource* m_currentSource = nullptr;
    std::unique_ptr<CGridMemDataSource> m_memSource;

    int m_selectionOp = 0;
    int m_selectionKeys = 0;
    std::unique_ptr<CGridMultiSelect> m_multiSelect;
    int m_columnSwap = 0;        ///< the top heading lets a column be dragged elsewhere
    int m_bestFitOnDoubleClick = 1;
    int m_textMargin = 4;
    GridColor m_gridLineColor = 0xDCDCDC;
    int m_frameWidth = 1;  ///< three-dimensional frame width
    int m_cancelOnLeave = 0;  ///< an edit whose focus leaves the grid is dropped
};

/// The grid without its windows. Owns the sheets; keeps pointers to the
/// registered data sources (which belong to the application). Lives on the
/// grid's thread only. The window class derives from it and fills in the
/// drawing hooks at the end of the class; every other virtual is a
/// notification that derived grids override.
class CGridCore {
public:
    CGridCore();
    virtual ~CGridCore();
    CGridCore(const CGridCore&) = delete;
    CGridCore& operator=(const CGridCore&) = delete;

    // Sheets.
    int SetSheetCount(int count);
    int GetSheetCount() const { return static_cast<int>(m_sheets.size()); }
    int SelectSheet(int sheet, bool redraw);
    int GetCurrentSheet() const { return m_currentSheet; }
    CGridSheetData* Sheet() const { return m_sheet; }

    // Sizes.
    int SetColCount(int count, bool redraw = true);
    int GetColCount() const { return m_sheet->m_colCount; }
    int SetRowCount(long count, bool redraw = true);
    long GetRowCount() const { return m_sheet->m_rowCount; }
    int SetUniformRowHeight(bool on);
    bool IsUniformRowHeight() const { return m_sheet->m_uniformHeight != 0; }
    int SetGridFromDataSource(int index);
    int SetDefaultColumnWidth(int width);
    int GetDefaultColumnWidth() const { return m_sheet->m_defaultColWidth; }
    int SetDefaultRowHeight(int height);
    int GetDefaultRowHeight() const { return m_sheet->m_defaultRowHeight; }
    int SetColumnWidth(int col, int width);
    int GetColumnWidth(int col) const;
    int SetRowHeight(long row, int height);
    int GetRowHeight(long row) const;
    int SetTopHeadingHeight(int height);
    int SetSideHeadingWidth(int width);
    int SetTopHeadingRowHeight(int row, int height);
    int SetSideHeadingColWidth(int col, int width);
    int GetTopHeadingHeight() const { return m_sheet->m_topHeadingHeight; }
    int GetSideHeadingWidth() const { return m_sheet->m_sideHeadingWidth; }
    int GetTopHeadingRowHeight(int row) const;
    int GetSideHeadingColWidth(int col) const;
    int GetTopHeadingRows() const { return static_cast<int>(m_sheet->m_topHeadingHeights.size()); }
    int GetSideHeadingCols() const { return static_cast<int>(m_sheet->m_sideHeadingWidths.size()); }

    // Cells.
    int GetCell(int col, long row, CGridCellInfo* out);
    int GetSourceCell(int col, long row, CGridCellInfo* out);
    int SetCell(int col, long row, CGridCellInfo* cell);
    /// The display text; empty optional when the cell has no value.
    std::optional<std::string> GetCellText(int col, long row);
    int SetCellText(int col, long row, std::string_view text);
    int SetColumnDefaultCell(int col, const CGridCellInfo& cell);
    int GetColumnDefaultCell(int col, CGridCellInfo* out) const;
    int SetGridDefaultCell(const CGridCellInfo& cell);
    int GetGridDefaultCell(CGridCellInfo* out) const;
    int SetHeadingDefaultCell(const CGridCellInfo& cell);
    int GetHeadingDefaultCell(CGridCellInfo* out) const;
    int GetDataColumn(int col) const;
    int SetDataColumn(int col, int dataCol);

    // Data sources.
    int AddDataSource(CGridDataSource* source);
    CGridDataSource* GetDataSource(int index) const;
    int SetDefaultDataSource(int index);
    int GetDefaultDataSourceIndex() const { return m_sheet->m_currentSourceIndex; }
    /// The source that serves a grid column (the current source for others).
    CGridDataSource* SourceForColumn(int col) const;
    /// A row at or past the end was asked for: the source may grow the grid.
    /// Answers the rows it found.
    long ReachedLastRow(long rowsPastEnd);

    // Locks and joins.
    int SetLockedColumns(int count);
    int SetLockedRows(long count);
    int GetLockedColumns() const { return m_sheet->m_lockedCols; }
    long GetLockedRows() const { return m_sheet->m_lockedRows; }
    int GetJoinOrigin(int* col, long* row, CGridCellInfo* cell);
    int GetJoinRange(int* col, long* row, int* endCol, long* endRow);

    // Redraw (drawn by the window; the model alone draws nothing).
    /// Redraw every component while the update flag is on.
    void RedrawAll();
    /// Redraw one cell, one row (all columns) or one column; a negative index
    /// redraws the heading it names.
    virtual void RedrawCell(int /*col*/, long /*row*/) {}
    virtual void RedrawRow(long /*row*/) {}
    virtual void RedrawColumn(int /*col*/) {}

    // Settings.
    int EnableUpdate(bool on);
    bool IsUpdateEnabled() const { return m_updateEnabled; }
    int EnableGridLines(bool on);
    int EnablePopupMenu(bool on);
    int EnableJoins(bool on);
    int EnableTextOverflow(bool on);
    /// 0: borders cannot be dragged; 1: sized while dragging with a line in the
    /// view; other values: sized and everything redrawn while dragging.
    int SetUserSizingMode(int mode) { m_sheet->m_userSizingMode = mode; return 0; }
    /// Scroll-bar modes: 1 the view follows the thumb while it is dragged,
    /// 0 only when it is released; vertical 2 a thumb that stays in the middle.
    int SetVScrollMode(int mode) { m_sheet->m_vScrollMode = mode; UpdateScrollBars(); return 0; }
    int SetHScrollMode(int mode) { m_sheet->m_hScrollMode = mode; UpdateScrollBars(); return 0; }
    int SetKeepOriginals(bool on) { m_keepOriginals = on; return 0; }
    bool GetKeepOriginals() const { return m_keepOriginals; }

    // Positions.
    int GetCurrentCol() const { return m_sheet->m_currentCol; }
    long GetCurrentRow() const { return m_sheet->m_currentRow; }
    int GetLeftCol() const { return m_sheet->m_leftCol; }
    int GetRightCol() const { return m_sheet->m_rightCol; }
    long GetTopRow() const { return m_sheet->m_topRow; }
    long GetBottomRow() const { return m_sheet->m_bottomRow; }
    long GetMaxTopRow() const { return m_sheet->m_maxTopRow; }
    int GetMaxLeftCol() const { return m_sheet->m_maxLeftCol; }
    long GetPendingRow() const { return m_sheet->m_pendingRow; }
    int GetPendingCol() const { return m_sheet->m_pendingCol; }

    // Navigation: 0 moved (or nothing to do), 1 already at the end, 2 refused.
    int GotoCell(int col, long row);
    int GotoRow(long row);
    int GotoCol(int col);
    /// Scroll without moving the current cell: 0 or 2.
    int SetTopRow(long row);
    int SetLeftCol(int col);
    /// Codes: 0 one back, 1 one forward, 2 page back, 3 page forward, 4 first, 5 last.
    int MoveCurrentRow(int code);
    int MoveCurrentCol(int code);
    int ScrollRows(int code);
    int ScrollColumns(int code);
    /// What the next move is (key, button, drag, wheel) and its key flags.
    void SetSelectionOp(int op, int keyFlags) { m_sheet->m_selectionOp = op; m_sheet->m_selectionKeys = keyFlags; }

    // Selection.
    int SetMultiSelectMode(int mode);
    int GetMultiSelectMode() const { return m_sheet->m_multiSelectMode; }
    int SelectRange(int startCol, long startRow, int endCol, long endRow);
    int EnumFirstSelected(int* col, long* row);
    int EnumNextSelected(int* col, long* row);
    CGridMultiSelect* GetMultiSelect() const { return m_sheet->m_multiSelect.get(); }
    /// Forget the selection and set the pending cell back to the current cell.
    void ClearSelection();
    /// Add cells to the cell view's redraw list (the window paints them at the next redraw).
    virtual void AddToRedrawList(int /*startCol*/, long /*startRow*/, int /*endCol*/, long /*endRow*/) {}

    // Selection text, paste, sorting, column moves and fitting.
    /// The selected cells as tab-separated rows, fields quoted where they would
    /// break them; one cell alone (without headings) as its exact text.
    void SelectionToText(std::string* out, bool cut, bool withHeadings);
    /// Empty every selected cell that is not read-only (the current cell when nothing is selected).
    void ClearSelectedCells();
    /// Tab-separated rows into the cells from the current cell on; a field
    /// quoted as SelectionToText quotes is read back to its text.
    int PasteText(std::string_view text);
    int SortByColumn(int col, int flags);
    int MoveColumn(int col, int target, bool before);
    virtual int FitColumnsToWindow(int startCol, int endCol);

    // Layout and geometry (view coordinates).
    void AdjustComponentLayout();
    /// Lay out only the horizontal bar and the sheet tabs (while the tab strip is sized).
    void AdjustBottomStrip()
    {
        m_tabsResizing = true;
        AdjustComponentLayout();
        m_tabsResizing = false;
    }
    int CellFromPoint(int x, int y, int* col, long* row, GridRect* cellRect);
    /// The column at x pixels from the view's left edge (locked columns first,
    /// then from the left column on), with its edges; -1 left of the first or
    /// right of the last.
    int ColumnAtOffset(int x, int* left = nullptr, int* right = nullptr) const;
    /// The row at y pixels from the view's top edge, likewise.
    long RowAtOffset(int y, long* top = nullptr, long* bottom = nullptr) const;
    int GetCellRect(int col, long row, GridRect* rect);
    int GetRangeRect(int startCol, long startRow, int endCol, long endRow, GridRect* rect);
    /// Recompute the maximum top row and left column and clamp the view to them.
    void ComputeMaxTopRow();
    void ComputeMaxLeftCol();
    /// Scroll so the pending row and column are in view.
    void KeepPendingVisible();
    /// Left edge of a column in the view (the locked width for one scrolled out to the left).
    int ColumnLeft(int col) const;
    /// Top edge of a row in the view.
    long RowTop(long row) const;
    /// The last row (column) shown whole or in part in the view.
    long VisibleBottomRow() const;
    int VisibleRightCol() const;

    // Originals.
    void TakeOriginalsSnapshot();
    void SaveOriginalCells();
    void RestoreOriginalCells(long startRow, long endRow, int startCol, int endCol);

    // Notification virtuals with harmless defaults.
    virtual void OnGridSetup() {}
    virtual void OnGridSetupDone() {}
    virtual void OnSheetSetup(int /*sheet*/) {}
    virtual bool CanMoveToCell(int /*oldCol*/, long /*oldRow*/, int /*newCol*/, long /*newRow*/) { return true; }
    virtual bool CanScrollView(int /*oldLeftCol*/, long /*oldTopRow*/, int /*newLeftCol*/, long /*newTopRow*/) { return true; }
    virtual void OnReachedLastRow(long /*rowCount*/, long /*rowsPastEnd*/, long /*rowsFound*/) {}
    virtual void OnReachedFirstRow(long /*a*/, long /*b*/) {}
    virtual bool CanResizeColumn(int /*col*/) { return true; }
    virtual void OnColumnResizing(int /*col*/, int* /*width*/) {}
    virtual void OnColumnResized(int /*col*/, int* /*width*/) {}
    virtual bool CanResizeRow(long /*row*/) { return true; }
    virtual void OnRowResizing(long /*row*/, int* /*height*/) {}
    virtual void OnRowResized(long /*row*/, int* /*height*/) {}
    virtual bool CanResizeTopHeading() { return true; }
    virtual bool CanResizeSideHeading() { return true; }
    virtual bool OnTopHeadingResizing(int* /*height*/) { return true; }
    virtual bool OnSideHeadingResizing(int* /*width*/) { return true; }
    virtual bool OnTopHeadingResized(int* /*height*/) { return true; }
    virtual bool OnSideHeadingResized(int* /*width*/) { return true; }
    virtual void OnCurrentColumnChanged(int /*oldCol*/, int /*newCol*/) {}
    virtual void OnCurrentRowChanged(long /*oldRow*/, long /*newRow*/) {}
    virtual void OnCurrentCellChanged(int /*oldCol*/, int /*newCol*/, long /*oldRow*/, long /*newRow*/) {}
    virtual void OnLeftColumnChanged(int /*oldCol*/, int /*newCol*/) {}
    virtual void OnTopRowChanged(long /*oldRow*/, long /*newRow*/) {}
    virtual void OnViewScrolled(int /*section*/, long /*oldPos*/, long /*newPos*/) {}
    virtual void OnSelectionChanged(int /*rightCol*/, long /*topRow*/, int /*leftCol*/, long /*bottomRow*/, int /*blockCount*/) {}
    virtual void OnFetchCell(int /*dataCol*/, long /*row*/, CGridCellInfo* /*cell*/) {}
    virtual void OnStoreCell(int /*col*/, long /*row*/, CGridCellInfo* /*cell*/) {}
    virtual void OnDataSourceEvent(int /*sourceId*/, int /*code*/, void* /*param*/) {}
    virtual int OnCellTypeEvent(int /*typeId*/, int /*col*/, long /*row*/, int /*msg*/, long /*param*/) { return 1; }
    virtual void OnPopupMenuCommand(int /*col*/, long /*row*/, int /*section*/, int /*itemId*/) {}
    virtual bool OnPopupMenuStart(int /*col*/, long /*row*/, int /*section*/) { return true; }
    virtual int GetHelpContextId(int /*col*/, long /*row*/, int /*section*/) { return 0; }
    virtual bool GetCellHintText(int col, long row, int section, std::string* text);
    virtual bool GetRowScrollHint(long /*row*/, std::string* /*text*/) { return true; }
    virtual bool GetColumnScrollHint(int /*col*/, std::string* /*text*/) { return true; }
    /// Default for the memory source's sort (missing cells last both ways).
    virtual int CompareCellsForSort(CGridCellInfo* a, CGridCellInfo* b, int flags);
    virtual void AdjustComponentRects(GridComponentRects& /*rects*/) {}
    virtual void OnSheetTabSelected(int /*sheet*/) {}
    virtual GridColor GetDefaultBackColor(int section);
    virtual void OnGridKillFocus(int /*section*/) {}
    virtual bool CanStartColumnSwap(int /*col*/) { return true; }
    virtual bool CanSwapColumns(int /*fromCol*/, int /*toCol*/) { return true; }
    virtual void OnColumnsSwapped(int /*fromCol*/, int /*toCol*/) {}

    /// The system colours changed: re-read what the sheets and the grid keep.
    virtual void OnSysColorChange();

protected:
    // Hooks for the window side; the model alone draws nothing.
    /// Client size of the grid window.
    virtual void GetGridClientSize(int* width, int* height) const { *width = m_clientWidth; *height = m_clientHeight; }
    /// Move the component windows to the sheet's rectangles.
    virtual void ApplyComponentRects(bool /*tabsOnly*/) {}
    /// Redraw every component (only called while the update flag is on).
    virtual void RedrawComponents() {}
    /// The view moved or the current cell changed: redraw what changed.
    virtual void RedrawIncremental() {}
    /// A column width or row height is about to be stored (cell types may change it).
    virtual void NotifyColumnWidthChanged(int /*col*/, int* /*width*/) {}
    virtual void NotifyRowHeightChanged(long /*row*/, int* /*height*/) {}
    /// An in-cell edit is ended without storing.
    virtual void CancelEdit() {}
    /// Sheets changed: point the components at the current one.
    virtual void OnCurrentSheetSwitched() {}

    bool m_created = false;  ///< the window exists: new sheets are laid out at once
    int m_clientWidth = 0;   ///< used by GetGridClientSize when no window exists
    int m_clientHeight = 0;
    bool m_tabsResizing = false;

    /// Redraw all while the update flag is on.
    void RedrawAllIfEnabled();
    /// The after-move step: selection, notifications, redraw, previous values.
    /// `moved` is false for a scroll that leaves the pending cell alone.
    void AfterMove(bool moved = true);
    /// An in-cell edit is active (the current cell then follows the pending one).
    virtual bool IsEditActive() const { return false; }
    /// The current cell moved: its old and new cell types are told.
    virtual void NotifyCellFocusMoved(int /*oldCol*/, long /*oldRow*/, int /*newCol*/, long /*newRow*/) {}
    /// The view scrolled: the cell types along the edges are told.
    virtual void NotifyViewMoved(int /*oldLeft*/, long /*oldTop*/) {}
    /// The scroll bars and headings follow a move.
    virtual void UpdateScrollBars() {}


private:
    std::unique_ptr<CGridSheetData> MakeSheet();
    void RecomputeLockedWidth();
    void RecomputeLockedHeight();
    int WalkColumnsTo(int col) const;
    int ClampRow(long* row);
    int ClampCol(int* col);
    long PageRows(long from, bool forward) const;
    int PageCols(int from, bool forward) const;

    std::vector<std::unique_ptr<CGridSheetData>> m_sheets;
    int m_currentSheet = 0;
    CGridSheetData* m_sheet = nullptr;
    bool m_updateEnabled = true;
    bool m_keepOriginals = false;
    bool m_inLayout = false;
    std::vector<CGridDataSource*> m_sources;  ///< index 0 stays empty
    int m_highestSource = 0;
    CGridCellInfo m_scratch;
};

}  // namespace grid
