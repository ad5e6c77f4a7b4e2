/// @file CAdoDataSource: connection, statements on a worker thread, cancel, and the hand-over of results.
#include "database/ado_data_source.h"

#include "database/database_connection.h"
#include "database/sql_splitter.h"
#include "grid/grid_core.h"
#include "odbc/odbc_api.h"
#include "platform/resources.h"
#include "statement_runner.h"

namespace database {

struct CAdoDataSource::RunOutcome {
    std::uint64_t generation = 0;
    bool success = true;
    bool cancelled = false;
    std::string errorText;
    std::string sqlState;
    std::vector<std::shared_ptr<const CResultSet>> sets;
    long long affected = -1;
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

CAdoDataSource::CAdoDataSource() = default;

CAdoDataSource::~CAdoDataSource()
{
    // Edits still pending are written; a failed write drops them.
    if (m_pending.GetCount() > 0 && !m_running)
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
        auto connection = std::make_unique<odbc::Connection>();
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

int CAdoDataSource::SetPassword(const std::string& user, const std::string& password)
{
    m_userName = user;
    m_password = password;
    return 0;
}

int CAdoDataSource::Close()
{
    Cancel();
    JoinWorker();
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
    return 0;
}

int CAdoDataSource::IsOpen() { return IsRecordsetOpen() ? 1 : 0; }

int CAdoDataSource::BeginTransaction()
{
    if (m_running || !IsConnected())
        return 1;
    odbc::Diagnostic diag;
    if (!m_connection->SetAutoCommit(false, &diag)) {
        m_lastError = diag.Text();
        return 1;
    }
    m_inTransaction = true;
    return 0;
}

int CAdoDataSource::CommitTransaction()
{
    if (m_running || !IsConnected())
        return 1;
    odbc::Diagnostic diag;
    bool ok = m_connection->EndTransaction(true, &diag);
    if (!ok)
        m_lastError = diag.Text();
    m_connection->SetAutoCommit(true, nullptr);
    m_inTransaction = false;
    return ok ? 0 : 1;
}

int CAdoDataSource::RollbackTransaction()
{
    if (m_running || !IsConnected())
        return 1;
    odbc::Diagnostic diag;
    bool ok = m_connection->EndTransaction(false, &diag);
    if (!ok)
        m_lastError = diag.Text();
    m_connection->SetAutoCommit(true, nullptr);
    m_inTransaction = false;
    return ok ? 0 : 1;
}

std::string CAdoDataSource::GetConnectionProperty(const std::string& name)
{
    if (!IsConnected())
        return {};
    const std::string key = LowerAscii(name);
    // The worker owns the connection while a statement runs: answer with the
    // value last read.
    if (m_running) {
        auto it = m_propertyCache.find(key);
        return it == m_propertyCache.end() ? std::string() : it->second;
    }
    std::string value = ReadConnectionProperty(key);
    m_propertyCache[key] = value;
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
    if (m_running) {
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
    // A cancel that came after the previous statement ended must not reach this one.
    m_cancelRequested = false;
    {
        std::lock_guard<std::mutex> lock(m_resultMutex);
        m_finished.reset();
    }
    if (!async) {
        RunOutcome outcome = Run(std::move(statements), generation);
        m_cancelRequested = false;
        Adopt(outcome);
        if (!outcome.success) {
            m_lastError = outcome.errorText;
            return 1;
        }
        m_lastError.clear();
        TellGrid(DSE_COMMAND_EXECUTED, m_recordset.IsOpen() ? 1 : 0);
        return 0;
    }
    m_running = true;
    m_worker = std::thread([this, statements = std::move(statements), generation]() mutable {
        RunOutcome outcome = Run(std::move(statements), generation);
        QueryCompletion completion;
        completion.generation = generation;
        completion.success = outcome.success;
        completion.errorText = outcome.errorText;
        completion.sqlState = outcome.sqlState;
        completion.recordsAffected = outcome.affected;
        completion.resultSets = static_cast<int>(outcome.sets.size());
        const bool cancelled = m_cancelRequested.exchange(false) || outcome.cancelled;
        completion.message = cancelled ? WM_QUERY_CANCELLED : WM_QUERY_FINISHED;
        {
            std::lock_guard<std::mutex> lock(m_resultMutex);
            m_finished = std::make_unique<RunOutcome>(std::move(outcome));
        }
        // Idle before the message goes out, so its handler may start the next run.
        m_running = false;
        if (auto sink = GetNotifySink())
            sink->PostQueryCompletion(std::move(completion));
    });
    // A result is on its way, as ADO's executing recordset says.
    TellGrid(DSE_COMMAND_EXECUTED, 1);
    return 0;
}

CAdoDataSource::RunOutcome CAdoDataSource::Run(std::vector<SqlStatement> statements, std::uint64_t generation)
{
    StatementRunResult result =
        RunStatements(*m_connection, statements, m_cancelRequested, m_commandTimeout, [this](odbc::Statement* s) {
            std::lock_guard<std::mutex> lock(m_statementMutex);
            m_activeStatement = s;
        });
    RunOutcome out;
    out.generation = generation;
    out.success = result.success;
    out.cancelled = result.cancelled;
    out.errorText = std::move(result.errorText);
    out.sqlState = std::move(result.sqlState);
    out.sets = std::move(result.sets);
    out.affected = result.affected;
    return out;
}

void CAdoDataSource::Cancel()
{
    m_cancelRequested = true;
    std::lock_guard<std::mutex> lock(m_statementMutex);
    if (m_activeStatement)
        m_activeStatement->Cancel();
}

void CAdoDataSource::SetNotifySink(std::shared_ptr<IQueryNotifySink> sink)
{
    std::lock_guard<std::mutex> lock(m_sinkMutex);
    m_sink = std::move(sink);
}

std::shared_ptr<IQueryNotifySink> CAdoDataSource::GetNotifySink() const
{
    std::lock_guard<std::mutex> lock(m_sinkMutex);
    return m_sink;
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
        std::lock_guard<std::mutex> lock(m_resultMutex);
        finished = std::move(m_finished);
    }
    if (finished && finished->generation == m_generation.load())
        Adopt(*finished);
}

void CAdoDataSource::Adopt(RunOutcome& outcome)
{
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
    if (!m_running) {
        std::lock_guard<std::mutex> lock(m_resultMutex);
        m_finished.reset();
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
