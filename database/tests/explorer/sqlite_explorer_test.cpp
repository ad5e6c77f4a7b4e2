/// @file The explorer on a real SQLite database through its ODBC driver.
#include "explorer_test_support.h"

#include "../core/db_test_env.h"

#include "database/database_connection.h"
#include "database_explorer/explorer_ids.h"
#include "platform/message_window.h"

#include <wx/clipbrd.h>

using namespace explorer_testing;
using database_explorer::DBNODE_DATABASE;

namespace {

// Creates a fresh SQLite file with two tables whose names differ in one character, a three-column
// index and a view, then runs the explorer tree against it. The tests add the connection, wait
// until the tree is idle and only then look nodes up by label, expanding each level before the
// next. They check the folder structure, the comparison of connection strings, the scripts put on
// the clipboard and the message that adds a connection. The fixture's own connection is closed
// again before a test body begins.
class SqliteExplorer : public ::testing::Test {
protected:
    void SetUp() override
    {
        database::testing::EnsureOdbcTestConfig();
        m_text = database::testing::SqliteConnectionString(m_dir.File("shop.db"));
        database::CDatabaseConnection c;
        ASSERT_EQ(c.Open(&m_text, database::DB_CONN_OLEDB), database::DB_S_OK) << c.GetLastError();
        std::vector<std::shared_ptr<const database::CResultSet>> results;
        // a_b and aXb are a pair on purpose: as an SQL LIKE pattern a_b also matches aXb. Table t
        // has one text and three numeric columns, which the INSERT script test needs to tell the
        // default values apart.
        ASSERT_TRUE(c.ExecuteCommand("CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT NOT NULL, b INT, c REAL);"
                                     "CREATE INDEX ix3 ON t (a, b, c);"
                                     "CREATE TABLE a_b (x INT);"
                                     "CREATE TABLE aXb (y INT, z INT);"
                                     "CREATE VIEW v AS SELECT a FROM t;",
                                     results))
            << c.GetLastError();
    }
    // Holds the clipboard lock for the whole read. A failed lock or a clipboard without text gives
    // an empty string, so a comparison with an expected script fails normally.
    std::string Clipboard()
    {
        wxClipboardLocker lock;
        wxTextDataObject data;
        return !!lock && wxTheClipboard->GetData(data) ? data.GetText().ToStdString(wxConvUTF8) : std::string();
    }
    // The folder belongs to the fixture and the window to the test body, so the window goes first
    // and the database file outlasts it.
    platform::testing::TempDir m_dir;
    std::string m_text;
};

}  // namespace

TEST_F(SqliteExplorer, ADatabaseRootWithFourFoldersDownToColumnsIndexesAndKeys)
{
    ExplorerWindow window;
    auto& tree = window.Tree();
    ASSERT_TRUE(tree.AddConnection(&m_text, database::DB_CONN_OLEDB));
    ASSERT_TRUE(WaitIdle(tree));
    wxTreeItemId root = FirstRoot(tree);
    ASSERT_TRUE(root.IsOk());
    EXPECT_EQ(tree.GetNode(root)->info.kind, DBNODE_DATABASE);
    // No Expand is needed here: the root's folders are present once the tree is idle after
    // AddConnection.
    EXPECT_EQ(ChildLabels(tree, root),
              (std::vector<std::string>{"Tables", "Views", "Procedures & Functions", "Synonyms"}));

    wxTreeItemId tables = Child(tree, root, "Tables");
    auto names = Expand(tree, tables);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "System Tables");
    EXPECT_NE(std::find(names.begin(), names.end(), "t"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "a_b"), names.end());

    wxTreeItemId t = Child(tree, tables, "t");
    EXPECT_EQ(Expand(tree, t), (std::vector<std::string>{"Columns", "Primary Key", "Constraints", "Indexes"}));
    auto columns = Expand(tree, Child(tree, t, "Columns"));
    // Columns come in table order: id, a, b, c. Index 1 is a, declared NOT NULL, and index 2 is b,
    // which allows NULL.
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_EQ(columns[1].rfind("a (", 0), 0u) << columns[1];
    EXPECT_NE(columns[1].find(", Not Null)"), std::string::npos) << columns[1];
    EXPECT_NE(columns[2].find(", Null)"), std::string::npos) << columns[2];

    wxTreeItemId indexes = Child(tree, t, "Indexes");
    auto indexNodes = Expand(tree, indexes);
    // An INTEGER PRIMARY KEY is SQLite's rowid and has no index of its own, so ix3 is the only
    // one.
    ASSERT_EQ(indexNodes.size(), 1u);
    EXPECT_EQ(indexNodes[0], "ix3 (non-unique, not-clustered)");
    EXPECT_EQ(Expand(tree, Child(tree, indexes, indexNodes[0])), (std::vector<std::string>{"a", "b", "c"}));

    wxTreeItemId key = Child(tree, t, "Primary Key");
    auto keys = Expand(tree, key);
    ASSERT_EQ(keys.size(), 1u);
    wxTreeItemIdValue cookie;
    // The test does not fix the key's label, so it takes the first child by position.
    EXPECT_EQ(Expand(tree, tree.GetFirstChild(key, cookie)), (std::vector<std::string>{"id"}));

    // Nothing found: the expand button goes.
    wxTreeItemId constraints = Child(tree, t, "Constraints");
    EXPECT_TRUE(Expand(tree, constraints).empty());
    EXPECT_FALSE(tree.ItemHasChildren(constraints));

    // Views list the view, after their system folder.
    EXPECT_EQ(Expand(tree, Child(tree, root, "Views")), (std::vector<std::string>{"System Views", "v"}));
}

