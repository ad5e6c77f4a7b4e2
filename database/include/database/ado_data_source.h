/// @file CAdoDataSource: a connection, its statements run on a worker thread,
/// their materialised results, and the grid data-source interface.
#pragma once

#include "database/database_ids.h"
#include "database/keyed_variant_list.h"
#include "database/result_set.h"
#include "database/sql_splitter.h"
#include "grid/grid_data_source.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace database {

namespace odbc {
class Connection;
class Statement;
}

/// The end of an asynchronous statement, as the notify window receives it.
struct QueryCompletion {
    unsigned message = WM_QUERY_FINISHED;  ///< WM_QUERY_FINISHED or WM_QUERY_CANCELLED
    bool success = false;
    std::string errorText;          ///< empty on success
    std::string sqlState;           ///< of the failure, when the driver gave one
    std::uint64_t generation = 0;   ///< the run it belongs to (see GetGeneration)
    long long recordsAffected = -1; ///< sum over the statements; -1 when none reported
    int resultSets = 0;
    int statementsExecuted = 0;     ///< statements of the text that ran to their end before it stopped
    /// The last of those that defines or grants (IsDataDefinition), 1-based; 0 none.
    int lastDataDefinition = 0;
    /// That statement opened a transaction the statements after it run in
    /// (START TRANSACTION, BEGIN, LOCK TABLES).
    bool lastDefinitionOpensTransaction = false;
};

/// Where completions go. Called on the worker thread with owned data; the
/// implementation hands it to the main thread (the wx adapter posts it to the
/// notify window as message 2024 or 2026). It must not wait for the main
/// thread: closing a source joins the worker there.
class IQueryNotifySink {
public:
    virtual ~IQueryNotifySink() = default;
    virtual void PostQueryCompletion(QueryCompletion completion) = 0;
};

/// An updatable rowset: writes rows of a result back to the table they came
/// from. `current` is the row as the grid shows it (earlier writes applied);
/// `values` the changed columns. Each call changes exactly one row or fails
/// with the reason in `error`.
class IRowWriter {
public:
    virtual ~IRowWriter() = default;
    /// Whether rows of `result` can be written; the reason when not.
    virtual bool CanUpdate(const CResultSet& result, std::string* reason) = 0;
    virtual bool CanAdd(const CResultSet& result) = 0;
    /// Whether a column maps to a column of the base table.
    virtual bool IsColumnUpdatable(const CResultSet& result, int column) = 0;
    virtual bool UpdateRow(const CResultSet& result, const std::vector<COwnedValue>& current,
                           const std::vector<std::pair<int, COwnedValue>>& values, std::string* error) = 0;
    virtual bool InsertRow(const CResultSet& result, const std::vector<std::pair<int, COwnedValue>>& values,
                           std::string* error) = 0;
    virtual bool DeleteRow(const CResultSet& result, const std::vector<COwnedValue>& current, std::string* error) = 0;
};

/// One connection with its statements and results. All operations are for
/// the main thread (the grid's thread). An asynchronous statement runs on a
/// worker thread of this object; the worker owns the ODBC statement while it
/// runs, the main thread may only cancel it. Results are handed over under
/// m_resultMutex and taken by the main thread when it next asks for them.
class CAdoDataSource : public grid::CGridDataSource {
public:
    CAdoDataSource();
    ~CAdoDataSource() override;

    // ---- grid data-source operations of the connection side
    int IsOpen() override;
    int SetPassword(const std::string& user, const std::string& password) override;
    int Close() override;
    int GetColCount() override;
    int GetColumnName(int col, std::string* name) override;
    int BeginTransaction() override;
    int RollbackTransaction() override;
    int CommitTransaction() override;

