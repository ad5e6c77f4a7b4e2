/// @file CMySqlDialog: the connection manager's MySQL and MariaDB page.
#pragma once

#include "database_explorer/conn_mgr_child_dialog.h"

namespace database_explorer {

// Passes its fields to BuildMySqlString on each request, so the string reflects what they hold at
// that moment; the port starts at 3306, and the driver name comes from SetDetectedProviders and
// not from a default here.
class CMySqlDialog : public CConnMgrChildDialog {
public:
    explicit CMySqlDialog(wxWindow* parent);
    std::string BuildConnectionString() const override
    {
        return BuildMySqlString(m_driver, m_server, m_port, m_user, m_password);
    }
    database::DbConnectionType GetConnectionType() const override { return database::DB_CONN_MYSQL; }
    void SetDetectedProviders(const DetectedProviders& found) override { m_driver = found.mysqlDriverName; }

private:
    std::string m_driver, m_server, m_port = "3306", m_user, m_password;
};

}  // namespace database_explorer
