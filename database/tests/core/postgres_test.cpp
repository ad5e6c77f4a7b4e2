/// @file The data source against a PostgreSQL server the tests start: result sets, routines, cancel, transactions.
#include "database/ado_data_source.h"
#include "database/background_closer.h"
#include "database/database_connection.h"
#include "db_test_env.h"
#include "odbc/odbc_api.h"
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace database;

namespace {


class PostgresSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        m_connectionString = database::testing::PostgresServer::Instance().ConnectionString();
        ASSERT_EQ(m_source.OpenConnection(&m_connectionString, -1), 0) << m_source.GetLastError();
        m_source.SetNotifySink(m_sink);
    }

    QueryCompletion Run(CAdoDataSource& source, const std::string& sql, int waitMs = 30000)
    {
        ++m_runs;
        EXPECT_EQ(source.ExecuteSql(sql), 0) << source.GetLastError();
        EXPECT_TRUE(m_sink->WaitFor(m_runs, waitMs));
        source.WaitForCompletion();
        return m_sink->At(m_runs - 1);
    }

    // Starts pg_sleep(120) and, once the server runs it, cancels it; checks
    // the cancel and the next run. A cancel that fails leaves a statement
    // that ends by itself.
    void CheckCancel(CAdoDataSource& source)
    {
        source.SetNotifySink(m_sink);
        std::size_t run = ++m_runs;
        ASSERT_EQ(source.ExecuteSql("SELECT pg_sleep(120)"), 0) << source.GetLastError();
        ASSERT_TRUE(database::testing::WaitUntilPostgresSleeps("SELECT pg_sleep(120)"));
        source.Cancel();
        ASSERT_TRUE(m_sink->WaitFor(run, 30000)) << "the cancel did not end the statement";
        QueryCompletion c = m_sink->At(run - 1);
        EXPECT_EQ(c.message, WM_QUERY_CANCELLED);
        EXPECT_FALSE(c.success);
        EXPECT_EQ(c.sqlState, "57014");
        source.WaitForCompletion();

        QueryCompletion next = Run(source, "SELECT 5");
        EXPECT_EQ(next.message, WM_QUERY_FINISHED);
        EXPECT_TRUE(next.success) << next.errorText;
        EXPECT_EQ(source.GetFieldText(0), "5");
    }

    std::string m_connectionString;
    std::shared_ptr<database::testing::RecordingSink> m_sink = std::make_shared<database::testing::RecordingSink>();
    CAdoDataSource m_source;
    std::size_t m_runs = 0;
};

}  // namespace

TEST_F(PostgresSource, TwoSelectsGiveTwoResultSets)
{
    QueryCompletion c = Run(m_source, "SELECT 1 AS a; SELECT 2 AS b");
    EXPECT_TRUE(c.success) << c.errorText;
    EXPECT_EQ(c.resultSets, 2);
    EXPECT_EQ(m_source.GetFieldText(0), "1");
    CRecordset second;
    ASSERT_TRUE(m_source.NextRecordset(second));
    EXPECT_EQ(second.FieldName(0), "b");
    EXPECT_EQ(second.GetFieldText(0), "2");
}

TEST_F(PostgresSource, FunctionBodyWithSemicolonsIsOneStatement)
{
    QueryCompletion c = Run(m_source,
                            "CREATE OR REPLACE FUNCTION add_one(n integer) RETURNS integer AS $body$\n"
                            "DECLARE r integer;\nBEGIN\n  r := n + 1;\n  RETURN r;\nEND;\n$body$ LANGUAGE plpgsql;\n"
                            "SELECT add_one(41)");
    EXPECT_TRUE(c.success) << c.errorText;
    EXPECT_EQ(m_source.GetFieldText(0), "42");
}

TEST_F(PostgresSource, KeepsDecimalsBigIntsAndTextExact)
{
    QueryCompletion c = Run(m_source,
                            "SELECT 12345678901234567890.0123456789::numeric, 9223372036854775807::bigint, "
                            "'ab'::char(5), '  x  '::text, 'Grüße ☃'::text, NULL::int, true");
    ASSERT_TRUE(c.success) << c.errorText;
    CRecordset& rs = m_source.Recordset();
    EXPECT_EQ(rs.GetFieldText(0), "12345678901234567890.0123456789");
    EXPECT_EQ(rs.Field(0).kind, ValueKind::Decimal);
    EXPECT_EQ(rs.GetFieldText(1), "9223372036854775807");
    EXPECT_EQ(rs.GetFieldText(2), "ab   ");
    EXPECT_EQ(rs.GetFieldText(3), "  x  ");
    EXPECT_EQ(rs.GetFieldText(4), "Grüße ☃");
    EXPECT_TRUE(rs.Field(5).IsNull());
    EXPECT_EQ(rs.GetFieldText(6), "1");
}

