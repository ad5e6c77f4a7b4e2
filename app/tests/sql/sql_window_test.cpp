/// @file The SQL query window in the running program: template, F5 on SQLite,
/// transactions, stop and close against PostgreSQL, the blank-password question.
#include "sql_window_fixture.h"
#include "app/frame/command_ids.h"
#include "app/frame/main_frame.h"
#include "settings/settings_store.h"
#include "app/application/wispen_app.h"
#include "database/background_closer.h"
#include "database/database_connection.h"
#include "database_sql/database_doc.h"
#include "database_sql/database_frame.h"
#include "database_sql/database_view.h"
#include "database_sql/results_tab_ctrl.h"
#include "database_sql/sql_window_ids.h"
#include "database_wx/grid_results.h"
#include "db_test_env.h"
#include "editor/mfc_scintilla.h"
#include "editor/view_hint.h"
#include "platform/id_table.h"
#include "platform/message_box.h"
#include "platform/message_window.h"
#include "platform/registry_store.h"
#include "platform/testing/test_env.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <wx/timer.h>
#include <wx/aui/auibar.h>
#include <wx/menu.h>

wxApp* PlumoraCreateTestApp()
{
    return new CWispenApp;
}

namespace {

using namespace database_sql;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using sql_testing::SqlWindowTest;

// First in the suite: the template's count starts here.
TEST_F(SqlWindowTest, NewQueriesAreNumberedAndSqlFilesOpenInTheSqlWindowOnce)
{
    // Two documents are made so that the second title can be checked against the first, without
    // assuming where the numbering starts.
    Command(ID_NEW_SQL_DOCUMENT);
    Command(ID_NEW_SQL_DOCUMENT);
    std::vector<std::string> titles;
    // The cast picks the SQL documents out of everything open. The later check for exactly two
    // titles therefore also requires that no SQL document was open when the test began.
    for (wxDocument* doc : wxGetApp().GetDocManager()->GetDocumentsVector())
        if (dynamic_cast<CDatabaseDoc*>(doc)) {
            titles.push_back(doc->GetUserReadableName().utf8_string());
            EXPECT_EQ(doc->GetDocumentTemplate(), wxGetApp().GetSqlTemplate());
            // Not a text frame: the frame list does not hold it.
            EXPECT_FALSE(wxGetApp().IsFrameRegistered(doc->GetFirstView()->GetFrame()));
        }
    // Numbered on from the template's count (earlier tests made some).
    ASSERT_EQ(titles.size(), 2u);
    const std::string prefix = "SQL Query";
    // Searching backwards from position 0 can only match at the very start, so this is a "starts
    // with" test. It has to hold before the number is cut out below, because std::stoi throws on
    // text that is not a number. With "SQL Query4" first, the cut leaves "4" and the second title
    // must be "SQL Query5".
    ASSERT_EQ(titles[0].rfind(prefix, 0), 0u) << titles[0];
    EXPECT_EQ(titles[1], prefix + std::to_string(std::stoi(titles[0].substr(prefix.size())) + 1));

    // An ".sql" file in any case opens in the SQL window, once.
    const std::string path = m_dir.Write("Query.SQL", "SELECT 1;\n");
    auto* opened = dynamic_cast<CDatabaseDoc*>(wxGetApp().OpenDocumentFile(path));
    ASSERT_NE(opened, nullptr);
    // The qualified call reads the text through the wxStyledTextCtrl base class, whatever
    // CMFCScintilla itself declares under that name.
    EXPECT_EQ(ViewOf(opened)->GetScintilla()->wxStyledTextCtrl::GetText(), "SELECT 1;\n");
    // Counted after the first open, so the second open must both return the same document and
    // leave the total alone. A duplicate would show up in either check.
    const std::size_t count = wxGetApp().GetDocManager()->GetDocumentsVector().size();
    EXPECT_EQ(wxGetApp().OpenDocumentFile(path), opened);
    EXPECT_EQ(wxGetApp().GetDocManager()->GetDocumentsVector().size(), count);

    // Closing every document keeps the SQL windows.
    Command(ID_FILE_NEW);
    // The text document made just before gives this call something to close. The three SQL
    // documents that must survive are the two numbered ones and the one opened from disk.
    Frame()->CloseAllDocuments(false);
    PumpEvents(50);
    int sql = 0, other = 0;
    // The conditional yields one of the two counters itself, not a copy, so the increment lands on
    // whichever kind the document is.
    for (wxDocument* doc : wxGetApp().GetDocManager()->GetDocumentsVector())
        ++(dynamic_cast<CDatabaseDoc*>(doc) ? sql : other);
    EXPECT_EQ(sql, 3);
    EXPECT_EQ(other, 0);

    // Opened from disk there is no connection: the panes say so and 7625 is off.
    EXPECT_EQ(FrameOf(opened)->GetPaneIcon(ID_PANE_STATE), IDI_NOT_CONNECTED);
    EXPECT_FALSE(CommandEnabled(ID_NEW_QUERY_SAME_CONNECTION, FrameOf(opened)));
}

// One document goes through the possible outcomes in turn: two result sets, a selection,
// statements without a result set, and an error. The expectations after each run describe that run
// alone, so a grid or message left over from the run before would fail them.
TEST_F(SqlWindowTest, F5RunsTheTextOrTheSelectionOnSqlite)
{
    CDatabaseDoc* doc = NewSql(SqliteString("f5.db"));
    ASSERT_NE(doc, nullptr);
    CDatabaseFrame* frame = FrameOf(doc);
    ASSERT_TRUE(doc->GetDataSource().IsConnected());
    EXPECT_EQ(frame->GetPaneIcon(ID_PANE_STATE), IDI_CONNECTED);
    EXPECT_EQ(TabOf(doc)->GetSelection(), CResultsTabCtrl::kMessagesPage);

    // F5 and Alt+X are the SQL window's own keys; the main table leaves F5 free.
    wxKeyEvent f5(wxEVT_KEY_DOWN);
    f5.m_keyCode = WXK_F5;
    EXPECT_EQ(frame->GetAcceleratorTable()->GetCommand(f5), platform::ToWxId(ID_QUERY_EXECUTE));
    // Only the plain key is ruled out. F5 together with Ctrl, Shift or Alt has other flags and
    // would pass.
    for (const wxAcceleratorEntry& entry : Frame()->GetAcceleratorEntries())
        EXPECT_FALSE(entry.GetKeyCode() == WXK_F5 && entry.GetFlags() == wxACCEL_NORMAL);

    ASSERT_TRUE(RunF5(doc, "SELECT 1 AS a; SELECT 2 AS b"));
    EXPECT_EQ(GridCount(doc), 2);
    EXPECT_EQ(TabOf(doc)->GetSelection(), CResultsTabCtrl::kResultsPage);
    // Two grids of one row each still read "1 rows": the pane does not add the result sets
    // together.
    EXPECT_EQ(frame->GetPaneText(ID_PANE_ROWS), "1 rows");
    EXPECT_EQ(frame->GetPaneText(ID_PANE_STATE), "Query executed successfully.");
    EXPECT_EQ(frame->GetPaneIcon(ID_PANE_STATE), IDI_QUERY_SUCCESS);
    EXPECT_EQ(frame->GetPaneText(ID_PANE_ELAPSED), "00:00:00");
    EXPECT_EQ(MessagesOf(doc), "The command(s) executed successfully.");
    // Copy in Messages needs a selection; select all makes one of the whole text.
    CDBEdit* messages = TabOf(doc)->GetMessages();
    // An empty range at the start clears any selection, so Copy has nothing to work on until
    // Select All runs.
    messages->SetSelection(0, 0);
    EXPECT_FALSE(CommandEnabled(ID_EDIT_COPY, messages));
    Command(ID_EDIT_SELECT_ALL, messages);
    EXPECT_TRUE(CommandEnabled(ID_EDIT_COPY, messages));
    EXPECT_EQ(messages->GetStringSelection(), messages->GetValue());

    // A selection runs alone.
    editor::CMFCScintilla* editor = ViewOf(doc)->GetScintilla();
    editor->SetText("SELECT 5 AS c; SELECT 6 AS d, 7 AS e");
    // Positions 0 to 13 cover exactly "SELECT 5 AS c", without the semicolon. If the whole text
    // ran instead, the second statement would add another grid and the count below would be 2.
    editor->SetSelection(0, 13);
    // The command is sent directly because RunF5 takes a text to run, while this case depends on
    // the selection just made in the editor.
    Command(ID_QUERY_EXECUTE, frame);
    ASSERT_TRUE(PumpUntil([&] { return !ViewOf(doc)->IsRunning(); }));
    EXPECT_EQ(GridCount(doc), 1);
    EXPECT_EQ(TabOf(doc)->GetContainer()->GetResults()->GetSource(0)->GetFieldText(0), "5");

    // No result set: the Messages tab and no rows.
    ASSERT_TRUE(RunF5(doc, "CREATE TABLE t (x INTEGER); UPDATE t SET x = 1"));
    EXPECT_EQ(TabOf(doc)->GetSelection(), CResultsTabCtrl::kMessagesPage);
    EXPECT_EQ(frame->GetPaneText(ID_PANE_ROWS), "0 rows");

    // An error: the server's text, the errors line, the grids cleared.
    ASSERT_TRUE(RunF5(doc, "SELECT 1; SELECT * FROM no_such_table"));
    const std::string text = MessagesOf(doc);
    EXPECT_NE(text.find("no_such_table"), std::string::npos) << text;
    // The script's first statement succeeds and the second fails, hence "Statement 1" in the
    // singular.
    const std::string tail =
        "\r\nThe command(s) executed with errors.\r\nStatement 1 was executed before the error and is committed.";
    // Guards the subtraction on the next line: the sizes are unsigned, so a shorter text would
    // wrap round to a huge offset. Being strictly greater also demands that some error text stands
    // before the tail.
    ASSERT_GT(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(frame->GetPaneText(ID_PANE_STATE), "Query executed with errors.");
    EXPECT_EQ(frame->GetPaneIcon(ID_PANE_STATE), IDI_QUERY_ERROR);
    EXPECT_EQ(TabOf(doc)->GetSelection(), CResultsTabCtrl::kMessagesPage);
    EXPECT_LE(GridCount(doc), 1);  // at most the empty grid
    // Both no grid at all and a single grid without a source count as cleared. A source here would
    // mean that results of the failed run were still shown.
    if (GridCount(doc) == 1) {
        EXPECT_EQ(TabOf(doc)->GetContainer()->GetResults()->GetSource(0), nullptr);
    }
}

// Follows one table through commit, rollback and switching the setting off, then tries to change
// the setting during a run. Each step starts from the row count the step before left, so the order
// matters.
TEST_F(SqlWindowTest, TransactionsCommitRollBackAndEndWhenSwitchedOff)
{
    const std::string connection = SqliteString("tx.db");
    CDatabaseDoc* doc = NewSql(connection);
    ASSERT_NE(doc, nullptr);
    CDatabaseFrame* frame = FrameOf(doc);
    ASSERT_TRUE(RunF5(doc, "CREATE TABLE t (x INTEGER)"));
    ASSERT_TRUE(doc->IsTransactionDdlSupported());

    // A second connection counts the committed rows.
    database::CAdoDataSource reader;
    ASSERT_EQ(reader.OpenConnection(&connection, -1), 0) << reader.GetLastError();
    // Runs the count afresh on each call, through the reader's own connection, which cannot see
    // rows the document has not yet committed. The result is the field's text, so callers compare
    // it with "0" or "1".
    auto committed = [&] {
        EXPECT_EQ(reader.ExecuteSqlNow("SELECT count(*) FROM t"), 0) << reader.GetLastError();
        return reader.GetFieldText(0);
    };

    EXPECT_FALSE(CommandEnabled(ID_QUERY_COMMIT, frame));
    // This command is a toggle: it switches transactions on here and off further down, and is
    // refused while a statement runs.
    Command(ID_QUERY_TRANSACTIONS, frame);
    EXPECT_TRUE(doc->GetUseTransactions());
    ASSERT_TRUE(RunF5(doc, "INSERT INTO t VALUES (1)"));
    EXPECT_TRUE(doc->IsInTransaction());
    // The insert has run, but the other connection still counts no rows. That shows F5 opened a
    // transaction by itself and left it open.
    EXPECT_EQ(committed(), "0");
    EXPECT_TRUE(CommandEnabled(ID_QUERY_COMMIT, frame));
    Command(ID_QUERY_COMMIT, frame);
    EXPECT_EQ(MessagesOf(doc), "Commit completed successfully.");
    EXPECT_EQ(committed(), "1");

    // The commit ended the first transaction, so this run opens a new one. Rolling it back
    // discards row 2 and the committed count stays at 1.
    ASSERT_TRUE(RunF5(doc, "INSERT INTO t VALUES (2)"));
    Command(ID_QUERY_ROLLBACK, frame);
    EXPECT_EQ(MessagesOf(doc), "Rollback completed successfully.");
    EXPECT_EQ(committed(), "1");

    // A statement that cannot start leaves no transaction begun for it.
    ViewOf(doc)->GetScintilla()->SetText("");
    // The rollback above left no transaction open and the setting is still on, so a transaction
    // found after this empty run could only have been begun by it.
    Command(ID_QUERY_EXECUTE, frame);
    EXPECT_FALSE(ViewOf(doc)->IsRunning());
    EXPECT_FALSE(doc->IsInTransaction());

    // Switching transactions off commits the open one.
    ASSERT_TRUE(RunF5(doc, "INSERT INTO t VALUES (3)"));
    EXPECT_EQ(committed(), "1");
    // Row 3 is still uncommitted at this point. Switching off takes the count from 1 to 2, for
    // rows 1 and 3, as row 2 was rolled back.
    Command(ID_QUERY_TRANSACTIONS, frame);
    EXPECT_FALSE(doc->GetUseTransactions());
    EXPECT_FALSE(doc->IsInTransaction());
    EXPECT_EQ(committed(), "2");

    // While a statement runs the setting stays as it is.
    ViewOf(doc)->GetScintilla()->SetText(
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 200000000) SELECT count(*) FROM c");
    // Counting up to 200,000,000 generated rows keeps the statement busy while the checks below
    // run. Nothing waits for it here, because the running state is what they need.
    Command(ID_QUERY_EXECUTE, frame);
    ASSERT_TRUE(ViewOf(doc)->IsRunning());
    EXPECT_FALSE(CommandEnabled(ID_QUERY_EXECUTE, frame));
    EXPECT_TRUE(CommandEnabled(ID_QUERY_STOP, frame));
    Command(ID_QUERY_TRANSACTIONS, frame);
    // Exactly one message box may have been recorded: the refusal. Any box put up by an earlier
    // step of this test would fail here too.
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "The Transaction setting cannot be changed whilst a query is running.");
    EXPECT_FALSE(doc->GetUseTransactions());
    // Stop only asks for the end of the statement. The pane is read after the wait, once the view
    // has seen the run finish.
    Command(ID_QUERY_STOP, frame);
    EXPECT_TRUE(PumpUntil([&] { return !ViewOf(doc)->IsRunning(); }, 30000));
    EXPECT_EQ(frame->GetPaneText(ID_PANE_STATE), "Query cancelled by user.");
}

TEST_F(SqlWindowTest, TheDatabaseToolbarRunsTheActiveQuery)
{
    wxAuiToolBar* toolbar = Frame()->GetCommandBar(7613);
    ASSERT_NE(toolbar, nullptr);
    // The toolbar knows its tools by wx ids, so each command id goes through ToWxId before the
    // lookup.
    for (int id : {ID_NEW_SQL_QUERY, ID_QUERY_EXECUTE, ID_QUERY_STOP, ID_QUERY_COMMIT, ID_QUERY_ROLLBACK,
                   ID_QUERY_TRANSACTIONS})
        EXPECT_NE(toolbar->FindTool(platform::ToWxId(id)), nullptr) << id;

    // The main window's commands reach the active SQL window's view.
    CDatabaseDoc* doc = NewSql(SqliteString("bar.db"));
    ASSERT_NE(doc, nullptr);
    // The cast calls Activate on the wx base class. The events pumped afterwards let the main
    // window react to the change before its menus are examined.
    static_cast<wxAuiMDIChildFrame*>(FrameOf(doc))->Activate();
    PumpEvents(20);
    // The query window brings its own menus, with the Query menu.
    EXPECT_EQ(Frame()->ActiveMenuId(), 510);
    ASSERT_EQ(Frame()->GetMenuBar(), Frame()->GetMenuBarOf(510));
    EXPECT_NE(Frame()->GetMenuBar()->FindItem(platform::ToWxId(ID_QUERY_EXECUTE)), nullptr);
    ViewOf(doc)->GetScintilla()->SetText("SELECT 9 AS n");
    // No target is named here or in the next commands, so they go through the main window. The 9
    // found in this document's grid shows that they reached the right view.
    EXPECT_TRUE(CommandEnabled(ID_QUERY_EXECUTE));
    EXPECT_FALSE(CommandEnabled(ID_QUERY_STOP));
    Command(ID_QUERY_EXECUTE);
    ASSERT_TRUE(PumpUntil([&] { return !ViewOf(doc)->IsRunning(); }));
    ASSERT_EQ(GridCount(doc), 1);
    EXPECT_EQ(TabOf(doc)->GetContainer()->GetResults()->GetSource(0)->GetFieldText(0), "9");
}

// With no SQL window active, Query, Stop, Commit and Rollback
// looked enabled and did nothing.
TEST_F(SqlWindowTest, QueryCommandsFollowTheActiveSqlWindow)
{
    // The same four commands are checked with no SQL window, with one in front, and with a text
    // document in front of it.
    const int ids[] = {ID_QUERY_EXECUTE, ID_QUERY_STOP, ID_QUERY_COMMIT, ID_QUERY_ROLLBACK};
    for (int id : ids)
        EXPECT_FALSE(CommandEnabled(id)) << "no window: " << id;

    CDatabaseDoc* doc = NewSql(SqliteString("state.db"));
    ASSERT_NE(doc, nullptr);
    // With the setting on, the CREATE TABLE below leaves its transaction open, which gives Commit
    // and Rollback a reason to be enabled.
    doc->SetUseTransactions(true);
    ASSERT_TRUE(RunF5(doc, "CREATE TABLE t (x INTEGER)"));
    ASSERT_TRUE(doc->IsInTransaction());
    auto activateSql = [&] {
        static_cast<wxAuiMDIChildFrame*>(FrameOf(doc))->Activate();
        PumpEvents(20);
    };
    activateSql();
    EXPECT_TRUE(CommandEnabled(ID_QUERY_EXECUTE));
    EXPECT_FALSE(CommandEnabled(ID_QUERY_STOP)) << "nothing runs";
    EXPECT_TRUE(CommandEnabled(ID_QUERY_COMMIT));
    EXPECT_TRUE(CommandEnabled(ID_QUERY_ROLLBACK));

    // A text document in front: every query command is greyed, in the menu
    // and on the database toolbar alike.
    Command(ID_FILE_NEW);
    PumpEvents(20);
    // Confirms that the new text document really took the front. Without this, the greyed commands
    // expected below would be tested in the wrong state.
    ASSERT_EQ(dynamic_cast<CDatabaseDoc*>(wxGetApp().GetDocManager()->GetCurrentDocument()), nullptr);
    wxAuiToolBar* toolbar = Frame()->GetCommandBar(7613);
    ASSERT_NE(toolbar, nullptr);
    // Tool states are normally refreshed in idle time. Asking for the update here makes sure
    // GetToolEnabled reads states that match the active window.
    toolbar->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
    for (int id : ids) {
        EXPECT_FALSE(CommandEnabled(id)) << "text window: " << id;
        EXPECT_FALSE(toolbar->GetToolEnabled(platform::ToWxId(id))) << "toolbar: " << id;
    }
    // Greying the commands must not end the transaction. It has to be still open for Commit to be
    // enabled again once the SQL window returns to the front.
    EXPECT_TRUE(doc->IsInTransaction());

    activateSql();
    EXPECT_TRUE(CommandEnabled(ID_QUERY_EXECUTE)) << "the SQL window in front again";
    EXPECT_TRUE(CommandEnabled(ID_QUERY_COMMIT));
    Command(ID_QUERY_ROLLBACK);
    EXPECT_FALSE(doc->IsInTransaction());
}

// When a later statement of a script failed, Messages did not say
// that the statements before it were applied (and committed).
TEST_F(SqlWindowTest, AFailedScriptSaysWhatRanBeforeTheError)
{
    const std::string connection = SqliteString("script.db");
    CDatabaseDoc* doc = NewSql(connection);
    ASSERT_NE(doc, nullptr);
    database::CAdoDataSource reader;
    ASSERT_EQ(reader.OpenConnection(&connection, -1), 0) << reader.GetLastError();
    auto committedRows = [&] {
        EXPECT_EQ(reader.ExecuteSqlNow("SELECT count(*) FROM s"), 0) << reader.GetLastError();
        return reader.GetFieldText(0);
    };
    // Returns whatever follows the errors line, after checking that the failing table is named. If
    // that line is missing, the result starts with a marker, so even a caller expecting an empty
    // string fails and sees the whole text.
    auto messagesAfterErrors = [&] {
        const std::string text = MessagesOf(doc);
        const std::string errors = "\r\nThe command(s) executed with errors.";
        const std::size_t at = text.find(errors);
        EXPECT_NE(text.find("nowhere"), std::string::npos) << text;
        return at == std::string::npos ? "<no errors line> " + text : text.substr(at + errors.size());
    };

    // Transactions off: each statement is committed as it runs.
    ASSERT_TRUE(RunF5(doc, "CREATE TABLE s (x INTEGER); INSERT INTO s VALUES (1); INSERT INTO nowhere VALUES (2)"));
    // The third statement fails after the CREATE and the first INSERT, which gives the range "1 to
    // 2". The row inserted before the error stays, so the count is 1.
    EXPECT_EQ(messagesAfterErrors(), "\r\nStatements 1 to 2 were executed before the error and are committed.");
    EXPECT_EQ(committedRows(), "1");

    // The first statement failing: nothing ran before it, nothing more is said.
    ASSERT_TRUE(RunF5(doc, "SELECT * FROM nowhere; INSERT INTO s VALUES (5)"));
    EXPECT_EQ(messagesAfterErrors(), "");
    // The INSERT after the failing statement never ran; had it run, the count would be 2.
    EXPECT_EQ(committedRows(), "1");

    // Transactions on: what ran waits in the open transaction.
    Command(ID_QUERY_TRANSACTIONS, FrameOf(doc));
    ASSERT_TRUE(doc->GetUseTransactions());
    ASSERT_TRUE(RunF5(doc, "INSERT INTO s VALUES (2); SELECT * FROM nowhere"));
    EXPECT_TRUE(doc->IsInTransaction());
    EXPECT_EQ(messagesAfterErrors(), "\r\nStatement 1 was executed before the error and is inside the open "
                                     "transaction, not yet committed (Commit or Rollback ends it).");
    EXPECT_EQ(FrameOf(doc)->GetPaneText(ID_PANE_STATE), "Query executed with errors.");
    Command(ID_QUERY_ROLLBACK, FrameOf(doc));
    // Row 2 existed only in the open transaction, so the rollback returns the count to the single
    // row committed by the first script.
    EXPECT_EQ(committedRows(), "1");
}

// The setting alone must not make the document believe a transaction is open: after the failed
// begin, Commit has to report failure as well.
TEST_F(SqlWindowTest, ABeginThatFailsLeavesNoTransaction)
{
    // A document opened from disk has no connection: the begin fails.
    auto* doc = dynamic_cast<CDatabaseDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("nc.sql", "SELECT 1")));
    ASSERT_NE(doc, nullptr);
    doc->SetUseTransactions(true);
    EXPECT_FALSE(doc->BeginTransactionIfEnabled());
    EXPECT_FALSE(doc->IsInTransaction());
    EXPECT_FALSE(doc->Commit());
    doc->SetUseTransactions(false);
}

