/// @file The explorer's expansion table: children of every node kind.
#include "database_explorer/node_expansion.h"

#include <algorithm>

namespace database_explorer {

using database::DbConnectionType;

namespace {

// Works out an explorer node's children, drag text and context menu. ExpandNodeChildren switches
// on the node kind, asks the factory for a CatalogProvider when server data is needed, and has the
// helpers append to one Children object whose result it moves out. A child starts as a copy of its
// parent's info, so the owner and table set on a table node pass through its folders to the
// queries made further down.
bool IsSqlServer(DbConnectionType t) { return t == database::DB_CONN_MSSQL || t == database::DB_CONN_MSSQLEXPRESS; }
bool IsOracle(DbConnectionType t) { return t == database::DB_CONN_ORACLE || t == database::DB_CONN_ORACLEXE; }

// Builds the children of one expansion.
class Children {
public:
    explicit Children(const DbNodeInfo& parent) : m_parent(parent) {}

    // Returns the new child's index, which a later call can pass as under to nest a node beneath
    // this one; -1 is the default for no such nesting. The name starts equal to the label, so
    // callers that decorate the label put the bare name back through Last().
    int Add(const std::string& text, int kind, int under = -1)
    {
        ChildNode node;
        node.text = text;
        node.info = m_parent;  // database, owner, connection and server type are inherited
        node.info.kind = kind;
        node.info.name = text;
        node.under = under;
        m_result.children.push_back(std::move(node));
        return static_cast<int>(m_result.children.size()) - 1;
    }
    // Needs an earlier Add, since back() on an empty vector is undefined. The next Add may move
    // the vector's storage, so don't keep the reference.
    DbNodeInfo& Last() { return m_result.children.back().info; }
    ExpansionResult& Result() { return m_result; }

private:
    // Held by reference, so the parent must outlive this object.
    const DbNodeInfo& m_parent;
    ExpansionResult m_result;
};

// "dbo" and "Orders" give "dbo.Orders"; an empty owner gives just "Orders", without a leading dot.
std::string Dotted(const std::string& owner, const std::string& name)
{
    return owner.empty() ? name : owner + "." + name;
}

// Lists the catalog objects of one type. A failed call sets tablesFailed, which lets the caller
// tell failure from an empty list; children added earlier, such as the System Tables folder,
// remain in the result.
void AddTables(Children& out, CatalogProvider& provider, const DbNodeInfo& node, const char* type, int kind)
{
    std::vector<CatalogTable> tables;
    if (!provider.Tables(node.database, node.owner, type, tables)) {
        out.Result().tablesFailed = true;
        return;
    }
    for (const auto& table : tables) {
        out.Add(Dotted(table.schema, table.name), kind);
        // The label may be dotted, so schema and name are stored apart here. The folders below
        // this node inherit them and use them as separate query arguments.
        out.Last().owner = table.schema;
        out.Last().name = table.name;
        out.Last().table = table.name;
    }
}

// A table's index-columns grouped per index, in first-seen order.
std::vector<std::vector<CatalogIndexColumn>> GroupIndexes(const std::vector<CatalogIndexColumn>& rows)
{
    std::vector<std::vector<CatalogIndexColumn>> groups;
    for (const auto& row : rows) {
        // Matching uses both name and schema, and rows of one index need not be adjacent: indexes
        // A, B, A give two groups, A with two rows and B with one. A group is created with its
        // first row, so front() has an element.
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) {
            return g.front().indexName == row.indexName && g.front().indexSchema == row.indexSchema;
        });
        if (it == groups.end())
            groups.push_back({row});
        else
            it->push_back(row);
    }
    return groups;
}

// Adds one node per index, either the primary keys or the rest, as primary says. The flags are
// taken from the group's first row, and a failed catalog call adds nothing.
void AddIndexes(Children& out, CatalogProvider& provider, const DbNodeInfo& node, bool primary)
{
    std::vector<CatalogIndexColumn> rows;
    if (!provider.Indexes(node.database, node.owner, node.table, rows))
        return;
    for (const auto& group : GroupIndexes(rows)) {
        const CatalogIndexColumn& index = group.front();
        if (index.primaryKey != primary)
            continue;
        // A unique index IX_A in schema dbo that is not clustered reads "dbo.IX_A (unique,
        // not-clustered)".
        std::string label = Dotted(index.indexSchema, index.indexName) + " (" +
                            (index.unique ? "unique" : "non-unique") + ", " +
                            (index.clustered ? "clustered" : "not-clustered") + ")";
        out.Add(label, primary ? DBNODE_PRIMARY_KEY : DBNODE_INDEX);
        // AddIndexColumns compares this name with the catalog's index names, so the decorated
        // label would match nothing.
        out.Last().name = index.indexName;
    }
}

