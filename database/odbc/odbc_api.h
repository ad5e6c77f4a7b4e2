/// @file Our small layer over the ODBC C API (unixODBC): environment, connections, statements.
///
/// The ODBC headers are included only by this folder's sources; this header
/// shows none of their types. Text crosses as UTF-8 and goes to the driver
/// through the wide API as UTF-16; results come back as the driver's UTF-8
/// where its narrow text is UTF-8 (odbc_result_reader.cpp).
#pragma once

#include "database/keyed_variant_list.h"
#include "database/result_set.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace database::odbc {

/// The first diagnostic record of a failed call.
struct Diagnostic {
    std::string sqlState;  ///< five characters, empty when the driver gave none
    long nativeError = 0;
    std::string message;
    /// "message (SQLSTATE xxxxx)", or a fixed text when the driver left no record.
    std::string Text() const;
};

/// One driver registered with the driver manager.
struct DriverInfo {
    std::string name;
    std::string library;        ///< the Driver= entry as registered
    bool libraryFound = false;  ///< the library file exists
};

/// The registered drivers, in the driver manager's order. The library test
/// resolves a bare file name in the driver manager's own odbc folder, because
/// Debian registers entries whose library is not installed.
std::vector<DriverInfo> InstalledDrivers();
/// A data source name (user and system DSNs) with its driver's description.
struct DataSourceInfo {
    std::string name;
    std::string driver;
};
std::vector<DataSourceInfo> InstalledDataSources();
/// True when the registered library of a driver can be found on disk.
bool DriverLibraryExists(const std::string& library);
/// The full path the driver manager loads for a registered library entry.
std::string ResolveDriverLibrary(const std::string& library);

/// Items read from the driver's info call.
enum class InfoItem { DataSourceName, DbmsName, DbmsVersion, ServerName, UserName, DatabaseName, DriverName,
                      IdentifierQuote };

/// A value bound to a parameter marker, sent as the given ODBC SQL type.
struct BoundParameter {
    COwnedValue value;
    int sqlType = 0;
};

/// The driver's catalog functions, as the explorer reads them.
enum class CatalogKind {
    Catalogs,          ///< SQLTables listing catalogs (TABLE_CAT)
    Schemata,          ///< SQLTables listing schemas (TABLE_SCHEM)
    Tables,            ///< SQLTables; `type` restricts TABLE_TYPE ("TABLE", "VIEW", ...)
    Columns,           ///< SQLColumns
    Procedures,        ///< SQLProcedures
    ProcedureColumns,  ///< SQLProcedureColumns
    Statistics,        ///< SQLStatistics (indexes), all of them
    PrimaryKeys,       ///< SQLPrimaryKeys
};

/// Restrictions of a catalog call; an empty text does not restrict.
struct CatalogRestrictions {
    std::string catalog;
    std::string schema;
    std::string object;  ///< table or procedure name
    std::string type;    ///< table type for Tables
};

/// The OLE DB type code (DBTYPE) of an ODBC SQL type, for the type labels;
/// `fixedLength` tells whether the column has a fixed length.
int OleDbTypeOfSqlType(int sqlType, bool* fixedLength);

class Connection;

/// One statement handle. Created and used by one thread; Cancel may be called
/// from another thread while Execute or a fetch runs.
class Statement {
public:
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void SetQueryTimeout(int seconds);
    /// Runs the text. A statement that affects no row (SQL_NO_DATA) succeeds.
    bool Execute(const std::string& sql, Diagnostic* error);
    /// Prepares a text with "?" markers and runs it with the values bound
    /// (texts as UTF-8 or UTF-16 as the driver takes them, numbers as numbers,
    /// decimals as their exact text, NULL as NULL).
    bool ExecuteWithParameters(const std::string& sql, const std::vector<BoundParameter>& parameters,
                               Diagnostic* error);
    /// Runs a catalog function; its rows are then read like a result.
    bool OpenCatalog(CatalogKind kind, const CatalogRestrictions& restrictions, Diagnostic* error);
    /// Number of result columns of the current result (0 for none).
    int ColumnCount();
    /// Describes the current result's columns.
    bool DescribeColumns(std::vector<ColumnInfo>& columns, Diagnostic* error);
    /// Rows affected by the last insert, update or delete; -1 when unknown.
    long long AffectedRows();
    /// Reads the current result whole into a result set. Stops between rows
    /// when `cancel` becomes true (returns false, error empty).
    bool ReadResult(CResultSetBuilder& builder, const std::atomic<bool>& cancel, Diagnostic* error);
    /// Moves to the next result: 1 there is one, 0 none left, -1 error.
    int MoreResults(Diagnostic* error);
    /// The driver's cancel call; safe from another thread. False, with the
    /// driver's reason, when the driver could not deliver it.
    bool Cancel(Diagnostic* error = nullptr);

private:
    friend class Connection;
    explicit Statement(void* handle) : m_handle(handle) {}
    int ReadBound(CResultSetBuilder& builder, const std::atomic<bool>& cancel, Diagnostic* error);
    bool ReadRows(CResultSetBuilder& builder, const std::atomic<bool>& cancel, Diagnostic* error);
    void* m_handle = nullptr;
    bool m_narrowText = false;  // statement text goes through the narrow API as UTF-8
    bool m_looseTypes = false;  // values need not match their column's declared type (SQLite)
    int m_fetchRows = 0;        // rows per fetch into bound buffers; 0: no bound reads
    bool m_utf8Text = false;    // result text is read through SQL_C_CHAR, whose bytes are UTF-8
};

/// One connection handle of the process-wide ODBC 3 environment.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// Opens with an ODBC connection string; never prompts.
    bool Open(const std::string& odbcString, int loginTimeoutSeconds, Diagnostic* error);
    void Close();
    bool IsOpen() const { return m_open; }
    /// The driver's word that the server side is gone (SQL_ATTR_CONNECTION_DEAD).
    bool IsDead() const;

    std::string GetInfo(InfoItem item) const;
    /// SQL_TXN_CAPABLE: 0 none, 1 DML, 2 all, 3 DDL commits, 4 DDL ignored; -1 unknown.
    int TransactionCapability() const;
    /// The current catalog attribute; empty when the driver has none.
    std::string CurrentCatalog() const;
    /// Sets the current catalog attribute (the database the connection works in).
    bool SetCurrentCatalog(const std::string& catalog, Diagnostic* error);
    /// SQL_CATALOG_USAGE and SQL_SCHEMA_USAGE bit masks; 0 when unknown.
    unsigned CatalogUsage() const;
    unsigned SchemaUsage() const;
    /// The escape of "_" and "%" in catalog pattern arguments; empty when none.
    std::string SearchPatternEscape() const;
    bool SetAutoCommit(bool on, Diagnostic* error);
    bool EndTransaction(bool commit, Diagnostic* error);

    std::unique_ptr<Statement> NewStatement(Diagnostic* error);

private:
    /// Whether the driver's SQL_C_CHAR text of a non-ASCII value is its UTF-8.
    bool NarrowTextIsUtf8();
    void* m_handle = nullptr;
    bool m_open = false;
    bool m_narrowSqlText = false;  // the driver's wide statement entry is unreliable
    int m_fetchRows = 0;
    bool m_utf8Text = false;  // the driver's narrow result text is UTF-8
};

}  // namespace database::odbc
