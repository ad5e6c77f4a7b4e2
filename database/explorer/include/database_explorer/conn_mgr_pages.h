/// @file The connection manager's pages, the local machine's name they default to, and the connection test.
#pragma once

#include "database_explorer/mysql_dialog.h"
#include "database_explorer/ms_access_dialog.h"
#include "database_explorer/ms_sql_express_dialog.h"
#include "database_explorer/oledb_dialog.h"
#include "database_explorer/oracle_dialog.h"
#include "database_explorer/oracle_xe_dialog.h"
#include "database_explorer/what_conn_dialog.h"

#include <string>

class wxWindow;

namespace database_explorer {

/// The local machine's name (the default host of the pages).
std::string LocalHostName();

/// The Test button of the connection dialogs: opens `connection` (15 s at the
/// most) and closes it again, saying over `parent` whether it worked.
bool TestConnection(std::string connection, wxWindow* parent);

}  // namespace database_explorer
