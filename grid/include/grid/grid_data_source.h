/// @file CGridDataSource: the interface through which the grid fetches, stores, finds and sorts cells.
#pragma once

#include "grid/grid_cell_info.h"

#include <functional>
#include <string>

class wxWindow;

namespace grid {

class CGridCore;

/// `GridDataSourceEvent`: codes a source sends with CGridCore::OnDataSourceEvent.
enum GridDataSourceEvent : int {
    kSourceCommandExecuted = 100,  ///< param: nonzero when a row set came back
    kSourceConnectionOpened = 101, ///< param: connected
    kSourceSortApplied = 102,      ///< param: std::string* sort text (the grid may change it)
    kSourceBeforeWriteBack = 103,  ///< param: int* the grid may set negative to refuse
    kSourceWriteBackFailed = 104,  ///< param: std::string* message (emptied = not shown)
};

/// `GridDataSourceOption`: slots of SetOption / GetOption.
enum GridDataSourceOption : int {
    kOptionUpdatingAllowed = 110,
    kOptionAppendRowMode = 111,
    kOptionMinRowsPerBlock = 112,
    kOptionCurrentRowMarker = 113,
    kOptionAddingRowsAllowed = 114,
};

/// `GridFindFlags` for FindFirst / FindNext.
enum GridFindFlags : int {
    kFindPartial = 1,     ///< match a part of the cell text (else the whole text)
    kFindIgnoreCase = 2,
    kFindBackwards = 4,
    kFindAllColumns = 8,  ///< cell by cell across columns (else one column, row by row)
};

/// Sort flag: descending.
constexpr int kSortDescending = 2;

/// A grid's data source. The grid keeps no cell values: it asks a source for
/// every cell by data column and row, and hands it changed cells. Operations a
/// source does not implement answer -1 (TRUE for the edit events, nothing for
/// change notifications). Results of 0 mean success, 1 no such cell or row.
/// Called on the grid's thread only; a source that learns of data on another
/// thread must hand it over to that thread before it changes what GetCell
/// answers. The source never owns the grid.
class CGridDataSource {
public:
    CGridDataSource() = default;
    CGridDataSource(const CGridDataSource&) = delete;
    CGridDataSource& operator=(const CGridDataSource&) = delete;
    virtual ~CGridDataSource() = default;

    virtual int Open(const std::string& /*connection*/, const std::string& /*options*/) { return -1; }
    virtual int IsOpen() { return 0; }
    virtual int SetPassword(const std::string& /*user*/, const std::string& /*password*/) { return -1; }
    virtual int Close() { return -1; }
    /// A negative answer leaves the grid's row count alone.
    virtual long GetRowCount() { return -1; }
    /// Below 1 the grid refuses to take its size from the source.
    virtual int GetColCount() { return -1; }
    /// 0 named, 1 bad column.
    virtual int GetColumnName(int /*col*/, std::string* /*name*/) { return -1; }
    virtual int AppendNewRow() { return -1; }
    virtual int InsertRow(long /*row*/) { return -1; }
    virtual int AppendRow() { return -1; }
    virtual int InsertCol(int /*col*/) { return -1; }
    virtual int DeleteRow(long /*row*/) { return -1; }
    virtual int DeleteCol(int /*col*/) { return -1; }
    virtual int DeleteCell(int /*col*/, long /*row*/) { return -1; }
    virtual int DeleteAll() { return -1; }
    /// Merge what the source holds over `cell` (which carries the column's
    /// defaults): 0 filled, 1 no cell.
    virtual int GetCell(int /*col*/, long /*row*/, CGridCellInfo* /*cell*/) { return -1; }
    /// Keep a copy of `cell`.
    virtual int SetCell(int /*col*/, long /*row*/, CGridCellInfo* /*cell*/) { return -1; }
    virtual int FindFirst(std::string* /*text*/, int* /*col*/, long* /*row*/, int /*flags*/) { return -1; }
    /// 0 found (position written back), 1 not found.
    virtual int FindNext(std::string* /*text*/, int* /*col*/, long* /*row*/, int /*flags*/) { return -1; }
    virtual int SortBy(int* /*cols*/, int /*count*/, int /*flags*/) { return -1; }

    /// The find walk that FindNext implementations share: from (col, row)
    /// one step on, then through `rows` rows (and `cols` columns with
    /// kFindAllColumns), wrapping, until a cell whose display text
    /// `textAt(row, col, text)` answers matches. 0 found (position written
    /// back), 1 not found (position unchanged).
    static int FindNextCell(int cols, long rows, const std::string& text, int* col, long* row, int flags,
                            const std::function<bool(long row, int col, std::string& text)>& textAt);
    virtual int SortByColumn(int /*col*/, int /*flags*/) { return -1; }
    virtual int SetOption(int /*option*/, long /*value*/, long /*value2*/) { return -1; }
    virtual int GetOption(int /*option*/, long* /*value*/, long* /*value2*/) { return -1; }
    /// A row at or past the grid's row count was asked for; the source may
    /// fetch more, grow the grid and report how many rows it found.
    virtual int OnReachedLastRow(long /*rowCount*/, long /*rowsPastEnd*/, long* /*rowsFound*/) { return -1; }
    virtual void OnRowChanged(long /*oldRow*/, long /*newRow*/) {}
    virtual void OnColChanged(int /*oldCol*/, int /*newCol*/) {}
    /// Anything but 1 refuses the move.
    virtual int CanMoveTo(int /*oldCol*/, long /*oldRow*/, int /*newCol*/, long /*newRow*/) { return 1; }
    virtual int BeginTransaction() { return -1; }
    virtual int RollbackTransaction() { return -1; }
    virtual int CommitTransaction() { return -1; }
    /// false refuses the edit; the source may replace the editor.
    virtual bool OnBeginEdit(int /*col*/, long /*row*/, wxWindow** /*editor*/) { return true; }
    /// false swallows the key.
    virtual bool OnValidateEditKey(int /*col*/, long /*row*/, wxWindow* /*editor*/, unsigned int* /*key*/) { return true; }
    /// Anything but true keeps the edit open.
    virtual bool OnFinishEdit(int /*col*/, long /*row*/, wxWindow* /*editor*/, const std::string& /*text*/, bool /*cancelled*/) { return true; }
    virtual bool OnEditMoveNext(int /*oldCol*/, long /*oldRow*/, int* /*newCol*/, long* /*newRow*/) { return true; }
    /// The nearest column left of *col whose cell in `row` has text: 0 found
    /// (written to *col), 1 none; -1 (not available) also reads as none.
    virtual int FindPrevNonEmptyCol(int* /*col*/, long /*row*/) { return -1; }

    /// The id the grid gave this source when it registered it (-1 before).
    void SetId(int id) { m_id = id; }
    int GetId() const { return m_id; }
    /// The grid of the last registration (null before).
    void SetGrid(CGridCore* grid) { m_grid = grid; }
    CGridCore* GetGrid() const { return m_grid; }

private:
    CGridCore* m_grid = nullptr;
    int m_id = -1;
};

}  // namespace grid
