/// @file The SQL window's roads to a connection: New SQL Query and F5 through
/// the connection manager, a refused connection, and a lost one made again.
#include "sql_window_fixture.h"

#include "database/database_ids.h"
#include "database_explorer/conn_mgr_child_dialog.h"
#include "database_explorer/conn_mgr_dialog.h"
#include "platform/resources.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

namespace {

using namespace database_sql;
using database::testing::PostgresServer;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using sql_testing::SqlWindowTest;

constexpr int kOtherOdbcChoice = 7712;
constexpr int kOtherOdbcPage = 7;
constexpr int kOtherOdbcEdit = 7742;

// Answers the program's connection manager dialog as a user does, once it
// is on screen in its own event loop: Other (ODBC), the string typed, OK;
// or Cancel when no string is given.
class ManagerAnswer {
public:
    explicit ManagerAnswer(std::string text, bool ok = true) : m_text(std::move(text)), m_ok(ok)
    {
        database_explorer::InstallConnectionManager();
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
        m_timer.Start(20);
    }
    ~ManagerAnswer() { m_timer.Stop(); }
    int Answered() const { return m_answered; }

private:
    void Poll()
    {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<database_explorer::CConnMgrDialog*>(window);
            if (!dialog || !dialog->IsModal() || !dialog->IsShown())
                continue;
            ++m_answered;
            // In the program the dialog's loop hands out queued calls
            // (CallAfter) while it idles; a nested loop under the test main
            // does not, so the answer hands them out first, as a user's
            // pause before OK would.
            wxTheApp->ProcessPendingEvents();
            wxButton* button = nullptr;
            if (m_ok) {
                auto* radio = dynamic_cast<wxRadioButton*>(dialog->FindWindow(platform::ToWxId(kOtherOdbcChoice)));
                radio->SetValue(true);
                wxCommandEvent chosen(wxEVT_RADIOBUTTON, radio->GetId());
                chosen.SetEventObject(radio);
                radio->ProcessWindowEvent(chosen);
                dialog->OnNext();
                auto* edit = dynamic_cast<wxTextCtrl*>(
                    dialog->Page(kOtherOdbcPage)->FindWindow(platform::ToWxId(kOtherOdbcEdit)));
                edit->SetValue(wxString::FromUTF8(m_text));
                button = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK));
            } else {
                button = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL));
            }
            wxCommandEvent click(wxEVT_BUTTON, button->GetId());
            click.SetEventObject(button);
            button->ProcessWindowEvent(click);
            return;
        }
    }

    std::string m_text;
    bool m_ok;
    int m_answered = 0;
    wxTimer m_timer;
};

// A port on this machine where nothing listens.
int ClosedPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

CDatabaseDoc* NewestSqlDocument()
{
    CDatabaseDoc* newest = nullptr;
    for (wxDocument* doc : wxGetApp().GetDocManager()->GetDocumentsVector())
        if (auto* sql = dynamic_cast<CDatabaseDoc*>(doc))
            newest = sql;
    return newest;
}

TEST_F(SqlWindowTest, AConnectionTheManagerCannotOpenSaysWhyOnEveryRoad)
{
    REQUIRE_POSTGRES();
    const std::string wrongPassword = PostgresServer::Instance().PasswordUserString("wrong-password");
    const std::string closedPort = "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=" +
                                   std::to_string(ClosedPort()) + ";Database=postgres;UID=u;PWD=p;";
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        const char* reason;  // in the box; null: no box
    };
    const Case cases[] = {
        {"a wrong password", wrongPassword, true, "password authentication failed"},
        {"a port where nothing listens", closedPort, true, "127.0.0.1"},
        {"Cancel", "", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New SQL Query (Ctrl+Shift+Q): the window opens, not connected.
        m_messages.clear();
        m_messageIds.clear();
        CDatabaseDoc* doc = nullptr;
        {
            ManagerAnswer answer(c.text, c.ok);
            Command(ID_NEW_SQL_QUERY);
            PumpEvents(20);
            EXPECT_EQ(answer.Answered(), 1);
            doc = NewestSqlDocument();
        }
        ASSERT_NE(doc, nullptr);
        EXPECT_FALSE(doc->GetDataSource().IsConnected());
        EXPECT_EQ(FrameOf(doc)->GetPaneText(ID_PANE_STATE), platform::LoadStringById(IDS_QUERY_NOT_CONNECTED));
        if (c.reason) {
            ASSERT_EQ(m_messageIds, (std::vector<int>{database::IDS_DB_OPEN_FAILED}));
            EXPECT_EQ(m_messages[0].rfind("Failed to open database.\nReason: ", 0), 0u) << m_messages[0];
            EXPECT_NE(m_messages[0].find(c.reason), std::string::npos) << m_messages[0];
        } else {
            EXPECT_TRUE(m_messageIds.empty());
        }

        // F5 in the window not connected: the manager again, the same box,
        // and the statement is not run.
        m_messages.clear();
        m_messageIds.clear();
        {
            ManagerAnswer answer(c.text, c.ok);
            ASSERT_TRUE(RunF5(doc, "SELECT 1"));
            EXPECT_EQ(answer.Answered(), 1);
        }
        EXPECT_FALSE(doc->GetDataSource().IsConnected());
        EXPECT_EQ(MessagesOf(doc), "");
        EXPECT_EQ(m_messageIds,
                  c.reason ? std::vector<int>{database::IDS_DB_OPEN_FAILED} : std::vector<int>{});
        CloseSqlDocuments();
    }
}

