/// @file The SQL window on the MariaDB server the tests start: a run after a
/// lost connection works in the catalog the window was in, and a failed
/// script with DDL says what the server has committed. The same scripts on
/// PostgreSQL and SQLite, whose catalog is in the string and whose DDL is
/// transactional.
#include "sql_window_fixture.h"

#include "database_explorer/conn_mgr_builders.h"
#include "mariadb_test_server.h"
#include "platform/resources.h"

namespace {

using namespace database_sql;
using database::testing::MariaDbAdmin;
using database::testing::MariaDbServer;
using database::testing::PostgresServer;
using platform::testing::PumpEvents;
using sql_testing::SqlWindowTest;

// The string the connection manager's MySQL / MariaDB page makes: every
// connection starts in the server's "mysql" database.
std::string MariaDbPageString()
{
    MariaDbServer& server = MariaDbServer::Instance();
    return database_explorer::BuildMySqlString(MariaDbServer::kDriver, "127.0.0.1", std::to_string(server.Port()),
                                               MariaDbServer::kUser, MariaDbServer::kUserPassword);
}

// Where the administrator finds a table: the databases that hold it, joined by ",".
std::string DatabasesHolding(const std::string& table)
{
    std::string found;
    MariaDbAdmin("SELECT IFNULL(GROUP_CONCAT(table_schema ORDER BY table_schema), '') FROM "
                 "information_schema.tables WHERE table_name = '" + table + "'",
                 &found);
    return found;
}

class SqlWindowMariaDbTest : public SqlWindowTest {
protected:
    std::string FirstField(CDatabaseDoc* doc)
    {
        database::CAdoDataSource* result =
            GridCount(doc) == 1 ? TabOf(doc)->GetContainer()->GetResults()->GetSource(0) : nullptr;
        return result ? result->GetFieldText(0) : "<no result> " + MessagesOf(doc);
    }
    // F5 with the text, and the first value of its result.
    std::string RunForField(CDatabaseDoc* doc, const std::string& text)
    {
        EXPECT_TRUE(RunF5(doc, text));
        return FirstField(doc);
    }
};

// The window went to "shop" with USE; its session ends (KILL from a second
// connection, or a server restart). The run that meets the dead connection
// says so; the next one connects again with the window's own string, which
// names "mysql", and must work in "shop" all the same.
TEST_F(SqlWindowMariaDbTest, ARunAfterALostConnectionWorksInTheCatalogTheWindowWasIn)
{
    REQUIRE_MARIADB();
    MariaDbServer& server = MariaDbServer::Instance();
    ASSERT_TRUE(MariaDbAdmin("DROP DATABASE IF EXISTS shop"));
    ASSERT_TRUE(MariaDbAdmin("CREATE DATABASE shop"));
    CDatabaseDoc* doc = NewSql(MariaDbPageString());
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->GetDataSource().IsConnected());
    CDatabaseFrame* frame = FrameOf(doc);
    EXPECT_EQ(frame->GetPaneText(ID_PANE_CATALOG), "mysql");
    ASSERT_TRUE(RunF5(doc, "USE shop;"));
    ASSERT_EQ(frame->GetPaneText(ID_PANE_CATALOG), "shop");

    struct Loss {
        const char* name;
        std::function<void(const std::string& id)> cause;
        const char* table;
    };
    const Loss losses[] = {
        {"KILL from a second connection", [](const std::string& id) { ASSERT_TRUE(MariaDbAdmin("KILL " + id)); },
         "audit_log"},
        {"a server restart",
         [&](const std::string&) {
             server.Stop();
             ASSERT_TRUE(server.Start()) << server.Reason();
         },
         "audit_log2"},
    };
    for (const Loss& loss : losses) {
        SCOPED_TRACE(loss.name);
        const std::string id = RunForField(doc, "SELECT CONNECTION_ID()");
        loss.cause(id);
        ASSERT_TRUE(RunF5(doc, "SELECT 1"));
        const std::string lostText = MessagesOf(doc);
        EXPECT_NE(lostText.find(platform::LoadStringById(IDS_CONNECTION_LOST)), std::string::npos) << lostText;
        EXPECT_NE(lostText.find("temporary tables"), std::string::npos) << lostText;
        ASSERT_FALSE(doc->GetDataSource().IsConnected());

        ASSERT_TRUE(RunF5(doc, std::string("CREATE TABLE ") + loss.table + " (x INT)"));
        EXPECT_EQ(MessagesOf(doc), "The command(s) executed successfully.");
        EXPECT_EQ(DatabasesHolding(loss.table), "shop");
        EXPECT_EQ(frame->GetPaneText(ID_PANE_CATALOG), "shop");
        EXPECT_EQ(RunForField(doc, "SELECT DATABASE()"), "shop");
        EXPECT_NE(RunForField(doc, "SELECT CONNECTION_ID()"), id);
    }
}

