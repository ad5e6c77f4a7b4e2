/// @file The database explorer pane in the main frame.
#include "app/panes/database_pane.h"

#include "app/frame/main_frame.h"
#include "app/application/wispen_app.h"
#include "database_explorer/conn_mgr_dialog.h"
#include "database_sql/blank_password_dialog.h"
#include "database_explorer/db_explorer_container.h"
#include "database_explorer/explorer_ids.h"
#include "platform/id_table.h"

namespace app {

wxWindow* MakeDatabasePane(wxWindow* parent, int wxId)
{
    return new database_explorer::CDBExplorerContainer(parent, wxId);
}

void BindDatabaseExplorerCommands(CMainFrame& frame)
{
    database_explorer::InstallConnectionManager();
    database_explorer::SetBlankPasswordAsker([](wxWindow* parent, bool& dontAskAgain) {
        database_sql::CBlankPasswordDialog dialog(parent);
        const bool ok = dialog.ShowModal() == wxID_OK;
        dontAskAgain = dialog.GetDoNotAskAgain();
        return ok;
    });
    // The connection manager's Help button opens its topic of the program's help.
    database_explorer::SetConnMgrHelp([](int context) { wxGetApp().ShowHelpContext(context); });
    // New query on a node: the node's connection becomes the pending one of
    // the new SQL document, which connects with it.
    database_explorer::SetNewQueryHandler([](const std::string& connection, database::DbConnectionType) {
        wxGetApp().SetPendingConnection(connection);
        wxGetApp().OnNewSqlDocument();
    });
    frame.Bind(
        wxEVT_MENU,
        [&frame](wxCommandEvent&) {
            frame.ShowPane(CMainFrame::kPaneDatabase, true);
            if (auto* pane = dynamic_cast<database_explorer::CDBExplorerContainer*>(
                    frame.GetPaneWindow(CMainFrame::kPaneDatabase)))
                pane->NewConnection();
        },
        platform::ToWxId(database_explorer::ID_DB_NEW_CONNECTION));
}

}  // namespace app
