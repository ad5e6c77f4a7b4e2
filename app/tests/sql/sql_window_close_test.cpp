/// @file Closing a SQL window whose statement still runs inside an open
/// transaction: the statement is stopped and its end waited for before the
/// transaction question, on every road that closes the window.
#include "sql_window_fixture.h"

#include "app/frame/command_ids.h"

#include <wx/aui/tabmdi.h>
#include <wx/timer.h>

namespace {

using namespace database_sql;
using database::testing::PostgresServer;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using sql_testing::SqlWindowTest;

constexpr int kSaveQuestion = 6390;

bool IsOpen(wxDocument* doc)
{
    const auto docs = wxGetApp().GetDocManager()->GetDocumentsVector();
    return std::find(docs.begin(), docs.end(), doc) != docs.end();
}

void Activate(CDatabaseDoc* doc)
{
    static_cast<wxAuiMDIChildFrame*>(doc->GetFirstView()->GetFrame())->Activate();
    PumpEvents(20);
}

// The roads that close a window.
enum class Road { CtrlW, WindowManager, Exit };

const char* RoadName(Road road)
{
    return road == Road::CtrlW ? "Ctrl+W" : road == Road::WindowManager ? "the window manager's close" : "File > Exit";
}

class SqlWindowCloseTest : public SqlWindowTest {
protected:
    static void CloseBy(Road road, CDatabaseDoc* doc)
    {
        switch (road) {
        case Road::CtrlW:
            Activate(doc);
            Command(ID_FILE_CLOSE);
            break;
        case Road::WindowManager: {
            wxWindow* frame = doc->GetFirstView()->GetFrame();
            wxCloseEvent close(wxEVT_CLOSE_WINDOW, frame->GetId());
            close.SetEventObject(frame);
            close.SetCanVeto(true);
            frame->ProcessWindowEvent(close);
            break;
        }
        case Road::Exit:
            Command(ID_APP_EXIT);
            break;
        }
        PumpEvents(20);
    }
};

TEST_F(SqlWindowCloseTest, ClosingWhileAStatementRunsStopsItThenAsksAboutTheTransaction)
{
    struct Backend {
        const char* name;
        std::string connection;
        const char* longStatement;
    };
    std::vector<Backend> backends = {
        {"SQLite", SqliteString("running.db"),
         "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 2000000000) SELECT count(*) FROM c"}};
    if (PostgresServer::Instance().Available())
        backends.push_back({"PostgreSQL", PostgresServer::Instance().ConnectionString(), "SELECT pg_sleep(60)"});
    struct Case {
        int answer;
        bool closes;
        const char* valueAfter;
    };
    const Case cases[] = {{wxYES, true, "100"}, {wxNO, true, "0"}, {wxCANCEL, false, "0"}};
    for (const Backend& backend : backends) {
        SCOPED_TRACE(backend.name);
        database::CAdoDataSource reader;
        ASSERT_EQ(reader.OpenConnection(&backend.connection, -1), 0) << reader.GetLastError();
        auto valueOnServer = [&] {
            EXPECT_EQ(reader.ExecuteSqlNow("SELECT v FROM acct WHERE id = 1"), 0) << reader.GetLastError();
            return reader.GetFieldText(0);
        };
        for (Road road : {Road::CtrlW, Road::WindowManager, Road::Exit})
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(RoadName(road)) + ", answer " + std::to_string(c.answer));
                ASSERT_EQ(reader.ExecuteSqlNow("DROP TABLE IF EXISTS acct"), 0) << reader.GetLastError();
                ASSERT_EQ(reader.ExecuteSqlNow("CREATE TABLE acct (id INTEGER PRIMARY KEY, v INTEGER)"), 0);
                ASSERT_EQ(reader.ExecuteSqlNow("INSERT INTO acct VALUES (1, 0)"), 0) << reader.GetLastError();

                CDatabaseDoc* doc = NewSql(backend.connection);
                ASSERT_NE(doc, nullptr);
                CDatabaseFrame* frame = FrameOf(doc);
                doc->SetUseTransactions(true);
                ASSERT_TRUE(RunF5(doc, "UPDATE acct SET v = v + 100 WHERE id = 1"));
                ASSERT_TRUE(doc->IsInTransaction());
                ViewOf(doc)->GetScintilla()->SetText(backend.longStatement);
                Command(ID_QUERY_EXECUTE, frame);
                ASSERT_TRUE(ViewOf(doc)->IsRunning());
                // The driver sends it behind a savepoint of its own: the
                // close's cancel must find the sleep itself running.
                if (backend.name == std::string("PostgreSQL")) {
                    ASSERT_TRUE(database::testing::WaitUntilPostgresSleeps("pg_sleep(60)"));
                }

                // No to the text, then the transaction's answer: asked once the
                // statement has stopped, and acted on.
                m_messages.clear();
                m_messageIds.clear();
                bool idleWhenAsked = false;
                m_answer = [&](const platform::MessageBoxRequest& request) {
                    if (request.stringId == IDS_COMMIT_BEFORE_CLOSE)
                        idleWhenAsked = !doc->GetDataSource().IsExecuting() && !ViewOf(doc)->IsRunning();
                    return request.stringId == kSaveQuestion ? wxNO : c.answer;
                };
                CloseBy(road, doc);
                m_answer = nullptr;
                if (road == Road::Exit && c.closes) {
                    ASSERT_TRUE(wxGetApp().StartMainWindow());
                    PumpEvents(50);
                }
                EXPECT_EQ(m_messageIds, (std::vector<int>{kSaveQuestion, IDS_COMMIT_BEFORE_CLOSE}));
                EXPECT_TRUE(idleWhenAsked);
                ASSERT_EQ(IsOpen(doc), !c.closes);
                EXPECT_EQ(valueOnServer(), c.closes ? c.valueAfter : "0");
                if (c.closes)
                    continue;

                // Cancel: the window, idle, still knows its transaction, which
                // the server still holds; the next close asks again.
                EXPECT_FALSE(ViewOf(doc)->IsRunning());
                EXPECT_TRUE(doc->IsInTransaction());
                EXPECT_TRUE(CommandEnabled(ID_QUERY_COMMIT, frame));
                EXPECT_TRUE(CommandEnabled(ID_QUERY_ROLLBACK, frame));
                if (backend.name == std::string("PostgreSQL")) {
                    ASSERT_EQ(reader.ExecuteSqlNow("SELECT count(*) FROM pg_stat_activity WHERE state = "
                                                   "'idle in transaction'"),
                              0);
                    EXPECT_EQ(reader.GetFieldText(0), "1");
                }
                m_messageIds.clear();
                m_answer = [](const platform::MessageBoxRequest& request) {
                    return request.stringId == kSaveQuestion ? wxNO : wxYES;
                };
                CloseBy(Road::CtrlW, doc);
                m_answer = nullptr;
                EXPECT_EQ(m_messageIds, (std::vector<int>{kSaveQuestion, IDS_COMMIT_BEFORE_CLOSE}));
                EXPECT_FALSE(IsOpen(doc));
                EXPECT_EQ(valueOnServer(), "100");
            }
        *Frame()->GetUseTransactionsPtr() = 0;
    }
}