TEST_F(SqlWindowTest, NewQueryOnTheSameConnection)
{
    const std::string connection = SqliteString("same.db");
    CDatabaseDoc* doc = NewSql(connection);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(CommandEnabled(ID_NEW_QUERY_SAME_CONNECTION, FrameOf(doc)));
    const std::size_t before = wxGetApp().GetDocManager()->GetDocumentsVector().size();
    Command(ID_NEW_QUERY_SAME_CONNECTION, FrameOf(doc));
    PumpEvents(20);
    const auto docs = wxGetApp().GetDocManager()->GetDocumentsVector();
    ASSERT_EQ(docs.size(), before + 1);
    // The document manager appends new documents, so the last entry is the one this command
    // created.
    auto* second = dynamic_cast<CDatabaseDoc*>(docs.back());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->GetDataSource().IsConnected());
    EXPECT_EQ(second->GetConnectionString(), connection);
    // Nothing may remain pending once the new window has its connection, or it would still be
    // waiting there when a later document is opened.
    EXPECT_TRUE(wxGetApp().TakePendingConnection().empty());
}

TEST_F(SqlWindowTest, ViewSettingsReachTheSqlWindow)
{
    CDatabaseDoc* doc = NewSql(std::string());
    ASSERT_NE(doc, nullptr);
    // Changing the record alone does not touch open windows; the broadcast with the whitespace
    // hint is what makes the view apply it. The second half puts the shared record back to off.
    Frame()->GetRecords().View.Whitespace = true;
    wxGetApp().BroadcastViewUpdate(nullptr, editor::kHintWhitespace);
    EXPECT_EQ(ViewOf(doc)->GetScintilla()->GetViewWhiteSpace(), 1);
    Frame()->GetRecords().View.Whitespace = false;
    wxGetApp().BroadcastViewUpdate(nullptr, editor::kHintWhitespace);
    EXPECT_EQ(ViewOf(doc)->GetScintilla()->GetViewWhiteSpace(), 0);
}