TEST_F(PostgresSource, LongValuesComeBackWholeInBlocksAndRowByRow)
{
    const std::string sql = "SELECT i, CASE WHEN i % 7 = 0 THEN repeat('y', 3000 + i) ELSE 'ab' END, "
                            "CASE WHEN i % 7 = 0 THEN decode(repeat('00', 5000), 'hex') ELSE '\\x01'::bytea END, "
                            "i::numeric / 3 FROM generate_series(1, 300) AS i";
    // psqlODBC reads blocks of rows; the switch makes a new connection read
    // row by row, so both readers meet the same values.
    for (bool rowByRow : {false, true}) {
        SCOPED_TRACE(rowByRow ? "row by row" : "blocks");
        if (rowByRow)
            ::setenv("PLUMORA_ODBC_ROW_FETCH", "1", 1);
        CAdoDataSource source;
        ASSERT_EQ(source.OpenConnection(&m_connectionString, -1), 0) << source.GetLastError();
        ::unsetenv("PLUMORA_ODBC_ROW_FETCH");
        ASSERT_EQ(source.ExecuteSqlNow(sql), 0) << source.GetLastError();
        CRecordset& rs = source.Recordset();
        database::testing::ExpectLongValueRows(rs, 'y');
        EXPECT_EQ(rs.ValueAt(0, 3).ToText(), "0.33333333333333333333");
    }
}

TEST_F(PostgresSource, TextBeyondAsciiComesBackWholeInBlocksAndRowByRow)
{
    // Texts longer than a bound buffer, cut by the driver inside characters,
    // dates and decimals as text, numbers as numbers, in more than one block.
    const std::string sql = "SELECT i, CASE WHEN i % 5 = 0 THEN repeat('Grüße ☃ ', 400 + i) "
                            "WHEN i % 5 = 1 THEN NULL ELSE 'é' || i END, i / 3.0::float8, "
                            "date '2024-02-29' + i, 1.5::numeric * i FROM generate_series(1, 300) AS i";
    for (bool rowByRow : {false, true}) {
        SCOPED_TRACE(rowByRow ? "row by row" : "blocks");
        if (rowByRow)
            ::setenv("PLUMORA_ODBC_ROW_FETCH", "1", 1);
        CAdoDataSource source;
        ASSERT_EQ(source.OpenConnection(&m_connectionString, -1), 0) << source.GetLastError();
        ::unsetenv("PLUMORA_ODBC_ROW_FETCH");
        ASSERT_EQ(source.ExecuteSqlNow(sql), 0) << source.GetLastError();
        CRecordset& rs = source.Recordset();
        ASSERT_EQ(rs.RecordCount(), 300);
        for (long row = 0; row < 300; ++row) {
            SCOPED_TRACE(row);
            const long i = row + 1;
            const CellValue text = rs.ValueAt(row, 1);
            if (i % 5 == 0) {
                std::string expected;
                for (long k = 0; k < 400 + i; ++k)
                    expected += "Grüße ☃ ";
                ASSERT_EQ(text.bytes, expected);
            } else if (i % 5 == 1) {
                ASSERT_TRUE(text.IsNull());
            } else {
                ASSERT_EQ(text.bytes, "é" + std::to_string(i));
            }
            ASSERT_EQ(rs.ValueAt(row, 2).real, static_cast<double>(i) / 3.0);
        }
        EXPECT_EQ(rs.ValueAt(0, 3).ToText(), "2024-03-01");
        EXPECT_EQ(rs.ValueAt(299, 4).ToText(), "450.0");
        EXPECT_EQ(rs.ValueAt(2, 2).ToText(), "1");
    }
}

TEST_F(PostgresSource, CancelReportsCancellationAndLeavesTheNextRunAlone)
{
    CheckCancel(m_source);
}

TEST_F(PostgresSource, CancelWorksWithTheSystemDriverRegistration)
{
    // The driver by its library path, as Debian registers it, without the
    // tests' Threading=0 entry: the driver manager's default locking applies.
    std::string text = "Driver=" + odbc::ResolveDriverLibrary("psqlodbcw.so") + ";Server=" +
                       database::testing::PostgresServer::Instance().SocketFolder() +
                       ";Port=5432;Database=postgres;UID=postgres;";
    CAdoDataSource source;
    ASSERT_EQ(source.OpenConnection(&text, -1), 0) << source.GetLastError();
    CheckCancel(source);
}