// The window's catalog went while its connection was lost: nothing runs
// in the catalog the new connection is in without the user being told.
TEST_F(SqlWindowMariaDbTest, ACatalogDroppedWhileTheConnectionWasLostStopsTheRunWithTheReason)
{
    REQUIRE_MARIADB();
    ASSERT_TRUE(MariaDbAdmin("DROP DATABASE IF EXISTS gone"));
    ASSERT_TRUE(MariaDbAdmin("CREATE DATABASE gone"));
    CDatabaseDoc* doc = NewSql(MariaDbPageString());
    ASSERT_NE(doc, nullptr);
    CDatabaseFrame* frame = FrameOf(doc);
    ASSERT_TRUE(RunF5(doc, "USE gone;"));
    ASSERT_EQ(frame->GetPaneText(ID_PANE_CATALOG), "gone");
    ASSERT_TRUE(MariaDbAdmin("KILL " + RunForField(doc, "SELECT CONNECTION_ID()")));
    ASSERT_TRUE(RunF5(doc, "SELECT 1"));
    ASSERT_FALSE(doc->GetDataSource().IsConnected());
    ASSERT_TRUE(MariaDbAdmin("DROP DATABASE gone"));

    ASSERT_TRUE(RunF5(doc, "CREATE TABLE stray (x INT)"));
    const std::string text = MessagesOf(doc);
    EXPECT_NE(text.find("works in catalog \"mysql\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"gone\", the catalog before the connection was lost, could not be set"), std::string::npos)
        << text;
    EXPECT_NE(text.find("The run was not made"), std::string::npos) << text;
    EXPECT_NE(text.find("temporary tables"), std::string::npos) << text;
    EXPECT_EQ(DatabasesHolding("stray"), "");
    EXPECT_EQ(frame->GetPaneText(ID_PANE_STATE), "Query executed with errors.");
    EXPECT_EQ(frame->GetPaneText(ID_PANE_CATALOG), "mysql");
    EXPECT_TRUE(doc->GetDataSource().IsConnected());

    // Told where it is, the user's next run works there.
    EXPECT_EQ(RunForField(doc, "SELECT DATABASE()"), "mysql");
}

// Where the string names the catalog, the reconnect is there already.
TEST_F(SqlWindowMariaDbTest, ACatalogNamedByTheStringIsTheOneAfterTheReconnect)
{
    struct Backend {
        const char* name;
        std::string connection;
        std::string catalogQuery;
        std::function<void(CDatabaseDoc*)> lose;
    };
    std::vector<Backend> backends;
    backends.push_back({"SQLite", SqliteString("kept.db"), "SELECT count(*) FROM kept", [](CDatabaseDoc* doc) {
                            // No server to lose: the loss as the results tab takes it from a driver.
                            ASSERT_TRUE(doc->TakeConnectionLoss("08S01"));
                        }});
    PostgresServer& pg = PostgresServer::Instance();
    if (!pg.BinariesMissing()) {
        ASSERT_TRUE(pg.Available()) << pg.Reason();
        database::CAdoDataSource admin;
        const std::string trusted = pg.ConnectionString();
        ASSERT_EQ(admin.OpenConnection(&trusted, -1), 0) << admin.GetLastError();
        admin.ExecuteSqlNow("DROP DATABASE IF EXISTS shop");
        ASSERT_EQ(admin.ExecuteSqlNow("CREATE DATABASE shop"), 0) << admin.GetLastError();
        std::string shop = trusted;
        shop.replace(shop.find("Database=postgres"), 17, "Database=shop");
        backends.push_back({"PostgreSQL", shop, "SELECT current_database()", [trusted, this](CDatabaseDoc* doc) {
                                EXPECT_TRUE(RunF5(doc, "SELECT pg_backend_pid()"));
                                const std::string pid = FirstField(doc);
                                database::CAdoDataSource killer;
                                ASSERT_EQ(killer.OpenConnection(&trusted, -1), 0) << killer.GetLastError();
                                ASSERT_EQ(killer.ExecuteSqlNow("SELECT pg_terminate_backend(" + pid + ", 20000)"), 0)
                                    << killer.GetLastError();
                                ASSERT_TRUE(RunF5(doc, "SELECT 1"));
                            }});
    }
    for (const Backend& backend : backends) {
        SCOPED_TRACE(backend.name);
        CDatabaseDoc* doc = NewSql(backend.connection);
        ASSERT_NE(doc, nullptr);
        CDatabaseFrame* frame = FrameOf(doc);
        if (std::string(backend.name) == "SQLite") {
            ASSERT_TRUE(RunF5(doc, "CREATE TABLE kept (x INTEGER)"));
        }
        ASSERT_TRUE(RunF5(doc, "SELECT 1"));
        const std::string catalog = frame->GetPaneText(ID_PANE_CATALOG);
        backend.lose(doc);
        ASSERT_FALSE(doc->GetDataSource().IsConnected());

        const std::string answer = RunForField(doc, backend.catalogQuery);
        EXPECT_EQ(frame->GetPaneText(ID_PANE_STATE), "Query executed successfully.") << MessagesOf(doc);
        EXPECT_EQ(frame->GetPaneText(ID_PANE_CATALOG), catalog);
        EXPECT_EQ(answer, std::string(backend.name) == "SQLite" ? "0" : "shop");
        CloseSqlDocuments();
    }
}