TEST_F(SqlWindowTest, AFailedConnectionStillOpensTheWindow)
{
    CDatabaseDoc* doc = NewSql("Driver={Missing Driver};Database=" + m_dir.File("x.db") + ";");
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->GetDataSource().IsConnected());
    ASSERT_EQ(m_messages.size(), 1u);
    // Only the start is compared, since the reason after it comes from the driver and its wording
    // can vary.
    EXPECT_EQ(m_messages[0].rfind("Failed to open database.\nReason: ", 0), 0u) << m_messages[0];
    EXPECT_EQ(FrameOf(doc)->GetPaneIcon(ID_PANE_STATE), IDI_NOT_CONNECTED);
    // F5 asks the connection manager, which is not there yet: nothing runs.
    ASSERT_TRUE(RunF5(doc, "SELECT 1"));
    EXPECT_EQ(MessagesOf(doc), "");
    EXPECT_EQ(FrameOf(doc)->GetPaneIcon(ID_PANE_STATE), IDI_NOT_CONNECTED);
}

TEST_F(SqlWindowTest, AServerThatNeverAnswersEndsTheConnectWithAMessageUnderABusyCursor)
{
    std::atomic<bool> busyWhileWaiting{false};
    // NewSql returns only after the connect has ended, so the busy cursor has to be sampled from
    // the server's callback during the wait. The flag is atomic so that it may be written on
    // another thread.
    database::testing::SilentServer server([&] { busyWhileWaiting = wxIsBusy(); });
    CDatabaseDoc* doc = NewSql("Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=" + std::to_string(server.Port()) +
                               ";Database=postgres;UID=u;PWD=p;");
    // The login time-out (5 s) ended it, not the server hanging up after a minute.
    EXPECT_EQ(server.HungUp(), 0);
    ASSERT_NE(doc, nullptr);
    // Shows that the client really reached the silent server, and that the failure was not simply
    // a refused connection.
    EXPECT_GE(server.Accepted(), 1);
    EXPECT_TRUE(busyWhileWaiting);
    EXPECT_FALSE(wxIsBusy());
    EXPECT_FALSE(doc->GetDataSource().IsConnected());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].rfind("Failed to open database.\nReason: ", 0), 0u) << m_messages[0];
    EXPECT_EQ(FrameOf(doc)->GetPaneIcon(ID_PANE_STATE), IDI_NOT_CONNECTED);
}

