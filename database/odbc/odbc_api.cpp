/// @file The ODBC layer over unixODBC's wide API; the only place that sees ODBC types.
#include "odbc_api.h"
#include "odbc_internal.h"

#include "database/connection_string.h"
#include "database/database_ids.h"
#include "platform/resources.h"
#include "platform/text.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>

// Wraps the driver manager's C calls so that the rest of the program works with UTF-8 strings,
// plain structs and bool results. Connection::Open connects and settles what the driver can do,
// and NewStatement copies those traits into the statement it makes. A Statement then runs SQL
// text, SQL with bound values or a catalog call, describes the columns and moves from one result
// to the next. Failures go through SetError, which has to run before another call on the same
// handle, because the next call discards the diagnostic. The assertion here backs the pointer
// casts in WidePtr and FromWide.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the wide ODBC API must use UTF-16 code units");

namespace database::odbc {

namespace {

// Written once, inside the call_once of Environment, and read afterwards without a lock. It stays
// null when the allocation failed, so users of Environment test for that.
SQLHENV g_env = SQL_NULL_HENV;
std::once_flag g_envOnce;

// The one ODBC 3 environment of the process, made on first use.
SQLHENV Environment()
{
    // Threads arriving together wait here until the first has stored the handle. A failed
    // allocation returns normally, which counts as done: it is not tried again, and later calls
    // get null too.
    std::call_once(g_envOnce, [] {
        SQLHENV env = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
            return;
        // The version has to be set before a connection is allocated or drivers are listed,
        // because the driver manager refuses both on an environment without one. The number
        // travels in the pointer argument itself, not behind an address.
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        g_env = env;
    });
    return g_env;
}

std::u16string ToWide(const std::string& utf8) { return platform::Utf8ToUtf16(utf8); }

// Points into the string's own buffer, so the string must outlive the call and stay unchanged
// during it. An empty string gives a valid pointer to its terminator, not null, a difference
// OpenCatalog depends on.
SQLWCHAR* WidePtr(std::u16string& s) { return reinterpret_cast<SQLWCHAR*>(s.data()); }


// Counts units up to the first zero, or `max` when there is none, so a buffer filled to the brim
// is not read past its end. `max` is in units, not bytes: "abc" in a buffer of 512 gives 3.
std::size_t WideLength(const SQLWCHAR* text, std::size_t max)
{
    std::size_t n = 0;
    while (n < max && text[n] != 0)
        ++n;
    return n;
}

// Reads the first diagnostic record only. A null handle, or one without a record, gives an empty
// Diagnostic, which Text() turns into a general message.
Diagnostic ReadDiagnostic(SQLSMALLINT type, SQLHANDLE handle)
{
    Diagnostic d;
    if (handle == SQL_NULL_HANDLE)
        return d;
    // A SQLSTATE is five characters; the sixth unit holds the terminator.
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    std::vector<SQLWCHAR> message(1024);
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRecW(type, handle, 1, state, &native, message.data(),
                                  static_cast<SQLSMALLINT>(message.size()), &length);
    // `length` is the full length without terminator, so 1024 already means a cut message in a
    // buffer of 1024. A message of 3000 units gets a buffer of 3001 and is read again; reading a
    // record does not use it up, so number 1 is still there.
    if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
        message.resize(static_cast<std::size_t>(length) + 1);
        rc = SQLGetDiagRecW(type, handle, 1, state, &native, message.data(),
                            static_cast<SQLSMALLINT>(message.size()), &length);
    }
    if (!SQL_SUCCEEDED(rc))
        return d;
    d.sqlState = FromWide(state, WideLength(state, 5));
    d.nativeError = native;
    d.message = FromWide(message.data(), WideLength(message.data(), message.size()));
    return d;
}


// Where the driver manager looks for a driver registered by bare file name:
// the odbc folder beside libodbc itself.
std::string DriverManagerOdbcFolder()
{
    // dladdr names the loaded library that holds the function's address: "/opt/lib/libodbc.so.2"
    // gives "/opt/lib/odbc". The fixed folder below serves only when the lookup fails or the name
    // has no slash.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&SQLAllocHandle), &info) && info.dli_fname) {
        std::string path = info.dli_fname;
        auto slash = path.rfind('/');
        if (slash != std::string::npos)
            return path.substr(0, slash) + "/odbc";
    }
    return "/usr/lib/x86_64-linux-gnu/odbc";
}

