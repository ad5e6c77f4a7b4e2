/// @file Command, pane, icon, string and message numbers of the SQL query window.
#pragma once

namespace database_sql {

// Commands (shared with the resource library's menus and toolbars).
constexpr int ID_NEW_CONNECTION = 7615;
constexpr int ID_QUERY_EXECUTE = 7616;
constexpr int ID_QUERY_STOP = 7617;
constexpr int ID_QUERY_COMMIT = 7618;
constexpr int ID_QUERY_ROLLBACK = 7619;
constexpr int ID_QUERY_TRANSACTIONS = 7620;
constexpr int ID_NEW_SQL_QUERY = 7624;
constexpr int ID_NEW_QUERY_SAME_CONNECTION = 7625;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_FIND = 57636;
constexpr int ID_EDIT_SELECT_ALL = 57642;

// Windows, timer, menu and dialog.
constexpr int ID_RESULTS_PANE = 7623;
constexpr int ID_QUERY_TIMER = 7603;
constexpr int IDR_DBEDIT_MENU = 7621;
constexpr int IDD_BLANK_PASSWORD = 7632;
constexpr int ID_RESULTS_CONTAINER = 5001;
constexpr int ID_MESSAGES_EDIT = 5002;
constexpr int ID_STATUS_STRIP = 59393;

// Status panes of the frame.
constexpr int ID_PANE_STATE = 59152;
constexpr int ID_PANE_SERVER = 59153;
constexpr int ID_PANE_USER = 59154;
constexpr int ID_PANE_CATALOG = 59155;
constexpr int ID_PANE_ELAPSED = 59156;
constexpr int ID_PANE_ROWS = 59157;

// Icons of the query-state pane.
constexpr int IDI_QUERY_GENERIC = 7604;
constexpr int IDI_QUERY_ERROR = 7605;
constexpr int IDI_QUERY_SUCCESS = 7606;
constexpr int IDI_CONNECTED = 7607;
constexpr int IDI_NOT_CONNECTED = 7608;
constexpr int IDI_QUERY_RUNNING = 7609;

// Query-state texts.
constexpr int IDS_QUERY_RUNNING = 8811;
constexpr int IDS_QUERY_CONNECTED = 8812;
constexpr int IDS_QUERY_NOT_CONNECTED = 8813;
constexpr int IDS_QUERY_CANCELLING = 8814;

// Closing with an open transaction, and a lost connection.
constexpr int IDS_COMMIT_BEFORE_CLOSE = 8850;     ///< "%s has a transaction that is not committed. ..."
constexpr int IDS_COMMIT_BEFORE_CLOSE_FAILED = 8851;
constexpr int IDS_CONNECTION_LOST = 8852;
constexpr int IDS_TRANSACTION_LOST = 8853;
constexpr int IDS_STATEMENT_STILL_RUNNING = 8854;  ///< "%s still runs a statement ..." at close
constexpr int IDS_ROLLBACK_BEFORE_CLOSE_FAILED = 8855;
constexpr int IDS_CATALOG_NOT_RESTORED = 8856;    ///< a reconnect could not go back to the window's catalog
constexpr int IDS_CATALOG_NOT_KNOWN = 8875;       ///< a reconnect after a loss that cut a USE off
constexpr int IDS_STOP_NOT_DELIVERED = 8876;      ///< the driver could not deliver a Stop
constexpr int IDS_STOP_RAN_TO_END = 8877;         ///< ... and the statement ran to its end

// Window messages between the view, the frame and the results tab.
constexpr unsigned WM_QUERY_COMMAND = 2028;
constexpr unsigned WM_SET_STATUS_TEXT = 2029;
constexpr unsigned WM_SET_STATUS_SUCCESS = 2030;
constexpr unsigned WM_SET_STATUS_ERROR = 2031;

/// Codes of WM_QUERY_COMMAND.
enum QueryCommand : int {
    QUERY_CMD_EXECUTE = 90,
    QUERY_CMD_CANCEL = 266,
    QUERY_CMD_SHOW_MESSAGE = 282,
    QUERY_CMD_ATTACH_DOCUMENT = 298,
};

/// Document hints the results tab sends to the views.
constexpr int HINT_QUERY_STARTED = 154;
constexpr int HINT_QUERY_FINISHED = 106;
constexpr int HINT_QUERY_CANCELLED = 138;

}  // namespace database_sql