TEST_F(SqlWindowTest, TheResultsPaneKeepsItsHeightUnderResultLayout)
{
    auto& registry = platform::RegistryStore::Instance();
    const struct {
        const char* stored;
        int height;
    } cases[] = {{"Height=200", 200}, {"garbage", 120}, {"Height=-5", 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The value is stored before the window is opened, because the pane takes its height from
        // it on opening. Closing a window writes the value again, so every round has to set its
        // own.
        registry.SetString(platform::Hive::CurrentUser, platform::kAppRegistryKey, "ResultLayout", c.stored);
        CDatabaseDoc* doc = NewSql(std::string());
        ASSERT_NE(doc, nullptr);
        PumpEvents(50);
        EXPECT_NEAR(FrameOf(doc)->GetResultsHeight(), c.height, 6);  // within a sash width
        CloseSqlDocuments();
    }
    // Closing the window keeps its height.
    auto stored = registry.GetString(platform::Hive::CurrentUser, platform::kAppRegistryKey, "ResultLayout");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->rfind("Height=", 0), 0u);
}

TEST_F(SqlWindowTest, BlankPasswordQuestion)
{
    app::CSettingsStore& store = Frame()->GetSettingsStore();
    const std::string file = m_dir.File("pw.db");
    const std::string base = database::testing::SqliteConnectionString(file);
    std::string next;
    // Takes the place of the connection manager: it hands over the current text of "next" and
    // reports success. The variable is captured by reference, so each case only has to assign it.
    database::CDatabaseConnection::SetConnectionManagerRunner(
        [&next](std::string& text, database::DbConnectionType&) {
            text = next;
            return true;
        });
    int asked = 0;
    bool answer = true, tick = false;
    // Counts the questions and gives the answer and tick set at that moment, so the cases can tell
    // a connection made without asking from one the user agreed to.
    CDatabaseDoc::SetBlankPasswordPrompt([&](bool* doNotAsk) {
        ++asked;
        *doNotAsk = tick;
        return answer;
    });
    auto* doc = dynamic_cast<CDatabaseDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("pw.sql", "")));
    ASSERT_NE(doc, nullptr);

    // "answer" is the reply if the question comes up, "asks" how often it should, and a
    // verifySetting of 1 means yes without asking. Rows expecting no question carry a refusal, so
    // an unwanted question would also fail the connection check.
    struct Case {
        const char* name;
        std::string text;
        int verifySetting;
        bool answer;
        int asks;
        bool connected;
    };
    const Case cases[] = {
        {"integrated security never asks", base + "Integrated Security=SSPI;", 0, false, 0, true},
        {"an empty password asks", base + "Password=;", 0, true, 1, true},
        {"a refusal does not connect", base, 0, false, 1, false},
        {"the setting answers yes", base, 1, false, 0, true},
        {"a password does not ask", base + "Password=secret;", 0, false, 0, true},
        // An ODBC string's PWD is its password, whatever the key's case.
        {"PWD is the password", base + "UID=u;PWD=secret;", 0, false, 0, true},
        {"pwd in lower case too", base + "uid=u;pwd=secret;", 0, false, 0, true},
        {"an empty PWD asks", base + "UID=u;Pwd=;", 0, true, 1, true},
        // The record keeps "secret" from the case before: the new text decides.
        {"a later string without password asks", base, 0, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.WriteInt("Settings", "VerifyPasswordDialog", c.verifySetting);
        // Each case must start disconnected; with the previous connection still open there would
        // be no reason to connect or to ask.
        doc->GetDataSource().Close();
        next = c.text;
        answer = c.answer;
        asked = 0;
        EXPECT_EQ(doc->EnsureConnected(false), c.connected);
        EXPECT_EQ(asked, c.asks);
    }

    // "Do not ask again" writes 1 under Settings/VerifyPasswordDialog.
    store.WriteInt("Settings", "VerifyPasswordDialog", 0);
    doc->GetDataSource().Close();
    // The text and answer of the last case still apply: no password, and yes. The question
    // therefore appears once more, this time with the box ticked.
    tick = true;
    EXPECT_TRUE(doc->EnsureConnected(false));
    EXPECT_EQ(store.GetInt("Settings", "VerifyPasswordDialog", 0), 1);
    // Puts the question back on, so the stored 1 does not silence it for whatever uses these
    // settings next.
    store.WriteInt("Settings", "VerifyPasswordDialog", 0);
}