// Follows symbolic links, so a link to a library counts as a file. A folder does not, nor does a
// path that stat cannot reach.
bool FileExists(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Decides in which form a column's cells are kept. SQL_FLOAT is double precision in ODBC, hence
// its place beside SQL_DOUBLE. Both the older and the ODBC 3 date codes are accepted, and a type
// not listed, such as a GUID, is kept as text. DescribeColumns overrides the answer for an
// unsigned BIGINT.
ValueKind KindOfSqlType(SQLSMALLINT type)
{
    switch (type) {
    case SQL_BIT:
        return ValueKind::Bool;
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return ValueKind::Integer;
    case SQL_REAL:
        return ValueKind::Real;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return ValueKind::Double;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return ValueKind::Decimal;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
        return ValueKind::DateTime;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return ValueKind::Binary;
    default:
        return ValueKind::Text;
    }
}

// True when the DRIVER of an ODBC string names SQLite's driver (by name or path).
bool NamesSqliteDriver(const std::string& odbcString)
{
    for (const ConnectionPair& pair : SplitConnectionString(odbcString)) {
        std::string key = pair.key, value = pair.value;
        // tolower is undefined for negative values, and bytes of non-ASCII UTF-8 characters are
        // negative where char is signed, hence the cast.
        for (char& ch : key)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        for (char& ch : value)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // The first DRIVER pair decides. A string that names only a data source falls through to
        // false, and WithSqliteStepping looks that case up itself.
        if (key == "driver")
            return value.find("sqlite") != std::string::npos;
    }
    return false;
}

// Whether an ODBC string holds a key (compared case-blind), and its value.
bool FindConnectionKey(const std::string& odbcString, const char* lowerKey, std::string* value)
{
    for (const ConnectionPair& pair : SplitConnectionString(odbcString)) {
        std::string key = pair.key;
        for (char& ch : key)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // Only the string's side was lowered, so `lowerKey` must come in lower case. The first
        // match wins, and `value` is left as it was when the key is absent.
        if (key == lowerKey) {
            if (value)
                *value = pair.value;
            return true;
        }
    }
    return false;
}

// Takes the text by value because it is lowered in place; `lowerPart` must already be in lower
// case.
bool ContainsNoCase(std::string text, const char* lowerPart)
{
    for (char& ch : text)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text.find(lowerPart) != std::string::npos;
}

// SQLite's driver by default reads a whole result into memory of its own
// (every value a separate string) before the first row can be fetched: for a
// million rows that takes seconds and more memory than the rows take in our
// result set. With StepAPI it steps the statement as rows are fetched (we
// let it do so for SELECTs only: Statement::Execute). Asked for unless the
// string says otherwise, for a SQLite driver named directly or through its
// data source.
std::string WithSqliteStepping(const std::string& odbcString)
{
    // The presence of the key is enough, whatever its value: "StepAPI=0" keeps stepping off.
    if (FindConnectionKey(odbcString, "stepapi", nullptr))
        return odbcString;
    bool sqlite = NamesSqliteDriver(odbcString);
    std::string dsn;
    // The installed data sources are listed only when the string names a DSN and no driver. The
    // DSN is compared with its exact case, and what is searched for "sqlite" is the driver
    // description that the driver manager gives for it.
    if (!sqlite && !FindConnectionKey(odbcString, "driver", nullptr) && FindConnectionKey(odbcString, "dsn", &dsn)) {
        for (const DataSourceInfo& source : InstalledDataSources())
            if (source.name == dsn)
                sqlite = ContainsNoCase(source.driver, "sqlite");
    }
    if (!sqlite)
        return odbcString;
    std::string out = odbcString;
    // Keeps the new key from running into the last value: "DSN=a" becomes "DSN=a;StepAPI=1;".
    if (!out.empty() && out.back() != ';')
        out += ';';
    return out + "StepAPI=1;";
}

// True when the first word of a statement, after spaces and comments, is SELECT.
bool BeginsWithSelect(const std::string& sql)
{
    std::size_t i = 0;
    for (;;) {
        while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i])))
            ++i;
        // `i` may equal the size here; compare then sees an empty piece, matches neither comment
        // mark, and the loop ends through the break.
        if (sql.compare(i, 2, "--") == 0) {
            // Stops on the line break itself, which the blank-skipping loop takes in the next
            // round.
            i = sql.find('\n', i);
            if (i == std::string::npos)
                return false;
        } else if (sql.compare(i, 2, "/*") == 0) {
            i = sql.find("*/", i + 2);
            if (i == std::string::npos)
                return false;
            i += 2;
        } else {
            break;
        }
    }
    static const char kSelect[] = "select";
    for (std::size_t k = 0; k < 6; ++k, ++i)
        if (i >= sql.size() || std::tolower(static_cast<unsigned char>(sql[i])) != kSelect[k])
            return false;
    // The word has to end here: "SELECT*" and "select(1)" pass, "selected" and "select_x" do not.
    return i == sql.size() || !(std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_');
}

}  // namespace

// `units` counts UTF-16 code units without the terminator. Exactly that many are read, so callers
// measure with WideLength first.
std::string FromWide(const SQLWCHAR* text, std::size_t units)
{
    return platform::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), units));
}

// Call it straight after the failing call and before the handle is freed. When allocating a handle
// failed, pass its parent, which carries the diagnostic. A null `out` means the caller does not
// want the reason.
void SetError(Diagnostic* out, SQLSMALLINT type, SQLHANDLE handle)
{
    if (out)
        *out = ReadDiagnostic(type, handle);
}

// Fixed and variable types share one code and differ in the flag: SQL_CHAR and SQL_VARCHAR both
// give 129, with `fixedLength` true for the first and false for the second. `fixedLength` may be
// null.
int OleDbTypeOfSqlType(int sqlType, bool* fixedLength)
{
    bool fixed = true;
    int type = 0;
    switch (sqlType) {
    case SQL_CHAR: type = 129; break;
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR: type = 129; fixed = false; break;
    case SQL_WCHAR: type = 130; break;
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR: type = 130; fixed = false; break;
    case SQL_DECIMAL:
    case SQL_NUMERIC: type = 131; break;
    case SQL_SMALLINT: type = 2; break;
    case SQL_INTEGER: type = 3; break;
    case SQL_REAL: type = 4; break;
    case SQL_FLOAT:
    case SQL_DOUBLE: type = 5; break;
    case SQL_BIT: type = 11; break;
    case SQL_TINYINT: type = 17; break;
    case SQL_BIGINT: type = 20; break;
    case SQL_BINARY: type = 128; break;
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: type = 128; fixed = false; break;
    case SQL_TYPE_DATE:
    case SQL_DATE: type = 133; break;
    case SQL_TYPE_TIME:
    case SQL_TIME: type = 134; break;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: type = 135; break;
    case SQL_GUID: type = 72; break;
    default: type = 132; fixed = false; break;  // user-defined or driver-specific
    }
    if (fixedLength)
        *fixedLength = fixed;
    return type;
}

