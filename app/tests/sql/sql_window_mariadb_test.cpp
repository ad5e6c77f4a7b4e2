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
    // F5 with a text that sleeps on the server; `during` is called once the
    // server shows the sleep, then the run's end is waited for.
    void RunF5During(CDatabaseDoc* doc, const std::string& text, const std::function<void(const std::string& id)>& during,
                     const std::string& user = MariaDbServer::kUser)
    {
        ViewOf(doc)->GetScintilla()->SetText(wxString::FromUTF8(text));
        Command(ID_QUERY_EXECUTE, FrameOf(doc));
        ASSERT_TRUE(ViewOf(doc)->IsRunning());
        std::string id;
        ASSERT_TRUE(platform::testing::PumpUntil(
            [&] {
                MariaDbAdmin("SELECT IFNULL(MAX(id), '') FROM information_schema.processlist WHERE info LIKE '%SLEEP(%' "
                             "AND user = '" + user + "'",
                             &id);
                return !id.empty();
            },
            30000));
        during(id);
        ASSERT_TRUE(platform::testing::PumpUntil([&] { return !ViewOf(doc)->IsRunning(); }, 60000));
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

    // A second F5 out of habit is refused as well: nothing is made in "mysql".
    ASSERT_TRUE(RunF5(doc, "/* again */ CREATE TABLE stray (x INT)"));
    EXPECT_NE(MessagesOf(doc).find("Runs are refused until one begins with USE"), std::string::npos) << MessagesOf(doc);
    EXPECT_EQ(DatabasesHolding("stray"), "");

    // A run that begins with USE chooses where the window works; later runs work there.
    ASSERT_TRUE(MariaDbAdmin("DROP DATABASE IF EXISTS shop"));
    ASSERT_TRUE(MariaDbAdmin("CREATE DATABASE shop"));
    ASSERT_TRUE(RunF5(doc, "-- where to work\nUSE shop; CREATE TABLE stray (x INT)"));
    EXPECT_EQ(MessagesOf(doc), "The command(s) executed successfully.");
    EXPECT_EQ(DatabasesHolding("stray"), "shop");
    EXPECT_EQ(RunForField(doc, "SELECT DATABASE()"), "shop");
}