    // ---- own operations
    /// Stores the whole text; Execute runs every statement in it, in order.
    int SetCommandText(const std::string& text);
    const std::string& GetCommandText() const { return m_commandText; }
    /// Stores the sort text applied to the next results (local sort).
    int SetSortText(const std::string& text);
    /// Runs the stored text again asynchronously; 1 when it cannot start.
    int Reexecute();
    /// Runs a new text asynchronously; 1 when empty or it cannot start.
    int ExecuteSql(const std::string& text);
    /// Runs a text synchronously; 1 on failure (reason in GetLastError).
    int ExecuteSqlNow(const std::string& text);
    bool IsConnected() const;
    /// Whether a transaction begun here is still open on the server (after a
    /// failed commit or rollback too, when the server still holds it).
    bool IsInTransaction() const { return m_inTransaction; }
    /// After a failed statement: when its SQLSTATE says the connection is
    /// gone (08S01, 08003, 08006, 57P01) or the driver reports it dead, the
    /// connection is let go (an open transaction with it) and the source
    /// counts as not connected. True when it was lost.
    bool CheckConnectionLost(const std::string& sqlState);
    /// The current catalog as last read before the connection was lost
    /// (empty when none was read, or after a Close).
    const std::string& GetCatalogBeforeLoss() const { return m_catalogBeforeLoss; }
    /// False when the connection was lost while a USE ran, or before the
    /// catalog it went to could be read.
    bool IsCatalogBeforeLossKnown() const { return m_catalogBeforeLossKnown; }
    /// The server and user names the lost connection had (as last read).
    const std::string& GetServerBeforeLoss() const { return m_serverBeforeLoss; }
    const std::string& GetUserBeforeLoss() const { return m_userBeforeLoss; }
    /// Makes `catalog` the connection's current catalog; 1 when the driver
    /// refuses (reason in GetLastError).
    int SetCurrentCatalog(const std::string& catalog);

    // ---- grid data, sorting and row edits
    long GetRowCount() override;
    int GetCell(int col, long row, grid::CGridCellInfo* cell) override;
    int SetCell(int col, long row, grid::CGridCellInfo* cell) override;
    /// The grid's find: the column (or every column) searched in the texts
    /// the grid shows, from the row after the given one, wrapping.
    int FindNext(std::string* text, int* col, long* row, int flags) override;
    int SortBy(int* cols, int count, int flags) override;
    int SetOption(int option, long value, long value2) override;
    int GetOption(int option, long* value, long* value2) override;
    int OnReachedLastRow(long rowCount, long rowsPastEnd, long* rowsFound) override;
    void OnRowChanged(long oldRow, long newRow) override;
    /// Leaving a row with pending edits writes them first; a refusal keeps
    /// the grid on the row.
    int CanMoveTo(int oldCol, long oldRow, int newCol, long newRow) override;
    int AppendNewRow() override;
    int DeleteRow(long row) override;
    bool OnBeginEdit(int col, long row, wxWindow** editor) override;
    bool OnValidateEditKey(int col, long row, wxWindow* editor, unsigned int* key) override;
    bool OnFinishEdit(int col, long row, wxWindow* editor, const std::string& text, bool cancelled) override;

    /// A cell's value as text: empty for NULL, never trimmed; false when the
    /// cell has no value (outside the result).
    bool GetCellText(int col, long row, std::string* text);
    /// A cell's value as a 32-bit integer (booleans 1 or 0); false when none.
    bool GetCellInt(int col, long row, int* value);
    /// The value of a cell: a pending edit, else the written row, else the
    /// result's; Error outside the result.
    COwnedValue GetCellVariant(int col, long row);
    /// The same value without a copy and without moving the row cache (for
    /// reading every row in turn): `out` views the result, or `holder`
    /// (filled for a pending edit, a written or a new row). False outside
    /// the result. Valid until the next change of the source or `holder`.
    bool PeekCell(int col, long row, COwnedValue& holder, CellValue* out);
    /// Fills a grid cell from a value by its kind.
    static void VariantToCell(const CellValue& value, grid::CGridCellInfo* cell);
    /// Converts an edited cell by its column's kind; Error when it cannot.
    COwnedValue CellToVariant(grid::CGridCellInfo* cell, int col);
    /// Reads the block of rows around `row` into the cache: 0, or 1 without rows.
    int FetchRowBlock(long row);
    long GetCacheFirstRow() const { return m_cacheFirst; }
    long GetRowsInCache() const { return m_rowsInCache; }
    long GetCacheSize() const { return m_cacheSize; }
    /// Writes the pending edits: 0 written, 1 nothing to write or failed
    /// (reason in GetLastError).
    int WritePendingEdits();
    const CKeyedVariantList& PendingEdits() const { return m_pending; }
    long GetAppendRow() const { return m_appendRow; }
    long GetNewRow() const { return m_newRow; }
    /// Rows as the grid sees them: the result's, less deleted, plus added.
    long VisibleRowCount() const;
    /// The writer of this source's rows; the source writes through its own
    /// connection (while idle) when none is given and its result is not read-only.
    void SetRowWriter(std::shared_ptr<IRowWriter> writer);
    /// Why edits are refused (empty while they are allowed).
    const std::string& GetEditRefusal() const { return m_editRefusal; }