// Transactions on, a script whose DDL statement the server may commit
// for, and a last statement that fails. MariaDB commits at every DDL
// statement: Messages says which statements are committed and which wait in
// the open transaction, and a second connection sees exactly that after the
// message, after Rollback and after Commit. PostgreSQL and SQLite keep DDL
// in the transaction: today's message stays.
TEST_F(SqlWindowMariaDbTest, AFailedScriptWithDdlSaysWhatTheServerCommitted)
{
    struct Backend {
        const char* name;
        std::string connection;
        bool ddlCommits;
    };
    std::vector<Backend> backends;
    if (!MariaDbServer::Instance().BinariesMissing()) {
        REQUIRE_MARIADB();
        ASSERT_TRUE(MariaDbAdmin("DROP DATABASE IF EXISTS ddl"));
        ASSERT_TRUE(MariaDbAdmin("CREATE DATABASE ddl"));
        MariaDbServer& server = MariaDbServer::Instance();
        backends.push_back({"MariaDB", server.ConnectionString(MariaDbServer::kUser, MariaDbServer::kUserPassword, "ddl"),
                            true});
    }
    if (!PostgresServer::Instance().BinariesMissing()) {
        REQUIRE_POSTGRES();
        backends.push_back({"PostgreSQL", PostgresServer::Instance().ConnectionString(), false});
    }
    backends.push_back({"SQLite", SqliteString("ddl.db"), false});

    for (const Backend& backend : backends) {
        SCOPED_TRACE(backend.name);
        database::CAdoDataSource other;
        ASSERT_EQ(other.OpenConnection(&backend.connection, -1), 0) << other.GetLastError();
        for (const char* table : {"t1", "t2", "t3", "t4"})
            ASSERT_EQ(other.ExecuteSqlNow(std::string("DROP TABLE IF EXISTS ") + table), 0) << other.GetLastError();
        ASSERT_EQ(other.ExecuteSqlNow("CREATE TABLE t1 (x INTEGER PRIMARY KEY)"), 0) << other.GetLastError();
        // What a second connection sees: the rows of t1 and whether t2 is there.
        auto seen = [&] {
            EXPECT_EQ(other.ExecuteSqlNow("SELECT x FROM t1 ORDER BY x"), 0) << other.GetLastError();
            std::string rows;
            for (long row = 0; row < other.Recordset().RecordCount(); ++row)
                rows += other.Recordset().ValueAt(row, 0).ToText() + " ";
            std::string t2 = other.ExecuteSqlNow("SELECT count(*) FROM t2") == 0 ? "t2" : "no t2";
            return rows + t2;
        };
        const std::string errors = "\r\nThe command(s) executed with errors.\r\n";
        auto afterErrors = [&](CDatabaseDoc* doc) {
            const std::string text = MessagesOf(doc);
            const std::size_t at = text.find(errors);
            return at == std::string::npos ? "<no errors line> " + text : text.substr(at + errors.size());
        };

        CDatabaseDoc* doc = NewSql(backend.connection);
        ASSERT_NE(doc, nullptr);
        CDatabaseFrame* frame = FrameOf(doc);
        Command(ID_QUERY_TRANSACTIONS, frame);
        ASSERT_TRUE(doc->GetUseTransactions());

        // Rollback after the message.
        ASSERT_TRUE(RunF5(doc, "INSERT INTO t1 VALUES (1); CREATE TABLE t2 (y INTEGER); INSERT INTO t1 VALUES (2); "
                               "INSERT INTO t1 VALUES (1)"));
        if (backend.ddlCommits) {
            EXPECT_EQ(afterErrors(doc), "Statements 1 to 3 were executed before the error. Statements 1 to 2 are "
                                        "committed: the server commits at each DDL statement. Statement 3 is inside "
                                        "the open transaction, not yet committed (Commit or Rollback ends it).");
            EXPECT_EQ(seen(), "1 t2");
        } else {
            EXPECT_EQ(afterErrors(doc), "Statements 1 to 3 were executed before the error and are inside the open "
                                        "transaction, not yet committed (Commit or Rollback ends it).");
            EXPECT_EQ(seen(), "no t2");
        }
        EXPECT_TRUE(doc->IsInTransaction());
        ASSERT_TRUE(CommandEnabled(ID_QUERY_ROLLBACK, frame));
        Command(ID_QUERY_ROLLBACK, frame);
        EXPECT_EQ(MessagesOf(doc), "Rollback completed successfully.");
        EXPECT_EQ(seen(), backend.ddlCommits ? "1 t2" : "no t2");

        // Commit after the message.
        ASSERT_TRUE(RunF5(doc, "INSERT INTO t1 VALUES (3); CREATE TABLE t3 (y INTEGER); INSERT INTO t1 VALUES (4); "
                               "INSERT INTO t1 VALUES (3)"));
        EXPECT_TRUE(doc->IsInTransaction());
        Command(ID_QUERY_COMMIT, frame);
        EXPECT_EQ(MessagesOf(doc), "Commit completed successfully.");
        EXPECT_EQ(seen(), backend.ddlCommits ? "1 3 4 t2" : "3 4 no t2");

        // A run that succeeds says it too: Rollback undoes only the open part.
        ASSERT_TRUE(RunF5(doc, "INSERT INTO t1 VALUES (7); CREATE TABLE t4 (y INTEGER); INSERT INTO t1 VALUES (8)"));
        EXPECT_EQ(MessagesOf(doc), backend.ddlCommits
                                       ? "The command(s) executed successfully.\r\nStatements 1 to 2 are committed: the "
                                         "server commits at each DDL statement. Statement 3 is inside the open "
                                         "transaction, not yet committed (Commit or Rollback ends it)."
                                       : "The command(s) executed successfully.");
        Command(ID_QUERY_ROLLBACK, frame);
        EXPECT_EQ(seen(), backend.ddlCommits ? "1 3 4 7 t2" : "3 4 no t2");

        // DDL the last statement that ran: no transaction stays open, and
        // with transactions switched off the next statement is committed at once.
        ASSERT_TRUE(RunF5(doc, "INSERT INTO t1 VALUES (5); DROP TABLE t3; INSERT INTO t1 VALUES (5)"));
        if (backend.ddlCommits) {
            EXPECT_EQ(afterErrors(doc), "Statements 1 to 2 were executed before the error. Statements 1 to 2 are "
                                        "committed: the server commits at each DDL statement. No transaction is open.");
            EXPECT_FALSE(doc->IsInTransaction());
            EXPECT_FALSE(CommandEnabled(ID_QUERY_COMMIT, frame));
        } else {
            EXPECT_TRUE(doc->IsInTransaction());
            Command(ID_QUERY_ROLLBACK, frame);
        }
        Command(ID_QUERY_TRANSACTIONS, frame);
        ASSERT_FALSE(doc->GetUseTransactions());
        ASSERT_TRUE(RunF5(doc, "INSERT INTO t1 VALUES (6)"));
        EXPECT_EQ(seen(), backend.ddlCommits ? "1 3 4 5 6 7 t2" : "3 4 6 no t2");
        CloseSqlDocuments();
    }
}

}  // namespace