// The loss comes after a USE of the same run: the window goes back to the
// catalog that USE went to, not to the one it was in before the run. A USE
// that met the lost connection leaves the catalog unknown: nothing runs
// until the user chooses.
TEST_F(SqlWindowMariaDbTest, AUseCutOffByTheLossIsTheCatalogTheWindowGoesBackTo)
{
    REQUIRE_MARIADB();
    for (const char* name : {"shop", "`my-db`"}) {
        ASSERT_TRUE(MariaDbAdmin(std::string("DROP DATABASE IF EXISTS ") + name));
        ASSERT_TRUE(MariaDbAdmin(std::string("CREATE DATABASE ") + name));
    }
    CDatabaseDoc* doc = NewSql(MariaDbPageString());
    ASSERT_NE(doc, nullptr);
    CDatabaseFrame* frame = FrameOf(doc);
    ASSERT_TRUE(RunF5(doc, "USE shop"));
    ASSERT_EQ(frame->GetPaneText(ID_PANE_CATALOG), "shop");

    struct Script {
        const char* text;
        const char* catalogAfter;
    };
    const Script scripts[] = {
        {"USE `my-db`; SELECT SLEEP(6);", "my-db"},
        {"SELECT 1; USE shop; SELECT SLEEP(6)", "shop"},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.text);
        RunF5During(doc, script.text, [](const std::string& id) { ASSERT_TRUE(MariaDbAdmin("KILL " + id)); });
        const std::string lostText = MessagesOf(doc);
        EXPECT_NE(lostText.find(platform::LoadStringById(IDS_CONNECTION_LOST)), std::string::npos) << lostText;
        ASSERT_FALSE(doc->GetDataSource().IsConnected());
        EXPECT_EQ(RunForField(doc, "SELECT DATABASE()"), script.catalogAfter);
        EXPECT_EQ(frame->GetPaneText(ID_PANE_CATALOG), script.catalogAfter);
    }

    // The connection is gone before the run: its USE fails with the loss.
    ASSERT_TRUE(MariaDbAdmin("KILL " + RunForField(doc, "SELECT CONNECTION_ID()")));
    ASSERT_TRUE(RunF5(doc, "USE `my-db`; CREATE TABLE cut (x INT)"));
    ASSERT_FALSE(doc->GetDataSource().IsConnected());
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(RunF5(doc, "CREATE TABLE cut (x INT)"));
        const std::string text = MessagesOf(doc);
        EXPECT_NE(text.find("It works in catalog \"mysql\", but the catalog the lost connection was in is not known"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("Runs are refused until one begins with USE"), std::string::npos) << text;
        EXPECT_EQ(frame->GetPaneText(ID_PANE_STATE), "Query executed with errors.");
    }
    EXPECT_EQ(DatabasesHolding("cut"), "");
    ASSERT_TRUE(RunF5(doc, "USE `my-db`; CREATE TABLE cut (x INT)"));
    EXPECT_EQ(MessagesOf(doc), "The command(s) executed successfully.");
    EXPECT_EQ(DatabasesHolding("cut"), "my-db");
    EXPECT_EQ(RunForField(doc, "SELECT DATABASE()"), "my-db");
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
                                        "committed: the server commits at each DDL statement and at the others that commit implicitly. Statement 3 is inside "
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
                                         "server commits at each DDL statement and at the others that commit implicitly. Statement 3 is inside the open "
                                         "transaction, not yet committed (Commit or Rollback ends it)."
                                       : "The command(s) executed successfully.");
        Command(ID_QUERY_ROLLBACK, frame);
        EXPECT_EQ(seen(), backend.ddlCommits ? "1 3 4 7 t2" : "3 4 no t2");

        // DDL the last statement that ran: no transaction stays open, and
        // with transactions switched off the next statement is committed at once.
        ASSERT_TRUE(RunF5(doc, "INSERT INTO t1 VALUES (5); DROP TABLE t3; INSERT INTO t1 VALUES (5)"));
        if (backend.ddlCommits) {
            EXPECT_EQ(afterErrors(doc), "Statements 1 to 2 were executed before the error. Statements 1 to 2 are "
                                        "committed: the server commits at each DDL statement and at the others that commit implicitly. No transaction is open.");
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

// The password changed on the server while the window's connection was
// lost: the reconnect with the old one is refused, the connection manager
// opens, and the user types the new password for the same server and user.
// The waiting statement runs in the window's catalog, not in the "mysql" the
// page's string names; a connection as another user starts where its
// string says.
TEST_F(SqlWindowMariaDbTest, AReconnectThroughTheConnectionManagerGoesBackToTheWindowsCatalog)
{
    REQUIRE_MARIADB();
    MariaDbServer& server = MariaDbServer::Instance();
    ASSERT_TRUE(MariaDbAdmin("DROP DATABASE IF EXISTS shop"));
    ASSERT_TRUE(MariaDbAdmin("CREATE DATABASE shop"));
    ASSERT_TRUE(MariaDbAdmin("DROP USER IF EXISTS 'mover'@'127.0.0.1'"));
    ASSERT_TRUE(MariaDbAdmin("CREATE USER 'mover'@'127.0.0.1' IDENTIFIED BY 'first'"));
    ASSERT_TRUE(MariaDbAdmin("GRANT ALL PRIVILEGES ON *.* TO 'mover'@'127.0.0.1'"));
    auto pageString = [&](const std::string& user, const std::string& password) {
        return database_explorer::BuildMySqlString(MariaDbServer::kDriver, "127.0.0.1", std::to_string(server.Port()),
                                                   user, password);
    };
    struct Case {
        const char* name;
        std::string chosen;  // what the user makes in the connection manager
        const char* catalog;
    };
    const Case cases[] = {
        {"the same server and user, new password", pageString("mover", "second"), "shop"},
        {"another user", pageString(MariaDbServer::kUser, MariaDbServer::kUserPassword), "mysql"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(MariaDbAdmin("ALTER USER 'mover'@'127.0.0.1' IDENTIFIED BY 'first'"));
        CDatabaseDoc* doc = NewSql(pageString("mover", "first"));
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(doc->GetDataSource().IsConnected());
        ASSERT_TRUE(RunF5(doc, "USE shop"));
        ASSERT_TRUE(MariaDbAdmin("ALTER USER 'mover'@'127.0.0.1' IDENTIFIED BY 'second'"));
        ASSERT_TRUE(MariaDbAdmin("KILL " + RunForField(doc, "SELECT CONNECTION_ID()")));
        ASSERT_TRUE(RunF5(doc, "SELECT 1"));
        ASSERT_FALSE(doc->GetDataSource().IsConnected());

        int asked = 0;
        database::CDatabaseConnection::SetConnectionManagerRunner(
            [&](std::string& chosen, database::DbConnectionType& type) {
                ++asked;
                chosen = c.chosen;
                type = database::DB_CONN_MYSQL;
                return true;
            });
        m_messages.clear();
        EXPECT_EQ(RunForField(doc, "SELECT DATABASE()"), c.catalog);
        EXPECT_EQ(asked, 1);
        ASSERT_FALSE(m_messages.empty());
        EXPECT_NE(m_messages.front().find("Access denied"), std::string::npos) << m_messages.front();
        EXPECT_EQ(FrameOf(doc)->GetPaneText(ID_PANE_CATALOG), c.catalog);
        database::CDatabaseConnection::SetConnectionManagerRunner({});
        CloseSqlDocuments();
    }
}

// The driver's cancel logs in anew to reach the server; with the password
// changed since the window connected it cannot. Messages says so at once,
// and the UPDATE that ran to its end is reported as having run.
TEST_F(SqlWindowMariaDbTest, AStopThatCannotReachTheServerIsToldAndTheStatementReportedAsRun)
{
    REQUIRE_MARIADB();
    MariaDbServer& server = MariaDbServer::Instance();
    ASSERT_TRUE(MariaDbAdmin("DROP DATABASE IF EXISTS stops"));
    ASSERT_TRUE(MariaDbAdmin("CREATE DATABASE stops"));
    ASSERT_TRUE(MariaDbAdmin("CREATE TABLE stops.t (id INT PRIMARY KEY, v INT)"));
    ASSERT_TRUE(MariaDbAdmin("INSERT INTO stops.t VALUES (1, 0)"));
    ASSERT_TRUE(MariaDbAdmin("DROP USER IF EXISTS 'stopper'@'127.0.0.1'"));
    ASSERT_TRUE(MariaDbAdmin("CREATE USER 'stopper'@'127.0.0.1' IDENTIFIED BY 'before'"));
    ASSERT_TRUE(MariaDbAdmin("GRANT ALL PRIVILEGES ON stops.* TO 'stopper'@'127.0.0.1'"));
    CDatabaseDoc* doc = NewSql(server.ConnectionString("stopper", "before", "stops"));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->GetDataSource().IsConnected());
    CDatabaseFrame* frame = FrameOf(doc);
    ASSERT_TRUE(MariaDbAdmin("ALTER USER 'stopper'@'127.0.0.1' IDENTIFIED BY 'after'"));

    bool toldWhileRunning = false;
    RunF5During(
        doc, "UPDATE t SET v = 1 WHERE id = 1 AND SLEEP(8) = 0",
        [&](const std::string&) {
            Command(ID_QUERY_STOP, frame);
            ASSERT_TRUE(platform::testing::PumpUntil(
                [&] { return MessagesOf(doc).find("The stop did not reach the server") != std::string::npos; }, 30000))
                << MessagesOf(doc);
            toldWhileRunning = ViewOf(doc)->IsRunning();
        },
        "stopper");
    EXPECT_TRUE(toldWhileRunning);
    EXPECT_EQ(frame->GetPaneText(ID_PANE_STATE), "Query executed successfully.");
    EXPECT_EQ(MessagesOf(doc), "The command(s) executed successfully.\r\n" + platform::LoadStringById(IDS_STOP_RAN_TO_END));
    std::string v;
    ASSERT_TRUE(MariaDbAdmin("SELECT v FROM stops.t WHERE id = 1", &v));
    EXPECT_EQ(v, "1");
}

// Transactions on, MariaDB: a statement the server documents as committing
// implicitly between an INSERT and a failing one. Messages says the INSERT
// is committed, and a second session sees it after Rollback too. A script
// that ends in a statement opening a transaction leaves it open for the
// user: Rollback undoes what ran in it afterwards.
TEST_F(SqlWindowMariaDbTest, StatementsThatCommitImplicitlyAreSaidToBeCommitted)
{
    REQUIRE_MARIADB();
    MariaDbServer& server = MariaDbServer::Instance();
    ASSERT_TRUE(MariaDbAdmin("DROP DATABASE IF EXISTS implicit"));
    ASSERT_TRUE(MariaDbAdmin("CREATE DATABASE implicit"));
    ASSERT_TRUE(MariaDbAdmin("CREATE TABLE implicit.t1 (x INT PRIMARY KEY)"));
    ASSERT_TRUE(MariaDbAdmin("CREATE TABLE implicit.t2 (y INT PRIMARY KEY)"));
    for (const char* user : {"'pw'@'127.0.0.1'", "'u4'@'%'", "'u5'@'%'"})
        ASSERT_TRUE(MariaDbAdmin(std::string("DROP USER IF EXISTS ") + user));
    ASSERT_TRUE(MariaDbAdmin("CREATE USER 'pw'@'127.0.0.1'"));
    const std::string connection = server.ConnectionString(MariaDbServer::kUser, MariaDbServer::kUserPassword, "implicit");
    database::CAdoDataSource other;
    ASSERT_EQ(other.OpenConnection(&connection, -1), 0) << other.GetLastError();
    auto seen = [&] {
        EXPECT_EQ(other.ExecuteSqlNow("SELECT x FROM t1 ORDER BY x"), 0) << other.GetLastError();
        std::string rows;
        for (long row = 0; row < other.Recordset().RecordCount(); ++row)
            rows += other.Recordset().ValueAt(row, 0).ToText() + " ";
        return rows;
    };
    CDatabaseDoc* doc = NewSql(connection);
    ASSERT_NE(doc, nullptr);
    CDatabaseFrame* frame = FrameOf(doc);
    Command(ID_QUERY_TRANSACTIONS, frame);
    ASSERT_TRUE(doc->GetUseTransactions());

    const std::string committed = "Statements 1 to 2 were executed before the error. Statements 1 to 2 are committed: "
                                  "the server commits at each DDL statement and at the others that commit implicitly. ";
    const std::string closed = committed + "No transaction is open.";
    const std::string opened = committed + "Statement 2 opened a transaction, not yet committed (Commit or Rollback ends it).";
    struct Case {
        const char* statement;
        std::string after;  // Messages after the errors line
        const char* cleanUp;
    };
    // OPTIMIZE, REPAIR, CACHE INDEX and LOAD INDEX INTO CACHE on an InnoDB
    // table leave the driver's connection a reply behind for the statements
    // after them (a fault of its own); they are counted in the splitter's table.
    const Case cases[] = {
        {"START TRANSACTION", opened, nullptr},
        {"BEGIN WORK", opened, nullptr},
        {"LOCK TABLES t2 READ", opened, "UNLOCK TABLES"},
        {"SET autocommit = 1", closed, nullptr},
        {"SET PASSWORD FOR 'pw'@'127.0.0.1' = PASSWORD('x')", closed, nullptr},
        {"ANALYZE TABLE t2", closed, nullptr},
        {"CHECK TABLE t2", closed, nullptr},
        {"FLUSH TABLES", closed, nullptr},
        {"CREATE USER 'u4'@'%'", closed, nullptr},
        {"RENAME USER 'u4'@'%' TO 'u5'@'%'", closed, nullptr},
        {"DROP USER 'u5'@'%'", closed, nullptr},
        {"/*!40000 ALTER TABLE t2 DISABLE KEYS */", closed, nullptr},
    };
    const std::string errors = "\r\nThe command(s) executed with errors.\r\n";
    int n = 0;
    std::string rows;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const std::string value = std::to_string(++n);
        ASSERT_TRUE(RunF5(doc, "INSERT INTO t1 VALUES (" + value + "); " + c.statement + "; INSERT INTO t1 VALUES (" +
                                   value + ")"));
        const std::string text = MessagesOf(doc);
        const std::size_t at = text.find(errors);
        EXPECT_EQ(at == std::string::npos ? text : text.substr(at + errors.size()), c.after);
        rows += value + " ";
        EXPECT_EQ(seen(), rows);
        EXPECT_EQ(doc->IsInTransaction(), c.after == opened);
        if (doc->IsInTransaction())
            Command(ID_QUERY_ROLLBACK, frame);
        EXPECT_EQ(seen(), rows);
        if (c.cleanUp) {
            ASSERT_TRUE(RunF5(doc, c.cleanUp));
        }
    }

    // A script that ends in START TRANSACTION or LOCK TABLES: the window keeps the transaction the user opened.
    for (const char* last : {"START TRANSACTION", "LOCK TABLES t1 WRITE"}) {
        SCOPED_TRACE(last);
        const std::string first = std::to_string(++n), second = std::to_string(++n);
        ASSERT_TRUE(RunF5(doc, "INSERT INTO t1 VALUES (" + first + "); " + last));
        EXPECT_EQ(MessagesOf(doc), "The command(s) executed successfully.\r\nStatements 1 to 2 are committed: the "
                                   "server commits at each DDL statement and at the others that commit implicitly. "
                                   "Statement 2 opened a transaction, not yet committed (Commit or Rollback ends it).");
        ASSERT_TRUE(doc->IsInTransaction());
        ASSERT_TRUE(RunF5(doc, "INSERT INTO t1 VALUES (" + second + ")"));
        ASSERT_TRUE(CommandEnabled(ID_QUERY_ROLLBACK, frame));
        Command(ID_QUERY_ROLLBACK, frame);
        EXPECT_EQ(MessagesOf(doc), "Rollback completed successfully.");
        if (std::string(last) != "START TRANSACTION") {
            ASSERT_TRUE(RunF5(doc, "UNLOCK TABLES"));
        }
        rows += first + " ";
        EXPECT_EQ(seen(), rows);
    }
}

}  // namespace
