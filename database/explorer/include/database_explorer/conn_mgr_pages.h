/// @file The connection manager's pages, and the local machine's name they default to.
#pragma once

#include "database_explorer/mysql_dialog.h"
#include "database_explorer/ms_access_dialog.h"
#include "database_explorer/ms_sql_express_dialog.h"
#include "database_explorer/oledb_dialog.h"
#include "database_explorer/oracle_dialog.h"
#include "database_explorer/oracle_xe_dialog.h"
#include "database_explorer/what_conn_dialog.h"

#include <string>

namespace database_explorer {

/// The local machine's name (the default host of the pages).
std::string LocalHostName();

}  // namespace database_explorer
