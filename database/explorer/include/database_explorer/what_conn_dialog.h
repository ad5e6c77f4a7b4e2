/// @file CWhatConnDialog: the connection manager's chooser page: which kind of server.
#pragma once

#include "database_explorer/conn_mgr_child_dialog.h"

namespace database_explorer {

/// The chooser: "I would like to connect to:".
class CWhatConnDialog : public CConnMgrChildDialog {
public:
    explicit CWhatConnDialog(wxWindow* parent);
    database::DbConnectionType GetConnectionType() const override { return m_kind; }
    void SetDetectedProviders(const DetectedProviders& found) override;

private:
    database::DbConnectionType m_kind = database::DB_CONN_MSACCESS;
};

}  // namespace database_explorer
