/// @file COracleDialog: the connection manager's Oracle page: TNS name or host with SID or service name.
#pragma once

#include "database_explorer/conn_mgr_child_dialog.h"

namespace database_explorer {

class COracleDialog : public CConnMgrChildDialog {
public:
    explicit COracleDialog(wxWindow* parent);
    std::string BuildConnectionString() const override { return BuildOracleString(m_fields); }
    database::DbConnectionType GetConnectionType() const override { return database::DB_CONN_ORACLE; }

private:
    void UpdateModeControls();
    OracleFields m_fields;
};

}  // namespace database_explorer
