/// @file The connection manager's pages: the chooser and one page per kind of server.
#pragma once

#include "database_explorer/conn_mgr_child_dialog.h"

#include <functional>

class wxChoice;
class wxRadioButton;
class wxStaticText;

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

class CMSSQLDialog : public CConnMgrChildDialog {
public:
    explicit CMSSQLDialog(wxWindow* parent, int resourceId = 7717);
    std::string BuildConnectionString() const override;
    database::DbConnectionType GetConnectionType() const override { return database::DB_CONN_MSSQL; }
    void SetDetectedProviders(const DetectedProviders& found) override { m_nativeClient = found.sqlNativeClient; }

protected:
    void SetServer(const std::string& server);
    void ApplyAuthentication();

    std::string m_server = "(local)", m_port = "1433", m_user = "sa", m_password;
    bool m_windowsAuthentication = true;
    bool m_nativeClient = false;
    wxTextCtrl* m_serverEdit = nullptr;
    wxTextCtrl* m_portEdit = nullptr;
    wxChoice* m_authentication = nullptr;
};

class CMSSQLExpressDialog : public CMSSQLDialog {
public:
    explicit CMSSQLExpressDialog(wxWindow* parent);
    database::DbConnectionType GetConnectionType() const override { return database::DB_CONN_MSSQLEXPRESS; }
};

class COracleDialog : public CConnMgrChildDialog {
public:
    explicit COracleDialog(wxWindow* parent);
    std::string BuildConnectionString() const override { return BuildOracleString(m_fields); }
    database::DbConnectionType GetConnectionType() const override { return database::DB_CONN_ORACLE; }

private:
    void UpdateModeControls();
    OracleFields m_fields;
};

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

/// "Other (ODBC)": a connection string as typed, or built by our connection dialog.
class COledbDialog : public CConnMgrChildDialog {
public:
    explicit COledbDialog(wxWindow* parent);
    std::string BuildConnectionString() const override { return m_text; }
    database::DbConnectionType GetConnectionType() const override { return database::DB_CONN_OLEDB; }

    /// Build: runs the connection dialog and takes the string it built.
    using BuildRunner = std::function<bool(wxWindow* parent, std::string& built)>;
    static void SetBuildRunner(BuildRunner runner);

private:
    std::string m_text;
    wxTextCtrl* m_edit = nullptr;
};

/// The local machine's name (the default host of the pages).
std::string LocalHostName();

}  // namespace database_explorer
