/// @file The explorer's node kinds and the record every explorer node carries.
#pragma once

#include "database/connection_string.h"
#include "database_explorer/thread_tree_ctrl.h"

#include <string>

namespace database_explorer {

/// What a node of the explorer stands for (folders and objects).
enum DbNodeKind {
    DBNODE_TABLES = 0,
    DBNODE_SYSTEM_TABLES = 1,
    DBNODE_TABLE = 2,
    DBNODE_SYSTEM_TABLE = 3,
    DBNODE_COLUMNS = 4,
    DBNODE_COLUMN = 5,
    DBNODE_VIEWS = 6,
    DBNODE_VIEW = 7,
    DBNODE_SYSTEM_VIEWS = 8,
    DBNODE_SYSTEM_VIEW = 9,
    DBNODE_PROCEDURES = 10,
    DBNODE_PROCEDURE = 12,
    DBNODE_SYSTEM_PROCEDURES = 13,
    DBNODE_PARAMETERS = 14,
    DBNODE_FUNCTION = 17,  // never created; menus treat it like a procedure
    DBNODE_PARAMETER = 18,
    DBNODE_INDEXES = 19,
    DBNODE_INDEX = 20,
    DBNODE_INDEX_COLUMN = 21,
    DBNODE_PRIMARY_KEYS = 22,
    DBNODE_PRIMARY_KEY = 23,
    DBNODE_FOREIGN_KEYS = 24,
    DBNODE_FOREIGN_KEY = 25,
    DBNODE_DATABASE = 26,
    DBNODE_SERVER = 28,
    DBNODE_SCHEMA = 29,
    DBNODE_SYNONYMS = 30,
    DBNODE_SYNONYM = 31,
    DBNODE_TRIGGERS = 32,
    DBNODE_TRIGGER = 33,
    DBNODE_CONSTRAINTS = 34,
    DBNODE_CHECK_CONSTRAINT = 35,
};

bool IsExpandableKind(int kind);
bool HasContextMenuKind(int kind);
bool IsDraggableKind(int kind);

/// What a node stands for: copied by value to the worker. Texts are whole.
struct DbNodeInfo {
    int kind = DBNODE_SERVER;
    database::DbConnectionType serverType = database::DB_CONN_UNKNOWN;
    std::string database;    ///< catalog (empty for schemas and servers without catalogs)
    std::string owner;       ///< schema or owner
    std::string name;        ///< object name, folder name or the root's label
    std::string connection;  ///< the connection string as the program stores it
    std::string table;       ///< the table or procedure a folder, index or key belongs to
};

/// The record of an explorer node (the tree owns it).
class DBTreeNode : public CThreadTreeItemData {
public:
    explicit DBTreeNode(DbNodeInfo info) : info(std::move(info)) {}
    DbNodeInfo info;
};

}  // namespace database_explorer