TEST(SqlElapsedTime, DropsWholeDays)
{
    // 3661 seconds are 3600 + 60 + 1, hence 01:01:01. 90061 is the same plus a full day of 86400,
    // and gives the same text.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "00:00:00"}, {59, "00:00:59"}, {3661, "01:01:01"}, {86399, "23:59:59"}, {90061, "01:01:01"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(CDatabaseView::FormatElapsed(seconds), text) << seconds;
}

// ---- PostgreSQL ------------------------------------------------------------------------

TEST_F(SqlWindowTest, StopCancelsAtOnceAndKeepsTheGrids)
{
    REQUIRE_POSTGRES();
    CDatabaseDoc* doc = NewSql(database::testing::PostgresServer::Instance().ConnectionString());
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->GetDataSource().IsConnected());
    CDatabaseFrame* frame = FrameOf(doc);
    ASSERT_TRUE(RunF5(doc, "SELECT 1 AS a"));
    ASSERT_EQ(GridCount(doc), 1);
    // Taken before the long statement starts, so it marks a run that is out of date by the time
    // the stale completion is sent.
    const std::uint64_t before = doc->GetDataSource().GetGeneration();

    // Two minutes: a Stop that fails leaves a statement that ends by itself.
    ViewOf(doc)->GetScintilla()->SetText("SELECT pg_sleep(120)");
    Command(ID_QUERY_EXECUTE, frame);
    ASSERT_TRUE(ViewOf(doc)->IsRunning());
    EXPECT_EQ(frame->GetPaneIcon(ID_PANE_STATE), IDI_QUERY_RUNNING);
    // Stop must meet a statement the server is already executing. Sent earlier, it could end the
    // run before there was anything to cancel on the server.
    ASSERT_TRUE(database::testing::WaitUntilPostgresSleeps("SELECT pg_sleep(120)"));
    Command(ID_QUERY_STOP, frame);
    ASSERT_TRUE(PumpUntil([&] { return !ViewOf(doc)->IsRunning(); }, 30000));
    EXPECT_EQ(frame->GetPaneText(ID_PANE_STATE), "Query cancelled by user.");
    EXPECT_EQ(MessagesOf(doc), "The command(s) was cancelled by the user.");
    // The grid is the one from "SELECT 1 AS a". A cancelled run leaves it in place, whereas a
    // failed one clears the results.
    EXPECT_EQ(GridCount(doc), 1);

    // A completion of an older run changes nothing.
    database::QueryCompletion stale;
    stale.generation = before;
    stale.success = false;
    stale.errorText = "stale";
    // The message carries the address of a local object, so the handler must be finished with it
    // when the call returns.
    platform::SendMessage(TabOf(doc), database::WM_QUERY_FINISHED, 0, reinterpret_cast<std::intptr_t>(&stale));
    EXPECT_EQ(MessagesOf(doc), "The command(s) was cancelled by the user.");

    // The next statement is not cancelled.
    ASSERT_TRUE(RunF5(doc, "SELECT 42 AS answer"));
    EXPECT_EQ(frame->GetPaneText(ID_PANE_STATE), "Query executed successfully.");
    EXPECT_EQ(TabOf(doc)->GetContainer()->GetResults()->GetSource(0)->GetFieldText(0), "42");
}