TEST_F(SqliteExplorer, UnderscoreInATableNameIsNoWildcard)
{
    ExplorerWindow window;
    auto& tree = window.Tree();
    ASSERT_TRUE(tree.AddConnection(&m_text, database::DB_CONN_OLEDB));
    ASSERT_TRUE(WaitIdle(tree));
    wxTreeItemId tables = Walk(tree, {tree.GetItemText(FirstRoot(tree)).ToStdString(wxConvUTF8), "Tables"});
    Expand(tree, tables);
    wxTreeItemId ab = Child(tree, tables, "a_b");
    Expand(tree, ab);
    auto columns = Expand(tree, Child(tree, ab, "Columns"));
    // x is the only column of a_b. Were the underscore read as a wildcard, y and z of aXb would be
    // listed too, giving three.
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0].rfind("x (", 0), 0u);
}

TEST_F(SqliteExplorer, TheSameConnectionInAnotherCaseIsRefusedButAnotherFileIsNot)
{
    ExplorerWindow window;
    auto& tree = window.Tree();
    ASSERT_TRUE(tree.AddConnection(&m_text, database::DB_CONN_OLEDB));
    ASSERT_TRUE(WaitIdle(tree));

    // Keys and driver in other case, the file's value as it was: the same connection.
    std::string upper;
    // Rebuilds the string with every value in braces, so a pair such as Database=/d/A.db becomes
    // DATABASE={/d/A.db};. The comparison therefore has to see past braces as well as case.
    for (const auto& pair : database::SplitConnectionString(m_text)) {
        std::string key = pair.key, value = pair.value;
        for (char& ch : key)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // The key is already in upper case here, so this matches however the original spelled it.
        // Other values keep their case, since a file path in another case can be another file.
        if (key == "DRIVER")
            for (char& ch : value)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        upper += key + "={" + value + "};";
    }
    EXPECT_TRUE(database_explorer::SameConnectionString(m_text, upper));
    EXPECT_FALSE(tree.AddConnection(&upper, database::DB_CONN_OLEDB));
    // The refused string must not have been stored either.
    EXPECT_EQ(tree.Connections().size(), 1u);

    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // Keys, driver, provider and catalog names compare without regard to case, while file paths
    // under Database and DBQ keep theirs. An extra pair such as Timeout=5 makes the strings
    // differ.
    const Case cases[] = {
        {"Driver=SQLite3;Database=/d/A.db", "DRIVER=sqlite3;DATABASE=/d/A.db", true},
        {"Driver=SQLite3;Database=/d/A.db", "Driver=SQLite3;Database=/d/a.db", false},
        {"Driver=MDBTools;DBQ=/d/X.mdb", "driver=mdbtools;dbq=/d/x.mdb", false},
        {"Provider=SQLOLEDB;Data Source=Srv;Initial Catalog=Db", "provider=sqloledb;data source=Srv;initial catalog=DB", true},
        {"Driver=SQLite3;Database=/d/A.db", "Driver=SQLite3;Database=/d/A.db;Timeout=5", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(database_explorer::SameConnectionString(c.a, c.b), c.same) << c.a << " | " << c.b;

    // A second file is a second connection.
    std::string other = database::testing::SqliteConnectionString(m_dir.File("Shop.db"));
    EXPECT_TRUE(tree.AddConnection(&other, database::DB_CONN_OLEDB));
    ASSERT_TRUE(WaitIdle(tree));
    // False counts direct children only, here the two connection roots, and leaves out the folders
    // below them.
    EXPECT_EQ(tree.GetChildrenCount(tree.GetRootItem(), false), 2u);

    // Removing the first root removes its string.
    tree.SelectItem(FirstRoot(tree));
    // The command works on the selected node, so the selection has to come first. What remains
    // must be the second string, which shows that the matching entry was removed.
    tree.RunCommand(database_explorer::ID_DB_REMOVE_CONNECTION);
    EXPECT_EQ(tree.Connections().size(), 1u);
    EXPECT_EQ(tree.Connections().front(), other);
}

TEST_F(SqliteExplorer, SelectAndInsertScriptsGoToTheClipboard)
{
    ExplorerWindow window;
    auto& tree = window.Tree();
    ASSERT_TRUE(tree.AddConnection(&m_text, database::DB_CONN_OLEDB));
    ASSERT_TRUE(WaitIdle(tree));
    wxTreeItemId tables = Walk(tree, {tree.GetItemText(FirstRoot(tree)).ToStdString(wxConvUTF8), "Tables"});
    Expand(tree, tables);
    wxTreeItemId t = Child(tree, tables, "t");
    tree.SelectItem(t);
    tree.RunCommand(database_explorer::ID_DB_SELECT_SCRIPT);
    // The columns follow the table's order, not that of the index.
    EXPECT_EQ(Clipboard(), "SELECT id, a, b, c\nFROM t");
    tree.RunCommand(database_explorer::ID_DB_INSERT_SCRIPT);
    // The placeholder values follow the column types: 0 for id, an empty literal for the text
    // column a, and 0 for both b and c.
    EXPECT_EQ(Clipboard(), "INSERT INTO t\n(id, a, b, c)\nVALUES\n(0, '', 0, 0)");
    EXPECT_EQ(tree.DragText(t), "t");

    // No definition from SQLite: the permissions message, the clipboard untouched.
    platform::testing::ScriptedMessageBoxes boxes;
    tree.RunCommand(database_explorer::ID_DB_COPY_DEFINITION);
    EXPECT_EQ(boxes.ShownIds(), (std::vector<int>{database_explorer::IDS_DB_NO_SQL_CODE}));
    EXPECT_EQ(Clipboard(), "INSERT INTO t\n(id, a, b, c)\nVALUES\n(0, '', 0, 0)");
}

TEST_F(SqliteExplorer, TheAddConnectionMessageAddsANonEmptyString)
{
    ExplorerWindow window;
    auto& tree = window.Tree();
    const std::string empty;
    // The connection type travels in wParam and the address of a std::string in lParam, so the
    // string has to live until the call returns. An empty one gives 0 and adds no root.
    EXPECT_EQ(platform::SendMessage(window.pane, database_explorer::WM_ADD_CONNECTION, database::DB_CONN_OLEDB,
                                    reinterpret_cast<std::intptr_t>(&empty)),
              0);
    EXPECT_TRUE(tree.Connections().empty());
    platform::SendMessage(window.pane, database_explorer::WM_ADD_CONNECTION, database::DB_CONN_OLEDB,
                          reinterpret_cast<std::intptr_t>(&m_text));
    ASSERT_TRUE(WaitIdle(tree));
    ASSERT_EQ(tree.Connections().size(), 1u);
    // Four children are the four folders, so the connection was opened and not merely stored.
    EXPECT_EQ(ChildLabels(tree, FirstRoot(tree)).size(), 4u);
}
