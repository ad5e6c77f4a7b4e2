/// @file Statement splitting: ";" ends a statement only outside quotes, comments and routine bodies.
#include "database/sql_splitter.h"

#include <gtest/gtest.h>

using namespace database;

namespace {

// Runs SQL scripts through SplitSqlStatements and compares the pieces with lists written out by
// hand. The helper here reduces the splitter's result to the statement texts, in order, so one
// vector comparison checks count, order and wording at once. The table-driven tests go through it.
// Those on comment removal and on offsets call the splitter directly, because they need its third
// argument or the offset field. A separate test covers how a DBMS name selects the dialect that
// steers the splitting.
std::vector<std::string> Texts(std::string_view sql, SqlDialect dialect)
{
    std::vector<std::string> out;
    for (const SqlStatement& s : SplitSqlStatements(sql, dialect))
        out.push_back(s.text);
    return out;
}

}  // namespace

TEST(SplitSqlStatements, SplitsOnlyOutsideQuotesAndComments)
{
    using V = std::vector<std::string>;
    struct Case {
        const char* sql;
        SqlDialect dialect;
        V expected;
    };
    // Expected texts carry no closing ";" and no surrounding blanks. A comment inside a statement
    // stays, while one trailing after it is cut: "SELECT 3 -- c; d" gives "SELECT 3". A doubled
    // quote continues its literal, so 'a;''b' is one string, and in the $fn$ row the inner $$ does
    // not close the quote, because only the same tag does. "\\" in these literals is a single
    // backslash in the SQL.
    const Case cases[] = {
        {"SELECT 1; SELECT 2", SqlDialect::Generic, V{"SELECT 1", "SELECT 2"}},
        {"DELETE FROM t -- drop; old rows\nWHERE created<'2020-01-01'", SqlDialect::SQLite,
         V{"DELETE FROM t -- drop; old rows\nWHERE created<'2020-01-01'"}},
        {"SELECT 'a;''b'; SELECT \"x;y\" FROM [c;d]", SqlDialect::SQLite, V{"SELECT 'a;''b'", "SELECT \"x;y\" FROM [c;d]"}},
        {"SELECT `a;b`; SELECT 2", SqlDialect::MySQL, V{"SELECT `a;b`", "SELECT 2"}},
        {"SELECT 'it\\'s; here'; SELECT 2 # note; more\n", SqlDialect::MySQL, V{"SELECT 'it\\'s; here'", "SELECT 2"}},
        // MySQL reads "1--2" as 1 minus -2: no comment there.
        {"SELECT 1--2; SELECT 3 -- c; d", SqlDialect::MySQL, V{"SELECT 1--2", "SELECT 3"}},
        // Without backslash escapes, the backslash ends nothing.
        {"SELECT 'a\\'; SELECT 2", SqlDialect::PostgreSQL, V{"SELECT 'a\\'", "SELECT 2"}},
        {"SELECT E'a\\'; b'; SELECT 2", SqlDialect::PostgreSQL, V{"SELECT E'a\\'; b'", "SELECT 2"}},
        {"SELECT /* a /* nested; */ still; */ 1; SELECT 2", SqlDialect::PostgreSQL,
         V{"SELECT /* a /* nested; */ still; */ 1", "SELECT 2"}},
        {"SELECT $$a;b$$; SELECT $fn$ x; $$ y; $fn$", SqlDialect::PostgreSQL,
         V{"SELECT $$a;b$$", "SELECT $fn$ x; $$ y; $fn$"}},
        // "$1" is a parameter, not a dollar quote.
        {"SELECT $1; SELECT 2", SqlDialect::PostgreSQL, V{"SELECT $1", "SELECT 2"}},
        // Empty and comment-only statements are dropped.
        {";; -- only a comment;\n ; /* x */ ;SELECT 1;", SqlDialect::Generic, V{"SELECT 1"}},
        {"", SqlDialect::Generic, V{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(Texts(c.sql, c.dialect), c.expected);
    }
}

TEST(SplitSqlStatements, KeepsRoutineBodiesWhole)
{
    using V = std::vector<std::string>;
    struct Case {
        const char* sql;
        SqlDialect dialect;
        V expected;
    };
    // The MySQL procedure traced by depth: BEGIN 1, IF 2, END IF 1, CASE 2, END 1, END 0, and only
    // the ";" after that splits. BEGIN TRANSACTION has no END of its own; counted as a block, it
    // would leave the depth at 1 and pull "SELECT 1" into the procedure. In the Oracle row the ";"
    // after "n NUMBER" comes before BEGIN and still must not split. Outside a routine, a bare
    // "BEGIN;" is a statement like others.
    const Case cases[] = {
        {"CREATE TRIGGER tr AFTER INSERT ON t BEGIN UPDATE a SET n=n+1; INSERT INTO b VALUES(1); END; SELECT 1",
         SqlDialect::SQLite,
         V{"CREATE TRIGGER tr AFTER INSERT ON t BEGIN UPDATE a SET n=n+1; INSERT INTO b VALUES(1); END", "SELECT 1"}},
        {"CREATE DEFINER=`root`@`%` PROCEDURE p() BEGIN IF x THEN SELECT 1; END IF; "
         "SELECT CASE WHEN 1 THEN 2 END; END; SELECT 3",
         SqlDialect::MySQL,
         V{"CREATE DEFINER=`root`@`%` PROCEDURE p() BEGIN IF x THEN SELECT 1; END IF; "
           "SELECT CASE WHEN 1 THEN 2 END; END",
           "SELECT 3"}},
        {"CREATE OR REPLACE PROCEDURE p IS n NUMBER; BEGIN n := 1; END; SELECT 1 FROM dual", SqlDialect::Oracle,
         V{"CREATE OR REPLACE PROCEDURE p IS n NUMBER; BEGIN n := 1; END", "SELECT 1 FROM dual"}},
        {"CREATE PROCEDURE p AS BEGIN BEGIN TRANSACTION; UPDATE t SET a=1; COMMIT; END; SELECT 1",
         SqlDialect::SqlServer,
         V{"CREATE PROCEDURE p AS BEGIN BEGIN TRANSACTION; UPDATE t SET a=1; COMMIT; END", "SELECT 1"}},
        // A function without a BEGIN body is one statement up to its ";".
        {"CREATE FUNCTION f() RETURNS INT RETURN 1; SELECT f()", SqlDialect::MySQL,
         V{"CREATE FUNCTION f() RETURNS INT RETURN 1", "SELECT f()"}},
        // A table with a column named "procedure" is no routine.
        {"CREATE TABLE log (id INT, procedure TEXT); BEGIN; INSERT INTO log VALUES (1, 'x'); COMMIT",
         SqlDialect::SQLite,
         V{"CREATE TABLE log (id INT, procedure TEXT)", "BEGIN", "INSERT INTO log VALUES (1, 'x')", "COMMIT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(Texts(c.sql, c.dialect), c.expected);
    }
}

TEST(SplitSqlStatements, CanDropCommentsInsideStatements)
{
    auto parts = SplitSqlStatements("DELETE FROM t -- drop; old rows\nWHERE a<'--x' /* c; */ AND b=1; -- end",
                                    SqlDialect::SQLite, true);
    // Stops here on a wrong count, since parts[0] below would be out of range on an empty result.
    // The trailing "-- end" must not count as a second statement.
    ASSERT_EQ(parts.size(), 1u);
    // Each removed comment leaves one space, so its neighbours cannot run together: two spaces
    // remain after "t" and three before "AND". The "--x" is inside quotes and stays.
    EXPECT_EQ(parts[0].text, "DELETE FROM t  \nWHERE a<'--x'   AND b=1");
}

TEST(SplitSqlStatements, ReportsWhereEachStatementStarts)
{
    auto parts = SplitSqlStatements("  SELECT 1;\n-- c\nSELECT 2", SqlDialect::Generic);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].offset, 2u);
    // Offsets count from the start of the whole text and skip leading blanks and comments: the
    // first ";" is at 10, "-- c" begins at 12, and the second SELECT at 17.
    EXPECT_EQ(parts[1].offset, 17u);
}

TEST(DialectForDbms, NamesFromDrivers)
{
    EXPECT_EQ(DialectForDbms("SQLite"), SqlDialect::SQLite);
    EXPECT_EQ(DialectForDbms("PostgreSQL"), SqlDialect::PostgreSQL);
    EXPECT_EQ(DialectForDbms("MariaDB"), SqlDialect::MySQL);
    EXPECT_EQ(DialectForDbms("Microsoft SQL Server"), SqlDialect::SqlServer);
    EXPECT_EQ(DialectForDbms("Oracle"), SqlDialect::Oracle);
    // A name without a dialect of its own falls back to Generic.
    EXPECT_EQ(DialectForDbms("Firebird"), SqlDialect::Generic);
}

// Each routine of the table is followed by "SELECT 2;", which must come out
// as a statement of its own: the blocks inside the body close what they open.
TEST(SplitSqlStatements, BlocksInsideRoutinesCloseWhatTheyOpen)
{
    // There is no expected field because the routine is its own expected text; the name labels
    // failures.
    struct Case {
        const char* name;
        const char* routine;
        SqlDialect dialect;
    };
    // The word after END closes a block and must not open another, as in "END IF" or "END CASE".
    // ELSEIF adds no level. The nested CASE row goes BEGIN 1, CASE 2, CASE y 3, CASE WHEN w 4,
    // then END 3, END CASE 2, END CASE 1, and the last END 0.
    const Case cases[] = {
        {"IF", "CREATE PROCEDURE p() BEGIN IF x > 1 THEN SET x = 1; ELSEIF x < 0 THEN SET x = 0; END IF; END",
         SqlDialect::MySQL},
        {"labelled LOOP", "CREATE PROCEDURE p() BEGIN l1: LOOP SET x = x + 1; IF x > 9 THEN LEAVE l1; END IF; "
                          "END LOOP l1; END",
         SqlDialect::MySQL},
        {"WHILE", "CREATE PROCEDURE p() BEGIN WHILE x < 9 DO SET x = x + 1; END WHILE; END", SqlDialect::MySQL},
        {"REPEAT", "CREATE PROCEDURE p() BEGIN REPEAT SET x = x + 1; UNTIL x > 9 END REPEAT; END",
         SqlDialect::MySQL},
        {"CASE statement", "CREATE PROCEDURE p() BEGIN CASE x WHEN 1 THEN SET y = 1; ELSE SET y = 2; END CASE; END",
         SqlDialect::MySQL},
        {"CASE expression", "CREATE PROCEDURE p() BEGIN SET y = CASE WHEN x = 1 THEN 1 ELSE 2 END; END",
         SqlDialect::MySQL},
        {"labelled BEGIN", "CREATE PROCEDURE p() lbl: BEGIN SET x = 1; LEAVE lbl; END lbl", SqlDialect::MySQL},
        {"nested CASE", "CREATE PROCEDURE p() BEGIN CASE WHEN x = 1 THEN CASE y WHEN 2 THEN SET z = 1; "
                        "ELSE SET z = CASE WHEN w THEN 1 END; END CASE; ELSE SET z = 3; END CASE; SET q = 1; END",
         SqlDialect::MySQL},
        {"Oracle CASE", "CREATE OR REPLACE PROCEDURE p IS n NUMBER; BEGIN CASE n WHEN 1 THEN n := 2; "
                        "ELSE n := 3; END CASE; END",
         SqlDialect::Oracle},
        {"Oracle FOR LOOP", "CREATE OR REPLACE PROCEDURE p IS BEGIN FOR i IN 1..3 LOOP NULL; END LOOP; END",
         SqlDialect::Oracle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The final ";" also checks that no empty third statement appears.
        const std::string sql = std::string(c.routine) + ";\nSELECT 2;";
        // The parentheses around the vector are needed: the macro would otherwise take the comma
        // inside the braces as an argument separator.
        EXPECT_EQ(Texts(sql, c.dialect), (std::vector<std::string>{c.routine, "SELECT 2"}));
    }
}