// The server's backend is held still, as a frozen server's would be: the
// statement cannot act on the Stop, whenever it comes.
TEST_F(SqlWindowTest, AStatementThatIgnoresTheCancelNeverFreezesTheWindow)
{
    REQUIRE_POSTGRES();
    CDatabaseDoc* doc = NewSql(database::testing::PostgresServer::Instance().ConnectionString());
    ASSERT_NE(doc, nullptr);
    // The timer fires through the window's event loop, so the ticks advance only while that loop
    // keeps running.
    int ticks = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&ticks](wxTimerEvent&) { ++ticks; });
    timer.Start(50);

    // The statement's text is also how the helpers below find it on the server, and the unusual
    // alias keeps it distinct from the other sleeping query.
    const std::string stubborn = "SELECT pg_sleep(120) AS stubborn";
    ViewOf(doc)->GetScintilla()->SetText(stubborn);
    Command(ID_QUERY_EXECUTE, FrameOf(doc));
    ASSERT_TRUE(ViewOf(doc)->IsRunning());
    database::testing::FrozenPostgresBackend frozen(stubborn);
    ASSERT_TRUE(frozen.Frozen());
    Command(ID_QUERY_STOP, FrameOf(doc));
    // Reset after Stop has been sent, so the four ticks awaited must all come afterwards, while
    // the backend is still held.
    ticks = 0;
    EXPECT_TRUE(PumpUntil([&ticks] { return ticks >= 4; }, 30000));
    // Stop sent its cancel, the statement still runs, and the window went on.
    EXPECT_TRUE(frozen.WaitForCancel()) << "Stop sent no cancel";
    EXPECT_TRUE(database::testing::PostgresRuns(stubborn)) << "the timer stopped firing until the statement ended";
    EXPECT_TRUE(ViewOf(doc)->IsRunning());
    timer.Stop();
    // Going on, the server acts on the cancel.
    frozen.Thaw();
    EXPECT_TRUE(PumpUntil([&] { return !ViewOf(doc)->IsRunning(); }, 60000));
    EXPECT_EQ(MessagesOf(doc), "The command(s) was cancelled by the user.");
}

