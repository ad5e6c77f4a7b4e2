/// @file CMSSQLDialog: the connection manager's SQL Server page (FreeTDS).
#pragma once

#include "database_explorer/conn_mgr_child_dialog.h"

class wxChoice;
class wxTextCtrl;

namespace database_explorer {

class CMSSQLDialog : public CConnMgrChildDialog {
public:
    explicit CMSSQLDialog(wxWindow* parent, int resourceId = 7717);
    std::string BuildConnectionString() const override;
    database::DbConnectionType GetConnectionType() const override { return database::DB_CONN_MSSQL; }
    void SetDetectedProviders(const DetectedProviders& found) override { m_nativeClient = found.sqlNativeClient; }

protected:
    void SetServer(const std::string& server);
    void ApplyAuthentication();

    // Starting values of the page; a derived class can change them directly, but writing a string
    // here does not by itself update the edit that shows it.
    std::string m_server = "(local)", m_port = "1433", m_user = "sa", m_password;
    bool m_windowsAuthentication = true;
    // A copy taken by SetDetectedProviders: false until that call, and unaffected by later changes
    // to the struct passed in.
    bool m_nativeClient = false;
    // Not owned through these pointers: wxWidgets destroys child controls together with their
    // parent window.
    wxTextCtrl* m_serverEdit = nullptr;
    wxTextCtrl* m_portEdit = nullptr;
    wxChoice* m_authentication = nullptr;
};

}  // namespace database_explorer
