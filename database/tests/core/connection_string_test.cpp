/// @file Connection-string parsing, the ODBC translation, and type and direction labels.
#include "database/connection_string.h"
#include "database/database_connection.h"
#include "db_test_env.h"

#include <gtest/gtest.h>

using namespace database;

namespace {

// Checks how a connection string is split into fields, how it is translated to an ODBC string, and
// which labels and result codes CDatabaseConnection gives. Where a test uses a table, each row
// pairs one input with its exact expected output, and the loop runs it under SCOPED_TRACE, so that
// a failure names its row. The translation test passes in its own driver list, from which the
// expected driver names come. The last test installs a static connection manager runner and has to
// take it out again before it ends.
struct ParseCase {
    const char* text;
    const char* server;
    // Data Source and Server fill separate fields: the row with "Data Source=srv1" expects an
    // empty server.
    const char* dataSource;
    const char* catalog;
    const char* user;
    const char* password;
    const char* provider;
    const char* port;
    // 1 as soon as the key is there, whatever its value: "Trusted_Connection=no" expects 1 just as
    // "Integrated Security=SSPI" does.
    int integrated;
};

}  // namespace

// Fields whose key is absent are expected to be empty, or 0 for integrated, so a row also fails
// when a value lands in the wrong field.
TEST(CConnectionString, ParsesKeysAsTheTableSays)
{
    // In {a;b}}c} the doubled brace stands for one and the last brace closes the value, which
    // gives a;b}c. The same row has PWD=1 in front: both keys fill the password, and the later one
    // wins.
    const ParseCase cases[] = {
        {"Provider=SQLOLEDB;Data Source=srv1;Initial Catalog=db1;User ID=sa;Password=", "", "srv1", "db1", "sa", "",
         "SQLOLEDB", "", 0},
        {"DATABASE=Shop;SERVER=db.example;PORT=3307", "db.example", "", "Shop", "", "", "", "3307", 0},
        {"Integrated Security=SSPI;Data Source=x", "", "x", "", "", "", "", "", 1},
        {"Trusted_Connection=no", "", "", "", "", "", "", "", 1},
        // A value keeps everything after the first "=".
        {"Password=a=b=c", "", "", "", "", "a=b=c", "", "", 0},
        // "==" in a key is a literal "=": the pair has no value and fills nothing.
        {"Server==abc", "", "", "", "", "", "", "", 0},
        // Keys are not trimmed; values keep their blanks and case.
        {" Server=x;Server= Host A ", " Host A ", "", "", "", "", "", "", 0},
        // Quoted values hold ";" and cannot inject keys.
        {"User ID=u;Password=\"p;Server=evil\";Server=good", "good", "", "", "u", "p;Server=evil", "", "", 0},
        {"Password='it''s;x'", "", "", "", "", "it's;x", "", "", 0},
        {"PWD=1;Password={a;b}}c}", "", "", "", "", "a;b}c", "", "", 0},
        // PWD, ODBC's key, is the password as well, in any case.
        {"Driver={PostgreSQL Unicode};UID=u;pWd=s3cret", "", "", "", "", "s3cret", "", "", 0},
        // An unterminated quote runs to the end rather than start a key.
        {"Password=\"abc;Server=evil", "", "", "", "", "abc;Server=evil", "", "", 0},
        // Extended properties are parsed into the same record, whole.
        {"Provider=MSDASQL;Extended Properties=\"DSN=x;Server=inner;Port=5\"", "inner", "", "", "", "", "MSDASQL", "5",
         0},
        {";;;", "", "", "", "", "", "", "", 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A new object for each row: Assign leaves alone what the new text lacks, so a reused
        // object would carry values over from the row before.
        CConnectionString cs(c.text);
        EXPECT_EQ(cs.m_text, c.text);
        EXPECT_EQ(cs.m_server, c.server);
        EXPECT_EQ(cs.m_dataSource, c.dataSource);
        EXPECT_EQ(cs.m_initialCatalog, c.catalog);
        EXPECT_EQ(cs.m_userId, c.user);
        EXPECT_EQ(cs.m_password, c.password);
        EXPECT_EQ(cs.m_provider, c.provider);
        EXPECT_EQ(cs.m_port, c.port);
        EXPECT_EQ(cs.m_integratedSecurity, c.integrated);
    }
}

// Assign lays the new text over the old fields: the whole text is replaced, but just the fields
// whose keys occur in it change. An empty text has no keys, so the server stays "b".
TEST(CConnectionString, AssignKeepsFieldsTheNewTextLacks)
{
    CConnectionString cs("Server=a;Password=secret;Integrated Security=SSPI");
    cs.Assign("Server=b");
    EXPECT_EQ(cs.m_text, "Server=b");
    EXPECT_EQ(cs.m_server, "b");
    EXPECT_EQ(cs.m_password, "secret");
    EXPECT_EQ(cs.m_integratedSecurity, 1);
    cs.Assign("");
    EXPECT_EQ(cs.m_server, "b");
}

TEST(TranslateConnectionString, MapsProvidersToRegisteredDrivers)
{
    database::testing::EnsureOdbcTestConfig();
    const std::vector<OdbcDriver> drivers = {
        {"MDBTools", "libmdbodbc.so", true},
        {"FreeTDS", "libtdsodbc.so", true},
        {"Oracle 19 ODBC driver", "libsqora.so", true},
        {"MySQL ODBC 8.0 Unicode Driver", "libmyodbc8w.so", false},
        {"MariaDB Unicode", "libmaodbc.so", true},
        {"SQLite", "libsqliteodbc.so", false},
    };
    struct Case {
        const char* text;
        const char* expected;  // null: must fail
    };
    // The rows with a provider show the value rules. "host,1444" is split into SERVER and PORT.
    // The unquoted password p;w} ends at the semicolon and leaves {p}, while the quoted "a;b}" is
    // kept whole and its brace doubled, which gives {a;b}}}. An empty password adds no PWD at all.
    const Case cases[] = {
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\db\\a.mdb;User ID=Admin;Password=",
         "DRIVER={MDBTools};DBQ={C:\\db\\a.mdb};UID={Admin};"},
        {"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/data/b.accdb", "DRIVER={MDBTools};DBQ={/data/b.accdb};"},
        {"Provider=SQLOLEDB.1;Data Source=host,1444;Initial Catalog=Shop;User ID=sa;Password=p;w}",
         "DRIVER={FreeTDS};SERVER={host};PORT={1444};DATABASE={Shop};UID={sa};PWD={p};"},
        {"Provider=SQLNCLI11;Data Source=host;Password=\"a;b}\"",
         "DRIVER={FreeTDS};SERVER={host};PWD={a;b}}};"},
        {"Provider=OraOLEDB.Oracle;Data Source=XE;User ID=scott;Password=tiger",
         "DRIVER={Oracle 19 ODBC driver};DBQ={XE};UID={scott};PWD={tiger};"},
        {"Provider=MySQLProv;Server=m;Port=3306;Database=d;User ID=root",
         "DRIVER={MariaDB Unicode};SERVER={m};PORT={3306};DATABASE={d};UID={root};"},
        // MSDASQL and plain driver strings pass through, values braced.
        {"Provider=MSDASQL;Extended Properties=\"DSN=pg;UID=u\"", "DSN=pg;UID=u;"},
        {"Provider=MSDASQL.1;DSN=pg;PWD={a;b}", "DSN=pg;PWD={a;b};"},
        {"Driver={SQLite3};Database=/tmp/x.db;", "Driver=SQLite3;Database=/tmp/x.db;"},
        // Always reassembled: the driver manager knows only {...} quoting, so
        // a "..." or '...' value is braced and cannot hide a DRIVER key.
        {"Database=x;PWD=\"a;DRIVER=/some/lib.so;\"", "Database=x;PWD={a;DRIVER=/some/lib.so;};"},
        {"Database=x;PWD='b;DRIVER=/lib.so'", "Database=x;PWD={b;DRIVER=/lib.so};"},
        {"Provider=MSDASQL;DSN=pg;PWD=\"}{\"", "DSN=pg;PWD={}}{};"},
        // An unregistered MySQL driver name goes to the registered MariaDB one.
        {"DRIVER={MySQL ODBC 5.1 Driver};SERVER=m", "DRIVER=MariaDB Unicode;SERVER=m;"},
        {"Provider=SQLOLEDB;Data Source=x", "DRIVER={FreeTDS};SERVER={x};"},
        {"Provider=Microsoft.Mashup.OleDb.1;Data Source=x", nullptr},
        {"Driver={SQLite};Database=/tmp/x.db", nullptr},  // registered, library missing
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OdbcTranslation t = TranslateConnectionString(c.text, drivers);
        if (c.expected) {
            EXPECT_TRUE(t.ok) << t.error;
            EXPECT_EQ(t.odbcString, c.expected);
        } else {
            EXPECT_FALSE(t.ok);
            EXPECT_FALSE(t.error.empty());
            // The message must not repeat the database path of the failing text; the SQLite row is
            // the one that has this path.
            EXPECT_EQ(t.error.find("tmp/x.db"), std::string::npos);
        }
    }
    // Without the driver of a kind, the message says which kind is missing.
    OdbcTranslation none = TranslateConnectionString("Provider=OraOLEDB.Oracle;Data Source=XE", {});
    EXPECT_FALSE(none.ok);
    EXPECT_NE(none.error.find("Oracle"), std::string::npos);
}

