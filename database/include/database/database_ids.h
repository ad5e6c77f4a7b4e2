/// @file String ids and window message numbers of the database core.
#pragma once

namespace database {

// Strings of the resource library (resources/src/tables/database_strings.inc).
constexpr int IDS_DB_OPEN_FAILED = 8830;             ///< "Failed to open database.\nReason: %s"
constexpr int IDS_DB_NO_ODBC_EQUIVALENT = 8831;      ///< provider without an ODBC road
constexpr int IDS_DB_DRIVER_NOT_INSTALLED = 8832;    ///< no registered driver of a kind
constexpr int IDS_DB_DRIVER_LIBRARY_MISSING = 8833;  ///< registered, library file missing
constexpr int IDS_DB_STATEMENT_FAILED = 8834;        ///< error text plus the statement it came from
constexpr int IDS_DB_EMPTY_CONNECTION_STRING = 8835;
constexpr int IDS_DB_QUERY_RUNNING = 8836;           ///< a statement still runs on this connection
constexpr int IDS_DB_SAVE_FAILED = 8837;             ///< saving results as XML failed
constexpr int IDS_DB_DRIVER_ERROR = 8838;            ///< a driver's message with its SQLSTATE
constexpr int IDS_DB_UNKNOWN_DRIVER_ERROR = 8839;    ///< a failure the driver did not describe
constexpr int IDS_DB_STATEMENT_HOLDS_NUL = 8840;     ///< refused before any driver sees it
constexpr int IDS_DB_EDIT_NOT_ONE_TABLE = 8841;      ///< result rows cannot be written back: several tables or none
constexpr int IDS_DB_EDIT_NO_PRIMARY_KEY = 8842;     ///< the base table has no primary key
constexpr int IDS_DB_EDIT_KEY_NOT_IN_RESULT = 8843;  ///< the result lacks a primary-key column
constexpr int IDS_DB_EDIT_CONNECTION_BUSY = 8844;    ///< a statement runs on the connection
constexpr int IDS_DB_EDIT_NOT_ONE_ROW = 8845;        ///< the write would change another number of rows

// Completion messages to the notify window.
constexpr unsigned WM_QUERY_FINISHED = 2024;
constexpr unsigned WM_QUERY_CANCELLED = 2026;
/// The driver could not deliver a Stop to the server (errorText: its reason);
/// the statement goes on, and its end follows as 2024 or 2026.
constexpr unsigned WM_QUERY_CANCEL_FAILED = 2025;

// Data-source events sent to the grid.
constexpr int DSE_COMMAND_EXECUTED = 100;
constexpr int DSE_CONNECTION_OPENED = 101;

}  // namespace database
