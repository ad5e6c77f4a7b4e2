/// @file The data source against SQLite through its ODBC driver: execution, splitting, values, errors, cancel.
#include "database/ado_data_source.h"
#include "database/database_connection.h"
#include "db_test_env.h"
#include "grid/grid_core.h"
#include "odbc/odbc_api.h"

#include "platform/testing/test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <condition_variable>
#include <mutex>

using namespace database;

namespace {


class SqliteSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        database::testing::EnsureOdbcTestConfig();
        m_connectionString = database::testing::SqliteConnectionString(m_dir.File("test.db"));
        ASSERT_EQ(m_source.OpenConnection(&m_connectionString, -1), 0) << m_source.GetLastError();
        m_source.SetNotifySink(m_sink);
    }

    // Runs a text asynchronously and waits for its completion.
    QueryCompletion Run(const std::string& sql)
    {
        ++m_runs;
        EXPECT_EQ(m_source.ExecuteSql(sql), 0) << m_source.GetLastError();
        EXPECT_TRUE(m_sink->WaitFor(m_runs));
        m_source.WaitForCompletion();
        return m_sink->At(m_runs - 1);
    }

    std::string Scalar(const std::string& sql)
    {
        EXPECT_EQ(m_source.ExecuteSqlNow(sql), 0) << m_source.GetLastError();
        return m_source.GetFieldText(0);
    }

    // Starts `longSql` behind a statement that leaves a mark, and waits until
    // a second connection sees the mark: the long statement is then running
    // in the driver. The long statements count to a hundred million, which
    // takes the driver minutes: ended by a working cancel long before, and
    // by themselves when the cancel fails.
    void StartAfterMark(const std::string& longSql)
    {
        ++m_runs;
        ASSERT_EQ(m_source.ExecuteSql("CREATE TABLE started (x); " + longSql), 0) << m_source.GetLastError();
        CAdoDataSource watcher;
        ASSERT_EQ(watcher.OpenConnection(&m_connectionString, -1), 0) << watcher.GetLastError();
        ASSERT_TRUE(platform::testing::PumpUntil(
            [&] {
                return watcher.ExecuteSqlNow("SELECT count(*) FROM sqlite_master WHERE name = 'started'") == 0 &&
                       watcher.GetFieldText(0) == "1";
            },
            30000));
    }

    // Cancels the running statement and gives its completion. When the
    // cancel does not end it, the test fails and waits for the statement to
    // end by itself, so that no worker outlives the test.
    QueryCompletion CancelRun()
    {
        m_source.Cancel();
        if (!m_sink->WaitFor(m_runs, 30000)) {
            ADD_FAILURE() << "the cancel did not end the statement";
            m_source.WaitForCompletion();
            EXPECT_TRUE(m_sink->WaitFor(m_runs, 30000));
        }
        m_source.WaitForCompletion();
        return m_sink->At(m_runs - 1);
    }

    platform::testing::TempDir m_dir;
    std::string m_connectionString;
    std::shared_ptr<database::testing::RecordingSink> m_sink = std::make_shared<database::testing::RecordingSink>();
    CAdoDataSource m_source;
    std::size_t m_runs = 0;
};

}  // namespace

TEST_F(SqliteSource, RunsEveryStatementAndKeepsEachResultSet)
{
    QueryCompletion c = Run("CREATE TABLE t (id INTEGER, name TEXT); INSERT INTO t VALUES (1, 'a'), (2, 'b');"
                            "SELECT id FROM t ORDER BY id; SELECT name FROM t ORDER BY id DESC");
    EXPECT_EQ(c.message, WM_QUERY_FINISHED);
    EXPECT_TRUE(c.success) << c.errorText;
    EXPECT_EQ(c.resultSets, 2);
    EXPECT_EQ(c.generation, m_source.GetGeneration());
    EXPECT_EQ(m_source.GetRecordsAffected(), 2);

    CRecordset first, second;
    ASSERT_TRUE(m_source.CloneRecordset(first));
    EXPECT_EQ(first.FieldName(0), "id");
    EXPECT_EQ(first.RecordCount(), 2);
    ASSERT_TRUE(m_source.NextRecordset(second));
    EXPECT_EQ(second.GetFieldText(0), "b");
    EXPECT_FALSE(m_source.NextRecordset(second));

    // An attached clone serves a source of its own.
    CAdoDataSource gridSource;
    gridSource.AttachRecordset(first);
    EXPECT_EQ(gridSource.GetRecordCount(), 2);
    EXPECT_EQ(gridSource.GetColCount(), 1);
}

