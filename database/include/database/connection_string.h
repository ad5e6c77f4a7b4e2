/// @file Connection strings: the parsed record, the connection type code and the
/// translation of OLE DB strings into ODBC strings for the driver manager.
#pragma once

#include <string>
#include <vector>

namespace database {

/// The kind of server behind a connection; also the connection manager's page index.
enum DbConnectionType {
    DB_CONN_MSACCESS = 0,
    DB_CONN_MSSQL = 1,
    DB_CONN_MSSQLEXPRESS = 2,
    DB_CONN_ORACLE = 3,
    DB_CONN_ORACLEXE = 4,
    DB_CONN_MYSQL = 5,
    DB_CONN_UNUSED6 = 6,
    DB_CONN_OLEDB = 7,
    DB_CONN_UNKNOWN = 8,
};

/// The few fields of a connection string that the program itself reads.
/// Values are kept as written (quotes removed); keys match in any case.
class CConnectionString {
public:
    CConnectionString() = default;
    explicit CConnectionString(const std::string& text);

    /// Takes a new text and parses it when not empty. Fields are not cleared
    /// first: a key the new text lacks keeps its earlier value, and integrated
    /// security once on stays on.
    void Assign(const std::string& text);
    /// Parses `text` into the fields (the record's own text when null).
    void Parse(const std::string* text = nullptr);

    std::string m_text;
    std::string m_server;
    std::string m_dataSource;
    std::string m_initialCatalog;
    std::string m_userId;
    std::string m_password;  ///< "Password" or "PWD"
    std::string m_provider;
    std::string m_dbq;
    std::string m_port;
    int m_integratedSecurity = 0;
};

/// One key=value pair of a connection string, key as written, value unquoted.
struct ConnectionPair {
    std::string key;
    std::string value;
};

/// Splits a connection string into pairs. ";" separates pairs except inside a
/// value quoted with "...", '...' (a doubled quote stands for itself) or
/// {...} (a doubled "}" stands for itself); "==" in a key is a literal "=".
/// Pairs without "=" are dropped; keys and values are not trimmed.
std::vector<ConnectionPair> SplitConnectionString(const std::string& text);

/// A driver as the translation sees it.
struct OdbcDriver {
    std::string name;
    std::string library;    ///< as registered
    bool available = true;  ///< its library exists on disk
};

/// The outcome of translating a stored connection string for the driver manager.
struct OdbcTranslation {
    bool ok = false;
    std::string odbcString;  ///< the string to open (contains the password; never log it)
    std::string error;       ///< why it cannot be opened (no secrets in it)
};

/// Translates a connection string as the program stores it into an ODBC
/// connection string. Jet/ACE -> MDBTools with DBQ; SQLOLEDB/SQLNCLI/MSOLEDBSQL
/// -> FreeTDS; OraOLEDB/MSDAORA -> a driver named "...Oracle..."; MySQL ->
/// a MariaDB or MySQL driver; MSDASQL and plain DRIVER=/DSN=/FILEDSN= strings
/// pass through as written (a string that has to be rebuilt braces only the
/// values that need it). Values of strings built for a provider are braced.
/// A DRIVER naming a SQLite driver that is not registered or whose library
/// is missing opens `sqliteLibrary` (a full path) instead, when given.
/// Anything else fails.
OdbcTranslation TranslateConnectionString(const std::string& text, const std::vector<OdbcDriver>& drivers,
                                          const std::string& sqliteLibrary = {});

/// Braces a value for an ODBC connection string: {value} with "}" doubled.
std::string BraceOdbcValue(const std::string& value);

}  // namespace database