// Reads all index rows of the table again and keeps those whose index name equals the node's name,
// in the provider's order. The table comes from the info inherited through the folder. A name that
// matches no index gives no children.
void AddIndexColumns(Children& out, CatalogProvider& provider, const DbNodeInfo& node)
{
    std::vector<CatalogIndexColumn> rows;
    if (!provider.Indexes(node.database, node.owner, node.table, rows))
        return;
    for (const auto& row : rows)
        if (row.indexName == node.name)
            out.Add(row.column, DBNODE_INDEX_COLUMN);
}

// Server statements whose rows give (owner, name) nodes.
void AddByStatement(Children& out, CatalogProvider& provider, const std::string& sql,
                    const std::vector<std::string>& values, int kind)
{
    TextRows rows;
    if (!provider.Query(sql, values, rows))
        return;
    for (const auto& row : rows) {
        // Cell 0 becomes the owner and cell 1 the name, so shorter rows can't form a node. Further
        // cells, such as a check's definition, are not used.
        if (row.size() < 2)
            continue;
        out.Add(row[1], kind);
        out.Last().owner = row[0];
    }
}

// The markers take the table name first and then the schema, the order of tableOwner in
// AddServerList. The other two SQL Server statements and the Oracle trigger statement follow the
// same order.
constexpr const char* kSqlServerTriggers =
    "SELECT s.name, o.name FROM sys.objects o JOIN sys.tables t ON o.parent_object_id = t.object_id "
    "JOIN sys.schemas s ON t.schema_id = s.schema_id "
    "WHERE o.type IN ('TR', 'TA') AND t.name = ? AND s.name = ? ORDER BY o.name";
constexpr const char* kSqlServerForeignKeys =
    "SELECT s.name, fk.name FROM sys.foreign_keys fk JOIN sys.tables t ON fk.parent_object_id = t.object_id "
    "JOIN sys.schemas s ON t.schema_id = s.schema_id WHERE t.name = ? AND s.name = ? ORDER BY fk.name";
constexpr const char* kSqlServerChecks =
    "SELECT s.name, cc.name, cc.definition FROM sys.check_constraints cc "
    "JOIN sys.tables t ON cc.parent_object_id = t.object_id JOIN sys.schemas s ON t.schema_id = s.schema_id "
    "WHERE t.name = ? AND s.name = ? ORDER BY cc.name";
constexpr const char* kOracleTriggers =
    "SELECT table_owner, trigger_name FROM user_triggers WHERE table_name = ? AND table_owner = ?";
// One statement serves three folders: the first marker takes R for foreign keys, C for checks or P
// for primary keys, followed by table and owner.
constexpr const char* kOracleConstraints =
    "SELECT owner, constraint_name, search_condition FROM user_constraints "
    "WHERE constraint_type = ? AND table_name = ? AND owner = ?";

// Picks the statement for a folder by server family. Other servers add nothing, and neither does a
// SQL Server primary key folder, whose entries come from AddIndexes.
void AddServerList(Children& out, CatalogProvider& provider, const DbNodeInfo& node, int folderKind)
{
    const std::vector<std::string> tableOwner = {node.table, node.owner};
    if (IsSqlServer(node.serverType)) {
        if (folderKind == DBNODE_TRIGGERS)
            AddByStatement(out, provider, kSqlServerTriggers, tableOwner, DBNODE_TRIGGER);
        else if (folderKind == DBNODE_FOREIGN_KEYS)
            AddByStatement(out, provider, kSqlServerForeignKeys, tableOwner, DBNODE_FOREIGN_KEY);
        else if (folderKind == DBNODE_CONSTRAINTS)
            AddByStatement(out, provider, kSqlServerChecks, tableOwner, DBNODE_CHECK_CONSTRAINT);
    } else if (IsOracle(node.serverType)) {
        if (folderKind == DBNODE_TRIGGERS)
            AddByStatement(out, provider, kOracleTriggers, tableOwner, DBNODE_TRIGGER);
        else if (folderKind == DBNODE_FOREIGN_KEYS)
            AddByStatement(out, provider, kOracleConstraints, {"R", node.table, node.owner}, DBNODE_FOREIGN_KEY);
        else if (folderKind == DBNODE_CONSTRAINTS)
            AddByStatement(out, provider, kOracleConstraints, {"C", node.table, node.owner}, DBNODE_CHECK_CONSTRAINT);
        else if (folderKind == DBNODE_PRIMARY_KEYS)
            AddByStatement(out, provider, kOracleConstraints, {"P", node.table, node.owner}, DBNODE_PRIMARY_KEY);
    }
}

