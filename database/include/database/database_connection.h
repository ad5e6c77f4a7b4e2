/// @file A short-lived connection for the explorer and the connection manager,
/// with the labels of OLE DB type codes and parameter directions.
#pragma once

#include "database/connection_string.h"
#include "database/result_set.h"

#include <functional>
#include <memory>
#include <string>

namespace database {

namespace odbc {
class Connection;
enum class CatalogKind;
struct CatalogRestrictions;
}

/// Result codes of the open operations (the OLE DB values callers compare with).
constexpr long DB_S_OK = 0;
constexpr long DB_E_FAIL = static_cast<long>(0x80004005L);
constexpr long DB_E_CANCELED = static_cast<long>(0x80040E4EL);

/// Runs the connection manager dialog: fills the chosen string and type and
/// returns true on OK. Installed by the GUI; without one the manager counts
/// as cancelled.
using ConnectionManagerRunner = std::function<bool(std::string& connectionString, DbConnectionType& type)>;
/// Runs the connection dialog (driver, keywords) in place of the Data Link
/// dialog: on entry the string holds the one to start from (empty for none);
/// fills the built string and returns true on OK. Installed by the GUI.
using DataLinksRunner = std::function<bool(std::string& connectionString)>;

/// One connection, used on one thread for one operation (a node expansion, a
/// script, adding a connection). Opening never shows a message: a failure
/// leaves its reason in GetLastError, and the caller on the main thread shows
/// "Failed to open database.\nReason: %s" with it.
class CDatabaseConnection {
public:
    CDatabaseConnection();
    ~CDatabaseConnection();
    CDatabaseConnection(const CDatabaseConnection&) = delete;
    CDatabaseConnection& operator=(const CDatabaseConnection&) = delete;

    /// Opens with a connection string as the program stores it; a null
    /// string runs the connection manager instead.
    long Open(const std::string* connectionString, DbConnectionType type);
    long OpenWithConnectionManager();
    static void SetConnectionManagerRunner(ConnectionManagerRunner runner);
    /// Runs the connection dialog, starting from `current`, and opens what it
    /// built (type and string are not stored as the connection manager's are).
    long OpenWithDataLinks(const std::string& current = {});
    static void SetDataLinksRunner(DataLinksRunner runner);
    /// The string the open connection was made from, password included; this
    /// is what the connection dialog built.
    std::string GetInitializationString() const { return IsOpen() ? m_initializationString : std::string(); }

    const std::string& GetConnectionString() const { return m_connectionString; }
    DbConnectionType GetConnectionType() const { return m_type; }
    /// The open connection (catalog reads and statements), null when closed.
    odbc::Connection* GetSession() const;
    bool IsOpen() const;
    void Close();

    std::string GetDataSourceName() const;
    std::string GetDbmsName() const;
    std::string GetDbmsVersion() const;
    /// "%s (%s %s)": data source name, DBMS name and version.
    std::string GetDescription() const;
    /// Why the last open or read failed; empty after a success. Holds no password.
    const std::string& GetLastError() const { return m_lastError; }

    /// Reads a catalog list (the explorer's schema rowsets) into a result
    /// set with the driver's catalog columns (TABLE_CAT, TABLE_SCHEM, ...).
    bool GetSchemaRowset(odbc::CatalogKind kind, const odbc::CatalogRestrictions& restrictions,
                         std::shared_ptr<const CResultSet>& rows);
    /// Runs every statement of a text in order and keeps each result set;
    /// stops at the first error (reason in GetLastError).
    bool ExecuteCommand(const std::string& sql, std::vector<std::shared_ptr<const CResultSet>>& results);

    /// The text of an OLE DB type code with its column size and flags.
    static std::string GetTypeName(int type, long long size, unsigned flags);
    /// The text of an OLE DB parameter direction.
    static std::string GetParameterDirection(int direction, int type);

private:
    std::unique_ptr<odbc::Connection> m_connection;
    DbConnectionType m_type = DB_CONN_UNKNOWN;
    std::string m_connectionString;
    std::string m_initializationString;
    std::string m_lastError;
};

/// The registered drivers as the translation wants them.
std::vector<OdbcDriver> RegisteredOdbcDrivers();

/// Translates and opens a stored connection string on `connection`. Adds
/// UID/PWD when given separately. False with the reason in `error`.
bool OpenStoredConnectionString(odbc::Connection& connection, const std::string& connectionString,
                                const std::string& user, const std::string& password, int loginTimeoutSeconds,
                                std::string& error);

/// The data source name as the explorer labels it: the driver's data source
/// name, else its server name, else its database name.
std::string DataSourceNameOf(const odbc::Connection& connection);

}  // namespace database