TEST_F(SqliteSource, SemicolonInCommentDoesNotWidenTheDelete)
{
    Run("CREATE TABLE t (id INTEGER, created TEXT);"
        "INSERT INTO t VALUES (1, '2019-05-01'), (2, '2021-05-01'), (3, '2018-01-01')");
    QueryCompletion c = Run("DELETE FROM t -- drop; old rows\nWHERE created<'2020-01-01'");
    EXPECT_TRUE(c.success) << "[" << c.errorText << "]";
    EXPECT_EQ(Scalar("SELECT group_concat(id) FROM t"), "2");
}

TEST_F(SqliteSource, StopsAtTheFirstErrorAndNamesItsStatement)
{
    Run("CREATE TABLE t (id INTEGER)");
    QueryCompletion c = Run("INSERT INTO t VALUES (1); INSERT INTO nowhere VALUES (2); INSERT INTO t VALUES (3)");
    EXPECT_EQ(c.message, WM_QUERY_FINISHED);
    EXPECT_FALSE(c.success);
    EXPECT_NE(c.errorText.find("nowhere"), std::string::npos) << c.errorText;
    EXPECT_NE(c.errorText.find("Statement 2: INSERT INTO nowhere VALUES (2)"), std::string::npos) << c.errorText;
    EXPECT_NE(c.errorText.find("(SQLSTATE " + c.sqlState + ")"), std::string::npos) << c.errorText;
    EXPECT_EQ(c.sqlState.size(), 5u);
    EXPECT_EQ(Scalar("SELECT group_concat(id) FROM t"), "1");
}

TEST_F(SqliteSource, KeepsValuesExact)
{
    // SQLite itself turns decimal text into a float; exact decimals are
    // checked against PostgreSQL.
    Run("CREATE TABLE v (b BIGINT, s VARCHAR(20), r REAL, x BLOB, u TEXT)");
    Run("INSERT INTO v VALUES (9007199254740993, '  padded  ', 1.5, x'00FF', 'Grüße ☃; x')");
    ASSERT_EQ(m_source.ExecuteSqlNow("SELECT 0, b, s, r, x, u, NULL FROM v"), 0) << m_source.GetLastError();
    CRecordset& rs = m_source.Recordset();
    EXPECT_EQ(rs.GetFieldText(1), "9007199254740993");
    EXPECT_EQ(rs.GetFieldText(2), "  padded  ");
    EXPECT_EQ(rs.GetFieldText(3), "1.5");
    EXPECT_EQ(rs.GetFieldText(4), "00FF");
    EXPECT_EQ(rs.GetFieldText(5), "Grüße ☃; x");
    EXPECT_TRUE(rs.Field(6).IsNull());
}

TEST_F(SqliteSource, ValuesLongerThanTheirDeclaredSizeComeBackWhole)
{
    // 300 rows: more than one block; every 7th value far longer than declared.
    Run("CREATE TABLE w (id INTEGER, s VARCHAR(5), b BLOB);"
        "INSERT INTO w WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 300) "
        "SELECT i, CASE WHEN i % 7 = 0 THEN printf('%.*c', 3000 + i, 'x') ELSE 'ab' END, "
        "CASE WHEN i % 7 = 0 THEN zeroblob(5000) ELSE x'01' END FROM c");
    ASSERT_EQ(m_source.ExecuteSqlNow("SELECT id, s, b FROM w ORDER BY id"), 0) << m_source.GetLastError();
    database::testing::ExpectLongValueRows(m_source.Recordset(), 'x');
}

