/// @file CMySqlDialog: the connection manager's MySQL and MariaDB page.
#include "database_explorer/mysql_dialog.h"

#include "database_explorer/conn_mgr_pages.h"
#include "platform/id_table.h"

#include <wx/sizer.h>

namespace database_explorer {

// Lays out server, port, user and password fields for a MySQL connection. m_server is given the
// local host name before AddEdit receives that member, so keep this order.
CMySqlDialog::CMySqlDialog(wxWindow* parent) : CConnMgrChildDialog(parent, 7740)
{
    m_server = LocalHostName();
    auto* grid = MakeFieldGrid();
    AddEdit(grid, 7718, "Server:", m_server);
    AddEdit(grid, 7719, "Port:", m_port);
    AddEdit(grid, 7721, "User:", m_user);
    AddEdit(grid, 7722, "Password:", m_password, true);
    SetSizer(grid);
}

}  // namespace database_explorer
