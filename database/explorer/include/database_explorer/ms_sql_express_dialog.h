/// @file CMSSQLExpressDialog: the connection manager's SQL Server Express page.
#pragma once

#include "database_explorer/ms_sql_dialog.h"

namespace database_explorer {

class CMSSQLExpressDialog : public CMSSQLDialog {
public:
    explicit CMSSQLExpressDialog(wxWindow* parent);
    database::DbConnectionType GetConnectionType() const override { return database::DB_CONN_MSSQLEXPRESS; }
};

}  // namespace database_explorer
