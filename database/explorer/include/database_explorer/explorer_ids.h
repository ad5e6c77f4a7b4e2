/// @file Command, string, menu and window ids of the database explorer.
#pragma once

namespace database_explorer {

// Commands on the selected node.
constexpr int ID_DB_COPY_DEFINITION = 7003;
constexpr int ID_DB_SELECT_SCRIPT = 7005;
constexpr int ID_DB_INSERT_SCRIPT = 7007;
constexpr int ID_DB_EMPTY_7002 = 7002;
constexpr int ID_DB_EMPTY_7004 = 7004;
constexpr int ID_DB_EMPTY_7006 = 7006;
constexpr int ID_DB_REFRESH = 7600;
constexpr int ID_DB_NEW_QUERY = 7601;
constexpr int ID_DB_NEW_CONNECTION = 7615;
constexpr int ID_DB_REMOVE_CONNECTION = 7630;

// Context menus.
constexpr int IDR_DB_OBJECT_MENU = 7000;     ///< tables and views of SQL Server and Oracle
constexpr int IDR_DB_PROCEDURE_MENU = 7001;  ///< procedures of SQL Server and Oracle
constexpr int IDR_DB_ACCESS_MENU = 7008;     ///< tables and views of Access and MySQL
constexpr int IDR_DB_NODE_MENU = 7602;       ///< everything else

// Windows.
constexpr int IDR_DB_EXPLORER_TOOLBAR = 7612;
constexpr int ID_DB_EXPLORER_TREE = 7626;
constexpr unsigned WM_ADD_CONNECTION = 3025;

// Strings.
constexpr int IDS_DB_TABLES_SCHEMA_FAILED = 8870;  ///< the TABLES list could not be read
constexpr int IDS_DB_NO_SQL_CODE = 8871;           ///< a definition came back empty
constexpr int IDS_DB_CONNECTION_CREATED = 8872;    ///< the connection manager's Test succeeded
constexpr int IDS_DB_BLANK_PASSWORD = 8873;        ///< go on with a blank password?
constexpr int IDS_DB_FILE_MISSING = 8874;          ///< the database file named does not exist

}  // namespace database_explorer
