/// @file The connection manager's detection and string templates.
#include "database_explorer/conn_mgr_builders.h"

#include "odbc/odbc_api.h"

#include <algorithm>
#include <cctype>

namespace database_explorer {

namespace {

// Turns the list of installed ODBC drivers into flags and driver names for the connection pages,
// and turns page fields into connection strings. DetectProviders goes by fragments of driver
// names. Each builder quotes typed values by the rules of the place they land in: QuoteBuiltValue
// for Provider strings, OdbcValue for ODBC strings, and both for MySQL, where an ODBC string sits
// inside a Provider string. PortForServerText and NeedsBlankPasswordQuestion read text back
// instead of building it. The functions keep no state between calls.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Only the text is lowered, so the part must be given in lower case or it can never match.
bool Contains(const std::string& text, const char* part) { return Lower(text).find(part) != std::string::npos; }

// Empty text is not a number, so "db1," does not count as a server with a port.
bool AllDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A value inside an ODBC string ({...} with "}" doubled) when it needs it.
std::string OdbcValue(const std::string& value)
{
    return value.find_first_of(";{}\"'=") == std::string::npos ? value : database::BraceOdbcValue(value);
}

}  // namespace

// Starts from a default record and only adds to it; one driver can set several flags, since the
// tests on its name are independent of each other.
DetectedProviders DetectProviders(const std::vector<DetectedDriver>& drivers)
{
    DetectedProviders found;
    for (const auto& driver : drivers) {
        // A driver whose library is missing could not be loaded, so it must not make its server
        // kind available.
        if (!driver.libraryFound)
            continue;
        if (Contains(driver.name, "mdbtools"))
            found.accessAvailable = found.aceFound = true;
        if (Contains(driver.name, "freetds"))
            found.sqlServerAvailable = true;
        if (Contains(driver.name, "mysql") || Contains(driver.name, "mariadb")) {
            found.mysqlFound = true;
            found.mysqlDriverName = driver.name;  // the last one wins
        }
        if (Contains(driver.name, "oracle")) {
            // The two Oracle flags are exclusive per driver: "xe" anywhere in the name makes it an
            // XE driver, and without it only oracleFound is set, with no name kept.
            if (Contains(driver.name, "xe")) {
                found.oracleXeFound = true;
                found.oracleXeDriverName = driver.name;
            } else {
                found.oracleFound = true;
            }
        }
    }
    return found;
}

std::vector<DetectedDriver> InstalledDriversForDetection()
{
    std::vector<DetectedDriver> drivers;
    for (const auto& d : database::odbc::InstalledDrivers())
        drivers.push_back({d.name, d.libraryFound});
    return drivers;
}

// Wraps a value in double quotes only when it holds a semicolon, a closing brace or a quote, and
// doubles inner double quotes: a"b becomes "a""b", while plain ab stays bare.
std::string QuoteBuiltValue(const std::string& value)
{
    if (value.find_first_of(";}\"'") == std::string::npos)
        return value;
    std::string out = "\"";
    for (char c : value)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string BuildAccessString(const std::string& file)
{
    const std::string q = QuoteBuiltValue(file);
    // The extension with its dot (of the file name, not of a folder).
    std::string name = file.substr(file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/') + 1);
    std::size_t dot = name.find_last_of('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    // An extension containing lower-case "mdb" takes the Jet provider; anything else, including a
    // name without a dot, takes ACE.
    if (extension.find("mdb") != std::string::npos)
        return "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=" + q +
               ";Mode=Share Deny None;Jet OLEDB:Database Locking Mode=1;Jet OLEDB:Global Partial Bulk Ops=2;"
               "Jet OLEDB:Global Bulk Transactions=1;Jet OLEDB:Create System Database=False;"
               "Jet OLEDB:Encrypt Database=False;Jet OLEDB:Don't Copy Locale on Compact=False;"
               "Jet OLEDB:Compact Without Replica Repair=False;Jet OLEDB:SFP=False";
    return "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + q + ";Persist Security Info=False;";
}

std::string BuildSqlServerString(bool sqlNativeClient, const std::string& server, const std::string& port,
                                 bool windowsAuthentication, const std::string& user, const std::string& password)
{
    const std::string provider = sqlNativeClient ? "Provider=SQLNCLI;" : "Provider=SQLOLEDB;";
    const std::string auth = windowsAuthentication
                                 ? std::string("trusted_connection=yes;")
                                 : "User Id=" + QuoteBuiltValue(user) + ";Password=" + QuoteBuiltValue(password) + ";";
    // A port typed with the server wins over the port field: "db1,1500" is kept as it is, while
    // "db1" with port 1433 becomes "db1,1433". A comma in first place has no host before it and
    // does not count.
    std::size_t comma = server.find_last_of(',');
    if (comma != std::string::npos && comma != 0 && AllDigits(server.substr(comma + 1)))
        return provider + "Server=" + QuoteBuiltValue(server) + ";" + auth;
    return provider + "Server=" + QuoteBuiltValue(server + "," + port) + ";" + auth;
}

std::string BuildOracleString(const OracleFields& f)
{
    const std::string credentials = "User Id=" + QuoteBuiltValue(f.user) + ";Password=" + QuoteBuiltValue(f.password);
    std::string source;
    if (f.tnsMode) {
        source = "Data Source=" + QuoteBuiltValue(f.tnsName);
    } else {
        // The descriptor is assembled raw and quoted as a whole afterwards. Its own parentheses
        // and equals signs do not trigger quoting; a quote or semicolon in one of the fields does.
        const std::string connect = f.sidMode ? "SID=" + f.sid : "SERVICE_NAME=" + f.serviceName;
        source = "Data Source=" + QuoteBuiltValue("(DESCRIPTION=(CID=APP)(ADDRESS_LIST=(ADDRESS=(PROTOCOL=TCP)(HOST=" +
                                                  f.host + ")(PORT=" + f.port + ")))(CONNECT_DATA=(" + connect +
                                                  ")(SERVER=DEDICATED)))");
    }
    return "PROVIDER=OraOLEDB.Oracle;" + source + ";" + credentials + ";";
}

// The driver name is braced whatever it holds, the other values only when needed. Host "db1" gives
// dbq=db1/XE, so the host must come without a service name.
std::string BuildOracleXeString(const std::string& driver, const std::string& host, const std::string& user,
                                const std::string& password)
{
    return "Driver=" + database::BraceOdbcValue(driver) + ";dbq=" + OdbcValue(host + "/XE") + ";uid=" + OdbcValue(user) +
           ";pwd=" + OdbcValue(password) + ";";
}

std::string BuildMySqlString(const std::string& driver, const std::string& server, const std::string& port,
                             const std::string& user, const std::string& password)
{
    // The inner string is an ODBC string inside a "..." value: its own values
    // are braced when they need it, and a double quote is doubled.
    std::string inner = "DRIVER=" + database::BraceOdbcValue(driver) + ";UID=" + OdbcValue(user) +
                        ";Database=mysql;Server=" + OdbcValue(server) + ";Port=" + OdbcValue(port) +
                        ";User=" + OdbcValue(user) + ";Password=" + OdbcValue(password) + ";Option=3;";
    // Second layer of quoting: a password a"b is first braced to {a"b} as an ODBC value and then
    // becomes {a""b} here, so that the quote does not end Extended Properties early.
    std::string quoted;
    for (char c : inner)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return "Provider=MSDASQL.1;User ID=" + QuoteBuiltValue(user) + ";Extended Properties=\"" + quoted + "\"";
}

// Gives the port that goes with the server text: "db1,1500" gives 1500, "db1" gives 1433, and an
// unfinished "db1," or "db1,15x" keeps the current port.
std::string PortForServerText(const std::string& server, const std::string& current)
{
    std::size_t comma = server.find_last_of(',');
    if (comma == std::string::npos || comma == 0)
        return "1433";
    std::string tail = server.substr(comma + 1);
    return AllDigits(tail) ? tail : current;
}

// True when the string names a user, gives no password and does not ask for integrated security:
// "UID=sa;" asks, "UID=sa;PWD=x;" does not.
bool NeedsBlankPasswordQuestion(const std::string& connectionString)
{
    // A string that names no user at all (a SQLite file) has no password to forget.
    database::CConnectionString parsed(connectionString);
    bool user = !parsed.m_userId.empty();
    bool password = !parsed.m_password.empty();
    // The ODBC spellings uid, user and pwd are looked for here in addition to the parsed members.
    // Empty values do not count, so "PWD=;" is still a blank password.
    for (const auto& pair : database::SplitConnectionString(connectionString)) {
        const std::string key = Lower(pair.key);
        user = user || ((key == "uid" || key == "user") && !pair.value.empty());
        password = password || (key == "pwd" && !pair.value.empty());
    }
    return parsed.m_integratedSecurity == 0 && user && !password;
}

}  // namespace database_explorer
