/// @file COracleXEDialog: the connection manager's Oracle XE page.
#include "database_explorer/oracle_xe_dialog.h"

#include "database_explorer/conn_mgr_pages.h"
#include "platform/id_table.h"

#include <wx/sizer.h>

namespace database_explorer {

// Builds a page with just host, user and password, the host starting as the local machine's name;
// there is no choice of mode to keep in step.
COracleXEDialog::COracleXEDialog(wxWindow* parent) : CConnMgrChildDialog(parent, 7738)
{
    m_host = LocalHostName();
    auto* grid = MakeFieldGrid();
    AddEdit(grid, 7718, "Host:", m_host);
    AddEdit(grid, 7721, "User:", m_user);
    AddEdit(grid, 7722, "Password:", m_password, true);
    SetSizer(grid);
}

}  // namespace database_explorer
