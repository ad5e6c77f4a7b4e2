/// @file Connection-string parsing and the OLE DB -> ODBC translation.
#include "database/connection_string.h"

#include "database/database_ids.h"
#include "platform/resources.h"

#include <algorithm>

namespace database {

namespace {

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool ContainsNoCase(const std::string& haystack, const std::string& needle)
{
    return Lower(haystack).find(Lower(needle)) != std::string::npos;
}

std::string Trimmed(const std::string& s)
{
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

}  // namespace

std::vector<ConnectionPair> SplitConnectionString(const std::string& text)
{
    std::vector<ConnectionPair> pairs;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        // Key: up to the first single "=" ("==" is a literal "=") or ";".
        std::string key;
        bool hasEquals = false;
        while (i < n && text[i] != ';') {
            if (text[i] == '=') {
                if (i + 1 < n && text[i + 1] == '=') {
                    key += '=';
                    i += 2;
                    continue;
                }
                hasEquals = true;
                ++i;
                break;
            }
            key += text[i++];
        }
        if (!hasEquals) {
            ++i;  // past the ";" (or the end): a pair without "=" is dropped
            continue;
        }
        std::string value;
        if (i < n && (text[i] == '"' || text[i] == '\'' || text[i] == '{')) {
            // Quoted value: ";" and "=" inside belong to it. An unterminated
            // quote runs to the end, so it can never start a new key.
            char close = text[i] == '{' ? '}' : text[i];
            ++i;
            while (i < n) {
                if (text[i] == close) {
                    if (i + 1 < n && text[i + 1] == close) {
                        value += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            // Anything between the closing quote and the next ";" is dropped.
            while (i < n && text[i] != ';')
                ++i;
        } else {
            while (i < n && text[i] != ';')
                value += text[i++];
        }
        ++i;
        pairs.push_back({std::move(key), std::move(value)});
    }
    return pairs;
}

CConnectionString::CConnectionString(const std::string& text) : m_text(text)
{
    if (!text.empty())
        Parse();
}

void CConnectionString::Assign(const std::string& text)
{
    m_text = text;
    if (!text.empty())
        Parse();
}

void CConnectionString::Parse(const std::string* text)
{
    const std::string& source = text ? *text : m_text;
    for (const ConnectionPair& pair : SplitConnectionString(source)) {
        const std::string key = Lower(pair.key);
        if (key == "server")
            m_server = pair.value;
        else if (key == "data source")
            m_dataSource = pair.value;
        else if (key == "initial catalog" || key == "database")
            m_initialCatalog = pair.value;
        else if (key == "user id")
            m_userId = pair.value;
        else if (key == "password" || key == "pwd")  // PWD: the ODBC strings' own key
            m_password = pair.value;
        else if (key == "provider")
            m_provider = pair.value;
        else if (key == "dbq")
            m_dbq = pair.value;
        else if (key == "port")
            m_port = pair.value;
        else if (key == "trusted_connection" || key == "integrated security")
            m_integratedSecurity = 1;
        else if (key == "extended properties" && pair.value.size() > 1) {
            std::string inner = pair.value;
            if (inner.front() == '"')
                inner.erase(0, 1);
            if (!inner.empty() && inner.back() == '"')
                inner.pop_back();
            Parse(&inner);
        }
    }
}

std::string BraceOdbcValue(const std::string& value)
{
    std::string out = "{";
    for (char c : value) {
        out += c;
        if (c == '}')
            out += '}';
    }
    out += '}';
    return out;
}

namespace {

// A usable driver whose name holds one of the given words (any case).
const OdbcDriver* FindDriver(const std::vector<OdbcDriver>& drivers, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        for (const OdbcDriver& d : drivers)
            if (d.available && ContainsNoCase(d.name, word))
                return &d;
    return nullptr;
}

struct Builder {
    std::string text;
    void Add(const char* key, const std::string& value)
    {
        if (value.empty())
            return;
        text += key;
        text += '=';
        text += BraceOdbcValue(value);
        text += ';';
    }
};

OdbcTranslation Fail(std::string error)
{
    OdbcTranslation t;
    t.error = std::move(error);
    return t;
}

OdbcTranslation DriverMissing(const char* what)
{
    return Fail(platform::FormatStringById(IDS_DB_DRIVER_NOT_INSTALLED, {what}));
}

// A value as an ODBC string holds it: braced only when it must be, since
// some drivers (SQLite's among them) keep braces as part of the value.
std::string OdbcValue(const std::string& value)
{
    bool needs = value.find_first_of(";{}") != std::string::npos ||
                 (!value.empty() && (value.front() == ' ' || value.back() == ' '));
    return needs ? BraceOdbcValue(value) : value;
}

// Reassembles pairs as an ODBC string.
std::string Reassemble(const std::vector<ConnectionPair>& pairs)
{
    std::string out;
    for (const ConnectionPair& p : pairs) {
        std::string k;
        for (char c : p.key) {
            if (c == '=')
                k += "==";
            else
                k += c;
        }
        out += k + "=" + OdbcValue(p.value) + ";";
    }
    return out;
}

// A pass-through string: its DRIVER, when it names a MySQL driver that is
// not registered, goes to the MariaDB or MySQL driver that is. It is always
// handed on reassembled from the pairs we parsed, never as the text it came
// as: the driver manager knows only {...} quoting, so a value quoted with
// "..." could otherwise hide a key (a DRIVER naming any library) from us.
OdbcTranslation PassThrough(std::vector<ConnectionPair> pairs, const std::vector<OdbcDriver>& drivers,
                            const std::string& sqliteLibrary)
{
    for (ConnectionPair& p : pairs) {
        if (Lower(p.key) != "driver" || p.value.find('/') != std::string::npos)
            continue;
        auto it = std::find_if(drivers.begin(), drivers.end(), [&](const OdbcDriver& d) { return d.name == p.value; });
        // SQLite needs no server: a SQLite driver that is not registered, or
        // whose library is missing (Debian registers "[SQLite]" for a library
        // it does not ship), is opened through the SQLite 3 library by path.
        if ((it == drivers.end() || !it->available) && ContainsNoCase(p.value, "sqlite") && !sqliteLibrary.empty()) {
            p.value = sqliteLibrary;
            continue;
        }
        if (it != drivers.end() && !it->available && !ContainsNoCase(p.value, "mysql") &&
            !ContainsNoCase(p.value, "mariadb"))
            return Fail(platform::FormatStringById(IDS_DB_DRIVER_LIBRARY_MISSING, {p.value, it->library}));
        if ((it == drivers.end() || !it->available) &&
            (ContainsNoCase(p.value, "mysql") || ContainsNoCase(p.value, "mariadb"))) {
            const OdbcDriver* d = FindDriver(drivers, {"mariadb", "mysql"});
            if (!d)
                return DriverMissing("MySQL");
            p.value = d->name;
        }
    }
    OdbcTranslation t;
    t.ok = true;
    t.odbcString = Reassemble(pairs);
    return t;
}

}  // namespace

OdbcTranslation TranslateConnectionString(const std::string& text, const std::vector<OdbcDriver>& drivers,
                                         const std::string& sqliteLibrary)
{
    if (Trimmed(text).empty())
        return Fail(platform::LoadStringById(IDS_DB_EMPTY_CONNECTION_STRING));
    std::vector<ConnectionPair> pairs = SplitConnectionString(text);
    std::string provider, extended;
    for (const ConnectionPair& p : pairs) {
        std::string key = Lower(Trimmed(p.key));
        if (key == "provider")
            provider = Trimmed(p.value);
        else if (key == "extended properties")
            extended = p.value;
    }
    if (provider.empty())
        return PassThrough(std::move(pairs), drivers, sqliteLibrary);

    const std::string prov = Lower(provider);
    CConnectionString cs(text);
    Builder b;
    auto user = [&] {
        b.Add("UID", cs.m_userId);
        b.Add("PWD", cs.m_password);
    };
    if (prov.rfind("msdasql", 0) == 0) {
        // The ODBC provider: its ODBC string is either the extended
        // properties or the string itself without the provider.
        if (!extended.empty())
            return PassThrough(SplitConnectionString(extended), drivers, sqliteLibrary);
        std::vector<ConnectionPair> rest;
        for (const ConnectionPair& p : pairs)
            if (Lower(Trimmed(p.key)) != "provider")
                rest.push_back(p);
        return PassThrough(std::move(rest), drivers, sqliteLibrary);
    }
    if (prov.rfind("microsoft.jet.oledb", 0) == 0 || prov.rfind("microsoft.ace.oledb", 0) == 0) {
        const OdbcDriver* d = FindDriver(drivers, {"mdbtools"});
        if (!d)
            return DriverMissing("Microsoft Access (MDBTools)");
        b.Add("DRIVER", d->name);
        b.Add("DBQ", cs.m_dataSource.empty() ? cs.m_dbq : cs.m_dataSource);
        user();
    } else if (prov.rfind("sqloledb", 0) == 0 || prov.rfind("sqlncli", 0) == 0 || prov.rfind("msoledbsql", 0) == 0) {
        const OdbcDriver* d = FindDriver(drivers, {"freetds"});
        if (!d)
            return DriverMissing("Microsoft SQL Server (FreeTDS)");
        b.Add("DRIVER", d->name);
        std::string server = cs.m_dataSource.empty() ? cs.m_server : cs.m_dataSource;
        std::string port = cs.m_port;
        // "host,port" is SQL Server's way to give a port.
        if (auto comma = server.find(','); comma != std::string::npos) {
            if (port.empty())
                port = Trimmed(server.substr(comma + 1));
            server = server.substr(0, comma);
        }
        b.Add("SERVER", server);
        b.Add("PORT", port);
        b.Add("DATABASE", cs.m_initialCatalog);
        user();
    } else if (prov.rfind("oraoledb", 0) == 0 || prov.rfind("msdaora", 0) == 0) {
        const OdbcDriver* d = FindDriver(drivers, {"oracle"});
        if (!d)
            return DriverMissing("Oracle");
        b.Add("DRIVER", d->name);
        b.Add("DBQ", cs.m_dataSource.empty() ? cs.m_server : cs.m_dataSource);
        user();
    } else if (prov.find("mysql") != std::string::npos || prov.find("mariadb") != std::string::npos) {
        const OdbcDriver* d = FindDriver(drivers, {"mariadb", "mysql"});
        if (!d)
            return DriverMissing("MySQL");
        b.Add("DRIVER", d->name);
        b.Add("SERVER", cs.m_server.empty() ? cs.m_dataSource : cs.m_server);
        b.Add("PORT", cs.m_port);
        b.Add("DATABASE", cs.m_initialCatalog);
        user();
    } else {
        return Fail(platform::FormatStringById(IDS_DB_NO_ODBC_EQUIVALENT, {provider}));
    }
    OdbcTranslation t;
    t.ok = true;
    t.odbcString = b.text;
    return t;
}

}  // namespace database
