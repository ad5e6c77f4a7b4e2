/// @file CGridMemDataSource: the in-memory data source every sheet has built in.
#pragma once

#include "grid/grid_data_source.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace grid {

/// Cells held positionally: row n is the n-th row, node c of a row is data
/// column c, and a node may be empty. Heading cells (a negative column or row)
/// are kept apart, so they never shift the data. Rows are an array of row
/// records (not a linked list), so any row is reached in one step. The
/// grid's thread only.
class CGridMemDataSource : public CGridDataSource {
public:
    CGridMemDataSource() = default;
    ~CGridMemDataSource() override;

    long GetRowCount() override { return static_cast<long>(m_rows.size()); }
    int AppendNewRow() override { return 0; }
    int InsertRow(long row) override;
    int AppendRow() override { return 0; }
    int InsertCol(int col) override;
    int DeleteRow(long row) override;
    int DeleteCol(int col) override;
    int DeleteCell(int col, long row) override;
    int DeleteAll() override;
    int GetCell(int col, long row, CGridCellInfo* cell) override;
    int SetCell(int col, long row, CGridCellInfo* cell) override;
    int FindFirst(std::string* text, int* col, long* row, int flags) override;
    int FindNext(std::string* text, int* col, long* row, int flags) override;
    int SortBy(int* cols, int count, int flags) override;
    int SortByColumn(int col, int flags) override;
    int FindPrevNonEmptyCol(int* col, long row) override;

    /// Nodes in a row (data columns that exist there, empty or not).
    int GetNodeCount(long row) const;

private:
    using Row = std::vector<std::unique_ptr<CGridCellInfo>>;
    int ColumnCountForFind() const;
    long RowCountForFind() const;

    std::vector<Row> m_rows;
    std::map<std::pair<int, long>, CGridCellInfo> m_headingCells;
};

}  // namespace grid