TEST(CDatabaseConnection, TypeNamesFollowTheTable)
{
    struct Case {
        int type;
        long long size;
        unsigned flags;
        const char* text;
    };
    // Flag 0x10 picks the fixed-length name: 129 with size 10 gives char(10) instead of
    // varchar(10). Size 0 reads as max for 129 but is printed as it is for 130, and -1 is printed
    // too. With 0x2000 added, 129 is no longer recognised, so the bit is not masked off.
    const Case cases[] = {
        {129, 0, 0, "varchar(max)"},    {129, 0, 0x10, "char(max)"},     {129, 40, 0, "varchar(40)"},
        {129, 10, 0x10, "char(10)"},    {130, 0, 0, "nvarchar(0)"},      {130, 8, 0x10, "nchar(8)"},
        {129, -1, 0, "varchar(-1)"},    {16, 3, 0, "signed char(3)"},    {6, 0, 0, "large int"},
        {20, 0, 0, "large int"},        {133, 0, 0, "date"},             {13, 0, 0, "COM Object"},
        {72, 0, 0, "GUID"},             {15, 0, 0, "unknown"},           {129 | 0x2000, 0, 0, "unknown"},
        {32768, 0, 0, "reserved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CDatabaseConnection::GetTypeName(c.type, c.size, c.flags), c.text);
    }
}

// The type argument shows up just for direction 4, whose label is built as if the size were -1,
// hence varchar(-1) for 129. The values 0 and 5 lie just outside the known range.
TEST(CDatabaseConnection, ParameterDirections)
{
    EXPECT_EQ(CDatabaseConnection::GetParameterDirection(1, 3), "input");
    EXPECT_EQ(CDatabaseConnection::GetParameterDirection(2, 3), "input/output");
    EXPECT_EQ(CDatabaseConnection::GetParameterDirection(3, 3), "output");
    EXPECT_EQ(CDatabaseConnection::GetParameterDirection(4, 129), "returns varchar(-1)");
    EXPECT_EQ(CDatabaseConnection::GetParameterDirection(0, 3), "unknown");
    EXPECT_EQ(CDatabaseConnection::GetParameterDirection(5, 3), "unknown");
}

// A null text makes Open ask the installed runner for text and type. The return code tells the two
// outcomes apart: DB_E_CANCELED when nobody supplies a text, DB_E_FAIL when the supplied one
// cannot be opened.
TEST(CDatabaseConnection, OpenWithoutStringRunsTheConnectionManager)
{
    database::testing::EnsureOdbcTestConfig();
    CDatabaseConnection conn;
    EXPECT_EQ(conn.Open(nullptr, DB_CONN_OLEDB), DB_E_CANCELED);  // no manager installed: cancelled

    int runs = 0;
    // Returning true accepts the filled-in text. No driver fits its provider, so Open has to get
    // past the runner and fail there, with the provider's name in the message.
    CDatabaseConnection::SetConnectionManagerRunner([&](std::string& text, DbConnectionType& type) {
        ++runs;
        text = "Provider=Nothing.Like.This";
        type = DB_CONN_OLEDB;
        return true;
    });
    EXPECT_EQ(conn.Open(nullptr, DB_CONN_UNKNOWN), DB_E_FAIL);
    EXPECT_EQ(runs, 1);
    EXPECT_NE(conn.GetLastError().find("Nothing.Like.This"), std::string::npos);
    // The runner is static and holds a reference to the local `runs`; left installed, it would
    // outlive that variable.
    CDatabaseConnection::SetConnectionManagerRunner({});

    // An empty string is tried and fails with a reason.
    std::string empty;
    // A pointer to an empty text differs from null: it gives DB_E_FAIL, not the DB_E_CANCELED of a
    // null text without a runner.
    EXPECT_EQ(conn.Open(&empty, DB_CONN_OLEDB), DB_E_FAIL);
    EXPECT_FALSE(conn.GetLastError().empty());
}