TEST_F(PostgresSource, TransactionsCommitAndRollBack)
{
    ASSERT_TRUE(Run(m_source, "DROP TABLE IF EXISTS tx; CREATE TABLE tx (id int)").success);
    CAdoDataSource other;
    ASSERT_EQ(other.OpenConnection(&m_connectionString, -1), 0);
    auto countSeenByOther = [&] {
        EXPECT_EQ(other.ExecuteSqlNow("SELECT count(*) FROM tx"), 0) << other.GetLastError();
        return other.GetFieldText(0);
    };

    ASSERT_EQ(m_source.BeginTransaction(), 0);
    ASSERT_TRUE(Run(m_source, "INSERT INTO tx VALUES (1)").success);
    EXPECT_EQ(countSeenByOther(), "0");
    ASSERT_EQ(m_source.CommitTransaction(), 0);
    EXPECT_EQ(countSeenByOther(), "1");

    ASSERT_EQ(m_source.BeginTransaction(), 0);
    ASSERT_TRUE(Run(m_source, "INSERT INTO tx VALUES (2)").success);
    ASSERT_EQ(m_source.RollbackTransaction(), 0);
    EXPECT_EQ(countSeenByOther(), "1");
    // Back in autocommit: a plain insert is seen at once.
    ASSERT_TRUE(Run(m_source, "INSERT INTO tx VALUES (3)").success);
    EXPECT_EQ(countSeenByOther(), "2");
}

// A commit or rollback asked for while a statement runs is refused with the
// reason, and the transaction stays open; after the statement was stopped
// (the driver rolls back only the stopped statement) it commits what ran before.
TEST_F(PostgresSource, ACommitWhileAStatementRunsIsRefusedAndTheTransactionStays)
{
    ASSERT_TRUE(Run(m_source, "DROP TABLE IF EXISTS busy; CREATE TABLE busy (id int)").success);
    ASSERT_EQ(m_source.BeginTransaction(), 0);
    ASSERT_TRUE(Run(m_source, "INSERT INTO busy VALUES (1)").success);
    const std::size_t run = ++m_runs;
    ASSERT_EQ(m_source.ExecuteSql("SELECT pg_sleep(120)"), 0) << m_source.GetLastError();
    ASSERT_TRUE(m_source.IsExecuting());
    EXPECT_EQ(m_source.CommitTransaction(), 1);
    EXPECT_EQ(m_source.GetLastError(), platform::LoadStringById(IDS_DB_QUERY_RUNNING));
    EXPECT_EQ(m_source.RollbackTransaction(), 1);
    EXPECT_TRUE(m_source.IsInTransaction());

    // The cancel must find the statement running on the server: one that
    // comes while the driver still sends it is lost there.
    ASSERT_TRUE(database::testing::WaitUntilPostgresSleeps("SELECT pg_sleep(120)"));
    m_source.Cancel();
    ASSERT_TRUE(m_sink->WaitFor(run, 30000)) << "the cancel did not end the statement";
    m_source.WaitForCompletion();
    EXPECT_TRUE(m_source.IsInTransaction());
    ASSERT_EQ(m_source.CommitTransaction(), 0) << m_source.GetLastError();
    EXPECT_FALSE(m_source.IsInTransaction());
    CAdoDataSource other;
    ASSERT_EQ(other.OpenConnection(&m_connectionString, -1), 0);
    ASSERT_EQ(other.ExecuteSqlNow("SELECT count(*) FROM busy"), 0) << other.GetLastError();
    EXPECT_EQ(other.GetFieldText(0), "1");
}

TEST_F(PostgresSource, CommandTimeOutEndsAStatement)
{
    m_source.SetCommandTimeout(1);
    // Ended by the time-out: the sleep itself would end successfully.
    QueryCompletion c = Run(m_source, "SELECT pg_sleep(20)");
    EXPECT_EQ(c.message, WM_QUERY_FINISHED);
    EXPECT_FALSE(c.success);
    EXPECT_FALSE(c.errorText.empty());
}

