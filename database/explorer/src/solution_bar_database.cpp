/// @file CSolutionBarDatabase: connections, node records, expansion results, commands.
#include "database_explorer/solution_bar_database.h"

#include "database_explorer/explorer_ids.h"

#include "database/database_connection.h"
#include "database/database_ids.h"
#include "odbc/odbc_api.h"
#include "platform/id_table.h"
#include "platform/message_box.h"
#include "platform/wx_resources.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <wx/artprov.h>
#include <wx/clipbrd.h>
#include <wx/dnd.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/utils.h>

namespace database_explorer {

using database::DbConnectionType;

namespace {

// Shows database connections as a tree and runs the commands on its nodes. AddConnection tests a
// string by opening it, stores it in m_connections and inserts a root node whose record holds what
// is needed to connect again. Expanding a node takes two steps: PrepareExpand makes a job for the
// worker thread, and the step it returns inserts the children through InsertExpansion. Commands
// act on the selected node and open their own provider through m_factory when they need the
// server. The new-query handler is shared by all trees, hence its mutex.
std::mutex g_handlerMutex;  // guards g_newQuery
NewQueryHandler g_newQuery;

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// False when the clipboard cannot be opened. The locker closes it again on return, and the
// clipboard takes ownership of the data object.
bool CopyToClipboard(const std::string& text)
{
    wxClipboardLocker lock;
    if (!lock)
        return false;
    return wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
}

}  // namespace

void SetNewQueryHandler(NewQueryHandler handler)
{
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    g_newQuery = std::move(handler);
}

// Compares pair by pair in the given order, so the same pairs in another order count as different.
// Keys ignore case and so do most values: Server=A equals server=a.
bool SameConnectionString(const std::string& a, const std::string& b)
{
    auto left = database::SplitConnectionString(a), right = database::SplitConnectionString(b);
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        std::string key = Lower(left[i].key);
        if (key != Lower(right[i].key))
            return false;
        // The values of these keys can be file paths, which may differ by case alone, so
        // Database=X and Database=x are two connections.
        const bool file = key == "database" || key == "dbq" || key == "data source" || key == "filename";
        if (file ? left[i].value != right[i].value : Lower(left[i].value) != Lower(right[i].value))
            return false;
    }
    return true;
}

CSolutionBarDatabase::CSolutionBarDatabase(wxWindow* parent, wxWindowID id)
    : CThreadTreeCtrl(parent, id,
                      wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_FULL_ROW_HIGHLIGHT | wxTR_SINGLE |
                          wxBORDER_THEME),
      m_factory(&OpenOdbcCatalogProvider)
{
    AddRoot(wxString());  // the hidden placeholder the connections hang from
    // The order of the images is the numbering that ImageOf returns, 0 to 3; a change in one has
    // to be made in the other.
    auto* images = new wxImageList(16, 16, true);
    const wxSize size(16, 16);
    images->Add(wxArtProvider::GetBitmap(wxART_HARDDISK, wxART_OTHER, size));     // server, database, schema
    images->Add(wxArtProvider::GetBitmap(wxART_FOLDER, wxART_OTHER, size));       // folders
    images->Add(wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_OTHER, size));  // objects
    images->Add(wxArtProvider::GetBitmap(wxART_LIST_VIEW, wxART_OTHER, size));    // columns, parameters, keys
    // Assigning, unlike setting, hands the list to the tree, which deletes it.
    AssignImageList(images);

    Bind(wxEVT_MENU, &CSolutionBarDatabase::OnCommand, this);
    Bind(wxEVT_RIGHT_DOWN, &CSolutionBarDatabase::OnRightDown, this);
    Bind(wxEVT_TREE_BEGIN_DRAG, &CSolutionBarDatabase::OnBeginDrag, this);
}