// A message without SQLSTATE, such as the one Open makes when there is no environment, is shown as
// it is. With neither, the general text for an undescribed failure stands in, so the user does not
// face an empty reason.
std::string Diagnostic::Text() const
{
    if (sqlState.empty())
        return message.empty() ? platform::LoadStringById(IDS_DB_UNKNOWN_DRIVER_ERROR) : message;
    return platform::FormatStringById(IDS_DB_DRIVER_ERROR, {message, sqlState});
}

// A name with a slash is taken as a path and returned unchanged, and so is an empty one. A bare
// "libx.so" is placed in the driver manager's folder.
std::string ResolveDriverLibrary(const std::string& library)
{
    if (library.empty() || library.find('/') != std::string::npos)
        return library;
    return DriverManagerOdbcFolder() + "/" + library;
}

bool DriverLibraryExists(const std::string& library)
{
    return !library.empty() && FileExists(ResolveDriverLibrary(library));
}

// Returns what could be read: an empty list without an environment, and the entries so far when
// the listing breaks off.
std::vector<DataSourceInfo> InstalledDataSources()
{
    std::vector<DataSourceInfo> sources;
    SQLHENV env = Environment();
    if (env == SQL_NULL_HENV)
        return sources;
    std::vector<SQLWCHAR> name(256), desc(512);
    // The driver manager keeps the listing's position in the shared environment. FIRST therefore
    // restarts at the top, wherever an earlier listing stopped, and NEXT moves on from there.
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLSMALLINT nameLen = 0, descLen = 0;
        SQLRETURN rc = SQLDataSourcesW(env, direction, name.data(), static_cast<SQLSMALLINT>(name.size()), &nameLen,
                                       desc.data(), static_cast<SQLSMALLINT>(desc.size()), &descLen);
        // The normal end (SQL_NO_DATA) and an error both leave the loop here. A cut name or
        // description still counts as success and is kept cut.
        if (!SQL_SUCCEEDED(rc))
            break;
        direction = SQL_FETCH_NEXT;
        sources.push_back({FromWide(name.data(), WideLength(name.data(), name.size())),
                           FromWide(desc.data(), WideLength(desc.data(), desc.size()))});
    }
    return sources;
}

// Lists the registered drivers, including those whose library file is absent; these carry
// libraryFound = false, so callers can tell "not registered" from "registered but missing".
std::vector<DriverInfo> InstalledDrivers()
{
    std::vector<DriverInfo> drivers;
    SQLHENV env = Environment();
    if (env == SQL_NULL_HENV)
        return drivers;
    std::vector<SQLWCHAR> desc(512), attrs(8192);
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLSMALLINT descLen = 0, attrLen = 0;
        SQLRETURN rc = SQLDriversW(env, direction, desc.data(), static_cast<SQLSMALLINT>(desc.size()), &descLen,
                                   attrs.data(), static_cast<SQLSMALLINT>(attrs.size()), &attrLen);
        if (!SQL_SUCCEEDED(rc))
            break;
        direction = SQL_FETCH_NEXT;
        DriverInfo info;
        info.name = FromWide(desc.data(), WideLength(desc.data(), desc.size()));
        // Attributes: "key=value\0key=value\0\0".
        std::size_t pos = 0;
        // An empty entry ends the list. With "Driver=libx.so\0Setup=y\0\0" the first pair has 14
        // units and `pos` goes to 15, the second has 7 and `pos` goes to 23, where a zero stops
        // the loop.
        while (pos < attrs.size() && attrs[pos] != 0) {
            std::size_t len = WideLength(attrs.data() + pos, attrs.size() - pos);
            std::string pair = FromWide(attrs.data() + pos, len);
            auto eq = pair.find('=');
            if (eq != std::string::npos) {
                std::string key = pair.substr(0, eq);
                for (char& c : key)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (key == "driver") {
                    info.library = pair.substr(eq + 1);
                    // A blank left in front would become part of the path, and the file check
                    // below would miss the library.
                    while (!info.library.empty() && info.library.front() == ' ')
                        info.library.erase(0, 1);
                }
            }
            pos += len + 1;
        }
        info.libraryFound = DriverLibraryExists(info.library);
        drivers.push_back(std::move(info));
    }
    return drivers;
}

// ---- statement ----------------------------------------------------------------

Statement::~Statement()
{
    // Freeing the handle also closes its cursor. The statement has to go before its Connection
    // closes, because disconnecting frees the statement handles of that connection itself.
    if (m_handle)
        SQLFreeHandle(SQL_HANDLE_STMT, m_handle);
}

// Applies to what this statement runs afterwards; 0 means no limit. The return code is not looked
// at, so a driver without timeouts simply runs on without one.
void Statement::SetQueryTimeout(int seconds)
{
    SQLSetStmtAttr(m_handle, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(seconds)), 0);
}