TEST_F(SqlWindowTest, TheEditMenusHtmlSubmenuInsertsIntoTheQuery)
{
    auto* doc = dynamic_cast<CDatabaseDoc*>(wxGetApp().OnNewSqlDocument());
    ASSERT_NE(doc, nullptr);
    PumpEvents(20);
    wxMenuBar* bar = Frame()->GetMenuBar();
    // Makes sure the submenu is looked up in the SQL window's own menu bar and not in one
    // belonging to another kind of window.
    ASSERT_EQ(bar, Frame()->GetMenuBarOf(510));
    wxMenu* html = nullptr;
    for (wxMenuItem* item : bar->GetMenu(size_t(bar->FindMenu("Edit")))->GetMenuItems())
        if (item->IsSubMenu() && item->GetItemLabelText() == "HTML")
            html = item->GetSubMenu();
    ASSERT_NE(html, nullptr);
    // Sends the command from the submenu itself, as choosing the item would, so the route from
    // menu to query editor is tested too.
    html->SendEvent(platform::ToWxId(6065));
    PumpEvents(5);
    // The document started empty, so the exact comparison also shows that the tag went in once and
    // nothing else did.
    EXPECT_EQ(ViewOf(doc)->GetScintilla()->wxStyledTextCtrl::GetText(), "<a href=\"\"></a>");
}

}  // namespace
