/// @file COracleXEDialog: the connection manager's Oracle XE page.
#pragma once

#include "database_explorer/conn_mgr_child_dialog.h"

namespace database_explorer {

// Passes its fields to BuildOracleXeString on each request; there is no port or service field
// because that builder appends /XE to the host itself, and the driver name comes from
// SetDetectedProviders, not from a default.
class COracleXEDialog : public CConnMgrChildDialog {
public:
    explicit COracleXEDialog(wxWindow* parent);
    std::string BuildConnectionString() const override
    {
        return BuildOracleXeString(m_driver, m_host, m_user, m_password);
    }
    database::DbConnectionType GetConnectionType() const override { return database::DB_CONN_ORACLEXE; }
    void SetDetectedProviders(const DetectedProviders& found) override { m_driver = found.oracleXeDriverName; }

private:
    std::string m_driver, m_host, m_user = "admin", m_password;
};

}  // namespace database_explorer
