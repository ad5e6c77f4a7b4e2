/// @file What a node's expansion gives, worked out without the tree (runs on the worker).
#pragma once

#include "database_explorer/catalog_provider.h"
#include "database_explorer/db_tree_node.h"

#include <string>
#include <vector>

namespace database_explorer {

/// One node to insert.
struct ChildNode {
    std::string text;
    DbNodeInfo info;
    int under = -1;  ///< -1: a child of the expanded node; else the index of an earlier node
};

struct ExpansionResult {
    std::vector<ChildNode> children;
    /// The TABLES list could not be read: the main thread says so.
    bool tablesFailed = false;
};

/// The children of `node`. Opens a provider through `factory` only for the
/// kinds that read the server; a failed open or read gives no children.
ExpansionResult ExpandNodeChildren(const DbNodeInfo& node, const CatalogProviderFactory& factory);

/// The dragged text of a node; empty for a kind that is not dragged.
std::string DragTextOf(const DbNodeInfo& node);

/// The context menu of a node (7000, 7001, 7008 or 7602) and whether the
/// remove-connection command is enabled in it.
struct NodeMenu {
    int menuId = 0;
    bool removeEnabled = true;
};
NodeMenu MenuForNode(const DbNodeInfo& node);

/// The SELECT (mode 1) or INSERT (mode 2) script of a table node; empty when
/// the columns cannot be read.
std::string GenerateScript(const DbNodeInfo& node, int mode, CatalogProvider& provider);

/// The object's definition as the server gives it; empty for none.
std::string GetDefinition(const DbNodeInfo& node, CatalogProvider& provider);

/// The CREATE TABLE script from sp_mshelpcolumns rows (SQL Server).
std::string BuildCreateTableScript(const std::string& owner, const std::string& table, const TextRows& rows,
                                   const std::vector<std::string>& columnNames);

}  // namespace database_explorer
