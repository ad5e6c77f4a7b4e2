/// @file Row edits written back through ODBC on real SQLite and PostgreSQL: keyed updates, inserts, deletes, refusals, failures.
#include "database/ado_data_source.h"
#include "database/database_ids.h"
#include "db_test_env.h"
#include "grid/grid_core.h"

#include "platform/resources.h"
#include "platform/testing/test_env.h"

#include <gtest/gtest.h>

using namespace database;

namespace {

// A grid model that records the write-back events it is told.
class EditWatchingGrid : public grid::CGridCore {
public:
    // What `param` points to depends on the code: the row as an int before a write, the error text
    // as a std::string after a failed one. A write of row 1 is recorded as "103:1".
    void OnDataSourceEvent(int /*sourceId*/, int code, void* param) override
    {
        if (code == grid::kSourceBeforeWriteBack)
            events.push_back("103:" + std::to_string(*static_cast<int*>(param)));
        else if (code == grid::kSourceWriteBackFailed)
            events.push_back("104:" + *static_cast<std::string*>(param));
    }
    std::vector<std::string> events;
};

// Wraps a text as the cell value a user would have typed. SetCell takes a pointer, so the tests
// keep the result in a named variable.
grid::CGridCellInfo Text(const std::string& text)
{
    grid::CGridCellInfo cell;
    cell.SetText(text);
    return cell;
}

// Holds two sources on the same database: `m_source` shows and edits, `m_other` reads over its own
// connection and so sees only what really reached the tables.
class RowEdits : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        database::testing::EnsureOdbcTestConfig();
        if (IsPostgres()) {
            REQUIRE_POSTGRES();
            m_connectionString = database::testing::PostgresServer::Instance().ConnectionString();
        } else {
            m_connectionString = database::testing::SqliteConnectionString(m_dir.File("edits.db"));
        }
        ASSERT_EQ(m_source.OpenConnection(&m_connectionString, -1), 0) << m_source.GetLastError();
        ASSERT_EQ(m_other.OpenConnection(&m_connectionString, -1), 0) << m_other.GetLastError();
        Now("DROP TABLE IF EXISTS orders");
        Now("DROP TABLE IF EXISTS keyed");
        Now("DROP TABLE IF EXISTS keyless");
        // The primary key is what makes this table editable, and UNIQUE on the name gives the
        // tests a write that the database is sure to reject.
        Now("CREATE TABLE keyed (id INTEGER PRIMARY KEY, name VARCHAR(20) UNIQUE, amount NUMERIC(30,2))");
        Now("INSERT INTO keyed VALUES (1, 'one', 1.50), (2, 'two', 2.50), (3, 'three', 3.50)");
        Now("CREATE TABLE keyless (id INTEGER, name VARCHAR(20))");
        Now("INSERT INTO keyless VALUES (1, 'a')");
        Now("CREATE TABLE orders (oid INTEGER PRIMARY KEY, kid INTEGER, what VARCHAR(20))");
        Now("INSERT INTO orders VALUES (10, 1, 'pen')");
        m_grid.AddDataSource(&m_source);
        m_grid.SetDefaultDataSource(1);
        // The question is a static hook, not a setting of one source, so the old one is kept for
        // TearDown. The replacement records each question and answers with `m_answerYes` instead
        // of waiting for a user.
        m_previous = CAdoDataSource::SetWriteBackQuestion([this](const std::string& text, const std::string& caption,
                                                                 grid::CGridCore*) {
            m_questions.push_back(caption + "|" + text);
            return m_answerYes;
        });
    }
    // The installed lambda captures this fixture, so it has to be taken out before the fixture is
    // destroyed.
    void TearDown() override { CAdoDataSource::SetWriteBackQuestion(m_previous); }
    bool IsPostgres() const { return GetParam(); }
    void Now(const std::string& sql) { ASSERT_EQ(m_source.ExecuteSqlNow(sql), 0) << sql << ": " << m_source.GetLastError(); }
    // Order matters: the query runs first, then the grid takes its size from the source, and only
    // then can it report its last row and learn of further ones.
    void Show(const std::string& sql)
    {
        Now(sql);
        m_grid.SetGridFromDataSource(1);
        // The grid reaches the last row: an updatable result adds its append row.
        const long found = m_grid.ReachedLastRow(1);
        m_grid.SetRowCount(m_grid.GetRowCount() + found, false);
    }
    // Joins the fields with commas and ends each row with a semicolon: one row of 9 and nine gives
    // "9,nine;", and no rows give an empty string.
    std::string Seen(const std::string& sql)
    {
        EXPECT_EQ(m_other.ExecuteSqlNow(sql), 0) << m_other.GetLastError();
        std::string out;
        for (m_other.MoveFirst(); !m_other.IsEof(); m_other.MoveNext()) {
            for (int c = 0; c < m_other.GetColCount(); ++c)
                out += (c ? "," : "") + m_other.GetFieldText(c);
            out += ";";
        }
        return out;
    }
    std::string Cell(int col, long row)
    {
        std::string text;
        return m_source.GetCellText(col, row, &text) ? text : "<none>";
    }

    platform::testing::TempDir m_dir;
    std::string m_connectionString;
    CAdoDataSource m_source;
    CAdoDataSource m_other;
    EditWatchingGrid m_grid;
    CAdoDataSource::WriteBackQuestion m_previous;
    std::vector<std::string> m_questions;
    bool m_answerYes = false;
};

}  // namespace

