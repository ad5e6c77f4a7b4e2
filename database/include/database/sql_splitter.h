/// @file Splitting an SQL text into its statements at ";" outside quotes,
/// comments and routine bodies.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace database {

/// The lexical rules of a server family.
enum class SqlDialect {
    Generic,     ///< '..', "..", `..`, [..], --, nested /* */
    SQLite,      ///< '..', "..", `..`, [..], --, /* */
    PostgreSQL,  ///< '..', E'..' with backslashes, "..", --, nested /* */, $$..$$ and $tag$..$tag$
    MySQL,       ///< '..' and ".." with backslashes, `..`, --, #, /* */
    SqlServer,   ///< '..', "..", [..], --, nested /* */
    Oracle,      ///< '..', "..", --, /* */
    Access,      ///< '..', "..", [..], --, /* */
};

/// The dialect for a DBMS name as the driver reports it.
SqlDialect DialectForDbms(const std::string& dbmsName);

/// One statement of a text.
struct SqlStatement {
    std::string text;        ///< trimmed, without its ";"
    std::size_t offset = 0;  ///< where it starts in the whole text
};

/// Splits at ";" outside string literals, quoted identifiers, comments,
/// dollar quotes, and outside the BEGIN..END body of CREATE FUNCTION,
/// PROCEDURE or TRIGGER. Statements that hold nothing but blanks and
/// comments are left out. With `dropComments` every comment inside a
/// statement becomes one blank (SQLite's ODBC driver looks for ";" without
/// knowing comments).
std::vector<SqlStatement> SplitSqlStatements(std::string_view text, SqlDialect dialect, bool dropComments = false);

/// Whether a statement defines or grants (CREATE, ALTER, DROP, RENAME,
/// TRUNCATE, GRANT, REVOKE), which a server that commits at DDL commits for;
/// a temporary table's CREATE or DROP does not count. Leading comments are skipped.
bool IsDataDefinition(std::string_view statement, SqlDialect dialect);

/// Whether a statement's first word (past blanks and comments) is USE.
bool IsUseStatement(std::string_view statement, SqlDialect dialect);

/// What a statement does to the open transaction of a server that commits
/// implicitly.
enum class ImplicitCommit {
    None,
    Commits,          ///< commits the open transaction before it runs
    CommitsAndOpens,  ///< commits, and the statements after it are in a transaction (START TRANSACTION, BEGIN)
    LocksTables,      ///< LOCK TABLES: commits; the statements after it keep the locks and their transaction
    UnlocksTables,    ///< UNLOCK TABLES: commits when tables were locked with LOCK TABLES
    AutocommitOn,     ///< SET autocommit = 1: commits, and every later statement commits at once
    AutocommitOff,    ///< SET autocommit = 0
};

/// In the MySQL dialect, the statements MariaDB documents as causing an
/// implicit commit, read into executable comments (/*!40101 ... */); in the
/// others, the definitions of IsDataDefinition.
ImplicitCommit ImplicitCommitOf(std::string_view statement, SqlDialect dialect);

}  // namespace database
