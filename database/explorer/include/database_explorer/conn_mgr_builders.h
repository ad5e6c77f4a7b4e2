/// @file What the connection manager's pages build: detection over the ODBC drivers and the string templates.
#pragma once

#include "database/connection_string.h"

#include <string>
#include <vector>

namespace database_explorer {

/// What detection found; given to every page.
struct DetectedProviders {
    bool accessAvailable = false;   ///< an MDBTools driver (reads .mdb and .accdb alike)
    bool aceFound = false;
    bool sqlServerAvailable = false;  ///< a FreeTDS driver
    bool sqlNativeClient = false;     ///< never here: the SQL Server strings name SQLOLEDB
    bool mysqlFound = false;
    bool oracleFound = false;
    bool oracleXeFound = false;
    std::string mysqlDriverName;
    std::string oracleXeDriverName;
};

/// A driver as detection sees it.
struct DetectedDriver {
    std::string name;
    bool libraryFound = false;
};

/// Which kinds can be offered: each only with a driver whose library exists.
DetectedProviders DetectProviders(const std::vector<DetectedDriver>& drivers);
/// The installed drivers of the driver manager.
std::vector<DetectedDriver> InstalledDriversForDetection();

/// A value for a built string: as typed when plain, else quoted so that it
/// cannot end its pair or add keys.
std::string QuoteBuiltValue(const std::string& value);

std::string BuildAccessString(const std::string& file);
std::string BuildSqlServerString(bool sqlNativeClient, const std::string& server, const std::string& port,
                                 bool windowsAuthentication, const std::string& user, const std::string& password);
struct OracleFields {
    bool tnsMode = true;
    bool sidMode = true;
    std::string tnsName, host, port = "1521", sid, serviceName, user = "admin", password;
};
std::string BuildOracleString(const OracleFields& f);
std::string BuildOracleXeString(const std::string& driver, const std::string& host, const std::string& user,
                                const std::string& password);
std::string BuildMySqlString(const std::string& driver, const std::string& server, const std::string& port,
                             const std::string& user, const std::string& password);

/// The port a server text implies: "1433" without a comma (or with the comma
/// first); the digits after the last comma; else `current` unchanged.
std::string PortForServerText(const std::string& server, const std::string& current);

/// True when the other-connection page's string asks the blank-password
/// question: no integrated security, a user and an empty password.
bool NeedsBlankPasswordQuestion(const std::string& connectionString);

}  // namespace database_explorer