TEST_P(RowEdits, KeyedRowIsWrittenAndSeenFromAnotherConnection)
{
    // Sorted by id, so row 1 is the record with id 2.
    Show("SELECT id, name, amount FROM keyed ORDER BY id");
    ASSERT_TRUE(m_source.OnBeginEdit(1, 1, nullptr)) << m_source.GetEditRefusal();
    grid::CGridCellInfo name = Text("deux");
    grid::CGridCellInfo amount = Text("12345678901234567890.12");
    ASSERT_EQ(m_source.SetCell(1, 1, &name), 0);
    ASSERT_EQ(m_source.SetCell(2, 1, &amount), 0);
    EXPECT_EQ(Cell(1, 1), "deux") << "a pending edit shows at once";
    // Leaving row 1 for row 2 is what triggers the write. Both changed cells go out together,
    // hence the single event below.
    m_source.OnRowChanged(1, 2);
    EXPECT_EQ(m_grid.events, (std::vector<std::string>{"103:1"}));
    EXPECT_EQ(m_source.PendingEdits().GetCount(), 0);
    EXPECT_TRUE(m_questions.empty()) << m_source.GetLastError();
    // SQLite would keep this amount as a double and lose digits, so there only the name is
    // compared.
    if (IsPostgres()) {
        EXPECT_EQ(Seen("SELECT name, amount FROM keyed WHERE id = 2"), "deux,12345678901234567890.12;")
            << "the decimal's exact text is bound";
    } else {
        EXPECT_EQ(Seen("SELECT name FROM keyed WHERE id = 2"), "deux;");
    }
    EXPECT_EQ(Cell(1, 1), "deux") << "the written row shows over the unchanged result";
    EXPECT_EQ(Cell(1, 0), "one");

    // A new record through the append row, then a delete.
    const long append = m_source.GetAppendRow();
    ASSERT_EQ(append, 3);
    grid::CGridCellInfo id = Text("9");
    grid::CGridCellInfo nine = Text("nine");
    // The first value typed into append row 3 turns it into the new record, and the append row
    // moves on to 4.
    ASSERT_EQ(m_source.SetCell(0, append, &id), 0);
    EXPECT_EQ(m_source.GetNewRow(), 3);
    EXPECT_EQ(m_source.GetAppendRow(), 4);
    ASSERT_EQ(m_source.SetCell(1, append, &nine), 0);
    // Moving to row 0 leaves the new record, which inserts it. The result now counts three old
    // rows and one new.
    m_source.OnRowChanged(append, 0);
    EXPECT_EQ(Seen("SELECT id, name FROM keyed WHERE id = 9"), "9,nine;");
    EXPECT_EQ(Cell(1, 3), "nine");
    EXPECT_EQ(m_source.VisibleRowCount(), 4);

    // Row 0 is id 1. Its removal shifts the updated record from row 1 to row 0 and brings the
    // count from 4 to 3.
    ASSERT_EQ(m_source.DeleteRow(0), 0) << m_source.GetLastError();
    EXPECT_EQ(Seen("SELECT id FROM keyed ORDER BY id"), "2;3;9;");
    EXPECT_EQ(Cell(1, 0), "deux") << "the rows below move up";
    EXPECT_EQ(m_source.VisibleRowCount(), 3);
}

