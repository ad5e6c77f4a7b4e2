/// @file The data source against the MariaDB server the tests start: the
/// commit at DDL, the current catalog, and a lost connection; and which
/// statements count as DDL.
#include "database/ado_data_source.h"
#include "database/sql_splitter.h"
#include "db_test_env.h"
#include "mariadb_test_server.h"

#include <gtest/gtest.h>

using namespace database;
using database::testing::MariaDbAdmin;
using database::testing::MariaDbServer;

// The driver says DDL commits; a run reports the last DDL statement that ran;
// the catalog is set and refused as the server decides; and after a KILL the
// source still knows the catalog it was in.
TEST(MariaDbSource, ReportsDdlCommitsTheCatalogAndTheCatalogBeforeALoss)
{
    // The macro returns from the test body when it skips or fails, so it has to stand here, before
    // the first use of the server.
    REQUIRE_MARIADB();
    // One server serves the whole test binary, so a database left by an earlier repetition would
    // make the CREATE below fail.
    ASSERT_TRUE(MariaDbAdmin("DROP DATABASE IF EXISTS source_shop"));
    ASSERT_TRUE(MariaDbAdmin("CREATE DATABASE source_shop"));
    // The primary key is what makes the batch below fail halfway, when it inserts 1 a second time.
    ASSERT_TRUE(MariaDbAdmin("CREATE TABLE source_shop.t1 (x INT PRIMARY KEY)"));
    const std::string text =
        MariaDbServer::Instance().ConnectionString(MariaDbServer::kUser, MariaDbServer::kUserPassword);
    CAdoDataSource source;
    ASSERT_EQ(source.OpenConnection(&text, -1), 0) << source.GetLastError();
    auto sink = std::make_shared<database::testing::RecordingSink>();
    source.SetNotifySink(sink);
    EXPECT_EQ(source.GetConnectionProperty("Transaction DDL"), "2");
    // ConnectionString was called without a database, so its default, mysql, is where the session
    // starts.
    EXPECT_EQ(source.GetConnectionProperty("Current Catalog"), "mysql");

    // A refused switch has to name the catalog in its error. The switch after it shows that the
    // connection is still usable.
    EXPECT_NE(source.SetCurrentCatalog("no_such_catalog"), 0);
    EXPECT_NE(source.GetLastError().find("no_such_catalog"), std::string::npos) << source.GetLastError();
    // The batch and the check after the loss both depend on this switch: t1, t2 and t3 are
    // unqualified, so they resolve in source_shop.
    ASSERT_EQ(source.SetCurrentCatalog("source_shop"), 0) << source.GetLastError();
    EXPECT_EQ(source.GetConnectionProperty("Current Catalog"), "source_shop");

    ASSERT_EQ(source.BeginTransaction(), 0);
    // Statement 1 inserts, statement 2 creates t2, statement 3 inserts, and statement 4 breaks the
    // primary key with a second 1. The run stops there, so t3 is not created. That gives three
    // executed statements and 2 as the last definition, counted from one; a 5 would mean that t3
    // had been counted although it did not run.
    ASSERT_EQ(source.ExecuteSql("INSERT INTO t1 VALUES (1); CREATE TABLE t2 (y INT); INSERT INTO t1 VALUES (2); "
                                "INSERT INTO t1 VALUES (1); CREATE TABLE t3 (y INT)"),
              0)
        << source.GetLastError();
    // The run reports through the sink, so At(0) may be read only once a completion has arrived.
    ASSERT_TRUE(sink->WaitFor(1));
    source.WaitForCompletion();
    const QueryCompletion failed = sink->At(0);
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.statementsExecuted, 3);
    EXPECT_EQ(failed.lastDataDefinition, 2);
    // CREATE TABLE t2 has already committed the first insert on the server, but the rollback still
    // has to return success.
    ASSERT_EQ(source.RollbackTransaction(), 0) << source.GetLastError();

    std::string id;
    // The id must come from this source's own session, because the administrator kills exactly
    // that session from another connection.
    ASSERT_EQ(source.ExecuteSqlNow("SELECT CONNECTION_ID()"), 0) << source.GetLastError();
    id = source.GetFieldText(0);
    ASSERT_TRUE(MariaDbAdmin("KILL " + id));
    // This statement is the first to run into the killed session. Its failure comes before the
    // source is asked whether the connection is lost.
    EXPECT_NE(source.ExecuteSqlNow("SELECT 1"), 0);
    EXPECT_TRUE(source.CheckConnectionLost(""));
    EXPECT_FALSE(source.IsConnected());
    // The catalog has to be read before Close, which clears it, as the last check shows.
    EXPECT_EQ(source.GetCatalogBeforeLoss(), "source_shop");
    source.Close();
    EXPECT_EQ(source.GetCatalogBeforeLoss(), "");
}

