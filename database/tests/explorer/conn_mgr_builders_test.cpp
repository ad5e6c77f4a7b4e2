/// @file The connection manager's string templates, port rule and detection.
#include "database_explorer/conn_mgr_builders.h"

#include <gtest/gtest.h>

using namespace database_explorer;

// Each row pairs a built string with its full expected text, so a change in key order, letter
// case, spacing or the closing semicolon shows up. The rows are checked with EXPECT, which lets
// one run report each mismatch.
TEST(ConnMgrBuilders, TheTemplatesKeepTheirExactStringsForPlainValues)
{
    // Fields left unset here come out as defaults in the expected text: port 1521, user admin and
    // an empty password. The second object never touches tnsMode, so its row also relies on the
    // default mode being the one that uses tnsName.
    OracleFields host;
    host.tnsMode = false;
    host.sidMode = false;
    host.host = "db1";
    host.serviceName = "orcl";
    OracleFields tns;
    tns.tnsName = "PROD";
    tns.user = "scott";
    tns.password = "tiger";
    struct Case {
        std::string built;
        std::string expected;
    };
    // In the SQL Server rows a trusted connection drops the user "sa". A server text that already
    // ends in a port is used as it is, so "db1,2000" does not become "db1,2000,2000", while
    // "db1,abc" holds no number after the comma and still gets ",1433". The Access rows show that
    // ".MDB" in capitals, or ".mdb" inside a folder name, gives the ACE provider.
    const Case cases[] = {
        {BuildSqlServerString(false, "db1", "1433", true, "sa", ""), "Provider=SQLOLEDB;Server=db1,1433;trusted_connection=yes;"},
        {BuildSqlServerString(true, "db1", "1433", true, "sa", ""), "Provider=SQLNCLI;Server=db1,1433;trusted_connection=yes;"},
        {BuildSqlServerString(false, "db1,2000", "2000", true, "sa", ""), "Provider=SQLOLEDB;Server=db1,2000;trusted_connection=yes;"},
        {BuildSqlServerString(false, "db1,abc", "1433", true, "sa", ""), "Provider=SQLOLEDB;Server=db1,abc,1433;trusted_connection=yes;"},
        {BuildSqlServerString(false, "db1", "1433", false, "sa", ""), "Provider=SQLOLEDB;Server=db1,1433;User Id=sa;Password=;"},
        {BuildAccessString("/d/shop.accdb"), "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/d/shop.accdb;Persist Security Info=False;"},
        {BuildAccessString("/d/shop.MDB"), "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/d/shop.MDB;Persist Security Info=False;"},
        {BuildAccessString("/d.mdb/shop"), "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/d.mdb/shop;Persist Security Info=False;"},
        {BuildOracleString(host),
         "PROVIDER=OraOLEDB.Oracle;Data Source=(DESCRIPTION=(CID=APP)(ADDRESS_LIST=(ADDRESS=(PROTOCOL=TCP)(HOST=db1)(PORT=1521)))"
         "(CONNECT_DATA=(SERVICE_NAME=orcl)(SERVER=DEDICATED)));User Id=admin;Password=;"},
        {BuildOracleString(tns), "PROVIDER=OraOLEDB.Oracle;Data Source=PROD;User Id=scott;Password=tiger;"},
        {BuildOracleXeString("Oracle in XE", "db1", "admin", "pw"), "Driver={Oracle in XE};dbq=db1/XE;uid=admin;pwd=pw;"},
        {BuildMySqlString("MySQL ODBC 8.0 Unicode Driver", "db1", "3306", "root", "pw"),
         "Provider=MSDASQL.1;User ID=root;Extended Properties=\"DRIVER={MySQL ODBC 8.0 Unicode Driver};UID=root;"
         "Database=mysql;Server=db1;Port=3306;User=root;Password=pw;Option=3;\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.built, c.expected);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the lower-case ending selects Jet, and whatever follows the path is left unchecked.
    EXPECT_EQ(BuildAccessString("/d/shop.mdb").rfind("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=/d/shop.mdb;", 0), 0u);
}

// Builds strings from values full of separators and parses them back. The number of pairs shows
// that a value did not spill into a new key, and the value must return unchanged.
TEST(ConnMgrBuilders, ValuesWithSeparatorsOrQuotesAddNoKeys)
{
    // Unquoted, this password would split at its semicolon and add a second Server key. The four
    // pairs are Provider, Server, User Id and Password, so index 3 is the password.
    std::string text = BuildSqlServerString(false, "db1", "1433", false, "sa", "x;Server=evil");
    auto pairs = database::SplitConnectionString(text);
    ASSERT_EQ(pairs.size(), 4u) << text;
    EXPECT_EQ(pairs[3].value, "x;Server=evil");

    // This string is nested: the third outer pair, Extended Properties, holds a connection string
    // of its own with eight pairs, Password being the seventh. The brace, semicolon and double
    // quote in the password must therefore survive two rounds of splitting.
    text = BuildMySqlString("MySQL", "h", "3306", "u", "p};UID=root;\"");
    pairs = database::SplitConnectionString(text);
    ASSERT_EQ(pairs.size(), 3u) << text;
    auto inner = database::SplitConnectionString(pairs[2].value);
    ASSERT_EQ(inner.size(), 8u) << pairs[2].value;
    EXPECT_EQ(inner[6].value, "p};UID=root;\"");

    // The apostrophe can itself open a quoted value, so the path tests quoting as well as the
    // semicolon. Index 1 is Data Source, right after Provider.
    pairs = database::SplitConnectionString(BuildAccessString("/d/it's;here.accdb"));
    EXPECT_EQ(pairs[1].value, "/d/it's;here.accdb");
}

TEST(ConnMgrBuilders, ThePortFollowsTheServerText)
{
    struct Case {
        const char* server;
        const char* current;
        const char* port;
    };
    // Without a comma, or with nothing before it, the port returns to 1433 whatever it was. A
    // number after the comma becomes the port, and text or nothing after the comma keeps the
    // current one, here 1500.
    const Case cases[] = {{"db1", "2000", "1433"}, {",5", "2000", "1433"}, {"db1,2000", "1433", "2000"},
                          {"db1,abc", "1500", "1500"}, {"db1,", "1500", "1500"}};
    for (const auto& c : cases)
        EXPECT_EQ(PortForServerText(c.server, c.current), c.port) << c.server;
}

TEST(ConnMgrBuilders, DetectionOffersAKindOnlyWithAnInstalledDriver)
{
    // The flag beside each name says whether the driver is installed. Both are installed here, but
    // neither name belongs to a kind the detection reports.
    DetectedProviders none = DetectProviders({{"SQLite3", true}, {"PostgreSQL Unicode", true}});
    EXPECT_FALSE(none.accessAvailable || none.sqlServerAvailable || none.mysqlFound || none.oracleFound ||
                 none.oracleXeFound);

    DetectedProviders all = DetectProviders({{"MDBTools", true},
                                             {"FreeTDS", true},
                                             {"mysql odbc", true},
                                             {"MariaDB Unicode", true},
                                             {"Oracle 19 ODBC driver", true},
                                             {"Oracle in XE", true}});
    EXPECT_TRUE(all.accessAvailable && all.aceFound && all.sqlServerAvailable && all.oracleFound && all.oracleXeFound);
    // FreeTDS makes SQL Server available without counting as the native client.
    EXPECT_FALSE(all.sqlNativeClient);
    EXPECT_EQ(all.mysqlDriverName, "MariaDB Unicode");  // the last match wins
    EXPECT_EQ(all.oracleXeDriverName, "Oracle in XE");

    // The same kinds of name with the flag off must not count, so a matching name alone is not
    // enough.
    DetectedProviders missing = DetectProviders({{"FreeTDS", false}, {"MariaDB", false}});
    EXPECT_FALSE(missing.sqlServerAvailable || missing.mysqlFound);
}

// The question is due when a password key is present but empty, under either spelling, Password or
// PWD. Integrated security lifts it, and so does a string with no password key at all, as in the
// SQLite case.
TEST(ConnMgrBuilders, TheBlankPasswordQuestion)
{
    EXPECT_TRUE(NeedsBlankPasswordQuestion("Provider=SQLOLEDB;Data Source=s;User ID=u;Password="));
    EXPECT_FALSE(NeedsBlankPasswordQuestion("Provider=SQLOLEDB;Data Source=s;Integrated Security=SSPI;Password="));
    EXPECT_FALSE(NeedsBlankPasswordQuestion("Provider=SQLOLEDB;Data Source=s;User ID=u;Password=p"));
    EXPECT_TRUE(NeedsBlankPasswordQuestion("Driver={PostgreSQL Unicode};Server=h;UID=u;PWD="));
    EXPECT_FALSE(NeedsBlankPasswordQuestion("Driver={PostgreSQL Unicode};Server=h;UID=u;PWD=p"));
    EXPECT_FALSE(NeedsBlankPasswordQuestion("Driver=SQLite3;Database=/d/a.db"));
}