// A statement that does not stop keeps the window open, with the reason,
// after ten seconds in which the window went on working; once the statement
// has ended, the window closes. The server's backend is held still, as a
// frozen server's would be: it cannot act on the cancel, whenever it comes.
TEST_F(SqlWindowCloseTest, AStatementThatDoesNotStopKeepsItsWindowOpenWithAMessage)
{
    REQUIRE_POSTGRES();
    CDatabaseDoc* doc = NewSql(PostgresServer::Instance().ConnectionString());
    ASSERT_NE(doc, nullptr);
    const std::string stubborn = "SELECT pg_sleep(120) AS stubborn";
    ViewOf(doc)->GetScintilla()->SetText(stubborn);
    doc->Modify(false);
    Command(ID_QUERY_EXECUTE, FrameOf(doc));
    ASSERT_TRUE(ViewOf(doc)->IsRunning());
    database::testing::FrozenPostgresBackend frozen(stubborn);
    ASSERT_TRUE(frozen.Frozen());
    int ticks = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&ticks](wxTimerEvent&) { ++ticks; });
    timer.Start(50);

    CloseBy(Road::CtrlW, doc);
    timer.Stop();
    // The close cancelled the statement, and it still runs.
    ASSERT_TRUE(frozen.WaitForCancel()) << "the close sent no cancel";
    ASSERT_TRUE(database::testing::PostgresRuns(stubborn));
    EXPECT_GE(ticks, 20) << "the window stood still while the close waited";
    EXPECT_EQ(m_messageIds, (std::vector<int>{IDS_STATEMENT_STILL_RUNNING}));
    ASSERT_TRUE(IsOpen(doc));
    EXPECT_NE(m_messages.back().find(doc->GetUserReadableName().utf8_string()), std::string::npos);

    // Going on, the server acts on the cancel: the statement ends, the window closes.
    frozen.Thaw();
    ASSERT_TRUE(PumpUntil([&] { return !ViewOf(doc)->IsRunning(); }, 60000));
    m_messageIds.clear();
    CloseBy(Road::CtrlW, doc);
    EXPECT_TRUE(m_messageIds.empty());
    EXPECT_FALSE(IsOpen(doc));
}

}  // namespace