int CSolutionBarDatabase::ImageOf(int kind)
{
    switch (kind) {
    case DBNODE_SERVER:
    case DBNODE_DATABASE:
    case DBNODE_SCHEMA: return 0;
    case DBNODE_COLUMN:
    case DBNODE_PARAMETER:
    case DBNODE_INDEX_COLUMN: return 3;
    // What remains is split by whether it can expand: folders get 1. The objects named here can
    // expand too but are shown with the object image, 2, as are the kinds that cannot expand.
    default: return IsExpandableKind(kind) && kind != DBNODE_TABLE && kind != DBNODE_VIEW && kind != DBNODE_PROCEDURE &&
                            kind != DBNODE_SYSTEM_TABLE && kind != DBNODE_SYSTEM_VIEW && kind != DBNODE_INDEX &&
                            kind != DBNODE_PRIMARY_KEY && kind != DBNODE_FOREIGN_KEY
                        ? 1
                        : 2;
    }
}

// True only when a new root node was added. A canceled open and a connection already present
// return false without a message; a failed open shows one.
bool CSolutionBarDatabase::AddConnection(const std::string* connectionString, DbConnectionType type)
{
    wxBusyCursor wait;
    database::CDatabaseConnection connection;
    long rc = connection.Open(connectionString, type);
    if (rc == database::DB_E_CANCELED)
        return false;
    if (rc != database::DB_S_OK) {
        platform::ShowMessageBox(database::IDS_DB_OPEN_FAILED, wxOK | wxICON_ERROR, {connection.GetLastError()}, this);
        return false;
    }
    // Text and type are read back from the open connection, and these are what gets compared and
    // stored, not the arguments.
    const std::string text = connection.GetConnectionString();
    type = connection.GetConnectionType();
    for (const auto& present : m_connections)
        if (SameConnectionString(present, text))
            return false;
    m_connections.push_back(text);

    database::CConnectionString parsed(text);
    DbNodeInfo info;
    info.serverType = type;
    info.connection = text;
    std::string label;
    if (type == database::DB_CONN_MSACCESS) {
        std::string source = parsed.m_dataSource.empty() ? parsed.m_dbq : parsed.m_dataSource;
        label = "[MS Access] " + source;
        info.kind = DBNODE_DATABASE;
        info.name = source;
    } else if (type == database::DB_CONN_MYSQL) {
        label = "[MySql] " + parsed.m_server + ":" + parsed.m_port;
        info.kind = DBNODE_SERVER;
        info.name = parsed.m_server;
    } else {
        label = connection.GetDescription();
        // A server that names neither catalogs nor schemas (SQLite) is one database.
        auto* session = connection.GetSession();
        // The session belongs to the open connection, so this has to be asked before Close below.
        const bool named = session && (session->CatalogUsage() != 0 || session->SchemaUsage() != 0);
        info.kind = named ? DBNODE_SERVER : DBNODE_DATABASE;
        info.name = label;
    }
    // The node keeps the string, not the connection; later work connects again from its record.
    connection.Close();
    wxTreeItemId root = InsertNode(label, info.kind, ImageOf(info.kind), GetRootItem(), true);
    // The record has to be in place before the expansion starts, as PrepareExpand returns an empty
    // job for an item without one.
    SetNodeData(root, info);
    StartExpand(root);
    return true;
}

wxTreeItemId CSolutionBarDatabase::InsertNode(const std::string& text, int kind, int image, const wxTreeItemId& parent,
                                              bool expandable)
{
    wxTreeItemId item = AppendItem(parent, wxString::FromUTF8(text), image < 0 ? -1 : image);
    // The expand button appears before any child exists, so that children can be loaded on demand.
    if (expandable && IsExpandableKind(kind))
        SetItemHasChildren(item, true);
    return item;
}

void CSolutionBarDatabase::SetNodeData(const wxTreeItemId& item, const DbNodeInfo& info)
{
    SetRecord(item, new DBTreeNode(info));
}

// Null when the item has no record or one of another type, such as the hidden root; callers have
// to check.
const DBTreeNode* CSolutionBarDatabase::GetNode(const wxTreeItemId& item) const
{
    return dynamic_cast<const DBTreeNode*>(GetRecord(item));
}

void CSolutionBarDatabase::SetHasChildren(const wxTreeItemId& item, bool has) { SetItemHasChildren(item, has); }

