/// @file CMSAccessDialog: the connection manager's Access page (MDBTools reads .mdb and .accdb).
#pragma once

#include "database_explorer/conn_mgr_child_dialog.h"

namespace database_explorer {

class CMSAccessDialog : public CConnMgrChildDialog {
public:
    explicit CMSAccessDialog(wxWindow* parent);
    std::string BuildConnectionString() const override { return BuildAccessString(m_file); }
    database::DbConnectionType GetConnectionType() const override { return database::DB_CONN_MSACCESS; }
    void SetDetectedProviders(const DetectedProviders& found) override { m_aceFound = found.aceFound; }

private:
    std::string m_file;
    bool m_aceFound = false;
};

}  // namespace database_explorer