TEST(SqlDefinition, DdlStatementsAreTheOnesTheServerCommitsFor)
{
    // The last member is the answer expected from IsDataDefinition.
    struct Case {
        const char* statement;
        SqlDialect dialect;
        bool definition;
    };
    // Temporary tables do not commit on the server, so creating or dropping one is no definition,
    // even with OR REPLACE in between. Leading comments of all three styles are passed over, and
    // case does not matter. A keyword inside a literal, a comment or a longer name such as
    // "creates" must not count.
    const Case cases[] = {
        {"CREATE TABLE t (x INT)", SqlDialect::MySQL, true},
        {"create or replace view v as select 1", SqlDialect::MySQL, true},
        {"ALTER TABLE t ADD y INT", SqlDialect::MySQL, true},
        {"DROP TABLE t", SqlDialect::MySQL, true},
        {"RENAME TABLE a TO b", SqlDialect::MySQL, true},
        {"TRUNCATE t", SqlDialect::MySQL, true},
        {"GRANT SELECT ON *.* TO u", SqlDialect::MySQL, true},
        {"-- a note\n/* and another */ # and a third\nCREATE INDEX i ON t (x)", SqlDialect::MySQL, true},
        {"CREATE TEMPORARY TABLE tt (x INT)", SqlDialect::MySQL, false},
        {"CREATE OR REPLACE TEMPORARY TABLE tt (x INT)", SqlDialect::MySQL, false},
        {"DROP TEMPORARY TABLE tt", SqlDialect::MySQL, false},
        {"INSERT INTO t VALUES (1)", SqlDialect::MySQL, false},
        {"SELECT 'CREATE TABLE'", SqlDialect::MySQL, false},
        {"UPDATE creates SET x = 1", SqlDialect::MySQL, false},
        {"# CREATE TABLE x\nDELETE FROM t", SqlDialect::MySQL, false},
        {"", SqlDialect::MySQL, false},
    };
    // EXPECT lets the loop go on after a mismatch, and the statement text tells which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(IsDataDefinition(c.statement, c.dialect), c.definition) << c.statement;
}

// MariaDB's documented statements that commit implicitly, read into
// executable comments; the other dialects keep the definitions only.
TEST(SqlDefinition, StatementsThatCommitImplicitlyOnMariaDb)
{
    using IC = ImplicitCommit;
    // Here the expected answer is a kind of effect, since some statements commit and also change
    // the session's transaction or lock state.
    struct Case {
        const char* statement;
        SqlDialect dialect;
        IC effect;
    };
    const Case cases[] = {
        {"START TRANSACTION", SqlDialect::MySQL, IC::CommitsAndOpens},
        {"start transaction read only", SqlDialect::MySQL, IC::CommitsAndOpens},
        {"BEGIN", SqlDialect::MySQL, IC::CommitsAndOpens},
        {"begin work", SqlDialect::MySQL, IC::CommitsAndOpens},
        {"BEGIN NOT ATOMIC SELECT 1; END", SqlDialect::MySQL, IC::None},
        {"CREATE PROCEDURE p() BEGIN SELECT 1; END", SqlDialect::MySQL, IC::Commits},
        {"LOCK TABLES t WRITE", SqlDialect::MySQL, IC::LocksTables},
        {"UNLOCK TABLES", SqlDialect::MySQL, IC::UnlocksTables},
        {"SET autocommit = 1", SqlDialect::MySQL, IC::AutocommitOn},
        {"set @@session.autocommit:=ON", SqlDialect::MySQL, IC::AutocommitOn},
        {"SET autocommit=0", SqlDialect::MySQL, IC::AutocommitOff},
        {"SET sql_mode = ''", SqlDialect::MySQL, IC::None},
        {"SET PASSWORD FOR u = PASSWORD('x')", SqlDialect::MySQL, IC::Commits},
        {"ANALYZE TABLE t", SqlDialect::MySQL, IC::Commits},
        {"OPTIMIZE TABLE t", SqlDialect::MySQL, IC::Commits},
        {"REPAIR TABLE t", SqlDialect::MySQL, IC::Commits},
        {"CHECK TABLE t", SqlDialect::MySQL, IC::Commits},
        {"FLUSH PRIVILEGES", SqlDialect::MySQL, IC::Commits},
        {"CACHE INDEX t IN default", SqlDialect::MySQL, IC::Commits},
        {"LOAD INDEX INTO CACHE t", SqlDialect::MySQL, IC::Commits},
        {"LOAD DATA INFILE 'f' INTO TABLE t", SqlDialect::MySQL, IC::None},
        {"CREATE USER u", SqlDialect::MySQL, IC::Commits},
        {"RENAME USER a TO b", SqlDialect::MySQL, IC::Commits},
        {"CREATE TEMPORARY TABLE tt (x INT)", SqlDialect::MySQL, IC::None},
        {"/*!40000 ALTER TABLE t DISABLE KEYS */", SqlDialect::MySQL, IC::Commits},
        {"/*M!100101 START TRANSACTION */", SqlDialect::MySQL, IC::CommitsAndOpens},
        {"/*!40101 SET @saved = @@character_set_client */", SqlDialect::MySQL, IC::None},
        {"/* START TRANSACTION */ SELECT 1", SqlDialect::MySQL, IC::None},
        {"-- note\nSTART TRANSACTION", SqlDialect::MySQL, IC::CommitsAndOpens},
        {"SELECT 'START TRANSACTION'", SqlDialect::MySQL, IC::None},
        {"START TRANSACTION", SqlDialect::PostgreSQL, IC::None},
        {"BEGIN", SqlDialect::SQLite, IC::None},
        {"ANALYZE t", SqlDialect::PostgreSQL, IC::None},
        {"CREATE TABLE t (x INT)", SqlDialect::PostgreSQL, IC::Commits},
        {"/*!40000 ALTER TABLE t DISABLE KEYS */ SELECT 1", SqlDialect::SQLite, IC::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImplicitCommitOf(c.statement, c.dialect), c.effect) << c.statement;
    // A leading comment, lower case and a quoted name with a hyphen must not hide the USE; the
    // next check makes sure that the word inside a literal is not taken for one.
    EXPECT_TRUE(IsUseStatement("/* where */ use `my-db`", SqlDialect::MySQL));
    EXPECT_FALSE(IsUseStatement("SELECT 'USE'", SqlDialect::MySQL));
}
