/// @file CMSSQLExpressDialog: the connection manager's SQL Server Express page.
#include "database_explorer/ms_sql_express_dialog.h"

#include "database_explorer/conn_mgr_pages.h"
#include "platform/id_table.h"

#include <wx/textctrl.h>

namespace database_explorer {

CMSSQLExpressDialog::CMSSQLExpressDialog(wxWindow* parent) : CMSSQLDialog(parent, 7725)
{
    m_serverEdit->SetValue(wxString::FromUTF8(LocalHostName() + "\\SQLEXPRESS"));
}

}  // namespace database_explorer