void CSolutionBarDatabase::DeleteChildren(const wxTreeItemId& item) { wxTreeCtrl::DeleteChildren(item); }

CThreadTreeCtrl::ExpandJob CSolutionBarDatabase::PrepareExpand(const wxTreeItemId& item)
{
    const DBTreeNode* node = GetNode(item);
    if (!node)
        return {};
    // Copies only: the job runs on the worker and never sees the tree.
    return [info = node->info, factory = m_factory]() -> ApplyStep {
        // Runs on the worker. The result is shared so that the apply step can carry it back to the
        // tree without copying the children.
        auto result = std::make_shared<ExpansionResult>(ExpandNodeChildren(info, factory));
        return [result](CThreadTreeCtrl& tree, const wxTreeItemId& target) {
            static_cast<CSolutionBarDatabase&>(tree).InsertExpansion(target, *result);
        };
    };
}

// Adds the loaded children in list order. A child's under is the index of an earlier entry that
// becomes its parent; any other value puts it directly below the item. If entry 0 has under -1 and
// entry 1 has under 0, entry 1 ends up inside entry 0.
void CSolutionBarDatabase::InsertExpansion(const wxTreeItemId& item, const ExpansionResult& result)
{
    std::vector<wxTreeItemId> made;
    for (const auto& node : result.children) {
        wxTreeItemId parent = node.under >= 0 && node.under < static_cast<int>(made.size()) ? made[node.under] : item;
        wxTreeItemId child = InsertNode(node.text, node.info.kind, ImageOf(node.info.kind), parent, true);
        SetNodeData(child, node.info);
        // Added for each child, so that positions in made match those in result.children.
        made.push_back(child);
        if (parent != item)  // filled in this pass (System Procedures)
            GetRecord(parent)->SetExpandedOnce(true);
    }
    // An item that turned out to be empty loses its expand button.
    if (GetChildrenCount(item, false) == 0)
        SetHasChildren(item, false);
    if (result.tablesFailed)
        platform::ShowMessageBox(IDS_DB_TABLES_SCHEMA_FAILED, wxOK | wxICON_EXCLAMATION, {}, this);
}

std::string CSolutionBarDatabase::DragText(const wxTreeItemId& item) const
{
    const DBTreeNode* node = GetNode(item);
    return node ? DragTextOf(node->info) : std::string();
}

// The caller owns the returned menu. Null means that the item has no record or that its kind has
// no menu.
wxMenu* CSolutionBarDatabase::MakeContextMenu(const wxTreeItemId& item) const
{
    const DBTreeNode* node = GetNode(item);
    if (!node || !HasContextMenuKind(node->info.kind))
        return nullptr;
    NodeMenu choice = MenuForNode(node->info);
    wxMenu* menu = platform::MakePopupMenu(choice.menuId);
    if (menu && menu->FindItem(platform::ToWxId(ID_DB_REMOVE_CONNECTION)))
        menu->Enable(platform::ToWxId(ID_DB_REMOVE_CONNECTION), choice.removeEnabled);
    return menu;
}

void CSolutionBarDatabase::OnRightDown(wxMouseEvent& event)
{
    int flags = 0;
    wxTreeItemId item = HitTest(event.GetPosition(), flags);
    if (!item.IsOk())
        return;
    // The commands work on the selection, so the clicked item is selected before the menu opens.
    SelectItem(item);
    std::unique_ptr<wxMenu> menu(MakeContextMenu(item));
    // PopupMenu returns once the menu is closed, so the menu can be deleted at the end of this
    // method.
    if (menu)
        PopupMenu(menu.get(), event.GetPosition());
}

void CSolutionBarDatabase::OnBeginDrag(wxTreeEvent& event)
{
    std::string text = DragText(event.GetItem());
    if (text.empty())
        return;
    wxTextDataObject data(wxString::FromUTF8(text));
    wxDropSource source(data, this);
    source.DoDragDrop(wxDrag_AllowMove);
}