TEST_F(PostgresSource, ReexecuteAppliesTheSortText)
{
    ASSERT_TRUE(Run(m_source, "SELECT * FROM (VALUES (2, 'b'), (1, 'c'), (3, 'a')) AS v(n, s)").success);
    m_source.SetSortText("[s] DESC");
    ++m_runs;
    ASSERT_EQ(m_source.Reexecute(), 0);
    ASSERT_TRUE(m_sink->WaitFor(m_runs, 30000));
    m_source.WaitForCompletion();
    std::string order;
    CRecordset& rs = m_source.Recordset();
    for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext())
        order += rs.GetFieldText(0);
    EXPECT_EQ(order, "123");
    EXPECT_EQ(rs.GetSort(), "[s] DESC");
}

TEST_F(PostgresSource, PropertiesComeFromTheDriver)
{
    EXPECT_EQ(m_source.GetConnectionProperty("DBMS Name"), "PostgreSQL");
    EXPECT_EQ(m_source.GetConnectionProperty("User Name"), "postgres");
    EXPECT_EQ(m_source.GetConnectionProperty("Current Catalog"), "postgres");
    EXPECT_FALSE(m_source.GetConnectionProperty("Transaction DDL").empty());
}

TEST(PostgresConnection, DeadServerGivesAReason)
{
    database::testing::EnsureOdbcTestConfig();
    std::string text = "Driver={PostgreSQL Unicode};Server=/nonexistent-socket-folder;Port=5432;"
                       "Database=postgres;UID=postgres;PWD=hunter2;";
    CDatabaseConnection conn;
    EXPECT_EQ(conn.Open(&text, DB_CONN_OLEDB), DB_E_FAIL);
    EXPECT_FALSE(conn.GetLastError().empty());
    EXPECT_EQ(conn.GetLastError().find("hunter2"), std::string::npos);
}

// The statement of a server whose backend is held still, as a frozen
// server's would be: it cannot act on a cancel, whenever it comes.
const std::string kStubborn = "SELECT pg_sleep(120) AS stubborn";

// Neither the cancel nor closing the source waits for a statement that will
// not stop: the worker and its connection end in the background closer, and
// nothing of the abandoned run is reported.
TEST_F(PostgresSource, StubbornStatementNeitherCancelNorCloseWaits)
{
    ASSERT_EQ(m_source.ExecuteSql(kStubborn), 0) << m_source.GetLastError();
    database::testing::FrozenPostgresBackend frozen(kStubborn);
    ASSERT_TRUE(frozen.Frozen());
    m_source.Cancel();
    EXPECT_TRUE(m_source.IsExecuting());
    // The cancel came, and the statement still runs.
    ASSERT_TRUE(frozen.WaitForCancel()) << "the cancel did not reach the server";
    ASSERT_TRUE(database::testing::PostgresRuns(kStubborn));

    m_source.Close();
    EXPECT_TRUE(database::testing::PostgresRuns(kStubborn)) << "closing the source waited for its statement";
    EXPECT_FALSE(m_source.IsExecuting());
    EXPECT_FALSE(m_source.IsConnected());
    EXPECT_GE(PendingBackgroundClosers(), 1);
    // Going on, the server acts on the cancel; the closer has then joined
    // the worker, and anything it reported is in.
    frozen.Thaw();
    EXPECT_TRUE(WaitForBackgroundClosers(60000));
    EXPECT_FALSE(m_sink->WaitFor(1, 0)) << "the abandoned run reported a completion";

    // The source opens again and runs normally.
    ASSERT_EQ(m_source.OpenConnection(&m_connectionString, -1), 0) << m_source.GetLastError();
    QueryCompletion next = Run(m_source, "SELECT 7");
    EXPECT_TRUE(next.success) << next.errorText;
    EXPECT_EQ(m_source.GetFieldText(0), "7");
}

// Destroying a source while its statement runs does not wait either.
TEST_F(PostgresSource, DestroyingARunningSourceDoesNotWait)
{
    auto source = std::make_unique<CAdoDataSource>();
    ASSERT_EQ(source->OpenConnection(&m_connectionString, -1), 0) << source->GetLastError();
    ASSERT_EQ(source->ExecuteSql(kStubborn), 0);
    database::testing::FrozenPostgresBackend frozen(kStubborn);
    ASSERT_TRUE(frozen.Frozen());
    source.reset();
    EXPECT_TRUE(database::testing::PostgresRuns(kStubborn)) << "destroying the source waited for its statement";
    // The closer's cancel waits for the server to go on.
    EXPECT_TRUE(frozen.WaitForCancel()) << "the closer sent no cancel";
    frozen.Thaw();
    EXPECT_TRUE(WaitForBackgroundClosers(60000));
}