    /// The Yes/No question after a failed write-back (text, caption, owner
    /// grid) -> true for Yes. The wx side installs the message box; without
    /// one the answer is No (edits kept).
    using WriteBackQuestion = std::function<bool(const std::string&, const std::string&, grid::CGridCore*)>;
    static WriteBackQuestion SetWriteBackQuestion(WriteBackQuestion question);

    /// Opens a connection string as the program stores it: 0 success, 1
    /// failure (reason in GetLastError; the caller shows it). A second call
    /// while connected opens nothing. `timeout` -1 takes the connection time-out.
    int OpenConnection(const std::string* connectionString, int timeout);
    /// The login time-out of the opens a user waits for (Test, a SQL
    /// window's connect): a server that takes the connection and never
    /// answers ends in a message after this long. The PostgreSQL driver hands
    /// it on to its own connect_timeout.
    static constexpr int kInteractiveLoginTimeout = 5;
    /// Closes the results and the running statement, then starts the stored
    /// text synchronously or on the worker thread. 0 started (or done), 1 not.
    int Execute(bool async);
    /// Asks the running statement to stop: a flag the fetch loop checks, and
    /// the driver's cancel call on a short thread of its own (the caller
    /// never waits for the driver). Harmless when nothing runs.
    /// `reportUndelivered` false: a cancel the driver cannot deliver is not
    /// told again (a stop repeated while a close waits).
    void Cancel(bool reportUndelivered = true);
    /// True while a statement runs on the worker thread.
    bool IsExecuting() const { return m_run->running.load(); }
    /// Blocks until the worker thread is done. The program calls it only
    /// once IsExecuting is false (the worker then only posts its completion):
    /// it never waits for a statement on the main thread.
    void WaitForCompletion();

    void SetNotifySink(std::shared_ptr<IQueryNotifySink> sink);
    std::shared_ptr<IQueryNotifySink> GetNotifySink() const;
    void SetConnectionTimeout(int seconds) { m_connectionTimeout = seconds; }
    void SetCommandTimeout(int seconds) { m_commandTimeout = seconds; }
    /// The number of the latest run; completions of older runs are stale.
    std::uint64_t GetGeneration() const { return m_generation.load(); }

    /// A property of the open connection by its ADO name: "Transaction DDL",
    /// "Server Name", "User Name", "Current Catalog", "Data Source Name",
    /// "DBMS Name", "DBMS Version"; empty when unknown or not connected.
    std::string GetConnectionProperty(const std::string& name);
    /// "%s (%s %s)" of data source name, DBMS name and version.
    std::string GetDescription();
    const std::string& GetConnectionString() const { return m_connectionString; }
    const std::string& GetLastError() const { return m_lastError; }

    // ---- results
    /// Empties the results of the last run.
    void CloseRecordset();
    bool IsRecordsetOpen();
    long GetRecordCount();
    /// Moves to the next result set of the run; true when there is one, and
    /// `out` gets a read-only cursor on it.
    bool NextRecordset(CRecordset& out);
    /// A cursor of its own on the current result set.
    bool CloneRecordset(CRecordset& out);
    /// Closes everything of this source's own results and takes `recordset`.
    void AttachRecordset(CRecordset recordset);
    /// The current cursor (empty when there is no result).
    CRecordset& Recordset();
    long long GetRecordsAffected();
    /// Saves the current result as ADO's XML rowset; false with the reason.
    bool SaveAsXml(const std::string& path, std::string* error = nullptr);
    bool MoveFirst();
    bool MoveNext();
    bool IsEof();
    /// The current row's cell as text; empty for NULL; not trimmed.
    std::string GetFieldText(int index);

private:
    struct RunOutcome;
    void TakeFinishedRun();
    void Adopt(RunOutcome& outcome);
    bool EnsureConnected();
    int EndTransaction(bool commit);
    void JoinWorker();
    /// Hands a running worker with its connection to the background closer.
    void AbandonRunningWorker();
    void TellGrid(int code, std::intptr_t param);
    std::string ReadConnectionProperty(const std::string& lowerName);
    void ResetGridState();
    void RunUpdateTest();
    IRowWriter* Writer();
    long CursorRow(long gridRow) const;
    void RebuildVisibleRows();
    std::vector<COwnedValue> CurrentRow(long gridRow);
    int VisibleRows() const;
    void RemoveGridRow();
    bool AskAfterFailedWrite();
    bool LeaveEditedRow(long oldRow);
    void AddGridRow();