TEST_F(SqliteSource, CancelStopsALongQueryAndDoesNotReachTheNext)
{
    // A late cancel, when nothing runs, must not mark the next run cancelled.
    m_source.Cancel();
    EXPECT_EQ(Run("SELECT 1").message, WM_QUERY_FINISHED);

    ASSERT_NO_FATAL_FAILURE(StartAfterMark(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000000) SELECT count(*) FROM n"));
    EXPECT_TRUE(m_source.IsExecuting());
    QueryCompletion c = CancelRun();
    EXPECT_EQ(c.message, WM_QUERY_CANCELLED);
    EXPECT_FALSE(c.success);
    EXPECT_EQ(c.resultSets, 0) << "the count ran to its end";

    QueryCompletion next = Run("SELECT 2");
    EXPECT_EQ(next.message, WM_QUERY_FINISHED);
    EXPECT_TRUE(next.success);
    EXPECT_EQ(m_source.GetFieldText(0), "2");
}

// A SELECT is stepped by the driver as its rows are fetched: a cancel must
// reach it there too.
TEST_F(SqliteSource, CancelStopsASelectWhileItsRowsAreRead)
{
    ASSERT_NO_FATAL_FAILURE(StartAfterMark("SELECT count(*) FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                           "SELECT i + 1 FROM n WHERE i < 100000000) SELECT i FROM n)"));
    EXPECT_TRUE(m_source.IsExecuting());
    QueryCompletion c = CancelRun();
    EXPECT_EQ(c.message, WM_QUERY_CANCELLED);
    EXPECT_FALSE(c.success);
    EXPECT_EQ(c.resultSets, 0) << "the count ran to its end";
    EXPECT_EQ(Run("SELECT 3").message, WM_QUERY_FINISHED);
    EXPECT_EQ(m_source.GetFieldText(0), "3");
}

// The driver steps statements it takes for queries only as rows are
// fetched; a WITH statement that changes rows returns none and must run all
// the same.
TEST_F(SqliteSource, StatementsWithACommonTableChangeRows)
{
    Run("CREATE TABLE t (id INTEGER)");
    const struct {
        const char* sql;
        const char* ids;
    } cases[] = {
        {"WITH s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 4) INSERT INTO t SELECT i FROM s", "1,2,3,4"},
        {"with s(i) as (select 2) UPDATE t SET id = id * 10 WHERE id IN (SELECT i FROM s)", "1,3,4,20"},
        {"/* first */ WITH s(i) AS (SELECT 3) DELETE FROM t WHERE id IN (SELECT i FROM s)", "1,4,20"},
        {"-- note\nWITH s(i) AS (SELECT 9) REPLACE INTO t SELECT i FROM s", "1,4,9,20"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.sql);
        QueryCompletion c = Run(each.sql);
        EXPECT_TRUE(c.success) << c.errorText;
        EXPECT_EQ(Scalar("SELECT group_concat(id) FROM (SELECT id FROM t ORDER BY id)"), each.ids);
    }
}

// Numbers come back as the same numbers and texts as the same bytes whether
// the cells are bound (one row per fetch) or read with SQLGetData alone,
// including texts far beyond the readers' buffers and cut inside characters.
TEST_F(SqliteSource, ValuesRoundTripThroughBothReaders)
{
    Run("CREATE TABLE r (d REAL, n INTEGER, s TEXT, b BLOB)");
    Run("INSERT INTO r VALUES (0.1, 9223372036854775807, 'caf\xC3\xA9 \xE2\x98\x83', x'00'),"
        " (1.0 / 3, -9223372036854775807 - 1, printf('%.*c', 40000, 'x'), zeroblob(70000)),"
        " (1e300, 0, replace(printf('%.*c', 20001, 'x'), 'x', '\xC3\xA9'), NULL),"
        " (-0.0, NULL, '', x''), (123456789.123456789, 7, NULL, x'FF'), (2.5e-10, -3, ' a ', x'0102')");
    const std::string accented = [] {
        std::string s;
        for (int i = 0; i < 20001; ++i)
            s += "\xC3\xA9";
        return s;
    }();
    for (bool rowByRow : {false, true}) {
        SCOPED_TRACE(rowByRow ? "SQLGetData alone" : "bound");
        if (rowByRow)
            ::setenv("PLUMORA_ODBC_ROW_FETCH", "1", 1);
        CAdoDataSource source;
        ASSERT_EQ(source.OpenConnection(&m_connectionString, -1), 0) << source.GetLastError();
        ::unsetenv("PLUMORA_ODBC_ROW_FETCH");
        ASSERT_EQ(source.ExecuteSqlNow("SELECT d, n, s, b FROM r ORDER BY rowid"), 0) << source.GetLastError();
        CRecordset& rs = source.Recordset();
        ASSERT_EQ(rs.RecordCount(), 6);
        // Doubles as SQLite shows them (15 digits), read back as numbers.
        const char* doubles[] = {"0.1", "0.333333333333333", "1e+300", "0", "123456789.123457", "2.5e-10"};
        for (long row = 0; row < 6; ++row) {
            EXPECT_EQ(rs.ValueAt(row, 0).kind, ValueKind::Double);
            EXPECT_EQ(rs.ValueAt(row, 0).ToText(), doubles[row]) << row;
        }
        EXPECT_EQ(rs.ValueAt(0, 1).integer, 9223372036854775807LL);
        EXPECT_EQ(rs.ValueAt(1, 1).ToText(), "-9223372036854775808");
        EXPECT_TRUE(rs.ValueAt(3, 1).IsNull());
        EXPECT_EQ(rs.ValueAt(0, 2).bytes, "caf\xC3\xA9 \xE2\x98\x83");
        EXPECT_EQ(rs.ValueAt(1, 2).bytes, std::string(40000, 'x'));
        EXPECT_EQ(rs.ValueAt(2, 2).bytes, accented);
        EXPECT_EQ(rs.ValueAt(3, 2).kind, ValueKind::Text);
        EXPECT_EQ(rs.ValueAt(3, 2).bytes, "");
        EXPECT_TRUE(rs.ValueAt(4, 2).IsNull());
        EXPECT_EQ(rs.ValueAt(5, 2).bytes, " a ");
        EXPECT_EQ(rs.ValueAt(0, 3).bytes, std::string(1, '\0'));
        EXPECT_EQ(rs.ValueAt(1, 3).bytes, std::string(70000, '\0'));
        EXPECT_TRUE(rs.ValueAt(2, 3).IsNull());
        EXPECT_EQ(rs.ValueAt(3, 3).kind, ValueKind::Binary);
        EXPECT_EQ(rs.ValueAt(4, 3).ToText(), "FF");
    }
}

// SQLite keeps any bytes as text; a byte that starts no well-formed UTF-8
// character reads as the character of that number (Latin-1), as the driver
// has always shown it, whichever reader and wherever the cell is.
TEST_F(SqliteSource, TextThatIsNotUtf8ReadsAsLatin1)
{
    Run("CREATE TABLE b (n INTEGER, s TEXT);"
        "INSERT INTO b VALUES (1, CAST(x'41E942' AS TEXT)), (CAST(x'C328' AS TEXT), CAST(x'F0908D88' AS TEXT)),"
        " (3, CAST(x'EFBFBD' AS TEXT) || printf('%.*c', 20000, 'x') || CAST(x'FF' AS TEXT))");
    for (bool rowByRow : {false, true}) {
        SCOPED_TRACE(rowByRow ? "SQLGetData alone" : "bound");
        if (rowByRow)
            ::setenv("PLUMORA_ODBC_ROW_FETCH", "1", 1);
        CAdoDataSource source;
        ASSERT_EQ(source.OpenConnection(&m_connectionString, -1), 0) << source.GetLastError();
        ::unsetenv("PLUMORA_ODBC_ROW_FETCH");
        ASSERT_EQ(source.ExecuteSqlNow("SELECT n, s FROM b ORDER BY rowid"), 0) << source.GetLastError();
        CRecordset& rs = source.Recordset();
        ASSERT_EQ(rs.RecordCount(), 3);
        EXPECT_EQ(rs.ValueAt(0, 1).bytes, "A\xC3\xA9" "B");
        EXPECT_EQ(rs.ValueAt(1, 0).bytes, "\xC3\x83(") << "a number column turned text";
        EXPECT_EQ(rs.ValueAt(1, 1).bytes, "\xF0\x90\x8D\x88");
        EXPECT_EQ(rs.ValueAt(2, 1).bytes, "\xEF\xBF\xBD" + std::string(20000, 'x') + "\xC3\xBF");
    }
}

TEST_F(SqliteSource, ReopensAClosedConnectionBeforeExecuting)
{
    Run("CREATE TABLE t (id INTEGER); INSERT INTO t VALUES (7)");
    m_source.Close();
    EXPECT_FALSE(m_source.IsConnected());
    EXPECT_EQ(Scalar("SELECT id FROM t"), "7");
    EXPECT_TRUE(m_source.IsConnected());
}

TEST_F(SqliteSource, FailedSynchronousExecuteIsReported)
{
    EXPECT_EQ(m_source.ExecuteSqlNow("SELEC nonsense"), 1);
    EXPECT_NE(m_source.GetLastError().find("SELEC nonsense"), std::string::npos) << m_source.GetLastError();
    EXPECT_FALSE(m_source.IsRecordsetOpen());
}

TEST_F(SqliteSource, EmptyTextStartsNothing)
{
    EXPECT_EQ(m_source.ExecuteSql(""), 1);
    EXPECT_FALSE(m_source.IsExecuting());
}

TEST_F(SqliteSource, PropertiesComeFromTheDriver)
{
    EXPECT_EQ(m_source.GetConnectionProperty("DBMS Name"), "SQLite");
    EXPECT_FALSE(m_source.GetConnectionProperty("dbms version").empty());
    EXPECT_FALSE(m_source.GetConnectionProperty("Transaction DDL").empty());
    EXPECT_EQ(m_source.GetConnectionProperty("No Such Property"), "");
    std::string description = m_source.GetDescription();
    EXPECT_NE(description.find("(SQLite "), std::string::npos) << description;
}

TEST(SqliteConnection, OpenFailuresGiveAReasonWithoutThePassword)
{
    database::testing::EnsureOdbcTestConfig();
    struct Case {
        std::string text;
        std::string reasonHolds;
    };
    const Case cases[] = {
        {"Driver={Missing Driver};Database=/tmp/x.db;PWD=hunter2", "libplumora-missing-odbc.so"},
        {"Driver={No Such Driver};PWD=hunter2", "No Such Driver"},
        {"Provider=Unheard.Of;Password=hunter2", "Unheard.Of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CAdoDataSource source;
        EXPECT_EQ(source.OpenConnection(&c.text, -1), 1);
        EXPECT_NE(source.GetLastError().find(c.reasonHolds), std::string::npos) << source.GetLastError();
        EXPECT_EQ(source.GetLastError().find("hunter2"), std::string::npos);
        EXPECT_FALSE(source.IsConnected());
    }
}

TEST(SqliteConnection, AQuotedValueNeverMakesTheDriverManagerLoadALibrary)
{
    database::testing::EnsureOdbcTestConfig();
    platform::testing::TempDir dir;
    const std::string marker = dir.File("loaded");
    // A fresh copy per run: the marker is left by the library's loading, and
    // a library the driver manager loaded before stays loaded in the process.
    const std::string original = std::string(PLUMORA_BIN_DIR) + "/libplumora_odbc_marker.so";
    ASSERT_TRUE(std::filesystem::exists(original));
    const std::string library = dir.File("libmarker.so");
    std::filesystem::copy_file(original, library);
    ::setenv("PLUMORA_ODBC_MARKER", marker.c_str(), 1);
    const std::string hostile[] = {
        "Database=" + dir.File("x.db") + ";PWD=\"a;DRIVER=" + library + ";\"",
        "Database=" + dir.File("x.db") + ";PWD='a;DRIVER=" + library + ";'",
        "Provider=MSDASQL;Extended Properties=\"UID=u;PWD='p;DRIVER=" + library + "'\"",
    };
    for (const std::string& text : hostile) {
        SCOPED_TRACE(text);
        CAdoDataSource source;
        EXPECT_EQ(source.OpenConnection(&text, -1), 1);
        EXPECT_FALSE(std::filesystem::exists(marker));
    }
    // The check itself works: a string that names the library as its own driver loads it.
    const std::string own = "DRIVER=" + library + ";Database=" + dir.File("x.db");
    CAdoDataSource control;
    EXPECT_EQ(control.OpenConnection(&own, -1), 1);
    EXPECT_TRUE(std::filesystem::exists(marker));
    ::unsetenv("PLUMORA_ODBC_MARKER");
    // A plain SQLite path, unbraced, still opens.
    std::string plain = "Driver={SQLite3};Database=" + dir.File("plain.db") + ";";
    CAdoDataSource sqlite;
    ASSERT_EQ(sqlite.OpenConnection(&plain, -1), 0) << sqlite.GetLastError();
    EXPECT_EQ(sqlite.ExecuteSqlNow("CREATE TABLE t (a INTEGER)"), 0) << sqlite.GetLastError();
    sqlite.Close();
    EXPECT_TRUE(std::filesystem::exists(dir.File("plain.db")));
}

TEST_F(SqliteSource, AStatementHoldingANulIsRefusedBeforeTheDriver)
{
    ASSERT_EQ(m_source.ExecuteSqlNow("CREATE TABLE n (a INTEGER)"), 0) << m_source.GetLastError();
    const std::string text("INSERT INTO n VALUES (1);\0 DROP TABLE n", 39);
    EXPECT_EQ(m_source.ExecuteSqlNow(text), 1);
    EXPECT_NE(m_source.GetLastError().find("NUL"), std::string::npos) << m_source.GetLastError();
    // Nothing ran, not even the statement before the NUL.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM n"), "0");
}

TEST(SqliteConnection, OpensAFileWhosePathIsNotAscii)
{
    database::testing::EnsureOdbcTestConfig();
    platform::testing::TempDir dir;
    std::string text = database::testing::SqliteConnectionString(dir.File("Grüße ☃.db"));
    CAdoDataSource source;
    ASSERT_EQ(source.OpenConnection(&text, -1), 0) << source.GetLastError();
    EXPECT_EQ(source.ExecuteSqlNow("CREATE TABLE t (a INTEGER)"), 0) << source.GetLastError();
    source.Close();
    EXPECT_TRUE(std::filesystem::exists(dir.File("Grüße ☃.db")));
}

TEST(SqliteConnection, RegisteredDriversKnowWhetherTheirLibraryExists)
{
    database::testing::EnsureOdbcTestConfig();
    bool sawSqlite = false, sawMissing = false;
    for (const OdbcDriver& d : RegisteredOdbcDrivers()) {
        if (d.name == "SQLite3")
            sawSqlite = d.available;
        if (d.name == "Missing Driver")
            sawMissing = !d.available;
    }
    EXPECT_TRUE(sawSqlite);
    EXPECT_TRUE(sawMissing);
}

TEST(SqliteConnection, DescribesItselfForTheExplorer)
{
    database::testing::EnsureOdbcTestConfig();
    platform::testing::TempDir dir;
    std::string text = database::testing::SqliteConnectionString(dir.File("e.db"));
    CDatabaseConnection conn;
    ASSERT_EQ(conn.Open(&text, DB_CONN_OLEDB), DB_S_OK) << conn.GetLastError();
    EXPECT_EQ(conn.GetConnectionString(), text);
    EXPECT_EQ(conn.GetConnectionType(), DB_CONN_OLEDB);
    EXPECT_EQ(conn.GetDbmsName(), "SQLite");
    EXPECT_EQ(conn.GetDescription(),
              conn.GetDataSourceName() + " (SQLite " + conn.GetDbmsVersion() + ")");
    conn.Close();
    EXPECT_EQ(conn.GetSession(), nullptr);
}

namespace {

// A grid model that records the data-source events it is told.
class RecordingGrid : public grid::CGridCore {
public:
    void OnDataSourceEvent(int sourceId, int code, void* param) override
    {
        m_events.push_back({sourceId, code, reinterpret_cast<std::intptr_t>(param)});
    }
    struct Event {
        int sourceId;
        int code;
        std::intptr_t param;
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> m_events;
};

}  // namespace

TEST(SqliteGridEvents, ConnectionAndExecutionAreToldToTheGrid)
{
    database::testing::EnsureOdbcTestConfig();
    platform::testing::TempDir dir;
    std::string text = database::testing::SqliteConnectionString(dir.File("g.db"));
    RecordingGrid grid;
    CAdoDataSource source;
    int id = grid.AddDataSource(&source);
    ASSERT_GE(id, 0);
    grid.m_events.clear();

    ASSERT_EQ(source.OpenConnection(&text, -1), 0);
    ASSERT_EQ(source.OpenConnection(&text, -1), 0);  // opens nothing, tells the grid again
    ASSERT_EQ(source.ExecuteSqlNow("CREATE TABLE t (a INTEGER)"), 0);
    ASSERT_EQ(source.ExecuteSqlNow("SELECT a FROM t"), 0);
    ASSERT_EQ(source.ExecuteSql("SELECT 1"), 0);
    source.WaitForCompletion();
    using E = RecordingGrid::Event;
    EXPECT_EQ(grid.m_events, (std::vector<E>{{id, DSE_CONNECTION_OPENED, 1},
                                              {id, DSE_CONNECTION_OPENED, 1},
                                              {id, DSE_COMMAND_EXECUTED, 0},
                                              {id, DSE_COMMAND_EXECUTED, 1},
                                              {id, DSE_COMMAND_EXECUTED, 1}}));
    EXPECT_EQ(source.GetColCount(), 1);
    std::string name;
    EXPECT_EQ(source.GetColumnName(0, &name), 0);
    EXPECT_EQ(name, "1");
    EXPECT_EQ(source.GetColumnName(1, &name), 1);
}

TEST(SqliteConnection, ReadsCatalogListsAndRunsCommands)
{
    database::testing::EnsureOdbcTestConfig();
    platform::testing::TempDir dir;
    std::string text = database::testing::SqliteConnectionString(dir.File("c.db"));
    CDatabaseConnection conn;
    ASSERT_EQ(conn.Open(&text, DB_CONN_OLEDB), DB_S_OK) << conn.GetLastError();
    std::vector<std::shared_ptr<const CResultSet>> results;
    ASSERT_TRUE(conn.ExecuteCommand("CREATE TABLE items (id INTEGER NOT NULL, label VARCHAR(20));"
                                    "CREATE VIEW v AS SELECT id FROM items; SELECT 1; SELECT 2",
                                    results))
        << conn.GetLastError();
    EXPECT_EQ(results.size(), 2u);

    std::shared_ptr<const CResultSet> rows;
    ASSERT_TRUE(conn.GetSchemaRowset(odbc::CatalogKind::Tables, {"", "", "", "TABLE"}, rows)) << conn.GetLastError();
    int nameCol = rows->FindColumn("TABLE_NAME");
    ASSERT_GE(nameCol, 0);
    ASSERT_EQ(rows->RowCount(), 1u);
    EXPECT_EQ(rows->Value(0, nameCol).ToText(), "items");

    ASSERT_TRUE(conn.GetSchemaRowset(odbc::CatalogKind::Columns, {"", "", "items", ""}, rows)) << conn.GetLastError();
    ASSERT_EQ(rows->RowCount(), 2u);
    int typeCol = rows->FindColumn("DATA_TYPE"), sizeCol = rows->FindColumn("COLUMN_SIZE");
    ASSERT_GE(typeCol, 0);
    bool fixed = true;
    int dbType = odbc::OleDbTypeOfSqlType(static_cast<int>(rows->Value(1, typeCol).integer), &fixed);
    EXPECT_EQ(CDatabaseConnection::GetTypeName(dbType, rows->Value(1, sizeCol).integer, fixed ? 0x10 : 0),
              "varchar(20)");

    EXPECT_FALSE(conn.ExecuteCommand("SELECT 1; SELECT * FROM nowhere; SELECT 3", results));
    EXPECT_NE(conn.GetLastError().find("Statement 2"), std::string::npos) << conn.GetLastError();
}

TEST_F(SqliteSource, ValuesThatDoNotFitTheDeclaredTypeKeepTheirText)
{
    // SQLite keeps any value in any column: text in an INTEGER column and an
    // integer beyond 64 bits must come back, not fail the whole result.
    Run("CREATE TABLE loose (n INTEGER, r REAL); INSERT INTO loose VALUES (1, 2.5), ('abc', 'x y'), (3, NULL),"
        " ('caf\xC3\xA9', '\xC3\xBC 1')");
    ASSERT_EQ(m_source.ExecuteSqlNow("SELECT n, r FROM loose"), 0) << m_source.GetLastError();
    CRecordset& rs = m_source.Recordset();
    std::string got;
    for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext())
        got += rs.GetFieldText(0) + "|" + rs.GetFieldText(1) + ";";
    EXPECT_EQ(got, "1|2.5;abc|x y;3|;caf\xC3\xA9|\xC3\xBC 1;") << "text beyond ASCII keeps its exact bytes";
}

// SQLite needs no server, so a string naming a SQLite driver that cannot be
// loaded as registered (Debian's "[SQLite]" names a library it does not ship)
// opens SQLite 3's library by path; usable drivers and other kinds are kept.
TEST(SqliteConnection, UnusableSqliteDriverOpensTheSqlite3Library)
{
    const std::vector<OdbcDriver> drivers = {{"SQLite", "libsqliteodbc.so", false},
                                             {"SQLite3", "/lib/libsqlite3odbc.so", true},
                                             {"Broken", "libbroken.so", false}};
    const std::string lib = "/odbc/libsqlite3odbc.so";
    struct Case {
        const char* text;
        bool ok;
        const char* driver;  // the DRIVER value handed on
    };
    const Case cases[] = {
        {"Driver={SQLite};Database=/tmp/a.db", true, "/odbc/libsqlite3odbc.so"},  // registered, library missing
        {"Driver=SQLite ODBC;Database=/tmp/a.db", true, "/odbc/libsqlite3odbc.so"},  // not registered
        {"Driver={SQLite3};Database=/tmp/a.db", true, "SQLite3"},                   // usable as registered
        {"Driver={Broken};Database=/tmp/a.db", false, ""},                           // no SQLite: refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OdbcTranslation t = TranslateConnectionString(c.text, drivers, lib);
        ASSERT_EQ(t.ok, c.ok) << t.error;
        if (c.ok) {
            EXPECT_EQ(t.odbcString, std::string("Driver=") + c.driver + ";Database=/tmp/a.db;");
        }
    }
    // Without the library there is nothing to substitute.
    EXPECT_FALSE(TranslateConnectionString("Driver={SQLite};Database=/tmp/a.db", drivers).ok);
}

TEST(SqliteConnection, OpensWithADriverNameThatIsNotRegistered)
{
    database::testing::EnsureOdbcTestConfig();
    platform::testing::TempDir dir;
    const std::string text = "Driver={SQLite};Database=" + dir.File("s.db") + ";";
    CAdoDataSource source;
    ASSERT_EQ(source.OpenConnection(&text, -1), 0) << source.GetLastError();
    EXPECT_EQ(source.ExecuteSqlNow("SELECT 3"), 0) << source.GetLastError();
    EXPECT_EQ(source.GetFieldText(0), "3");
    EXPECT_EQ(source.GetConnectionString(), text);  // the stored string is unchanged
}
