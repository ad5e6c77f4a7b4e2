/// @file The explorer on the PostgreSQL server the tests start.
#include "explorer_test_support.h"

#include "../core/db_test_env.h"

#include "database/database_connection.h"

using namespace explorer_testing;

// Builds a small schema on the PostgreSQL test server through a plain connection, then browses it
// through the explorer tree and compares the node labels with what the SQL created. Each level is
// looked up by its label under the parent expanded just before, so the steps must run from the
// root down. The table branch covers columns, primary key and indexes, and the function branch
// covers parameters.
TEST(PostgresExplorer, SchemasTablesKeysIndexesAndFunctionParameters)
{
    database::testing::EnsureOdbcTestConfig();
    REQUIRE_POSTGRES();
    std::string text = database::testing::PostgresServer::Instance().ConnectionString();
    {
        // The inner block closes this setup connection before the explorer opens its own with the
        // same string.
        database::CDatabaseConnection c;
        ASSERT_EQ(c.Open(&text, database::DB_CONN_OLEDB), database::DB_S_OK) << c.GetLastError();
        std::vector<std::shared_ptr<const database::CResultSet>> results;
        // The leading DROP lets the test run again on a server that still holds shop from an
        // earlier run.
        ASSERT_TRUE(c.ExecuteCommand("DROP SCHEMA IF EXISTS shop CASCADE;"
                                     "CREATE SCHEMA shop;"
                                     "CREATE TABLE shop.item (id integer PRIMARY KEY, name varchar(20) NOT NULL, qty int);"
                                     "CREATE UNIQUE INDEX item_name ON shop.item (name, qty);"
                                     "CREATE FUNCTION shop.add_qty(a integer, b integer DEFAULT 1) RETURNS integer "
                                     "AS 'SELECT a + b' LANGUAGE SQL;",
                                     results))
            << c.GetLastError();
    }
    ExplorerWindow window;
    auto& tree = window.Tree();
    ASSERT_TRUE(tree.AddConnection(&text, database::DB_CONN_OLEDB));
    ASSERT_TRUE(WaitIdle(tree));
    wxTreeItemId root = FirstRoot(tree);
    EXPECT_EQ(tree.GetNode(root)->info.kind, database_explorer::DBNODE_SERVER);
    auto top = ChildLabels(tree, root);
    ASSERT_FALSE(top.empty());

    // The server lists its catalog (or, without one, its schemas); below it the folders.
    wxTreeItemId db = Child(tree, root, top.front());
    auto folders = Expand(tree, db);
    ASSERT_EQ(folders, (std::vector<std::string>{"Tables", "Views", "Procedures & Functions", "Synonyms"}));
    wxTreeItemId tables = Child(tree, db, "Tables");
    auto names = Expand(tree, tables);
    EXPECT_NE(std::find(names.begin(), names.end(), "shop.item"), names.end());

    wxTreeItemId item = Child(tree, tables, "shop.item");
    Expand(tree, item);
    auto columns = Expand(tree, Child(tree, item, "Columns"));
    // The nodes keep the order of the CREATE TABLE: id, name, qty. Index 1 is therefore name, the
    // column declared NOT NULL.
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].rfind("id (", 0), 0u);
    EXPECT_NE(columns[1].find("Not Null"), std::string::npos) << columns[1];

    wxTreeItemId key = Child(tree, item, "Primary Key");
    auto keys = Expand(tree, key);
    ASSERT_EQ(keys.size(), 1u);
    // PostgreSQL names the unnamed key after its table, so item gives item_pkey.
    EXPECT_NE(keys[0].find("item_pkey (unique"), std::string::npos) << keys[0];
    wxTreeItemIdValue cookie;
    // The key's label carries more than its name, so the node is reached as the first child.
    EXPECT_EQ(Expand(tree, tree.GetFirstChild(key, cookie)), (std::vector<std::string>{"id"}));

    wxTreeItemId indexes = Child(tree, item, "Indexes");
    auto indexNodes = Expand(tree, indexes);
    ASSERT_EQ(indexNodes.size(), 1u) << "the key's index stays out of Indexes";
    EXPECT_NE(indexNodes[0].find("item_name (unique"), std::string::npos) << indexNodes[0];
    EXPECT_EQ(Expand(tree, tree.GetFirstChild(indexes, cookie)), (std::vector<std::string>{"name", "qty"}));

    wxTreeItemId procs = Child(tree, db, "Procedures & Functions");
    auto procedures = Expand(tree, procs);
    ASSERT_NE(std::find(procedures.begin(), procedures.end(), "shop.add_qty"), procedures.end());
    wxTreeItemId function = Child(tree, procs, "shop.add_qty");
    Expand(tree, function);
    auto parameters = Expand(tree, Child(tree, function, "Parameters"));
    // At least two, for a and b; an extra entry, such as one for the return value, would not fail
    // the test.
    ASSERT_GE(parameters.size(), 2u);
    // The labels are joined so that the check on a does not depend on its position.
    std::string all;
    for (const auto& p : parameters)
        all += p + "\n";
    EXPECT_NE(all.find("a (long, input, no default)"), std::string::npos) << all;
}