bool Statement::Execute(const std::string& sql, Diagnostic* error)
{
    SQLRETURN rc;
    if (m_looseTypes) {
        // SQLite's driver steps a statement it takes for a query only as rows
        // are fetched (StepAPI): a WITH statement that changes rows and
        // returns none would never run. Only a SELECT is stepped; any other
        // statement is run whole at once (a static cursor).
        const SQLULEN cursor = BeginsWithSelect(sql) ? SQL_CURSOR_FORWARD_ONLY : SQL_CURSOR_STATIC;
        // The cursor type has to be set before the statement runs; it cannot be changed while a
        // cursor is open.
        SQLSetStmtAttr(m_handle, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(cursor), 0);
    }
    if (m_narrowText) {
        std::string copy = sql;
        // The driver takes a pointer to non-const text, hence the copy. The explicit length counts
        // bytes here and UTF-16 units in the wide branch, so neither call relies on a terminator.
        rc = SQLExecDirect(m_handle, reinterpret_cast<SQLCHAR*>(copy.data()), static_cast<SQLINTEGER>(copy.size()));
    } else {
        std::u16string wide = ToWide(sql);
        rc = SQLExecDirectW(m_handle, WidePtr(wide), static_cast<SQLINTEGER>(wide.size()));
    }
    // SQL_NO_DATA is how ODBC 3 reports an UPDATE or DELETE that matched no row, which is a
    // success with nothing changed.
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA)
        return true;
    SetError(error, SQL_HANDLE_STMT, m_handle);
    return false;
}

// Prepares the text, binds value i to the question mark at position i + 1 and runs it once. All
// parameters are input only. A failure at any of the three stages returns at once with the
// statement's diagnostic.
bool Statement::ExecuteWithParameters(const std::string& sql, const std::vector<BoundParameter>& parameters,
                                      Diagnostic* error)
{
    SQLRETURN rc;
    if (m_narrowText) {
        std::string copy = sql;
        rc = SQLPrepare(m_handle, reinterpret_cast<SQLCHAR*>(copy.data()), static_cast<SQLINTEGER>(copy.size()));
    } else {
        std::u16string wide = ToWide(sql);
        rc = SQLPrepareW(m_handle, WidePtr(wide), static_cast<SQLINTEGER>(wide.size()));
    }
    if (!SQL_SUCCEEDED(rc)) {
        SetError(error, SQL_HANDLE_STMT, m_handle);
        return false;
    }
    // The buffers live until the statement has run.
    struct Buffer {
        std::string bytes;
        std::u16string wide;
        long long integer = 0;
        double real = 0;
        unsigned char bit = 0;
        SQLLEN indicator = 0;
    };
    // Sized once before binding: SQLBindParameter keeps addresses inside these elements and reads
    // them only at SQLExecute, so growing the vector in between would leave the driver with
    // dangling pointers.
    std::vector<Buffer> buffers(parameters.size());
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const COwnedValue& v = parameters[i].value;
        Buffer& b = buffers[i];
        // A parameter without a known SQL type (0) is declared as VARCHAR.
        SQLSMALLINT sqlType = static_cast<SQLSMALLINT>(parameters[i].sqlType ? parameters[i].sqlType : SQL_VARCHAR);
        SQLSMALLINT cType = SQL_C_CHAR;
        SQLPOINTER data = nullptr;
        SQLLEN length = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        // Values in the Empty or Error state are sent as NULL too, the same reading
        // COwnedValue::View gives them.
        if (v.state != COwnedValue::State::Value || v.kind == ValueKind::Null) {
            b.indicator = SQL_NULL_DATA;
            cType = SQL_C_CHAR;
            // A column size of 0 can be refused as an invalid precision even though NULL carries
            // no data.
            size = 1;
        } else {
            switch (v.kind) {
            case ValueKind::Bool:
                b.bit = v.integer ? 1 : 0;
                cType = SQL_C_BIT;
                data = &b.bit;
                b.indicator = 0;
                break;
            case ValueKind::Integer:
                b.integer = v.integer;
                cType = SQL_C_SBIGINT;
                data = &b.integer;
                b.indicator = 0;
                // The largest signed 64-bit number, 9223372036854775807, has 19 digits.
                size = 19;
                break;
            case ValueKind::Real:
            case ValueKind::Double:
                b.real = v.real;
                cType = SQL_C_DOUBLE;
                data = &b.real;
                b.indicator = 0;
                // A double holds any decimal number of 15 digits without loss.
                size = 15;
                break;
            case ValueKind::Binary:
                b.bytes = v.bytes;
                cType = SQL_C_BINARY;
                data = b.bytes.data();
                length = static_cast<SQLLEN>(b.bytes.size());
                b.indicator = length;
                // An empty binary value is declared with size 1, but its indicator is 0, so it
                // arrives as empty and not as NULL.
                size = std::max<SQLULEN>(1, b.bytes.size());
                break;
            default: {
                // Decimals, dates and texts go as text: the driver converts
                // exactly what the user typed.
                if (v.kind == ValueKind::Decimal) {
                    const std::size_t dot = v.bytes.find('.');
                    // The scale is the number of characters behind the point: "12.50" has its
                    // point at 2 and length 5, so 5 - 2 - 1 = 2. Without a point it is 0.
                    digits = static_cast<SQLSMALLINT>(dot == std::string::npos ? 0 : v.bytes.size() - dot - 1);
                }
                if (m_narrowText) {
                    b.bytes = v.bytes;
                    cType = SQL_C_CHAR;
                    data = b.bytes.data();
                    length = static_cast<SQLLEN>(b.bytes.size());
                } else {
                    b.wide = ToWide(v.bytes);
                    cType = SQL_C_WCHAR;
                    data = WidePtr(b.wide);
                    // Buffer length and indicator count bytes even for wide text: a value of 3
                    // UTF-16 units gives 6.
                    length = static_cast<SQLLEN>(b.wide.size() * sizeof(SQLWCHAR));
                }
                b.indicator = length;
                // The UTF-8 byte count serves as column size in both branches. It is never smaller
                // than the number of characters, so the value fits its declared size: "é" is one
                // character and gives 2.
                size = std::max<SQLULEN>(1, v.bytes.size());
                break;
            }
            }
        }
        // Only the addresses of the data and the indicator are handed over here. Parameter numbers
        // start at 1.
        rc = SQLBindParameter(m_handle, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, cType, sqlType, size, digits,
                              data, length, &b.indicator);
        if (!SQL_SUCCEEDED(rc)) {
            SetError(error, SQL_HANDLE_STMT, m_handle);
            return false;
        }
    }
    rc = SQLExecute(m_handle);
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA)
        return true;
    SetError(error, SQL_HANDLE_STMT, m_handle);
    return false;
}

