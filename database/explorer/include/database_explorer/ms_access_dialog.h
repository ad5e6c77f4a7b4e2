/// @file CMSAccessDialog: the connection manager's Access page (MDBTools reads .mdb and .accdb).
#pragma once

#include "database_explorer/conn_mgr_child_dialog.h"

namespace database_explorer {

class CMSAccessDialog : public CConnMgrChildDialog {
public:
    explicit CMSAccessDialog(wxWindow* parent);
    std::string BuildConnectionString() const override;
    database::DbConnectionType GetConnectionType() const override { return database::DB_CONN_MSACCESS; }
    void SetDetectedProviders(const DetectedProviders& found) override { m_aceFound = found.aceFound; }

private:
    std::string m_file;
    /// The file's field: shows the name as titles do, read back as its bytes.
    wxTextCtrl* m_fileEdit = nullptr;
    bool m_aceFound = false;
};

}  // namespace database_explorer