// The kinds listed here have fixed folders as children, so they open without a connection. Their
// branches in ExpandNodeChildren must not touch provider, which stays null for them; a kind not
// listed has a provider requested first.
bool NeedsServer(int kind)
{
    switch (kind) {
    case DBNODE_DATABASE:
    case DBNODE_SCHEMA:
    case DBNODE_TABLE:
    case DBNODE_VIEW:
    case DBNODE_SYSTEM_TABLE:
    case DBNODE_SYSTEM_VIEW:
    case DBNODE_PROCEDURE:
        return false;
    default:
        return true;
    }
}

}  // namespace

// Builds the direct children of a node, plus system procedures nested under their folder. If a
// provider is needed and can't be had, the result has no children, and tablesFailed is set just
// for the Tables folder.
ExpansionResult ExpandNodeChildren(const DbNodeInfo& node, const CatalogProviderFactory& factory)
{
    Children out(node);
    std::unique_ptr<CatalogProvider> provider;
    if (NeedsServer(node.kind)) {
        std::string error;
        // An empty factory counts as a failure in the same way as one that returns null.
        provider = factory ? factory(node, error) : nullptr;
        if (!provider) {
            out.Result().tablesFailed = node.kind == DBNODE_TABLES;
            return std::move(out.Result());
        }
    }
    // Foreign keys and triggers are read by statements that exist for these two server families,
    // so a table elsewhere gets no folders for them.
    const bool keysByStatement = IsSqlServer(node.serverType) || IsOracle(node.serverType);
    switch (node.kind) {
    case DBNODE_SERVER: {
        std::vector<std::string> names;
        if (provider->Catalogs(names) && !names.empty()) {
            for (const auto& name : names) {
                out.Add(name, DBNODE_DATABASE);
                out.Last().database = name;
            }
            break;
        }
        // When catalogs can't be listed or there are none, the server's schemata take their place.
        // Clearing first drops any entries the earlier call left behind.
        names.clear();
        if (provider->Schemata(names))
            for (const auto& name : names) {
                out.Add(name, DBNODE_SCHEMA);
                out.Last().owner = name;
                // A schema node is identified by its owner, so the inherited database is removed
                // before deeper queries use it.
                out.Last().database.clear();
            }
        break;
    }
    case DBNODE_DATABASE:
    case DBNODE_SCHEMA:
        out.Add("Tables", DBNODE_TABLES);
        out.Add("Views", DBNODE_VIEWS);
        out.Add("Procedures & Functions", DBNODE_PROCEDURES);
        out.Last().name = "Procs";
        out.Add("Synonyms", DBNODE_SYNONYMS);
        break;
    case DBNODE_TABLES:
        out.Add("System Tables", DBNODE_SYSTEM_TABLES);
        AddTables(out, *provider, node, "TABLE", DBNODE_TABLE);
        break;
    case DBNODE_SYSTEM_TABLES: AddTables(out, *provider, node, "SYSTEM TABLE", DBNODE_SYSTEM_TABLE); break;
    case DBNODE_VIEWS:
        out.Add("System Views", DBNODE_SYSTEM_VIEWS);
        AddTables(out, *provider, node, "VIEW", DBNODE_VIEW);
        break;
    case DBNODE_SYSTEM_VIEWS: AddTables(out, *provider, node, "SYSTEM VIEW", DBNODE_SYSTEM_VIEW); break;
    case DBNODE_SYNONYMS: AddTables(out, *provider, node, "SYNONYM", DBNODE_SYNONYM); break;
    case DBNODE_TABLE:
        out.Add("Columns", DBNODE_COLUMNS);
        out.Add("Primary Key", DBNODE_PRIMARY_KEYS);
        if (keysByStatement) {
            out.Add("Foreign Keys", DBNODE_FOREIGN_KEYS);
            out.Add("Triggers", DBNODE_TRIGGERS);
        }
        out.Add("Constraints", DBNODE_CONSTRAINTS);
        out.Add("Indexes", DBNODE_INDEXES);
        break;
    case DBNODE_VIEW:
        out.Add("Columns", DBNODE_COLUMNS);
        out.Add("Indexes", DBNODE_INDEXES);
        break;
    case DBNODE_SYSTEM_TABLE:
    case DBNODE_SYSTEM_VIEW: out.Add("Columns", DBNODE_COLUMNS); break;
    case DBNODE_PROCEDURES: {
        const bool systemFolder = IsSqlServer(node.serverType);
        // The folder is added before the loop because its index is needed to nest system
        // procedures under it. On other servers all procedures stay directly under the node.
        int system = systemFolder ? out.Add("System Procedures", DBNODE_SYSTEM_PROCEDURES) : -1;
        std::vector<CatalogTable> procedures;
        if (!provider->Procedures(node.database, node.owner, procedures))
            break;
        for (const auto& procedure : procedures) {
            // "GetOrders;1" becomes "GetOrders". Without a semicolon, find returns npos and substr
            // keeps the whole name.
            std::string name = procedure.name.substr(0, procedure.name.find(';'));  // group number
            std::string label = Dotted(procedure.schema, name);
            // The dotted label is searched, so the schema counts too: "sys.sp_help" and "dbo.dt_x"
            // both go to the system folder on SQL Server.
            bool isSystem = label.find("sys.") != std::string::npos || label.find(".dt_") != std::string::npos;
            out.Add(label, DBNODE_PROCEDURE, systemFolder && isSystem ? system : -1);
            out.Last().owner = procedure.schema;
            out.Last().name = name;
            // The Parameters folder inherits this field, and its query passes node.table as the
            // procedure's name.
            out.Last().table = name;
        }
        break;
    }
    case DBNODE_PROCEDURE: out.Add("Parameters", DBNODE_PARAMETERS); break;
    case DBNODE_COLUMNS: {
        std::vector<CatalogColumn> columns;
        if (provider->Columns(node.database, node.owner, node.table, columns))
            for (const auto& c : columns) {
                // A column Id of type int that refuses nulls reads "Id (int, Not Null)", while its
                // name stays "Id".
                out.Add(c.name + " (" + c.typeText + ", " + (c.nullable ? "Null" : "Not Null") + ")", DBNODE_COLUMN);
                out.Last().name = c.name;
            }
        break;
    }
    case DBNODE_PARAMETERS: {
        std::vector<CatalogParameter> parameters;
        if (provider->Parameters(node.database, node.owner, node.table, parameters))
            for (const auto& p : parameters) {
                out.Add(p.name + " (" + p.typeText + ", " + p.direction + ", " +
                            (p.hasDefault ? "default" : "no default") + ")",
                        DBNODE_PARAMETER);
                out.Last().name = p.name;
            }
        break;
    }
    case DBNODE_INDEXES: AddIndexes(out, *provider, node, false); break;
    case DBNODE_PRIMARY_KEYS:
        // Oracle keys come from the constraint statement; other servers mark them in the index
        // list through primaryKey.
        if (IsOracle(node.serverType))
            AddServerList(out, *provider, node, DBNODE_PRIMARY_KEYS);
        else
            AddIndexes(out, *provider, node, true);
        break;
    case DBNODE_INDEX:
    case DBNODE_PRIMARY_KEY:
    case DBNODE_FOREIGN_KEY: AddIndexColumns(out, *provider, node); break;
    case DBNODE_FOREIGN_KEYS:
    case DBNODE_CONSTRAINTS:
    case DBNODE_TRIGGERS: AddServerList(out, *provider, node, node.kind); break;
    default: break;
    }
    // Result() returns a reference, so without the move the whole child list would be copied.
    return std::move(out.Result());
}

