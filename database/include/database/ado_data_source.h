/// @file CAdoDataSource: a connection, its statements run on a worker thread,
/// their materialised results, and the grid data-source interface.
#pragma once

#include "database/database_ids.h"
#include "database/result_set.h"
#include "database/sql_splitter.h"
#include "grid/grid_data_source.h"

#include <atomic>
#include <cstdint>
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

    /// Opens a connection string as the program stores it: 0 success, 1
    /// failure (reason in GetLastError; the caller shows it). A second call
    /// while connected opens nothing. `timeout` -1 takes the connection time-out.
    int OpenConnection(const std::string* connectionString, int timeout);
    /// Closes the results and the running statement, then starts the stored
    /// text synchronously or on the worker thread. 0 started (or done), 1 not.
    int Execute(bool async);
    /// Asks the running statement to stop: the driver's cancel call plus a
    /// flag the fetch loop checks. Harmless when nothing runs.
    void Cancel();
    /// True while a statement runs on the worker thread.
    bool IsExecuting() const { return m_running.load(); }
    /// Blocks until the worker thread is done (tests, shutdown).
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
    RunOutcome Run(std::vector<SqlStatement> statements, std::uint64_t generation);
    void JoinWorker();
    void TellGrid(int code, std::intptr_t param);
    std::string ReadConnectionProperty(const std::string& lowerName);

    // Connection; used by the main thread, and by the worker only while
    // m_running is true (the main thread does not touch it then).
    std::unique_ptr<odbc::Connection> m_connection;
    std::string m_connectionString;
    std::string m_userName;
    std::string m_password;
    int m_connectionTimeout = 0;
    int m_commandTimeout = 0;
    bool m_inTransaction = false;
    std::string m_lastError;
    std::map<std::string, std::string> m_propertyCache;  // main thread; by lower-case name

    std::string m_commandText;
    std::string m_sortText;

    std::thread m_worker;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_cancelRequested{false};
    std::atomic<std::uint64_t> m_generation{0};

    std::mutex m_statementMutex;          // guards m_activeStatement
    odbc::Statement* m_activeStatement = nullptr;

    mutable std::mutex m_sinkMutex;       // guards m_sink
    std::shared_ptr<IQueryNotifySink> m_sink;

    std::mutex m_resultMutex;             // guards m_finished
    std::unique_ptr<RunOutcome> m_finished;

    // Main thread only: the results taken from the last run.
    std::vector<std::shared_ptr<const CResultSet>> m_sets;
    std::size_t m_setIndex = 0;
    CRecordset m_recordset;
    long long m_recordsAffected = -1;
};

}  // namespace database