// Runs one ODBC catalog function, whose answer is then described and read on this handle like the
// result of a query. A failed call leaves its reason in `error`.
bool Statement::OpenCatalog(CatalogKind kind, const CatalogRestrictions& r, Diagnostic* error)
{
    std::u16string cat = ToWide(r.catalog), sch = ToWide(r.schema), obj = ToWide(r.object), typ = ToWide(r.type);
    // An empty restriction is passed as "no restriction" (a null pointer).
    auto arg = [](std::u16string& s) { return s.empty() ? nullptr : WidePtr(s); };
    // Counts UTF-16 units, as the wide catalog functions expect; for an empty restriction it gives
    // 0 beside the null pointer.
    auto len = [](const std::u16string& s) { return static_cast<SQLSMALLINT>(s.size()); };
    // `none` is an empty string behind a real pointer, not an absent argument. SQLTables lists
    // catalogs or schemas only when one name is "%" and the others are empty strings; null there
    // would mean "not restricted" instead.
    std::u16string all = u"%", none;
    // Starts as an error so that a kind without a case takes the failure path.
    SQLRETURN rc = SQL_ERROR;
    switch (kind) {
    case CatalogKind::Catalogs:
        rc = SQLTablesW(m_handle, WidePtr(all), 1, WidePtr(none), 0, WidePtr(none), 0, nullptr, 0);
        break;
    case CatalogKind::Schemata:
        rc = SQLTablesW(m_handle, WidePtr(none), 0, WidePtr(all), 1, WidePtr(none), 0, nullptr, 0);
        break;
    case CatalogKind::Tables:
        rc = SQLTablesW(m_handle, arg(cat), len(cat), arg(sch), len(sch), arg(obj), len(obj), arg(typ), len(typ));
        break;
    case CatalogKind::Columns:
        // The null at the end is the column name: all columns of the matching tables are listed.
        rc = SQLColumnsW(m_handle, arg(cat), len(cat), arg(sch), len(sch), arg(obj), len(obj), nullptr, 0);
        break;
    case CatalogKind::Procedures:
        rc = SQLProceduresW(m_handle, arg(cat), len(cat), arg(sch), len(sch), arg(obj), len(obj));
        break;
    case CatalogKind::ProcedureColumns:
        rc = SQLProcedureColumnsW(m_handle, arg(cat), len(cat), arg(sch), len(sch), arg(obj), len(obj), nullptr, 0);
        break;
    case CatalogKind::Statistics:
        // Asks for all indexes, not just unique ones. SQL_QUICK lets the driver leave out row and
        // page counts it would first have to work out.
        rc = SQLStatisticsW(m_handle, arg(cat), len(cat), arg(sch), len(sch), arg(obj), len(obj), SQL_INDEX_ALL,
                            SQL_QUICK);
        break;
    case CatalogKind::PrimaryKeys:
        rc = SQLPrimaryKeysW(m_handle, arg(cat), len(cat), arg(sch), len(sch), arg(obj), len(obj));
        break;
    }
    if (SQL_SUCCEEDED(rc))
        return true;
    SetError(error, SQL_HANDLE_STMT, m_handle);
    return false;
}

// 0 means there is no result set to read, as after an INSERT, and is also the answer when the
// driver cannot tell.
int Statement::ColumnCount()
{
    SQLSMALLINT n = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(m_handle, &n)))
        return 0;
    return n;
}

// -1 covers both a failed call and a driver that does not know the count, so it must not be taken
// as a number of rows.
long long Statement::AffectedRows()
{
    SQLLEN n = -1;
    if (!SQL_SUCCEEDED(SQLRowCount(m_handle, &n)))
        return -1;
    return n;
}

