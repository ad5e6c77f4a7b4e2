/// @file The short-lived connection object and the OLE DB type and direction labels.
#include "database/database_connection.h"

#include "database/database_ids.h"
#include "database/sql_splitter.h"
#include "odbc/odbc_api.h"
#include "platform/resources.h"
#include "statement_runner.h"

#include <atomic>

#include <cstdio>
#include <mutex>

namespace database {

namespace {

// Opens database connections from stored connection strings and runs commands and catalog queries
// on them, with results delivered as materialised sets. Every way to open ends in
// OpenStoredConnectionString, which translates the stored string to ODBC form, adds credentials
// and connects. When no string is given, a process-wide callback supplies one; each callback has
// its own mutex and is copied under the lock before it is called. Opening replaces the held
// connection, and the latest failure text is kept in m_lastError. The label functions at the end
// need no connection.
std::mutex g_runnerMutex;
ConnectionManagerRunner g_runner;

// A login time-out of 30 seconds, as the ";Connect Timeout=30;" suffix asked.
constexpr int kLoginTimeoutSeconds = 30;

}  // namespace

// Asks the driver manager afresh on each call; nothing is cached here.
std::vector<OdbcDriver> RegisteredOdbcDrivers()
{
    std::vector<OdbcDriver> out;
    for (const odbc::DriverInfo& d : odbc::InstalledDrivers())
        out.push_back({d.name, d.library, d.libraryFound});
    return out;
}

// On failure `error` holds the translation or driver message; on success it is emptied, so an old
// message does not survive.
bool OpenStoredConnectionString(odbc::Connection& connection, const std::string& connectionString,
                                const std::string& user, const std::string& password, int loginTimeoutSeconds,
                                std::string& error)
{
    // SQLite's ODBC library in the driver manager's own folder, for strings
    // naming a SQLite driver that is not usable as registered.
    std::string sqliteLibrary = odbc::ResolveDriverLibrary("libsqlite3odbc.so");
    // An empty path tells the translation that there is no such library to fall back on.
    if (!odbc::DriverLibraryExists(sqliteLibrary))
        sqliteLibrary.clear();
    OdbcTranslation t = TranslateConnectionString(connectionString, RegisteredOdbcDrivers(), sqliteLibrary);
    if (!t.ok) {
        error = t.error;
        return false;
    }
    std::string odbcString = t.odbcString;
    // The credentials are appended as further key=value pairs, so the string must end in a
    // separator: "DSN=Shop" becomes "DSN=Shop;" before "UID=" follows.
    if (!odbcString.empty() && odbcString.back() != ';')
        odbcString += ';';
    // An empty user or password adds no key at all, so whatever the stored string says about it
    // stays in force.
    if (!user.empty())
        odbcString += "UID=" + BraceOdbcValue(user) + ";";
    if (!password.empty())
        odbcString += "PWD=" + BraceOdbcValue(password) + ";";
    odbc::Diagnostic diag;
    if (!connection.Open(odbcString, loginTimeoutSeconds, &diag)) {
        error = diag.Text();
        return false;
    }
    error.clear();
    return true;
}

std::string DataSourceNameOf(const odbc::Connection& connection)
{
    // A connection made without a DSN has no data source name, so the server name and then the
    // database name stand in for it.
    std::string name = connection.GetInfo(odbc::InfoItem::DataSourceName);
    if (name.empty())
        name = connection.GetInfo(odbc::InfoItem::ServerName);
    if (name.empty())
        name = connection.GetInfo(odbc::InfoItem::DatabaseName);
    return name;
}

CDatabaseConnection::CDatabaseConnection() = default;

CDatabaseConnection::~CDatabaseConnection() { Close(); }

void CDatabaseConnection::SetConnectionManagerRunner(ConnectionManagerRunner runner)
{
    std::lock_guard<std::mutex> lock(g_runnerMutex);
    g_runner = std::move(runner);
}

// A null pointer means "ask the user" and goes through the registered runner. With a string, the
// old connection is closed first, so a failed attempt leaves the object closed.
long CDatabaseConnection::Open(const std::string* connectionString, DbConnectionType type)
{
    if (!connectionString)
        return OpenWithConnectionManager();
    Close();
    auto connection = std::make_unique<odbc::Connection>();
    if (!OpenStoredConnectionString(*connection, *connectionString, {}, {}, kLoginTimeoutSeconds, m_lastError))
        return DB_E_FAIL;
    // The connection, type and strings are taken over only after the open succeeded; a failure
    // returns before this point.
    m_connection = std::move(connection);
    m_type = type;
    m_connectionString = *connectionString;
    m_initializationString = *connectionString;
    return DB_S_OK;
}

long CDatabaseConnection::OpenWithConnectionManager()
{
    ConnectionManagerRunner runner;
    {
        // Only the copy is made under the lock. The runner itself may take long or register
        // another runner, which would deadlock on this non-recursive mutex if it were still held.
        std::lock_guard<std::mutex> lock(g_runnerMutex);
        runner = g_runner;
    }
    std::string text;
    DbConnectionType type = DB_CONN_UNKNOWN;
    // The test for an empty runner comes first because calling an empty std::function throws.
    // Cancelling returns before Close, so a connection that was open stays open.
    if (!runner || !runner(text, type))
        return DB_E_CANCELED;
    m_connectionString = text;
    m_type = type;
    // The pointer is not null here, so this call takes the string branch of Open and cannot come
    // back to the runner.
    return Open(&text, type);
}

namespace {
std::mutex g_dataLinksMutex;  // guards g_dataLinks
DataLinksRunner g_dataLinks;
}  // namespace

void CDatabaseConnection::SetDataLinksRunner(DataLinksRunner runner)
{
    std::lock_guard<std::mutex> lock(g_dataLinksMutex);
    g_dataLinks = std::move(runner);
}

// Works like OpenWithConnectionManager, but the runner starts from `current` and edits it in
// place. Only m_initializationString is updated; m_connectionString and m_type keep their values.
long CDatabaseConnection::OpenWithDataLinks(const std::string& current)
{
    DataLinksRunner runner;
    {
        std::lock_guard<std::mutex> lock(g_dataLinksMutex);
        runner = g_dataLinks;
    }
    std::string text = current;
    if (!runner || !runner(text))
        return DB_E_CANCELED;
    // Closed only once the runner has returned a string, so cancelling keeps the present
    // connection.
    Close();
    auto connection = std::make_unique<odbc::Connection>();
    if (!OpenStoredConnectionString(*connection, text, {}, {}, kLoginTimeoutSeconds, m_lastError))
        return DB_E_FAIL;
    m_connection = std::move(connection);
    m_initializationString = text;
    return DB_S_OK;
}

// The pointer is borrowed: it is null when nothing is open and dangles after Close or the next
// successful open.
odbc::Connection* CDatabaseConnection::GetSession() const { return m_connection.get(); }

bool CDatabaseConnection::IsOpen() const { return m_connection && m_connection->IsOpen(); }

void CDatabaseConnection::Close() { m_connection.reset(); }

std::string CDatabaseConnection::GetDataSourceName() const
{
    return m_connection ? DataSourceNameOf(*m_connection) : std::string();
}

std::string CDatabaseConnection::GetDbmsName() const
{
    return m_connection ? m_connection->GetInfo(odbc::InfoItem::DbmsName) : std::string();
}

std::string CDatabaseConnection::GetDbmsVersion() const
{
    return m_connection ? m_connection->GetInfo(odbc::InfoItem::DbmsVersion) : std::string();
}

std::string CDatabaseConnection::GetDescription() const
{
    // Gives for example "Shop (SQLite 3.1)".
    return GetDataSourceName() + " (" + GetDbmsName() + " " + GetDbmsVersion() + ")";
}

bool CDatabaseConnection::GetSchemaRowset(odbc::CatalogKind kind, const odbc::CatalogRestrictions& restrictions,
                                          std::shared_ptr<const CResultSet>& rows)
{
    rows.reset();
    odbc::Diagnostic diag;
    std::unique_ptr<odbc::Statement> stmt = m_connection ? m_connection->NewStatement(&diag) : nullptr;
    std::vector<ColumnInfo> columns;
    std::atomic<bool> never{false};
    // The order matters: the catalog call must have produced a result before its columns can be
    // described, and the && chain stops at the first failure with its message in diag.
    bool ok = stmt && stmt->OpenCatalog(kind, restrictions, &diag) && stmt->DescribeColumns(columns, &diag);
    if (ok) {
        CResultSetBuilder builder(std::move(columns));
        ok = stmt->ReadResult(builder, never, &diag);
        // `rows` was reset at the start and is set only after a complete read, so a caller never
        // gets part of a catalog.
        if (ok)
            rows = builder.Finish();
    }
    m_lastError = ok ? std::string() : diag.Text();
    return ok;
}

bool CDatabaseConnection::ExecuteCommand(const std::string& sql,
                                         std::vector<std::shared_ptr<const CResultSet>>& results)
{
    results.clear();
    if (!m_connection) {
        m_lastError = platform::LoadStringById(IDS_DB_EMPTY_CONNECTION_STRING);
        return false;
    }
    // The dialect comes from the connected system's own name, because it decides where
    // SplitSqlStatements cuts the text.
    const SqlDialect dialect = DialectForDbms(GetDbmsName());
    std::atomic<bool> never{false};
    StatementRunResult run =
        RunStatements(*m_connection, SplitSqlStatements(sql, dialect, dialect == SqlDialect::SQLite), never, 0);
    // The sets are handed over whether or not the run succeeded, so the caller must look at the
    // return value as well as at `results`.
    results = std::move(run.sets);
    m_lastError = run.errorText;
    return run.success;
}

std::string CDatabaseConnection::GetTypeName(int type, long long size, unsigned flags)
{
    constexpr unsigned kFixedLength = 0x10;
    // Narrowed to int for printing, so a size of 4294967295 is shown as -1.
    const int printed = static_cast<int>(size);
    auto sized = [&](const char* name) { return std::string(name) + "(" + std::to_string(printed) + ")"; };
    switch (type) {
    case 0: return "no value";
    case 1: return "null";
    case 2: return "short";
    case 3: return "long";
    case 4: return "float";
    case 5: return "double";
    case 6:
    case 20: return "large int";
    case 7:
    case 133: return "date";
    case 8: return "bstr";
    case 9:
    case 13: return "COM Object";
    case 10: return "error";
    case 11: return "bool";
    case 12: return "variant";
    case 14: return "decimal";
    case 16: return sized("signed char");
    case 17: return "byte";
    case 18: return "unsigned short";
    case 19: return "unsigned long";
    case 21: return "unsigned large int";
    case 64: return "filetime";
    case 72: return "GUID";
    case 128: return "byte array";
    // The flag separates char from varchar. With flags 0x10 and size 20 the label is "char(20)";
    // with flags 0 and size 0 it is "varchar(max)".
    case 129:
        // The size is compared as an unsigned number: only 0 reads "max".
        if (flags & kFixedLength)
            return size == 0 ? "char(max)" : sized("char");
        return size == 0 ? "varchar(max)" : sized("varchar");
    case 130: return (flags & kFixedLength) ? sized("nchar") : sized("nvarchar");
    case 131: return "numeric";
    case 132: return "user-defined";
    case 134: return "time";
    case 135: return "timestamp";
    case 136: return "row identifier";
    case 138: return "prop variant";
    case 139: return "variable length number";
    case 4096: return "vector";
    case 8192: return "array";
    case 16384: return "ref";
    case 32768: return "reserved";
    default: return "unknown";
    }
}

std::string CDatabaseConnection::GetParameterDirection(int direction, int type)
{
    switch (direction) {
    case 1: return "input";
    case 2: return "input/output";
    case 3: return "output";
    // No size or flags are known here, so -1 and 0 are passed: type 3 gives "returns long" and
    // type 129 gives "returns varchar(-1)".
    case 4: return "returns " + GetTypeName(type, -1, 0);
    default: return "unknown";
    }
}

}  // namespace database
