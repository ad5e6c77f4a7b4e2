/// @file Server-specific behaviour of the explorer over a scripted provider (SQL Server, Oracle, MySQL).
#include "explorer_test_support.h"

#include "../core/db_test_env.h"

#include "database_explorer/explorer_ids.h"
#include "database_explorer/node_expansion.h"

#include <optional>
#include <wx/clipbrd.h>
#include <wx/menu.h>

using namespace database_explorer;
using namespace explorer_testing;

namespace {

// Answers from fixed lists and records every server statement with its values.
struct FakeCatalog {
    // The entries are picked for their edge cases: a quote in a table name, the ";1" group number,
    // a procedure owned by sys, and a dt_ name under an ordinary owner.
    std::vector<CatalogTable> tables{{"dbo", "orders"}, {"dbo", "O'Brien"}};
    std::vector<CatalogTable> procedures{{"dbo", "proc;1"}, {"sys", "sp_help;1"}, {"dbo", "dt_x"}};
    // One entry per Query call, in call order: the statement text and the values passed beside it.
    std::vector<std::pair<std::string, std::vector<std::string>>> queries;
    TextRows answer{{"dbo", "trg_one"}};
    // Tables still hands out its rows when this is set, so a test can tell whether the explorer
    // drops the rows of a failed call.
    bool failTables = false;
    // When set, answers statements in place of `answer` (a server that reads what it is sent).
    std::function<void(const std::string& sql, const std::vector<std::string>& values, TextRows& out,
                       std::vector<std::string>* names)>
        server;
};

// Holds the catalog through a shared pointer, so a test can change lists, flags or answers after
// the tree has its factory, and the next call sees the change.
class FakeProvider : public CatalogProvider {
public:
    explicit FakeProvider(std::shared_ptr<FakeCatalog> c) : m_c(std::move(c)) {}
    bool HasCatalogsOrSchemas() override { return true; }
    bool Catalogs(std::vector<std::string>& out) override
    {
        // The single catalog is the "sales" level in the paths the tests walk.
        out = {"sales"};
        return true;
    }
    // Success with an empty list: no schema level comes between the catalog and its folders.
    bool Schemata(std::vector<std::string>&) override { return true; }
    bool Tables(const std::string&, const std::string&, const std::string& type, std::vector<CatalogTable>& out) override
    {
        // Other table types get an empty list and still succeed, so the tables show up only once.
        // The failure flag applies to every type.
        if (type == "TABLE")
            out = m_c->tables;
        return !m_c->failTables;
    }
    bool Procedures(const std::string&, const std::string&, std::vector<CatalogTable>& out) override
    {
        out = m_c->procedures;
        return true;
    }
    bool Columns(const std::string&, const std::string&, const std::string&, std::vector<CatalogColumn>& out) override
    {
        // Two columns, so that a test can open the Columns folder and find a column node in it.
        out = {{"id", "long", false, false}, {"name", "str(20)", true, true}};
        return true;
    }
    bool Indexes(const std::string&, const std::string&, const std::string&, std::vector<CatalogIndexColumn>&) override
    {
        return true;
    }
    bool Parameters(const std::string&, const std::string&, const std::string&, std::vector<CatalogParameter>&) override
    {
        return true;
    }
    bool Query(const std::string& sql, const std::vector<std::string>& values, TextRows& out,
               std::vector<std::string>* names) override
    {
        // The statement is recorded before it is answered. The fixed answer goes in first, so a
        // `server` function that wants other rows has to clear or replace them.
        m_c->queries.push_back({sql, values});
        out = m_c->answer;
        if (m_c->server)
            m_c->server(sql, values, out, names);
        return true;
    }
    std::string LastError() const override { return {}; }

private:
    std::shared_ptr<FakeCatalog> m_c;
};

// The window is a member and is therefore built before SetUp runs; each test gets a fresh tree and
// a fresh catalog.
struct FakeExplorer : ::testing::Test {
    void SetUp() override { database::testing::EnsureOdbcTestConfig(); }  // the resource library (menus)
    // A root of the given server type, filled down to the table list.
    wxTreeItemId AddRoot(database::DbConnectionType type)
    {
        auto& tree = window.Tree();
        // The factory copies the shared pointer, so each provider it makes reads the same catalog
        // as the test.
        tree.SetProviderFactory([c = catalog](const DbNodeInfo&, std::string&) -> std::unique_ptr<CatalogProvider> {
            return std::make_unique<FakeProvider>(c);
        });
        DbNodeInfo info;
        info.kind = DBNODE_SERVER;
        info.serverType = type;
        info.connection = "Provider=SQLOLEDB;Data Source=srv";
        info.name = "srv";
        // The root goes in unfilled and gets its data afterwards; the tests fill it through Walk
        // or Expand. Every root carries the label "srv", so with two of them a walk by label finds
        // the first.
        wxTreeItemId root = tree.InsertNode("srv", DBNODE_SERVER, 0, tree.GetRootItem(), true);
        tree.SetNodeData(root, info);
        return root;
    }
    ExplorerWindow window;
    // Declared after the window and so destroyed before it; the factory's own copy of the pointer
    // keeps the catalog alive for the tree until then.
    std::shared_ptr<FakeCatalog> catalog = std::make_shared<FakeCatalog>();
};

// A two-part name as SQL Server reads it: each part bare or in brackets, "]]"
// inside brackets standing for "]"; nothing when the text is no such name.
std::optional<CatalogTable> ServerReadsTwoPartName(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t i = 0;
    for (;;) {
        std::string part;
        if (i < text.size() && text[i] == '[') {
            for (++i;; ++i) {
                // The text ended inside an open bracket.
                if (i >= text.size())
                    return std::nullopt;
                if (text[i] == ']') {
                    // A doubled bracket adds one "]" and reading goes on; a single one closes the
                    // part.
                    if (i + 1 < text.size() && text[i + 1] == ']') {
                        part += ']';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                part += text[i];
            }
        } else {
            for (; i < text.size() && text[i] != '.'; ++i) {
                // A blank or a bracket needs quoting, so a bare part holding one is no valid name.
                // This is what catches a name sent without brackets.
                if (text[i] == ' ' || text[i] == '[' || text[i] == ']')
                    return std::nullopt;
                part += text[i];
            }
            // Also refuses a trailing dot: after "a." the next pass starts at the end of the text
            // and finds an empty part.
            if (part.empty())
                return std::nullopt;
        }
        parts.push_back(part);
        if (i == text.size())
            break;
        // Only a dot may follow a part. The increment steps past it, so the next pass starts on
        // the next part's first character.
        if (text[i++] != '.')
            return std::nullopt;
    }
    if (parts.size() != 2)
        return std::nullopt;
    return CatalogTable{parts[0], parts[1]};
}

std::string Clipboard()
{
    wxTextDataObject data;
    wxClipboardLocker lock;
    // wxClipboardLocker offers only operator!, hence the double negation. A clipboard that cannot
    // be opened or holds no text gives an empty string.
    return !!lock && wxTheClipboard->GetData(data) ? data.GetText().ToStdString(wxConvUTF8) : std::string();
}

}  // namespace

TEST_F(FakeExplorer, TableFoldersDependOnTheServer)
{
    struct Case {
        database::DbConnectionType type;
        std::vector<std::string> folders;
    };
    const std::vector<std::string> all = {"Columns", "Primary Key", "Foreign Keys", "Triggers", "Constraints", "Indexes"};
    const std::vector<std::string> plain = {"Columns", "Primary Key", "Constraints", "Indexes"};
    // Only the SQL Server and Oracle types have the Foreign Keys and Triggers folders; a MySQL or
    // a plain OLE DB connection goes without them.
    const Case cases[] = {{database::DB_CONN_MSSQL, all},
                          {database::DB_CONN_ORACLEXE, all},
                          {database::DB_CONN_MYSQL, plain},
                          {database::DB_CONN_OLEDB, plain}};
    for (const auto& c : cases) {
        auto& tree = window.Tree();
        wxTreeItemId root = AddRoot(c.type);
        // Walk fills every node above the table but not the table itself, so the Expand below is
        // its first.
        wxTreeItemId table = Walk(tree, {"srv", "sales", "Tables", "dbo.orders"});
        EXPECT_EQ(Expand(tree, table), c.folders) << c.type;
        if (c.type == database::DB_CONN_MYSQL) {  // no statement reaches a MySQL server for constraints
            // Cleared so that the check below counts only what opening Constraints sends.
            catalog->queries.clear();
            EXPECT_TRUE(Expand(tree, Child(tree, table, "Constraints")).empty());
            EXPECT_TRUE(catalog->queries.empty());
        }
        // The next pass adds another root labelled "srv", and its walk would end up in this one if
        // it stayed.
        tree.Delete(root);
    }
}

TEST_F(FakeExplorer, ATableNameWithAQuoteReachesTheTriggerQueryAsAValue)
{
    auto& tree = window.Tree();
    AddRoot(database::DB_CONN_MSSQL);
    wxTreeItemId table = Walk(tree, {"srv", "sales", "Tables", "dbo.O'Brien"});
    Expand(tree, table);
    // The label is the second field of the fixed answer's row.
    EXPECT_EQ(Expand(tree, Child(tree, table, "Triggers")), (std::vector<std::string>{"trg_one"}));
    // A single statement for the whole walk shows that the levels above come from the catalog
    // lists and not from queries.
    ASSERT_EQ(catalog->queries.size(), 1u);
    EXPECT_EQ(catalog->queries[0].first.find("O'Brien"), std::string::npos);
    // The values follow the order of the placeholders: the table's name first, then its owner.
    EXPECT_EQ(catalog->queries[0].second, (std::vector<std::string>{"O'Brien", "dbo"}));
}

TEST_F(FakeExplorer, SqlServerDefinitionsNameTheObjectAsTheServerReadsIt)
{
    // Owners and names holding "]", "." and blanks.
    const CatalogTable table{"sales]team", "order.lines 2024"};
    const CatalogTable procedure{"we ird", "get]totals.v2"};
    catalog->tables = {table};
    catalog->procedures = {procedure};
    // An unreadable name compares as different, so a badly quoted one is treated like an unknown
    // object.
    auto same = [](const std::optional<CatalogTable>& a, const CatalogTable& b) {
        return a && a->schema == b.schema && a->name == b.name;
    };
    catalog->server = [&](const std::string& sql, const std::vector<std::string>& values, TextRows& out,
                          std::vector<std::string>* names) {
        out.clear();
        // The fake server looks only at the first value and reads it by the server's own quoting
        // rules. A name the explorer quotes wrongly therefore finds nothing, and the clipboard
        // checks fail.
        const auto named = values.empty() ? std::nullopt : ServerReadsTwoPartName(values[0]);
        if (sql.find("OBJECT_ID(?)") != std::string::npos)
            out = {{same(named, procedure) ? "CREATE PROCEDURE body" : ""}};  // NULL for an unknown object
        else if (sql.find("sp_mshelpcolumns") != std::string::npos && same(named, table)) {
            // The row lines up with the four column names handed out beside it. The column's own
            // name holds a "]" to test the quoting inside the script as well.
            out = {{"qty]x", "int", "int", "0"}};
            // A caller that does not need the column names passes null.
            if (names)
                *names = {"col_name", "col_typename", "col_basetypename", "col_null"};
        }
    };
    auto& tree = window.Tree();
    AddRoot(database::DB_CONN_MSSQL);
    platform::testing::ScriptedMessageBoxes boxes;

    // Labels join owner and name with a plain dot and no brackets, so this label has two dots and
    // cannot be split back into its parts by text alone.
    tree.SelectItem(Walk(tree, {"srv", "sales", "Tables", "sales]team.order.lines 2024"}));
    tree.RunCommand(ID_DB_COPY_DEFINITION);
    // Every "]" within a name is doubled: "sales]team" becomes [sales]]team] and "qty]x" becomes
    // [qty]]x]. The "0" in col_null gives NOT NULL.
    EXPECT_EQ(Clipboard(), "CREATE TABLE [sales]]team].[order.lines 2024]\n(\n\t[qty]]x] [int]  NOT NULL\n)\n");

    tree.SelectItem(Walk(tree, {"srv", "sales", "Procedures & Functions", "we ird.get]totals.v2"}));
    tree.RunCommand(ID_DB_COPY_DEFINITION);
    EXPECT_EQ(Clipboard(), "CREATE PROCEDURE body");
    EXPECT_TRUE(boxes.ShownIds().empty());
}

TEST_F(FakeExplorer, ProceduresLoseTheirGroupNumberAndSystemOnesGoToTheirFolder)
{
    auto& tree = window.Tree();
    AddRoot(database::DB_CONN_MSSQL);
    wxTreeItemId procs = Walk(tree, {"srv", "sales", "Procedures & Functions"});
    // "proc;1" loses its group number, and the system folder comes before the ordinary procedures.
    EXPECT_EQ(Expand(tree, procs), (std::vector<std::string>{"System Procedures", "dbo.proc"}));
    wxTreeItemId system = Child(tree, procs, "System Procedures");
    EXPECT_EQ(ChildLabels(tree, system), (std::vector<std::string>{"sys.sp_help", "dbo.dt_x"}));
    // Filled in the same pass: a click on it keeps its children.
    Expand(tree, system);
    // Expanding again must neither empty the folder nor add the two entries a second time.
    EXPECT_EQ(tree.GetChildrenCount(system, false), 2u);
    EXPECT_EQ(tree.DragText(Child(tree, procs, "dbo.proc")), "dbo.proc");

    // MySQL has no System Procedures folder.
    wxTreeItemId mysqlRoot = AddRoot(database::DB_CONN_MYSQL);
    Expand(tree, mysqlRoot);
    wxTreeItemId db = Child(tree, mysqlRoot, "sales");
    Expand(tree, db);
    wxTreeItemId mysqlProcs = Child(tree, db, "Procedures & Functions");
    // Without the folder the procedures stay in the provider's order, and the group numbers are
    // cut here too.
    EXPECT_EQ(Expand(tree, mysqlProcs), (std::vector<std::string>{"dbo.proc", "sys.sp_help", "dbo.dt_x"}));
}

TEST(ExplorerRules, MenusAndTheRemoveRule)
{
    struct Case {
        database::DbConnectionType type;
        int kind;
        int menu;
        bool remove;
    };
    using namespace database;
    // Each row gives server type, node kind, expected menu id and whether Remove is enabled. For
    // Access the database node is the removable one and the server node is not, while SQL Server
    // and OLE DB connections are removed at their server node.
    const Case cases[] = {
        {DB_CONN_MSSQL, DBNODE_PROCEDURE, 7001, true},  {DB_CONN_ORACLE, DBNODE_VIEW, 7000, true},
        {DB_CONN_MSSQL, DBNODE_SERVER, 7602, true},     {DB_CONN_MSSQL, DBNODE_TABLES, 7602, false},
        {DB_CONN_MYSQL, DBNODE_TABLE, 7008, true},      {DB_CONN_MSACCESS, DBNODE_PROCEDURE, 7602, true},
        {DB_CONN_MSACCESS, DBNODE_DATABASE, 7602, true}, {DB_CONN_MSACCESS, DBNODE_SERVER, 7602, false},
        {DB_CONN_OLEDB, DBNODE_TABLE, 7602, false},     {DB_CONN_OLEDB, DBNODE_SERVER, 7602, true},
    };
    for (const auto& c : cases) {
        DbNodeInfo node;
        node.serverType = c.type;
        node.kind = c.kind;
        NodeMenu menu = MenuForNode(node);
        EXPECT_EQ(menu.menuId, c.menu) << c.type << "/" << c.kind;
        EXPECT_EQ(menu.removeEnabled, c.remove) << c.type << "/" << c.kind;
    }
    // A catalog node is no root; a catalog-less server's database root is.
    DbNodeInfo catalog;
    catalog.serverType = DB_CONN_OLEDB;
    catalog.kind = DBNODE_DATABASE;
    // The database name is still empty here, which is what makes the node count as a root; filling
    // it in below turns the same node into a catalog.
    EXPECT_TRUE(MenuForNode(catalog).removeEnabled);
    catalog.database = "sales";
    EXPECT_FALSE(MenuForNode(catalog).removeEnabled);
}

TEST_F(FakeExplorer, TheContextMenuDisablesRemoveBelowTheRoot)
{
    auto& tree = window.Tree();
    wxTreeItemId root = AddRoot(database::DB_CONN_OLEDB);
    // The caller owns the menu it gets back, hence the unique_ptr.
    std::unique_ptr<wxMenu> rootMenu(tree.MakeContextMenu(root));
    ASSERT_TRUE(rootMenu);
    EXPECT_TRUE(rootMenu->IsEnabled(ID_DB_REMOVE_CONNECTION));
    wxTreeItemId tables = Walk(tree, {"srv", "sales", "Tables"});
    std::unique_ptr<wxMenu> folderMenu(tree.MakeContextMenu(tables));
    ASSERT_TRUE(folderMenu);
    EXPECT_FALSE(folderMenu->IsEnabled(ID_DB_REMOVE_CONNECTION));
    // Columns have no menu.
    Expand(tree, tables);
    wxTreeItemId table = Child(tree, tables, "dbo.orders");
    Expand(tree, table);
    wxTreeItemId columns = Child(tree, table, "Columns");
    Expand(tree, columns);
    wxTreeItemIdValue cookie;
    // The fake provider lists two columns, so the first child is a real column node and the null
    // menu comes from its kind.
    EXPECT_EQ(tree.MakeContextMenu(tree.GetFirstChild(columns, cookie)), nullptr);
}

TEST(ExplorerRules, DragTextsCutAtTheFirstSemicolon)
{
    struct Case {
        int kind;
        const char* owner;
        const char* name;
        const char* text;
    };
    // Owner and name are joined by a dot only when there is an owner. A column gives its name
    // alone even with an owner set, and a folder such as Tables gives no text at all.
    const Case cases[] = {
        {DBNODE_PROCEDURE, "dbo", "proc;1", "dbo.proc"}, {DBNODE_TABLE, "", "t", "t"},
        {DBNODE_COLUMN, "dbo", "c;x", "c"},              {DBNODE_TABLES, "dbo", "Tables", ""},
        {DBNODE_VIEW, "s", "v", "s.v"},
    };
    for (const auto& c : cases) {
        DbNodeInfo node;
        node.kind = c.kind;
        node.owner = c.owner;
        node.name = c.name;
        EXPECT_EQ(DragTextOf(node), c.text) << c.name;
    }
}

TEST(ExplorerRules, ADatabaseNameAddsNoKeyToTheConnection)
{
    DbNodeInfo node;
    node.serverType = database::DB_CONN_MSSQL;
    node.connection = "Provider=SQLOLEDB;Data Source=srv";
    node.database = "a;PWD=x";
    std::string text = ConnectionForNode(node);
    auto pairs = database::SplitConnectionString(text);
    // Provider, Data Source and the added database make three pairs. An unquoted name would split
    // at its semicolon and bring in PWD as a fourth.
    ASSERT_EQ(pairs.size(), 3u) << text;
    EXPECT_EQ(pairs[2].value, "a;PWD=x");

    // MySQL through MSDASQL: the name goes inside Extended Properties, where the translation looks.
    node.serverType = database::DB_CONN_MYSQL;
    node.database = "shop";
    node.connection = "Provider=MSDASQL;Extended Properties=\"DRIVER={MySQL};SERVER=h;DATABASE=mysql\"";
    pairs = database::SplitConnectionString(ConnectionForNode(node));
    // Still the two outer pairs: nothing is added beside Extended Properties.
    ASSERT_EQ(pairs.size(), 2u);
    auto inner = database::SplitConnectionString(pairs[1].value);
    // The three inner keys stay, the old DATABASE=mysql among them, and DATABASE=shop is added at
    // the end.
    ASSERT_EQ(inner.size(), 4u) << pairs[1].value;
    EXPECT_EQ(inner.back().key, "DATABASE");
    EXPECT_EQ(inner.back().value, "shop");

    // Other servers keep their string as it is.
    node.serverType = database::DB_CONN_OLEDB;
    // The node still has "shop" as its database, yet the string comes back untouched.
    EXPECT_EQ(ConnectionForNode(node), node.connection);
}

TEST(ExplorerRules, CreateTableLines)
{
    const std::vector<std::string> names = {"col_name",       "col_typename",   "col_basetypename", "col_len",
                                            "col_null",       "col_identity",   "col_seed",         "col_increment",
                                            "col_iscomputed", "col_text",       "col_collation",    "col_dridefname",
                                            "text",           "col_NotForRepl", "col_typeowner"};
    // Each row has fifteen fields in the order of the names above and stands for one case:
    // identity, computed column, length with collation, unlimited length, named default,
    // uniqueidentifier, and a type with an owner.
    const TextRows rows = {
        {"id", "int", "int", "4", "0", "1", "1", "1", "0", "", "", "", "", "0", ""},
        {"total", "money", "money", "8", "1", "0", "", "", "1", "([a]+[b])", "", "", "", "0", ""},
        {"name", "nvarchar", "nvarchar", "40", "1", "0", "", "", "0", "", "Latin1_General_CI_AS", "", "", "0", ""},
        {"body", "varchar", "varchar", "-1", "1", "0", "", "", "0", "", "", "", "", "0", ""},
        {"n", "int", "int", "4", "0", "0", "", "", "0", "", "", "DF_n", "((0))", "0", ""},
        {"g", "uniqueidentifier", "uniqueidentifier", "16", "0", "0", "", "", "0", "", "", "", "", "0", ""},
        {"z", "zip", "varchar", "5", "1", "0", "", "", "0", "", "", "", "", "0", "dbo"},
    };
    // A length is printed for nvarchar as (40) and for varchar -1 as (max), but not for int or
    // money, nor for the owned type, which is written [dbo].[zip]. ROWGUIDCOL follows from the
    // uniqueidentifier type, as no other field in that row asks for it.
    EXPECT_EQ(BuildCreateTableScript("dbo", "orders", rows, names),
              "CREATE TABLE [dbo].[orders]\n(\n"
              "\t[id] [int] IDENTITY(1,1)  NOT NULL,\n"
              "\t[total] [money] AS ([a]+[b])  NULL,\n"
              "\t[name] [nvarchar](40)  COLLATE Latin1_General_CI_AS NULL,\n"
              "\t[body] [varchar](max)  NULL,\n"
              "\t[n] [int]  NOT NULL CONSTRAINT [DF_n] DEFAULT ((0)),\n"
              "\t[g] [uniqueidentifier] ROWGUIDCOL  NOT NULL,\n"
              "\t[z] [dbo].[zip]  NULL\n"
              ")\n");
}

TEST_F(FakeExplorer, AFailedTableListIsReportedOnTheMainThreadAndLeavesNoChildren)
{
    auto& tree = window.Tree();
    AddRoot(database::DB_CONN_MSSQL);
    // Walk stops before filling the Tables node itself, so the flag set next affects its first
    // expansion.
    wxTreeItemId tables = Walk(tree, {"srv", "sales", "Tables"});
    catalog->failTables = true;
    // Has to exist before the expansion so that it catches the message.
    platform::testing::ScriptedMessageBoxes boxes;
    auto children = Expand(tree, tables);
    // The fake hands out its two tables even when it reports failure, so their absence shows that
    // the rows were dropped. The System Tables folder remains.
    EXPECT_EQ(children, (std::vector<std::string>{"System Tables"}));
    EXPECT_EQ(boxes.ShownIds(), (std::vector<int>{IDS_DB_TABLES_SCHEMA_FAILED}));
}