// Needs a statement that has run. Without a result set it succeeds with an empty list; on failure
// `columns` keeps those described before the failing one.
bool Statement::DescribeColumns(std::vector<ColumnInfo>& columns, Diagnostic* error)
{
    columns.clear();
    int count = ColumnCount();
    // Column numbers start at 1 in ODBC; 0 is the bookmark column.
    for (int c = 1; c <= count; ++c) {
        SQLWCHAR name[512] = {};
        SQLSMALLINT nameLen = 0, type = 0, decimals = 0, nullable = SQL_NULLABLE_UNKNOWN;
        SQLULEN size = 0;
        SQLRETURN rc = SQLDescribeColW(m_handle, static_cast<SQLUSMALLINT>(c), name,
                                       static_cast<SQLSMALLINT>(sizeof name / sizeof name[0]), &nameLen, &type, &size,
                                       &decimals, &nullable);
        if (!SQL_SUCCEEDED(rc)) {
            SetError(error, SQL_HANDLE_STMT, m_handle);
            return false;
        }
        ColumnInfo info;
        info.name = FromWide(name, WideLength(name, sizeof name / sizeof name[0]));
        info.sqlType = type;
        info.size = size;
        info.decimals = decimals;
        // A driver that does not know whether NULL is allowed reports "unknown", which counts as
        // nullable.
        info.nullable = nullable != SQL_NO_NULLS;
        info.kind = KindOfSqlType(type);
        // Fetches one text attribute of the current column, empty when the driver does not supply
        // it, so a missing origin does not fail the description. The buffer size is given in bytes
        // here, whereas SQLDescribeColW above counts characters.
        auto attribute = [&](SQLUSMALLINT field) {
            SQLWCHAR text[512] = {};
            SQLSMALLINT bytes = 0;
            if (!SQL_SUCCEEDED(SQLColAttributeW(m_handle, static_cast<SQLUSMALLINT>(c), field, text, sizeof text,
                                                &bytes, nullptr)))
                return std::string();
            return FromWide(text, WideLength(text, sizeof text / sizeof text[0]));
        };
        info.baseCatalog = attribute(SQL_DESC_CATALOG_NAME);
        info.baseSchema = attribute(SQL_DESC_SCHEMA_NAME);
        info.baseTable = attribute(SQL_DESC_BASE_TABLE_NAME);
        info.baseColumn = attribute(SQL_DESC_BASE_COLUMN_NAME);
        if (info.kind == ValueKind::Integer && type == SQL_BIGINT) {
            // An unsigned BIGINT does not fit a signed 64-bit value: keep its text.
            SQLLEN isUnsigned = SQL_FALSE;
            // 18446744073709551615 is a legal unsigned BIGINT, twice what a signed one reaches.
            // The numeric answer arrives through the last argument, and since that starts as
            // false, a driver that cannot answer leaves the column an integer.
            SQLColAttributeW(m_handle, static_cast<SQLUSMALLINT>(c), SQL_DESC_UNSIGNED, nullptr, 0, nullptr,
                             &isUnsigned);
            if (isUnsigned == SQL_TRUE)
                info.kind = ValueKind::Decimal;
        }
        columns.push_back(std::move(info));
    }
    return true;
}

// 1 means another result is current, 0 that none is left, -1 an error. Moving on discards the
// unread rows of the current result, so read them first.
int Statement::MoreResults(Diagnostic* error)
{
    SQLRETURN rc = SQLMoreResults(m_handle);
    if (rc == SQL_NO_DATA)
        return 0;
    if (SQL_SUCCEEDED(rc))
        return 1;
    SetError(error, SQL_HANDLE_STMT, m_handle);
    return -1;
}

// Meant to be called from another thread while this statement runs. Success means that the request
// was taken, not that the statement has ended; the end shows in the running call's own result.
bool Statement::Cancel(Diagnostic* error)
{
    if (SQL_SUCCEEDED(SQLCancel(m_handle)))
        return true;
    SetError(error, SQL_HANDLE_STMT, m_handle);
    return false;
}

// ---- connection -----------------------------------------------------------------

Connection::Connection() = default;

Connection::~Connection() { Close(); }

