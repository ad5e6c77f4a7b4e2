/// @file The database explorer pane in the running program: the new-connection command shows it and adds a root.
#include "../support/running_app_test.h"

#include "../../../database/tests/core/db_test_env.h"
#include "database/database_connection.h"
#include "database_explorer/db_explorer_container.h"

#include <wx/toolbar.h>

using app_testing::RunningAppTest;

class DatabasePaneTest : public RunningAppTest {};

TEST_F(DatabasePaneTest, NewConnectionShowsThePaneAndAddsTheManagersConnectionOnce)
{
    // The ODBC set-up and the folder come first, because the connection string that the runner
    // hands out is built from them.
    database::testing::EnsureOdbcTestConfig();
    platform::testing::TempDir dir;
    const std::string text = database::testing::SqliteConnectionString(dir.File("pane.db"));
    int runs = 0;
    // The lambda holds references to runs and text, which live no longer than this test body; the
    // later calls replace it, the last one with an empty runner.
    database::CDatabaseConnection::SetConnectionManagerRunner(
        [&](std::string& chosen, database::DbConnectionType& type) {
            ++runs;
            chosen = text;
            type = database::DB_CONN_OLEDB;
            return true;
        });
    // Hidden first, so that the check for a visible pane can pass just because the command showed
    // it.
    Frame()->ShowPane(CMainFrame::kPaneDatabase, false);

    Command(7615);
    EXPECT_EQ(runs, 1);
    auto* pane = dynamic_cast<database_explorer::CDBExplorerContainer*>(Frame()->GetPaneWindow(CMainFrame::kPaneDatabase));
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->IsShownOnScreen());
    auto& tree = *pane->GetTree();
    // The root is counted once the tree is idle; the false argument counts direct children, so
    // whatever lies below the connection does not matter.
    ASSERT_TRUE(platform::testing::PumpUntil([&] { return !tree.IsBusy(); }, 30000));
    EXPECT_EQ(tree.GetChildrenCount(tree.GetRootItem(), false), 1u);

    // The toolbar's button runs the same command; the same string stays one root.
    wxCommandEvent click(wxEVT_TOOL, platform::ToWxId(7615));
    click.SetEventObject(pane->GetToolBar());
    pane->GetToolBar()->ProcessWindowEvent(click);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(tree.Connections().size(), 1u);
    wxTreeItemIdValue cookie;

    // New query on the root opens a SQL window connected to it.
    const std::size_t documents = wxGetApp().GetDocManager()->GetDocumentsVector().size();
    tree.SelectItem(wxTreeItemId(tree.GetFirstChild(tree.GetRootItem(), cookie)));
    // Acts on the selected item, so the root must be selected first.
    tree.RunCommand(7601);
    platform::testing::PumpEvents(50);
    auto docs = wxGetApp().GetDocManager()->GetDocumentsVector();
    ASSERT_EQ(docs.size(), documents + 1);
    EXPECT_EQ(docs.back()->GetDocumentTemplate(), wxGetApp().GetSqlTemplate());
    EXPECT_TRUE(wxGetApp().TakePendingConnection().empty());
    // Clearing the modified mark keeps Close() from asking to save. DeleteAllViews() may delete
    // the document with its last view, so docs.back() is not used after it.
    docs.back()->Modify(false);
    docs.back()->Close();
    docs.back()->DeleteAllViews();
    platform::testing::PumpEvents(20);

    // A cancelled manager adds nothing.
    database::CDatabaseConnection::SetConnectionManagerRunner([](std::string&, database::DbConnectionType&) { return false; });
    // The runner returns false, so the count must stay at the 1 reached above.
    Command(7615);
    EXPECT_EQ(tree.Connections().size(), 1u);
    database::CDatabaseConnection::SetConnectionManagerRunner({});
}