// Gives an empty text for kinds that can't be dragged. Tables, system tables, views and procedures
// carry their owner, as in "dbo.Orders"; other kinds give the name alone. The text ends before the
// first semicolon.
std::string DragTextOf(const DbNodeInfo& node)
{
    if (!IsDraggableKind(node.kind))
        return {};
    std::string text = node.name;
    if (node.kind == DBNODE_TABLE || node.kind == DBNODE_SYSTEM_TABLE || node.kind == DBNODE_VIEW ||
        node.kind == DBNODE_PROCEDURE)
        text = Dotted(node.owner, node.name);
    return text.substr(0, text.find(';'));
}

// Picks a menu id and a flag. The specific pairs for tables, views and procedures are tried first,
// and what matches none of them falls through to menu 7602, with the flag telling whether the node
// is a connection's root.
NodeMenu MenuForNode(const DbNodeInfo& node)
{
    const DbConnectionType t = node.serverType;
    const bool object = node.kind == DBNODE_TABLE || node.kind == DBNODE_SYSTEM_TABLE || node.kind == DBNODE_VIEW ||
                        node.kind == DBNODE_SYSTEM_VIEW;
    const bool procedure = node.kind == DBNODE_PROCEDURE || node.kind == DBNODE_FUNCTION;
    if (IsSqlServer(t) || IsOracle(t)) {
        if (procedure)
            return {7001, true};
        if (object)
            return {7000, true};
    }
    if (t == database::DB_CONN_MSACCESS || t == database::DB_CONN_MYSQL) {
        if (object)
            return {7008, true};
        if (procedure)
            return {7602, true};
    }
    // A connection's root: Access's database node, else the server node, or
    // the database root of a server that names no catalogs (SQLite).
    const bool root = t == database::DB_CONN_MSACCESS
                          ? node.kind == DBNODE_DATABASE
                          : node.kind == DBNODE_SERVER || (node.kind == DBNODE_DATABASE && node.database.empty());
    // A MySQL server node gives true here, whereas its database node "shop" gives false because
    // its database field is filled.
    return {7602, root};
}

}  // namespace database_explorer