TEST_P(RowEdits, ResultsNotOfOneKeyedTableAreRefusedWithAReason)
{
    struct Case {
        const char* sql;
        std::string reason;
    };
    // A join has more than one table, `keyless` has no primary key, the third query leaves the key
    // column out so no row could be addressed, and a computed value belongs to no table. The first
    // and last share one reason.
    const Case cases[] = {
        {"SELECT k.id, k.name, o.what FROM keyed k JOIN orders o ON o.kid = k.id",
         platform::LoadStringById(IDS_DB_EDIT_NOT_ONE_TABLE)},
        {"SELECT id, name FROM keyless", platform::FormatStringById(IDS_DB_EDIT_NO_PRIMARY_KEY, {"keyless"})},
        {"SELECT name FROM keyed", platform::FormatStringById(IDS_DB_EDIT_KEY_NOT_IN_RESULT, {"keyed"})},
        {"SELECT 1 + 1 AS two", platform::LoadStringById(IDS_DB_EDIT_NOT_ONE_TABLE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        Show(c.sql);
        // This attempt comes before the reason is read, and the text is compared in full, so a
        // refusal for the wrong cause fails too.
        EXPECT_FALSE(m_source.OnBeginEdit(0, 0, nullptr));
        EXPECT_EQ(m_source.GetEditRefusal(), c.reason);
        // The other ways to change data must be closed as well: no new row, no delete, and -1 for
        // an append row that does not exist.
        EXPECT_EQ(m_source.AppendNewRow(), 1);
        EXPECT_EQ(m_source.DeleteRow(0), 1);
        EXPECT_EQ(m_source.GetAppendRow(), -1);
    }
    EXPECT_EQ(Seen("SELECT COUNT(*) FROM keyless"), "1;");
}

TEST_P(RowEdits, FailedWriteAsksAndNoKeepsTheEditsWhileYesDropsThem)
{
    Show("SELECT id, name FROM keyed ORDER BY id");
    grid::CGridCellInfo clash = Text("one");  // UNIQUE: row 0 has it
    ASSERT_EQ(m_source.SetCell(1, 1, &clash), 0);
    m_answerYes = false;
    // The write hits the UNIQUE name of row 0 and fails, so the question is asked once and gets
    // No.
    m_source.OnRowChanged(1, 2);
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_EQ(m_questions[0],
              "Error while updating.|An error occured while updating the database.\n"
              "Do you want to lose changes and continue to another record?");
    ASSERT_EQ(m_grid.events.size(), 2u);
    EXPECT_EQ(m_grid.events[0], "103:1");
    // The rest is the driver's error text, which differs between databases, so only the prefix is
    // compared.
    EXPECT_EQ(m_grid.events[1].substr(0, 4), "104:");
    EXPECT_EQ(m_source.PendingEdits().GetCount(), 1) << "No keeps the edits";
    EXPECT_EQ(m_source.PendingEdits().m_row, 1);
    EXPECT_FALSE(m_source.GetLastError().empty());

    m_answerYes = true;
    // The kept edit is tried again when the row is left again. The clash is still there, so a
    // second question follows, and this time Yes discards the edit and the old name shows again.
    m_source.OnRowChanged(1, 2);
    EXPECT_EQ(m_questions.size(), 2u);
    EXPECT_EQ(m_source.PendingEdits().GetCount(), 0) << "Yes drops them";
    EXPECT_EQ(Cell(1, 1), "two");
    EXPECT_EQ(Seen("SELECT name FROM keyed WHERE id = 2"), "two;");

    // A grid that sets the row negative drops the edits without writing.
    grid::CGridCellInfo other = Text("zwei");
    // Unlike "one" this name clashes with nothing, so if the table stays unchanged it is the
    // grid's veto that stopped the write.
    ASSERT_EQ(m_source.SetCell(1, 1, &other), 0);
    m_grid.events.clear();
    struct Refusing : EditWatchingGrid {
        void OnDataSourceEvent(int id, int code, void* param) override
        {
            // The event passes the row by pointer, and the source looks at it again afterwards; a
            // negative value calls the write off.
            if (code == grid::kSourceBeforeWriteBack)
                *static_cast<int*>(param) = -1;
            EditWatchingGrid::OnDataSourceEvent(id, code, param);
        }
    } refusing;
    refusing.AddDataSource(&m_source);
    m_source.OnRowChanged(1, 2);
    EXPECT_EQ(m_source.PendingEdits().GetCount(), 0);
    EXPECT_EQ(Seen("SELECT name FROM keyed WHERE id = 2"), "two;");
}

INSTANTIATE_TEST_SUITE_P(Drivers, RowEdits, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PostgreSQL" : "SQLite"; });
