/// @file Materialised query results: an immutable result set and cursors over it.
///
/// A result set is read whole on the worker thread and never changes after
/// that, so any number of cursors (recordsets) on any thread may share it.
/// Values are kept column by column: integers and floating values as numbers,
/// everything else as bytes (decimals as their exact text, text as UTF-8
/// untrimmed, binary as raw bytes).
#pragma once

#include "database/growing_array.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace database {

/// How a column's values are kept.
enum class ValueKind : std::uint8_t {
    Null,      ///< only as the kind of a NULL cell
    Bool,
    Integer,   ///< 64-bit signed
    Real,      ///< single precision in the database, kept as double
    Double,
    Decimal,   ///< exact decimal text ("12345678901234567890.12")
    Text,      ///< UTF-8
    DateTime,  ///< date, time or timestamp text as the driver gives it
    Binary,
};

/// A column of a result as the driver described it.
struct ColumnInfo {
    std::string name;
    int sqlType = 0;              ///< the ODBC SQL type code
    unsigned long long size = 0;  ///< column size (characters, digits or bytes)
    int decimals = 0;
    bool nullable = true;
    ValueKind kind = ValueKind::Text;
    // Where the column comes from, as the driver tells (empty for computed
    // columns and drivers that do not say).
    std::string baseCatalog;
    std::string baseSchema;
    std::string baseTable;
    std::string baseColumn;
};

/// One cell, a view valid while its result set lives.
struct CellValue {
    ValueKind kind = ValueKind::Null;
    long long integer = 0;  ///< Bool and Integer
    double real = 0;        ///< Real and Double
    std::string_view bytes; ///< Decimal, Text, DateTime, Binary

    bool IsNull() const { return kind == ValueKind::Null; }
    /// The value as text: empty for NULL, numbers in their shortest exact
    /// form, booleans "1"/"0", binary as upper-case hex.
    std::string ToText() const;
    /// The same text appended to `out`.
    void AppendText(std::string& out) const;
};

class CResultSetBuilder;

/// The rows and columns of one result, read whole. Immutable.
class CResultSet {
public:
    CResultSet() = default;
    /// A large result hands its memory back to the system as it goes.
    ~CResultSet();
    CResultSet(const CResultSet&) = delete;
    CResultSet& operator=(const CResultSet&) = delete;

    const std::vector<ColumnInfo>& Columns() const { return m_columns; }
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    std::size_t RowCount() const { return m_rowCount; }
    /// The cell at (row, column); NULL for a position outside the result.
    CellValue Value(std::size_t row, int column) const;
    /// Index of a column by name (case-insensitive), -1 when none.
    int FindColumn(std::string_view name) const;

private:
    friend class CResultSetBuilder;
    struct ColumnData {
        GrowingArray<std::uint8_t> isNull;
        GrowingArray<std::int64_t> integers;  // Bool, Integer
        GrowingArray<double> reals;           // Real, Double
        GrowingArray<char> bytes;             // the other kinds, one after another
        GrowingArray<std::uint64_t> ends;     // end offset of each row's bytes
    };
    std::vector<ColumnInfo> m_columns;
    std::vector<ColumnData> m_data;
    std::size_t m_rowCount = 0;
};

/// Fills a result set one row at a time: every row gives each column one
/// value, in column order, then EndRow.
class CResultSetBuilder {
public:
    explicit CResultSetBuilder(std::vector<ColumnInfo> columns);
    const std::vector<ColumnInfo>& Columns() const { return m_result->m_columns; }
    void AddNull(int column);
    void AddInteger(int column, long long value);
    void AddDouble(int column, double value);
    /// Bytes of a Decimal, Text, DateTime or Binary column, in one or more
    /// pieces; FinishBytes closes the cell.
    void AppendBytes(int column, std::string_view piece);
    void FinishBytes(int column);
    /// Turns a number column into a text column (its earlier values become
    /// their text), for a value that does not fit the declared type.
    void DemoteToText(int column);
    void EndRow() { ++m_result->m_rowCount; }
    std::size_t RowCount() const { return m_result->m_rowCount; }
    std::shared_ptr<const CResultSet> Finish();

private:
    std::shared_ptr<CResultSet> m_result;
};

/// A client-side cursor over a shared result set: position, bookmarks (row
/// indexes in the cursor's order), block reads and a local stable sort. A
/// clone shares the result and has its own position. Not thread-safe itself.
class CRecordset {
public:
    CRecordset() = default;
    explicit CRecordset(std::shared_ptr<const CResultSet> result);

    bool IsOpen() const { return m_result != nullptr; }
    const std::shared_ptr<const CResultSet>& Result() const { return m_result; }
    long RecordCount() const;
    int FieldCount() const;
    std::string FieldName(int column) const;

    bool MoveFirst();
    bool MoveNext();
    /// Moves by `offset` rows from the current one; false (and unmoved) when
    /// the target lies outside 0..RecordCount.
    bool Move(long offset);
    bool IsEof() const;
    long Bookmark() const { return m_position; }
    bool SetBookmark(long bookmark);

    /// The current row's cell; NULL at the end.
    CellValue Field(int column) const;
    /// The current row's cell as text; empty for NULL, never trimmed.
    std::string GetFieldText(int column) const;
    /// The cell at a row of the cursor's order.
    CellValue ValueAt(long row, int column) const;
    /// Block read: up to `count` rows from the current one, row by row into
    /// `cells` (FieldCount() values each); the cursor moves past them.
    long GetRows(long count, std::vector<CellValue>& cells);

    /// Sorts by a text such as "[Name] DESC, [Id]" (brackets optional, ASC
    /// default). Stable; NULL before any value; an empty text restores the
    /// result's order. False, and the order unchanged, for an unknown column.
    bool SetSort(const std::string& sortText);
    const std::string& GetSort() const { return m_sortText; }
    /// One column of a sort by position.
    struct SortKey {
        int column = 0;
        bool descending = false;
    };
    /// Sorts by column positions (two columns of one name stay apart);
    /// `sortText` is what GetSort answers afterwards. False for a bad column.
    bool SetSortColumns(const std::vector<SortKey>& keys, const std::string& sortText);
    /// The row of the result behind a row of the cursor's order (-1 outside).
    long BaseRow(long row) const;

    /// A read-only cursor refuses every write-back (clones for result grids).
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool IsReadOnly() const { return m_readOnly; }

    CRecordset Clone() const;

    /// Writes the rows in the cursor's order as ADO's persisted XML rowset.
    /// NULL cells are left out. Crash-safe; false with `error` when it fails.
    bool SaveAsXml(const std::string& path, std::string* error = nullptr) const;
    /// The same document as text.
    std::string ToXml() const;

private:
    std::size_t RowIndex(long row) const;
    std::shared_ptr<const CResultSet> m_result;
    std::shared_ptr<const std::vector<std::uint32_t>> m_order;  // null: the result's order
    std::string m_sortText;
    long m_position = 0;
    bool m_readOnly = false;
};

/// Orders two exact decimal texts ("-12.50", "3", "+.5") by value, digit by
/// digit: -1, 0 or 1. Independent of the locale; text that is not a plain
/// decimal compares after every number, byte by byte.
int CompareDecimalText(std::string_view a, std::string_view b);

}  // namespace database