TEST_F(SqlWindowTest, AWindowConnectedThroughTheManagerShowsItsConnectionAtOnce)
{
    REQUIRE_POSTGRES();
    const std::string text = PostgresServer::Instance().PasswordUserString(PostgresServer::kPasswordUserPassword);
    CDatabaseDoc* doc = nullptr;
    {
        ManagerAnswer answer(text);
        Command(ID_NEW_SQL_QUERY);
        PumpEvents(20);
        ASSERT_EQ(answer.Answered(), 1);
        doc = NewestSqlDocument();
    }
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(m_messageIds.empty());
    ASSERT_TRUE(doc->GetDataSource().IsConnected());
    CDatabaseFrame* frame = FrameOf(doc);
    EXPECT_EQ(frame->GetPaneText(ID_PANE_STATE), platform::LoadStringById(IDS_QUERY_CONNECTED));
    EXPECT_EQ(frame->GetPaneIcon(ID_PANE_STATE), IDI_CONNECTED);
    EXPECT_EQ(frame->GetPaneText(ID_PANE_USER), PostgresServer::kPasswordUser);
    EXPECT_EQ(frame->GetPaneText(ID_PANE_CATALOG), "postgres");
    EXPECT_FALSE(frame->GetPaneText(ID_PANE_SERVER).empty());
    EXPECT_TRUE(CommandEnabled(ID_NEW_QUERY_SAME_CONNECTION, frame));
}

// The window's session ends under it (the server ends it, or restarts): the
// run that meets the dead connection says so, and the next one connects
// again with the window's own string and password, without a dialog. With
// the server down, that next run shows why and opens the manager.
TEST_F(SqlWindowTest, ALostConnectionIsMadeAgainWithTheWindowsOwnStringAndPassword)
{
    REQUIRE_POSTGRES();
    PostgresServer& server = PostgresServer::Instance();
    const std::string trusted = server.ConnectionString();
    const std::string text = server.PasswordUserString(PostgresServer::kPasswordUserPassword);
    int asked = 0;
    database::CDatabaseConnection::SetConnectionManagerRunner([&](std::string& chosen, database::DbConnectionType&) {
        ++asked;
        chosen = text;
        return asked == 1;  // the window's first connection; later: Cancel
    });
    wxGetApp().SetPendingConnection("");
    Command(ID_NEW_SQL_QUERY);
    PumpEvents(20);
    CDatabaseDoc* doc = NewestSqlDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(asked, 1);
    ASSERT_TRUE(doc->GetDataSource().IsConnected());
    CDatabaseFrame* frame = FrameOf(doc);
    auto backendPid = [&] {
        EXPECT_TRUE(RunF5(doc, "SELECT pg_backend_pid()"));
        database::CAdoDataSource* result =
            GridCount(doc) == 1 ? TabOf(doc)->GetContainer()->GetResults()->GetSource(0) : nullptr;
        return result ? result->GetFieldText(0) : std::string();
    };
    const std::string first = backendPid();
    ASSERT_FALSE(first.empty());

    struct Loss {
        const char* name;
        std::function<void(const std::string& pid)> cause;
    };
    const Loss losses[] = {
        {"the session ended by the server",
         [&](const std::string& pid) {
             database::CAdoDataSource admin;
             ASSERT_EQ(admin.OpenConnection(&trusted, -1), 0) << admin.GetLastError();
             ASSERT_EQ(admin.ExecuteSqlNow("SELECT pg_terminate_backend(" + pid + ", 20000)"), 0)
                 << admin.GetLastError();
         }},
        {"a server restart",
         [&](const std::string&) {
             server.Stop();
             ASSERT_TRUE(server.Start()) << server.Reason();
         }},
    };
    std::string pid = first;
    for (const Loss& loss : losses) {
        SCOPED_TRACE(loss.name);
        loss.cause(pid);
        ASSERT_TRUE(RunF5(doc, "SELECT 1"));
        EXPECT_NE(MessagesOf(doc).find(platform::LoadStringById(IDS_CONNECTION_LOST)), std::string::npos)
            << MessagesOf(doc);
        EXPECT_FALSE(doc->GetDataSource().IsConnected());

        m_messageIds.clear();
        const std::string next = backendPid();
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(m_messageIds.empty());
        EXPECT_EQ(frame->GetPaneText(ID_PANE_STATE), "Query executed successfully.");
        EXPECT_EQ(frame->GetPaneText(ID_PANE_USER), PostgresServer::kPasswordUser);
        EXPECT_FALSE(next.empty());
        EXPECT_NE(next, pid);
        pid = next;
    }

    // The server down: the run that meets the dead connection, then the
    // next one cannot connect again: the box says why, the manager opens
    // (and is cancelled), nothing runs.
    server.Stop();
    struct Restart {
        PostgresServer& server;
        ~Restart() { server.Start(); }
    } restart{server};
    ASSERT_TRUE(RunF5(doc, "SELECT 1"));
    EXPECT_FALSE(doc->GetDataSource().IsConnected());
    m_messages.clear();
    m_messageIds.clear();
    ASSERT_TRUE(RunF5(doc, "SELECT 2"));
    EXPECT_EQ(m_messageIds, (std::vector<int>{database::IDS_DB_OPEN_FAILED}));
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(doc->GetDataSource().IsConnected());
    EXPECT_EQ(frame->GetPaneIcon(ID_PANE_STATE), IDI_NOT_CONNECTED);
    // The password is the driver's business: no message shows it.
    for (const std::string& message : m_messages)
        EXPECT_EQ(message.find(PostgresServer::kPasswordUserPassword), std::string::npos) << message;
    ASSERT_TRUE(server.Start()) << server.Reason();
}

}  // namespace
