/// @file CSolutionBarDatabase: the explorer's tree of connections and database objects.
#pragma once

#include "database_explorer/catalog_provider.h"
#include "database_explorer/db_tree_node.h"
#include "database_explorer/node_expansion.h"
#include "database_explorer/thread_tree_ctrl.h"

#include <deque>
#include <functional>
#include <string>

class wxMenu;

namespace database_explorer {

/// Opens a new SQL window on a connection string (the application's part).
using NewQueryHandler = std::function<void(const std::string& connection, database::DbConnectionType type)>;
void SetNewQueryHandler(NewQueryHandler handler);

/// True when two connection strings name the same connection: the same keys
/// in any case with the same values in any case, except the values that name
/// files (Database, DBQ, Data Source, Filename), which compare exactly.
bool SameConnectionString(const std::string& a, const std::string& b);

/// The tree: one root per connection, children filled on the worker.
class CSolutionBarDatabase : public CThreadTreeCtrl {
public:
    CSolutionBarDatabase(wxWindow* parent, wxWindowID id);

    /// Opens a connection (none: the connection manager runs) and adds its
    /// root unless the same string is there already. True when added.
    bool AddConnection(const std::string* connectionString, database::DbConnectionType type);

    wxTreeItemId InsertNode(const std::string& text, int kind, int image, const wxTreeItemId& parent, bool expandable);
    void SetNodeData(const wxTreeItemId& item, const DbNodeInfo& info);
    const DBTreeNode* GetNode(const wxTreeItemId& item) const;
    void SetHasChildren(const wxTreeItemId& item, bool has);
    void DeleteChildren(const wxTreeItemId& item);

    /// Inserts the result of an expansion below `item` (main thread).
    void InsertExpansion(const wxTreeItemId& item, const ExpansionResult& result);

    const std::deque<std::string>& Connections() const { return m_connections; }
    /// Tests replace the ODBC provider.
    void SetProviderFactory(CatalogProviderFactory factory) { m_factory = std::move(factory); }

    /// The text a drag of `item` offers; empty when it cannot be dragged.
    std::string DragText(const wxTreeItemId& item) const;
    /// The context menu of `item` (the caller owns it); null for none.
    wxMenu* MakeContextMenu(const wxTreeItemId& item) const;

    /// Runs a node command on the selected item as the menu would.
    void RunCommand(int id);

protected:
    ExpandJob PrepareExpand(const wxTreeItemId& item) override;

private:
    static int ImageOf(int kind);
    void OnCommand(wxCommandEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnBeginDrag(wxTreeEvent& event);
    void RefreshNode(const wxTreeItemId& item);
    void NewQuery(const DBTreeNode& node);
    void RemoveConnection(const wxTreeItemId& item);
    void CopyDefinition(const DBTreeNode& node);
    void CopyScript(const DBTreeNode& node, int mode);

    std::deque<std::string> m_connections;
    CatalogProviderFactory m_factory;
};

}  // namespace database_explorer