// Makes a new connection in place of the one held before. A failure leaves the object closed, with
// no handle kept and the reason in `error`.
bool Connection::Open(const std::string& odbcString, int loginTimeoutSeconds, Diagnostic* error)
{
    Close();
    SQLHENV env = Environment();
    if (env == SQL_NULL_HENV) {
        if (error)
            *error = Diagnostic{"", 0, "the ODBC environment could not be created"};
        return false;
    }
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        // There is no connection handle to ask yet, so the environment holds the reason.
        SetError(error, SQL_HANDLE_ENV, env);
        return false;
    }
    // Has to be set before connecting. A negative value leaves the driver's own default in place,
    // and 0 waits without limit.
    if (loginTimeoutSeconds >= 0)
        SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                          reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(loginTimeoutSeconds)), 0);
    SQLRETURN rc;
    if (NamesSqliteDriver(odbcString)) {
        // SQLite's driver loses non-ASCII characters (a database path) given
        // to its wide entry; its narrow entry takes UTF-8 unchanged.
        std::string copy = WithSqliteStepping(odbcString);
        SQLCHAR out[1024];
        SQLSMALLINT outLen = 0;
        // With NOPROMPT the driver fails instead of showing a dialog when the string lacks
        // something. The completed string it writes to `out` is not used.
        rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(copy.data()),
                              static_cast<SQLSMALLINT>(copy.size()), out, sizeof out, &outLen, SQL_DRIVER_NOPROMPT);
    } else {
        std::u16string wide = ToWide(WithSqliteStepping(odbcString));
        SQLWCHAR out[1024];
        SQLSMALLINT outLen = 0;
        rc = SQLDriverConnectW(dbc, nullptr, WidePtr(wide), static_cast<SQLSMALLINT>(wide.size()), out,
                               static_cast<SQLSMALLINT>(sizeof out / sizeof out[0]), &outLen, SQL_DRIVER_NOPROMPT);
    }
    if (!SQL_SUCCEEDED(rc)) {
        // The diagnostic belongs to the handle and is gone once that is freed, so it is read
        // first.
        SetError(error, SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        return false;
    }
    m_handle = dbc;
    // Set before the questions below, because GetInfo answers with an empty string while the
    // connection counts as closed.
    m_open = true;
    // SQLite's driver (0.9998) loses characters beyond ASCII in statement
    // text given to SQLExecDirectW, while its narrow entry takes UTF-8 as is.
    // SQLite also keeps any value in any column, whatever its declared type.
    std::string driver = GetInfo(InfoItem::DriverName);
    for (char& ch : driver)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Decided by the loaded driver's own name, for example "libsqlite3odbc.so", so it also holds
    // when the string gave only a data source. NewStatement turns this one flag into both narrow
    // text and loose types.
    m_narrowSqlText = driver.find("sqlite") != std::string::npos;
    // SQLite's narrow text is its UTF-8 as stored. psqlODBC's is in the
    // character set of the process's locale: kept as it comes only when the
    // driver has shown it to be UTF-8.
    m_utf8Text = m_narrowSqlText || (driver.find("psqlodbc") != std::string::npos && NarrowTextIsUtf8());
    // Bound reads take a value longer than its buffer with SQLGetData on its
    // bound column: in a block of rows where the driver allows that, else one
    // row per fetch (SQLite's driver). PLUMORA_ODBC_ROW_FETCH forces reads
    // with SQLGetData alone (to compare the readers on one driver).
    SQLUINTEGER getData = 0;
    // 0 means no bound reads. It stays so when the variable is set, even to an empty text, when
    // the driver does not answer, or when it cannot use SQLGetData on bound columns. Otherwise
    // blocks of 256 rows need both further abilities, and lacking either gives 1.
    m_fetchRows = 0;
    if (std::getenv("PLUMORA_ODBC_ROW_FETCH") == nullptr &&
        SQL_SUCCEEDED(SQLGetInfoW(m_handle, SQL_GETDATA_EXTENSIONS, &getData, sizeof getData, nullptr)) &&
        (getData & SQL_GD_BOUND))
        m_fetchRows = (getData & SQL_GD_BLOCK) && (getData & SQL_GD_ANY_COLUMN) ? 256 : 1;
    return true;
}

bool Connection::NarrowTextIsUtf8()
{
    // Only in autocommit mode: the question must leave no transaction open.
    SQLULEN autoCommit = SQL_AUTOCOMMIT_OFF;
    // The variable starts as "off", so a driver that leaves it unset counts as not in autocommit
    // mode, and the question is not asked.
    if (!SQL_SUCCEEDED(SQLGetConnectAttr(m_handle, SQL_ATTR_AUTOCOMMIT, &autoCommit, 0, nullptr)) ||
        autoCommit != SQL_AUTOCOMMIT_ON)
        return false;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_handle, &stmt)))
        return false;
    // "\u00E9\u20AC" written with escapes, so that the statement text is ASCII.
    char sql[] = "SELECT U&'\\00E9\\20AC'";
    // "é" is C3 A9 and "€" is E2 82 AC in UTF-8, five bytes in all, and the terminator is taken
    // off sizeof below. In a single-byte character set each would come back as at most one byte,
    // so the length already differs.
    static const char kExpected[] = "\xC3\xA9\xE2\x82\xAC";
    char value[16] = {};
    SQLLEN ind = 0;
    // The chain stops at the first step that fails, and a failure counts as "not UTF-8".
    const bool utf8 = SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(sql), SQL_NTS)) &&
                      SQL_SUCCEEDED(SQLFetch(stmt)) &&
                      SQL_SUCCEEDED(SQLGetData(stmt, 1, SQL_C_CHAR, value, sizeof value, &ind)) &&
                      ind == static_cast<SQLLEN>(sizeof kExpected - 1) &&
                      std::memcmp(value, kExpected, sizeof kExpected - 1) == 0;
    // Freed on success and failure alike; this also closes the cursor left open by the fetch.
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return utf8;
}

void Connection::Close()
{
    // Makes a second Close, or one on an object that was never opened, do nothing; Open and the
    // destructor both rely on it.
    if (!m_handle)
        return;
    // The order matters: the driver manager refuses to free a handle that is still connected.
    if (m_open)
        SQLDisconnect(m_handle);
    SQLFreeHandle(SQL_HANDLE_DBC, m_handle);
    m_handle = nullptr;
    m_open = false;
}

// An empty answer can mean a closed connection, a failed question or a driver with nothing to say;
// callers cannot tell these apart.
std::string Connection::GetInfo(InfoItem item) const
{
    if (!m_open)
        return {};
    SQLUSMALLINT code = SQL_DATA_SOURCE_NAME;
    switch (item) {
    case InfoItem::DataSourceName: code = SQL_DATA_SOURCE_NAME; break;
    case InfoItem::DbmsName: code = SQL_DBMS_NAME; break;
    case InfoItem::DbmsVersion: code = SQL_DBMS_VER; break;
    case InfoItem::ServerName: code = SQL_SERVER_NAME; break;
    case InfoItem::UserName: code = SQL_USER_NAME; break;
    case InfoItem::DatabaseName: code = SQL_DATABASE_NAME; break;
    case InfoItem::DriverName: code = SQL_DRIVER_NAME; break;
    case InfoItem::IdentifierQuote: code = SQL_IDENTIFIER_QUOTE_CHAR; break;
    }
    SQLWCHAR buf[1024] = {};
    SQLSMALLINT len = 0;
    // The size is passed in bytes (2048) while WideLength below gets units (1024). Mixing them up
    // would let one side run past the buffer.
    if (!SQL_SUCCEEDED(SQLGetInfoW(m_handle, code, buf, sizeof buf, &len)))
        return {};
    return FromWide(buf, WideLength(buf, sizeof buf / sizeof buf[0]));
}

