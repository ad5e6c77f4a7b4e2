/// @file CAdoDataSource: connection, statements on a worker thread, cancel, and the hand-over of results.
#include "database/ado_data_source.h"

#include "database/background_closer.h"
#include "database/database_connection.h"
#include "database/sql_splitter.h"
#include "grid/grid_core.h"
#include "odbc/odbc_api.h"
#include "platform/resources.h"
#include "statement_runner.h"

#include <system_error>

namespace database {

struct CAdoDataSource::RunOutcome {
    std::uint64_t generation = 0;
    bool success = true;
    bool cancelled = false;
    std::string errorText;
    std::string sqlState;
    std::vector<std::shared_ptr<const CResultSet>> sets;
    long long affected = -1;
    int executed = 0;
    int lastDefinition = 0;
    bool lastOpensTransaction = false;
    // A USE that ran (or was cut off): the catalog read right after it,
    // empty when it could not be read.
    bool catalogChanged = false;
    std::string catalogAfter;
};

namespace {

std::string LowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

CAdoDataSource::CAdoDataSource() : m_run(std::make_shared<RunShared>()) {}

CAdoDataSource::~CAdoDataSource()
{
    // Edits still pending are written; a failed write drops them.
    if (m_pending.GetCount() > 0 && !IsExecuting())
        WritePendingEdits();
    Close();
}

// ---- connection ------------------------------------------------------------------

int CAdoDataSource::OpenConnection(const std::string* connectionString, int timeout)
{
    if (!connectionString)
        return 1;
    m_connectionString = *connectionString;
    const int seconds = timeout == -1 ? m_connectionTimeout : timeout;
    if (!m_connection) {
        auto connection = std::make_shared<odbc::Connection>();
        if (!OpenStoredConnectionString(*connection, m_connectionString, m_userName, m_password, seconds,
                                        m_lastError))
            return 1;
        m_connection = std::move(connection);
        m_inTransaction = false;
    }
    m_lastError.clear();
    TellGrid(DSE_CONNECTION_OPENED, m_connection ? 1 : 0);
    return 0;
}

bool CAdoDataSource::IsConnected() const { return m_connection && m_connection->IsOpen(); }

bool CAdoDataSource::EnsureConnected()
{
    if (IsConnected())
        return true;
    if (m_connectionString.empty()) {
        m_lastError = platform::LoadStringById(IDS_DB_EMPTY_CONNECTION_STRING);
        return false;
    }
    // A connection closed since it was opened is opened again with its string.
    m_connection.reset();
    return OpenConnection(&m_connectionString, -1) == 0;
}

bool CAdoDataSource::CheckConnectionLost(const std::string& sqlState)
{
    if (IsExecuting() || !IsConnected())
        return false;
    TakeFinishedRun();  // the catalog a USE of the last run went to
    static const char* const kLostStates[] = {"08S01", "08003", "08006", "57P01"};
    bool lost = m_connection->IsDead();
    for (const char* state : kLostStates)
        lost = lost || sqlState == state;
    if (!lost)
        return false;
    // Nothing can be ended on a dead connection: the handle is freed in the
    // background (a driver may wait on its socket), the transaction is gone.
    std::shared_ptr<odbc::Connection> connection = std::move(m_connection);
    CloseInBackground([connection] { connection->Close(); });
    m_inTransaction = false;
    m_run->tablesLocked = false;
    auto cached = [this](const char* key) {
        auto it = m_propertyCache.find(key);
        return it == m_propertyCache.end() ? std::string() : it->second;
    };
    m_catalogBeforeLoss = m_catalogUnknown ? std::string() : cached("current catalog");
    m_catalogBeforeLossKnown = !m_catalogUnknown;
    m_catalogUnknown = false;
    m_serverBeforeLoss = cached("server name");
    m_userBeforeLoss = cached("user name");
    m_propertyCache.clear();
    return true;
}

int CAdoDataSource::SetCurrentCatalog(const std::string& catalog)
{
    if (IsExecuting()) {
        m_lastError = platform::LoadStringById(IDS_DB_QUERY_RUNNING);
        return 1;
    }
    if (!IsConnected())
        return 1;
    odbc::Diagnostic diag;
    const bool ok = m_connection->SetCurrentCatalog(catalog, &diag);
    m_propertyCache.erase("current catalog");
    if (!ok) {
        m_lastError = diag.Text();
        return 1;
    }
    m_lastError.clear();
    return 0;
}

int CAdoDataSource::SetPassword(const std::string& user, const std::string& password)
{
    m_userName = user;
    m_password = password;
    return 0;
}

void CAdoDataSource::AbandonRunningWorker()
{
    // The worker, its statement and the connection go to the background
    // closer, which cancels, joins and frees them; this source starts afresh.
    std::shared_ptr<RunShared> run = std::move(m_run);
    m_run = std::make_shared<RunShared>();
    {
        std::lock_guard<std::mutex> lock(run->sinkMutex);
        m_run->sink = std::move(run->sink);  // the abandoned run reports nothing
    }
    run->cancelRequested = true;
    auto worker = std::make_shared<std::thread>(std::move(m_worker));
    std::shared_ptr<odbc::Connection> connection = std::move(m_connection);
    const bool inTransaction = m_inTransaction;
    CloseInBackground([run, worker, connection, inTransaction] {
        {
            std::lock_guard<std::mutex> lock(run->statementMutex);
            if (run->activeStatement)
                run->activeStatement->Cancel();
        }
        if (worker->joinable())
            worker->join();
        if (connection && inTransaction) {
            connection->EndTransaction(false, nullptr);
            connection->SetAutoCommit(true, nullptr);
        }
    });
}

int CAdoDataSource::Close()
{
    if (IsExecuting())
        AbandonRunningWorker();
    else
        JoinWorker();  // done already: it only had its completion to post
    CloseRecordset();
    if (m_connection && m_inTransaction) {
        // Disconnecting with an open transaction fails; what was not
        // committed is rolled back, as closing an ADO connection does.
        m_connection->EndTransaction(false, nullptr);
        m_connection->SetAutoCommit(true, nullptr);
    }
    m_inTransaction = false;
    m_connection.reset();
    m_propertyCache.clear();
    m_catalogBeforeLoss.clear();
    m_catalogBeforeLossKnown = true;
    m_catalogUnknown = false;
    m_run->tablesLocked = false;
    return 0;
}

int CAdoDataSource::IsOpen() { return IsRecordsetOpen() ? 1 : 0; }

int CAdoDataSource::BeginTransaction()
{
    if (IsExecuting() || !IsConnected())
        return 1;
    odbc::Diagnostic diag;
    if (!m_connection->SetAutoCommit(false, &diag)) {
        m_lastError = diag.Text();
        return 1;
    }
    m_inTransaction = true;
    return 0;
}

int CAdoDataSource::CommitTransaction() { return EndTransaction(true); }

int CAdoDataSource::RollbackTransaction() { return EndTransaction(false); }

int CAdoDataSource::EndTransaction(bool commit)
{
    // Refused before the server is asked: the transaction stays open there,
    // and the caller learns why.
    if (IsExecuting()) {
        m_lastError = platform::LoadStringById(IDS_DB_QUERY_RUNNING);
        return 1;
    }
    if (!IsConnected()) {
        m_inTransaction = false;  // went with the connection
        return 1;
    }
    odbc::Diagnostic diag;
    const bool ok = m_connection->EndTransaction(commit, &diag);
    if (!ok)
        m_lastError = diag.Text();
    // A driver that will not leave manual commit still holds the
    // transaction; one that does has ended it (a server that refuses a
    // commit rolls the transaction back).
    const bool autoCommit = m_connection->SetAutoCommit(true, nullptr);
    m_inTransaction = !ok && !autoCommit && !m_connection->IsDead();
    return ok ? 0 : 1;
}

std::string CAdoDataSource::GetConnectionProperty(const std::string& name)
{
    if (!IsConnected())
        return {};
    const std::string key = LowerAscii(name);
    // The worker owns the connection while a statement runs: answer with the
    // value last read.
    if (IsExecuting()) {
        auto it = m_propertyCache.find(key);
        return it == m_propertyCache.end() ? std::string() : it->second;
    }
    std::string value = ReadConnectionProperty(key);
    m_propertyCache[key] = value;
    if (key == "current catalog")
        m_catalogUnknown = false;
    return value;
}

std::string CAdoDataSource::ReadConnectionProperty(const std::string& key)
{
    if (key == "transaction ddl") {
        // ODBC's SQL_TXN_CAPABLE as OLE DB's DBPROPVAL_TC_* value; empty when
        // the driver has no transactions at all.
        switch (m_connection->TransactionCapability()) {
        case 1: return "1";
        case 2: return "8";
        case 3: return "2";
        case 4: return "4";
        default: return {};
        }
    }
    if (key == "server name")
        return m_connection->GetInfo(odbc::InfoItem::ServerName);
    if (key == "user name")
        return m_connection->GetInfo(odbc::InfoItem::UserName);
    if (key == "current catalog") {
        std::string catalog = m_connection->CurrentCatalog();
        return catalog.empty() ? m_connection->GetInfo(odbc::InfoItem::DatabaseName) : catalog;
    }
    if (key == "data source name")
        return DataSourceNameOf(*m_connection);
    if (key == "dbms name")
        return m_connection->GetInfo(odbc::InfoItem::DbmsName);
    if (key == "dbms version")
        return m_connection->GetInfo(odbc::InfoItem::DbmsVersion);
    if (key == "provider name")
        return m_connection->GetInfo(odbc::InfoItem::DriverName);
    return {};
}

std::string CAdoDataSource::GetDescription()
{
    return GetConnectionProperty("Data Source Name") + " (" + GetConnectionProperty("DBMS Name") + " " +
           GetConnectionProperty("DBMS Version") + ")";
}

// ---- execution -------------------------------------------------------------------

int CAdoDataSource::SetCommandText(const std::string& text)
{
    m_commandText = text;
    return 0;
}

int CAdoDataSource::SetSortText(const std::string& text)
{
    m_sortText = text;
    return 0;
}

int CAdoDataSource::ExecuteSql(const std::string& text)
{
    m_commandText.clear();
    m_sortText.clear();
    if (text.empty())
        return 1;
    SetCommandText(text);
    return Reexecute();
}

int CAdoDataSource::Reexecute()
{
    if (m_connectionString.empty())
        return 1;
    CloseRecordset();
    return Execute(true);
}

int CAdoDataSource::ExecuteSqlNow(const std::string& text)
{
    m_commandText.clear();
    m_sortText.clear();
    SetCommandText(text);
    CloseRecordset();
    return Execute(false);
}

void CAdoDataSource::JoinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

void CAdoDataSource::WaitForCompletion() { JoinWorker(); }

int CAdoDataSource::Execute(bool async)
{
    if (IsExecuting()) {
        m_lastError = platform::LoadStringById(IDS_DB_QUERY_RUNNING);
        return 1;
    }
    JoinWorker();
    if (!EnsureConnected())
        return 1;
    const SqlDialect dialect = DialectForDbms(m_connection->GetInfo(odbc::InfoItem::DbmsName));
    std::vector<SqlStatement> statements =
        SplitSqlStatements(m_commandText, dialect, dialect == SqlDialect::SQLite);
    const std::uint64_t generation = ++m_generation;
    std::shared_ptr<RunShared> run = m_run;
    // A cancel that came after the previous statement ended must not reach this one.
    run->cancelRequested = false;
    {
        std::lock_guard<std::mutex> lock(run->resultMutex);
        run->finished.reset();
    }
    auto runStatements = [dialect](odbc::Connection& connection, const std::vector<SqlStatement>& list,
                                   RunShared& shared, int timeout, std::uint64_t gen) {
        RunOutcome out;
        // The catalog is read again after each USE that ran, while the
        // connection is there: a loss later in the run keeps it known.
        auto ran = [&](std::size_t index) {
            if (!IsUseStatement(list[index].text, dialect))
                return;
            out.catalogChanged = true;
            out.catalogAfter = connection.CurrentCatalog();
        };
        StatementRunResult result = RunStatements(
            connection, list, shared.cancelRequested, timeout,
            [&shared](odbc::Statement* s) {
                std::lock_guard<std::mutex> lock(shared.statementMutex);
                shared.activeStatement = s;
            },
            ran);
        out.generation = gen;
        out.success = result.success;
        out.cancelled = result.cancelled;
        out.errorText = std::move(result.errorText);
        out.sqlState = std::move(result.sqlState);
        out.sets = std::move(result.sets);
        out.affected = result.affected;
        out.executed = result.executed;
        // A USE that failed may have been cut off by a loss: where the
        // connection is then is not known.
        if (!result.success && static_cast<std::size_t>(result.executed) < list.size() &&
            IsUseStatement(list[static_cast<std::size_t>(result.executed)].text, dialect)) {
            out.catalogChanged = true;
            out.catalogAfter.clear();
        }
        // Which statements the server committed: the last one that commits,
        // and whether the statements after it are in a transaction it opened.
        bool locked = shared.tablesLocked.load();
        bool autocommit = false;
        for (int index = 0; index < result.executed; ++index) {
            const ImplicitCommit effect = ImplicitCommitOf(list[static_cast<std::size_t>(index)].text, dialect);
            bool commits = false;
            switch (effect) {
            case ImplicitCommit::Commits:
                commits = true;
                out.lastOpensTransaction = false;
                break;
            case ImplicitCommit::CommitsAndOpens:
            case ImplicitCommit::LocksTables:
                commits = true;
                out.lastOpensTransaction = true;
                autocommit = false;
                locked = locked || effect == ImplicitCommit::LocksTables;
                break;
            case ImplicitCommit::UnlocksTables:
                commits = locked;
                if (commits)
                    out.lastOpensTransaction = false;
                locked = false;
                break;
            case ImplicitCommit::AutocommitOn:
                commits = true;
                autocommit = true;
                out.lastOpensTransaction = false;
                break;
            case ImplicitCommit::AutocommitOff:
                autocommit = false;
                break;
            case ImplicitCommit::None:
                // With autocommit switched on, a statement outside a
                // transaction it opened commits at once.
                commits = autocommit && !out.lastOpensTransaction;
                break;
            }
            if (commits)
                out.lastDefinition = index + 1;
        }
        shared.tablesLocked = locked;
        return out;
    };
    if (!async) {
        RunOutcome outcome = runStatements(*m_connection, statements, *run, m_commandTimeout, generation);
        run->cancelRequested = false;
        Adopt(outcome);
        if (!outcome.success) {
            m_lastError = outcome.errorText;
            return 1;
        }
        m_lastError.clear();
        TellGrid(DSE_COMMAND_EXECUTED, m_recordset.IsOpen() ? 1 : 0);
        return 0;
    }
    // The worker holds the shared state and the connection, never this
    // source: closing the source hands a running worker to the background
    // closer instead of waiting for it.
    run->running = true;
    std::shared_ptr<odbc::Connection> connection = m_connection;
    const int timeout = m_commandTimeout;
    try {
        m_worker = std::thread([run, connection, statements = std::move(statements), generation, timeout,
                                runStatements]() mutable {
            RunOutcome outcome = runStatements(*connection, statements, *run, timeout, generation);
            QueryCompletion completion;
            completion.generation = generation;
            completion.success = outcome.success;
            completion.errorText = outcome.errorText;
            completion.sqlState = outcome.sqlState;
            completion.recordsAffected = outcome.affected;
            completion.resultSets = static_cast<int>(outcome.sets.size());
            completion.statementsExecuted = outcome.executed;
            completion.lastDataDefinition = outcome.lastDefinition;
            completion.lastDefinitionOpensTransaction = outcome.lastOpensTransaction;
            // A run whose every statement ran to its end is reported as
            // having run, also when a Stop came too late or did not reach
            // the server: its changes stand.
            const bool ranToEnd = outcome.success && outcome.executed == static_cast<int>(statements.size());
            const bool cancelled = (run->cancelRequested.exchange(false) || outcome.cancelled) && !ranToEnd;
            completion.message = cancelled ? WM_QUERY_CANCELLED : WM_QUERY_FINISHED;
            {
                std::lock_guard<std::mutex> lock(run->resultMutex);
                run->finished = std::make_unique<RunOutcome>(std::move(outcome));
            }
            std::shared_ptr<IQueryNotifySink> sink;
            {
                std::lock_guard<std::mutex> lock(run->sinkMutex);
                sink = run->sink;
            }
            // Idle before the message goes out, so its handler may start the next run.
            run->running = false;
            if (sink)
                sink->PostQueryCompletion(std::move(completion));
        });
    } catch (const std::system_error& error) {
        run->running = false;
        m_lastError = error.what();
        return 1;
    }
    // A result is on its way, as ADO's executing recordset says.
    TellGrid(DSE_COMMAND_EXECUTED, 1);
    return 0;
}

void CAdoDataSource::Cancel(bool reportUndelivered)
{
    std::shared_ptr<RunShared> run = m_run;
    run->cancelRequested = true;
    if (!run->running)
        return;
    // The driver's cancel may block (and the worker holds the statement
    // lock briefly while it publishes): a short thread of its own calls it.
    // A cancel the driver cannot deliver (it could not log in to send it,
    // say) is told at once: the statement runs on to its end.
    auto cancel = [run, generation = m_generation.load(), reportUndelivered] {
        std::lock_guard<std::mutex> lock(run->statementMutex);
        odbc::Diagnostic diag;
        if (!run->activeStatement || run->activeStatement->Cancel(&diag) || !run->running || !reportUndelivered)
            return;
        QueryCompletion failed;
        failed.message = WM_QUERY_CANCEL_FAILED;
        failed.generation = generation;
        failed.errorText = diag.Text();
        failed.sqlState = diag.sqlState;
        std::shared_ptr<IQueryNotifySink> sink;
        {
            std::lock_guard<std::mutex> sinkLock(run->sinkMutex);
            sink = run->sink;
        }
        if (sink)
            sink->PostQueryCompletion(std::move(failed));
    };
    try {
        std::thread(cancel).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the flag alone stops the fetch loop.
    }
}

void CAdoDataSource::SetNotifySink(std::shared_ptr<IQueryNotifySink> sink)
{
    std::lock_guard<std::mutex> lock(m_run->sinkMutex);
    m_run->sink = std::move(sink);
}

std::shared_ptr<IQueryNotifySink> CAdoDataSource::GetNotifySink() const
{
    std::lock_guard<std::mutex> lock(m_run->sinkMutex);
    return m_run->sink;
}

void CAdoDataSource::TellGrid(int code, std::intptr_t param)
{
    if (grid::CGridCore* g = GetGrid())
        g->OnDataSourceEvent(GetId(), code, reinterpret_cast<void*>(param));
}

// ---- results -----------------------------------------------------------------------

void CAdoDataSource::TakeFinishedRun()
{
    std::unique_ptr<RunOutcome> finished;
    {
        std::lock_guard<std::mutex> lock(m_run->resultMutex);
        finished = std::move(m_run->finished);
    }
    if (finished && finished->generation == m_generation.load())
        Adopt(*finished);
}

void CAdoDataSource::Adopt(RunOutcome& outcome)
{
    if (outcome.catalogChanged) {
        m_propertyCache["current catalog"] = outcome.catalogAfter;
        m_catalogUnknown = outcome.catalogAfter.empty();
    }
    m_sets = std::move(outcome.sets);
    m_setIndex = 0;
    m_recordsAffected = outcome.affected;
    m_recordset = m_sets.empty() ? CRecordset() : CRecordset(m_sets.front());
    if (!m_sortText.empty())
        m_recordset.SetSort(m_sortText);
    ResetGridState();
}

void CAdoDataSource::CloseRecordset()
{
    if (!IsExecuting()) {
        std::lock_guard<std::mutex> lock(m_run->resultMutex);
        m_run->finished.reset();
    }
    m_sets.clear();
    m_setIndex = 0;
    m_recordset = CRecordset();
    m_recordsAffected = -1;
    ResetGridState();
}

bool CAdoDataSource::IsRecordsetOpen()
{
    TakeFinishedRun();
    return m_recordset.IsOpen();
}

long CAdoDataSource::GetRecordCount()
{
    TakeFinishedRun();
    return m_recordset.RecordCount();
}

long long CAdoDataSource::GetRecordsAffected()
{
    TakeFinishedRun();
    return m_recordsAffected;
}

CRecordset& CAdoDataSource::Recordset()
{
    TakeFinishedRun();
    return m_recordset;
}

bool CAdoDataSource::NextRecordset(CRecordset& out)
{
    TakeFinishedRun();
    if (m_setIndex + 1 >= m_sets.size())
        return false;
    ++m_setIndex;
    m_recordset = CRecordset(m_sets[m_setIndex]);
    ResetGridState();
    out = m_recordset.Clone();
    out.SetReadOnly(true);
    return true;
}

bool CAdoDataSource::CloneRecordset(CRecordset& out)
{
    TakeFinishedRun();
    if (!m_recordset.IsOpen())
        return false;
    out = m_recordset.Clone();
    out.SetReadOnly(true);
    return true;
}

void CAdoDataSource::AttachRecordset(CRecordset recordset)
{
    Close();
    m_recordset = std::move(recordset);
    ResetGridState();
}

bool CAdoDataSource::SaveAsXml(const std::string& path, std::string* error)
{
    TakeFinishedRun();
    return m_recordset.SaveAsXml(path, error);
}

bool CAdoDataSource::MoveFirst() { return Recordset().MoveFirst(); }
bool CAdoDataSource::MoveNext() { return Recordset().MoveNext(); }
bool CAdoDataSource::IsEof() { return Recordset().IsEof(); }
std::string CAdoDataSource::GetFieldText(int index) { return Recordset().GetFieldText(index); }

int CAdoDataSource::GetColCount()
{
    TakeFinishedRun();
    return m_recordset.IsOpen() ? m_recordset.FieldCount() : -1;
}

int CAdoDataSource::GetColumnName(int col, std::string* name)
{
    TakeFinishedRun();
    if (!m_recordset.IsOpen() || col < 0 || col >= m_recordset.FieldCount())
        return 1;
    if (name)
        *name = m_recordset.FieldName(col);
    return 0;
}

}  // namespace database
