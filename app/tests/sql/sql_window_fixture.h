/// @file The fixture of the SQL window tests: the running program with SQL
/// documents made through the application, F5 that waits for the end, and
/// message boxes answered by the test.
#pragma once

#include "../support/running_app_test.h"
#include "app/frame/main_frame.h"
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
#include "platform/message_box.h"
#include "platform/testing/test_env.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sql_testing {

using namespace database_sql;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;

class SqlWindowTest : public app_testing::RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        database::testing::EnsureOdbcTestConfig();
        // The program installs the real connection manager; these tests choose theirs (none: cancelled).
        database::CDatabaseConnection::SetConnectionManagerRunner({});
        m_previousBox = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
            m_messages.push_back(request.text);
            m_messageIds.push_back(request.stringId);
            return m_answer ? m_answer(request) : wxOK;
        });
        *Frame()->GetUseTransactionsPtr() = 0;
    }
    // A closed document's statement and connection end on a closer thread;
    // the program waits for those only briefly at exit, so the suite waits
    // for them first: the process must not end while one is still inside the
    // driver, whose own teardown runs at exit.
    static void TearDownTestSuite()
    {
        EXPECT_TRUE(database::WaitForBackgroundClosers(60000));
        RunningAppTest::TearDownTestSuite();
    }
    void TearDown() override
    {
        CloseSqlDocuments();
        platform::SetMessageBoxHandler(m_previousBox);
        CDatabaseDoc::SetBlankPasswordPrompt({});
        database::CDatabaseConnection::SetConnectionManagerRunner({});
    }

    // SQL documents survive "close all": they go one by one.
    static void CloseSqlDocuments()
    {
        for (wxDocument* doc : wxGetApp().GetDocManager()->GetDocumentsVector())
            if (dynamic_cast<CDatabaseDoc*>(doc)) {
                doc->Modify(false);
                doc->Close();
                doc->DeleteAllViews();
            }
        PumpEvents(20);
    }

    std::string SqliteString(const std::string& name) { return database::testing::SqliteConnectionString(m_dir.File(name)); }

    CDatabaseDoc* NewSql(const std::string& connection)
    {
        wxGetApp().SetPendingConnection(connection);
        auto* doc = dynamic_cast<CDatabaseDoc*>(wxGetApp().OnNewSqlDocument());
        PumpEvents(20);  // the initial update comes after creation
        return doc;
    }
    static CDatabaseView* ViewOf(CDatabaseDoc* doc) { return dynamic_cast<CDatabaseView*>(doc->GetFirstView()); }
    static CDatabaseFrame* FrameOf(CDatabaseDoc* doc) { return ViewOf(doc)->GetDatabaseFrame(); }
    static CResultsTabCtrl* TabOf(CDatabaseDoc* doc) { return FrameOf(doc)->GetResultsTab(); }
    static int GridCount(CDatabaseDoc* doc) { return TabOf(doc)->GetContainer()->GetResults()->GetGridCount(); }
    static std::string MessagesOf(CDatabaseDoc* doc) { return TabOf(doc)->GetMessages()->GetValue().utf8_string(); }

    // F5 in the window with `text` in the editor; waits for the end.
    static bool RunF5(CDatabaseDoc* doc, const std::string& text, int timeoutMs = 30000)
    {
        ViewOf(doc)->GetScintilla()->SetText(wxString::FromUTF8(text));
        Command(ID_QUERY_EXECUTE, FrameOf(doc));
        return PumpUntil([&] { return !ViewOf(doc)->IsRunning(); }, timeoutMs);
    }

    platform::testing::TempDir m_dir;
    std::vector<std::string> m_messages;
    std::vector<int> m_messageIds;
    /// Answers the message boxes (OK when empty).
    std::function<int(const platform::MessageBoxRequest&)> m_answer;
    platform::MessageBoxHandler m_previousBox;
};

}  // namespace sql_testing