    // Connection; used by the main thread, and by the worker only while a
    // statement runs (the main thread does not touch it then). Shared, so
    // that a worker still running when the source closes keeps it alive in
    // the background closer.
    std::shared_ptr<odbc::Connection> m_connection;
    std::string m_connectionString;
    std::string m_userName;
    std::string m_password;
    int m_connectionTimeout = 0;
    int m_commandTimeout = 0;
    bool m_inTransaction = false;
    std::string m_lastError;
    std::map<std::string, std::string> m_propertyCache;  // main thread; by lower-case name
    std::string m_catalogBeforeLoss;
    bool m_catalogBeforeLossKnown = true;
    bool m_catalogUnknown = false;  // a USE of the last run left the catalog unread
    std::string m_serverBeforeLoss;
    std::string m_userBeforeLoss;

    std::string m_commandText;
    std::string m_sortText;

    // What the worker and the cancel thread share with the main thread. The
    // worker holds it, never `this`: a source may close (and die) while its
    // worker still runs.
    struct RunShared {
        std::atomic<bool> running{false};
        std::atomic<bool> cancelRequested{false};
        std::atomic<bool> tablesLocked{false};  // LOCK TABLES ran on the connection, no UNLOCK since
        std::mutex statementMutex;       // guards activeStatement
        odbc::Statement* activeStatement = nullptr;
        std::mutex sinkMutex;            // guards sink
        std::shared_ptr<IQueryNotifySink> sink;
        std::mutex resultMutex;          // guards finished
        std::unique_ptr<RunOutcome> finished;
    };
    std::shared_ptr<RunShared> m_run;  // never null
    std::thread m_worker;
    std::atomic<std::uint64_t> m_generation{0};

    // Main thread only: the results taken from the last run.
    std::vector<std::shared_ptr<const CResultSet>> m_sets;
    std::size_t m_setIndex = 0;
    CRecordset m_recordset;
    long long m_recordsAffected = -1;

    // Main thread only: the grid side (row cache, options, edits).
    long m_cacheFirst = 0;
    long m_cacheSize = 0;
    long m_rowsInCache = 0;
    bool m_cacheValid = false;
    std::vector<CellValue> m_cache;  // views into the result, row by row
    long m_rowsPerFetch = 50;
    int m_updatingAllowed = 1;
    int m_updateTested = 0;
    int m_appendMode = 1;
    // The options as set: each new result starts from them (the update test
    // of one result does not switch editing off for the next).
    int m_updatingOption = 1;
    int m_appendOption = 1;
    int m_addingAllowed = 1;
    unsigned m_marker = 0xBB;  // the current-row marker, a code point
    long m_appendRow = -1;
    long m_newRow = -1;
    CKeyedVariantList m_pending;
    int m_pendingCount = 0;
    std::string m_editRefusal;
    std::shared_ptr<IRowWriter> m_writer;
    std::shared_ptr<IRowWriter> m_ownWriter;  // over m_connection
    // Rows written back: by the result's row, the whole row as written.
    std::map<long, std::vector<COwnedValue>> m_written;
    std::vector<std::vector<COwnedValue>> m_added;  // new rows after the result's
    std::vector<long> m_deletedBase;                // deleted rows of the result
    std::vector<long> m_visible;                    // cursor rows shown, when rows were deleted
    bool m_leavingRow = false;                      // inside LeaveEditedRow or its move back
};

}  // namespace database
