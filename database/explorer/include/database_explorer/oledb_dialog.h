/// @file COledbDialog: the connection manager's other-connection page: a string as typed or built.
#pragma once

#include "database_explorer/conn_mgr_child_dialog.h"

#include <functional>

class wxTextCtrl;

namespace database_explorer {

/// "Other (ODBC)": a connection string as typed, or built by our connection dialog.
class COledbDialog : public CConnMgrChildDialog {
public:
    explicit COledbDialog(wxWindow* parent);
    std::string BuildConnectionString() const override { return m_text; }
    database::DbConnectionType GetConnectionType() const override { return database::DB_CONN_OLEDB; }

    /// Build: runs the connection dialog and takes the string it built;
    /// `built` holds the page's string on entry.
    using BuildRunner = std::function<bool(wxWindow* parent, std::string& built)>;
    static void SetBuildRunner(BuildRunner runner);

private:
    std::string m_text;
    wxTextCtrl* m_edit = nullptr;
};

}  // namespace database_explorer