int Connection::TransactionCapability() const
{
    if (!m_open)
        return -1;
    // This answer is a 16-bit number, so the variable must be exactly that wide. 0 is a real
    // answer, "no transactions", which is why failure is -1.
    SQLUSMALLINT value = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(m_handle, SQL_TXN_CAPABLE, &value, sizeof value, nullptr)))
        return -1;
    return value;
}

unsigned Connection::CatalogUsage() const
{
    // A 32-bit set of flags telling in which statements a catalog name may stand. 0 means none,
    // and also stands for closed or failed.
    SQLUINTEGER value = 0;
    if (!m_open || !SQL_SUCCEEDED(SQLGetInfoW(m_handle, SQL_CATALOG_USAGE, &value, sizeof value, nullptr)))
        return 0;
    return value;
}

unsigned Connection::SchemaUsage() const
{
    SQLUINTEGER value = 0;
    if (!m_open || !SQL_SUCCEEDED(SQLGetInfoW(m_handle, SQL_SCHEMA_USAGE, &value, sizeof value, nullptr)))
        return 0;
    return value;
}

// The character that makes "%" and "_" literal in catalog name patterns, empty when there is none
// or the driver does not say.
std::string Connection::SearchPatternEscape() const
{
    if (!m_open)
        return {};
    SQLWCHAR buf[16] = {};
    SQLSMALLINT len = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(m_handle, SQL_SEARCH_PATTERN_ESCAPE, buf, sizeof buf, &len)))
        return {};
    return FromWide(buf, WideLength(buf, sizeof buf / sizeof buf[0]));
}

std::string Connection::CurrentCatalog() const
{
    if (!m_open)
        return {};
    SQLWCHAR buf[1024] = {};
    SQLINTEGER len = 0;
    if (!SQL_SUCCEEDED(SQLGetConnectAttrW(m_handle, SQL_ATTR_CURRENT_CATALOG, buf, sizeof buf, &len)))
        return {};
    return FromWide(buf, WideLength(buf, sizeof buf / sizeof buf[0]));
}

// A closed connection returns false without touching `error`; SetAutoCommit and EndTransaction do
// the same.
bool Connection::SetCurrentCatalog(const std::string& catalog, Diagnostic* error)
{
    if (!m_open)
        return false;
    // Terminated, not counted: drivers differ on whether a wide length counts bytes or characters.
    std::u16string wide = ToWide(catalog);
    SQLRETURN rc = SQLSetConnectAttrW(m_handle, SQL_ATTR_CURRENT_CATALOG, WidePtr(wide), SQL_NTS);
    if (SQL_SUCCEEDED(rc))
        return true;
    SetError(error, SQL_HANDLE_DBC, m_handle);
    return false;
}

// True only when the driver says so outright. A closed connection is not dead, and a driver that
// does not know the attribute gives false.
bool Connection::IsDead() const
{
    if (!m_open)
        return false;
    SQLUINTEGER dead = SQL_CD_FALSE;
    return SQL_SUCCEEDED(SQLGetConnectAttr(m_handle, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
           dead == SQL_CD_TRUE;
}

// Switching autocommit on while a transaction is open commits that transaction, so roll back first
// if the changes are not wanted.
bool Connection::SetAutoCommit(bool on, Diagnostic* error)
{
    if (!m_open)
        return false;
    SQLRETURN rc = SQLSetConnectAttr(
        m_handle, SQL_ATTR_AUTOCOMMIT,
        reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)), 0);
    if (SQL_SUCCEEDED(rc))
        return true;
    SetError(error, SQL_HANDLE_DBC, m_handle);
    return false;
}

bool Connection::EndTransaction(bool commit, Diagnostic* error)
{
    if (!m_open)
        return false;
    // Ends the transaction of this connection alone; passing the environment would end those of
    // all its connections. In autocommit mode there is no open transaction for it to act on.
    SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_handle, commit ? SQL_COMMIT : SQL_ROLLBACK);
    if (SQL_SUCCEEDED(rc))
        return true;
    SetError(error, SQL_HANDLE_DBC, m_handle);
    return false;
}

std::unique_ptr<Statement> Connection::NewStatement(Diagnostic* error)
{
    if (!m_open) {
        // No driver is involved at this point, so the diagnostic is made by hand with the standard
        // SQLSTATE for a connection that is not open.
        if (error)
            *error = Diagnostic{"08003", 0, "the connection is not open"};
        return nullptr;
    }
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    // The statement handle does not exist yet, so the reason is read from the connection.
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_handle, &stmt))) {
        SetError(error, SQL_HANDLE_DBC, m_handle);
        return nullptr;
    }
    auto statement = std::unique_ptr<Statement>(new Statement(stmt));
    // The traits found in Open are copied at this point. Narrow text makes the statement send
    // UTF-8 bytes, and loose types make Execute choose the cursor type by the statement's first
    // word.
    statement->m_narrowText = m_narrowSqlText;
    statement->m_looseTypes = m_narrowSqlText;
    statement->m_fetchRows = m_fetchRows;
    statement->m_utf8Text = m_utf8Text;
    return statement;
}

}  // namespace database::odbc