void CSolutionBarDatabase::OnCommand(wxCommandEvent& event)
{
    const int id = platform::FromWxId(event.GetId());
    switch (id) {
    case ID_DB_REFRESH:
    case ID_DB_NEW_QUERY:
    case ID_DB_REMOVE_CONNECTION:
    case ID_DB_COPY_DEFINITION:
    case ID_DB_SELECT_SCRIPT:
    case ID_DB_INSERT_SCRIPT:
    case ID_DB_EMPTY_7002:
    case ID_DB_EMPTY_7004:
    case ID_DB_EMPTY_7006: RunCommand(id); break;
    // Other ids are passed on, so that parent windows can handle them.
    default: event.Skip(); break;
    }
}

void CSolutionBarDatabase::RunCommand(int id)
{
    wxTreeItemId item = GetSelection();
    // The root is the hidden placeholder and no connection, so no command may refresh or delete
    // it.
    if (!item.IsOk() || item == GetRootItem())
        return;
    const DBTreeNode* node = GetNode(item);
    switch (id) {
    case ID_DB_REFRESH: RefreshNode(item); break;
    case ID_DB_NEW_QUERY:
        if (node)
            NewQuery(*node);
        break;
    case ID_DB_REMOVE_CONNECTION: RemoveConnection(item); break;
    case ID_DB_COPY_DEFINITION:
        if (node)
            CopyDefinition(*node);
        break;
    case ID_DB_SELECT_SCRIPT:
    case ID_DB_INSERT_SCRIPT:
        if (node)
            CopyScript(*node, id == ID_DB_SELECT_SCRIPT ? 1 : 2);
        break;
    default: break;  // 7002, 7004, 7006 do nothing
    }
}

void CSolutionBarDatabase::RefreshNode(const wxTreeItemId& item)
{
    // A refresh during a running expansion is ignored.
    if (IsBusy())
        return;
    // The old children go first, or the new ones would be added after them. The expanded mark is
    // cleared so that the item counts as not yet loaded when the expansion starts.
    DeleteChildren(item);
    ClearExpandedOnce(item);
    StartExpand(item);
}

void CSolutionBarDatabase::NewQuery(const DBTreeNode& node)
{
    wxBusyCursor wait;
    NewQueryHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_handlerMutex);
        // Copied under the lock and called outside it, so a handler that takes long or sets a new
        // handler does not block on this mutex.
        handler = g_newQuery;
    }
    if (handler)
        handler(ConnectionForNode(node.info), node.info.serverType);
}

void CSolutionBarDatabase::RemoveConnection(const wxTreeItemId& item)
{
    if (const DBTreeNode* node = GetNode(item)) {
        // The stored string is removed too, or AddConnection would refuse the same connection
        // later as a duplicate.
        auto found = std::find_if(m_connections.begin(), m_connections.end(),
                                  [&](const std::string& s) { return SameConnectionString(s, node->info.connection); });
        if (found != m_connections.end())
            m_connections.erase(found);
    }
    // Comes last because deleting the item also ends the record that node points to.
    Delete(item);
}

void CSolutionBarDatabase::CopyDefinition(const DBTreeNode& node)
{
    wxBusyCursor wait;
    std::string error, text;
    if (auto provider = m_factory(node.info, error))
        text = GetDefinition(node.info, *provider);
    // A failed open and an object without a definition both end up here with an empty text and
    // give the same message.
    if (text.empty()) {
        platform::ShowMessageBox(IDS_DB_NO_SQL_CODE, wxOK | wxICON_EXCLAMATION, {}, this);
        return;
    }
    CopyToClipboard(text);
}

// Mode 1 asks for the select script and 2 for the insert script. When no script results, the
// clipboard keeps its content and no message appears.
void CSolutionBarDatabase::CopyScript(const DBTreeNode& node, int mode)
{
    wxBusyCursor wait;
    std::string error, text;
    if (auto provider = m_factory(node.info, error))
        text = GenerateScript(node.info, mode, *provider);
    if (!text.empty())
        CopyToClipboard(text);
}

}  // namespace database_explorer
