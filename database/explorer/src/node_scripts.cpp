/// @file Scripts and definitions the explorer copies to the clipboard.
#include "database_explorer/node_expansion.h"

#include <algorithm>
#include <cstdlib>

namespace database_explorer {

using database::DbConnectionType;

namespace {

// Produces SQL text for a node. GenerateScript writes a SELECT or INSERT from the column list,
// while GetDefinition chooses by server type and kind: SQL Server tables are assembled by
// BuildCreateTableScript, and other supported objects are returned as the server words them. Both
// give an empty string when their query fails or yields no rows, so callers have to test for that.
bool IsSqlServer(DbConnectionType t) { return t == database::DB_CONN_MSSQL || t == database::DB_CONN_MSSQLEXPRESS; }
bool IsOracle(DbConnectionType t) { return t == database::DB_CONN_ORACLE || t == database::DB_CONN_ORACLEXE; }

// MySQL reads a doubled backquote inside a quoted identifier as one character, so doubling keeps
// it from ending the name early. A three-character name holding one backquote comes out six
// characters long.
std::string Backquoted(const std::string& name)
{
    std::string out = "`";
    for (char c : name)
        out += c == '`' ? std::string("``") : std::string(1, c);
    return out + "`";
}

// An identifier as SQL Server reads it in brackets: "]" inside is doubled.
std::string Bracketed(const std::string& name)
{
    std::string out = "[";
    for (char c : name)
        out += c == ']' ? std::string("]]") : std::string(1, c);
    return out + "]";
}

// owner.name as one two-part name, each part bracketed.
std::string TwoPartName(const std::string& owner, const std::string& name)
{
    // "dbo" and "a]b" give "[dbo].[a]]b]". Bracketing the parts apart keeps a dot inside a name
    // from being read as the separator.
    return Bracketed(owner) + "." + Bracketed(name);
}

// Reads one cell of the first row, with column counted from zero. A failed query, no rows and a
// row too short for the column all give an empty string.
std::string FirstCell(CatalogProvider& provider, const std::string& sql, const std::vector<std::string>& values,
                      std::size_t column = 0)
{
    TextRows rows;
    if (!provider.Query(sql, values, rows) || rows.empty() || rows.front().size() <= column)
        return {};
    return rows.front()[column];
}

}  // namespace

// Mode 1 gives a SELECT and other values an INSERT with placeholder values. For a SQL Server table
// T with a numeric Id and a text Name, the INSERT lists ([Id], [Name]) and the values (0, '').
std::string GenerateScript(const DbNodeInfo& node, int mode, CatalogProvider& provider)
{
    std::vector<CatalogColumn> columns;
    if (!provider.Columns(node.database, node.owner, node.name, columns) || columns.empty())
        return {};
    const bool bracketed = node.serverType == database::DB_CONN_MSACCESS || IsSqlServer(node.serverType);
    std::string names, values;
    for (const auto& c : columns) {
        // Both lists grow together, so one test serves for both separators and keeps names and
        // values paired.
        if (!names.empty()) {
            names += ", ";
            values += ", ";
        }
        names += bracketed ? "[" + c.name + "]" : c.name;
        values += c.text ? "''" : "0";
    }
    if (mode == 1)
        return "SELECT " + names + "\nFROM " + node.name;
    return "INSERT INTO " + node.name + "\n(" + names + ")\nVALUES\n(" + values + ")";
}

std::string BuildCreateTableScript(const std::string& owner, const std::string& table, const TextRows& rows,
                                   const std::vector<std::string>& columnNames)
{
    // Looks cells up by column name, so the order of the result's columns doesn't matter. An
    // unknown column or a short row reads as empty, which in turn makes a flag false.
    auto at = [&](const std::vector<std::string>& row, const char* name) -> std::string {
        auto it = std::find(columnNames.begin(), columnNames.end(), name);
        std::size_t index = static_cast<std::size_t>(it - columnNames.begin());
        return it == columnNames.end() || index >= row.size() ? std::string() : row[index];
    };
    auto flag = [&](const std::vector<std::string>& row, const char* name) { return at(row, name) == "1"; };
    std::string lines;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        // Collects the clauses that come after the type, whichever branch below writes the line.
        std::string tail;
        if (flag(row, "col_NotForRepl"))
            tail += "NOT FOR REPLICATION";
        if (std::string collation = at(row, "col_collation"); !collation.empty())
            tail += " COLLATE " + collation;
        tail += flag(row, "col_null") ? " NULL" : " NOT NULL";
        if (std::string def = at(row, "col_dridefname"); !def.empty())
            tail += " CONSTRAINT " + Bracketed(def) + " DEFAULT " + at(row, "text");
        const std::string typeName = at(row, "col_typename");
        const std::string baseType = at(row, "col_basetypename");
        // A type whose name differs from a given base type is qualified with its owner; otherwise
        // the bracketed type name is enough.
        std::string type = baseType.empty() || baseType == typeName ? Bracketed(typeName)
                                                                    : TwoPartName(at(row, "col_typeowner"), typeName);
        const std::string name = Bracketed(at(row, "col_name"));
        std::string line;
        // The first matching branch wins, so an identity column is written as such before its type
        // name is looked at.
        if (flag(row, "col_identity")) {
            line = "\t" + name + " " + type + " IDENTITY(" + at(row, "col_seed") + "," + at(row, "col_increment") +
                   ") " + tail;
        } else if (flag(row, "col_iscomputed")) {
            line = "\t" + name + " " + type + " AS " + at(row, "col_text") + " " + tail;
        } else if (typeName.find("CHAR") != std::string::npos || typeName.find("char") != std::string::npos) {
            // A col_len of "50" gives "(50)". Zero, a negative number or text that strtol can't
            // read, which yields 0, gives "(max)".
            long length = std::strtol(at(row, "col_len").c_str(), nullptr, 10);
            line = "\t" + name + " " + type + (length > 0 ? "(" + std::to_string(length) + ")" : "(max)") + " " + tail;
        } else if (typeName.find("UNIQUE") != std::string::npos || typeName.find("unique") != std::string::npos) {
            line = "\t" + name + " " + type + " ROWGUIDCOL " + tail;
        } else {
            line = "\t" + name + " " + type + " " + tail;
        }
        // A comma follows each column except the last, where it would break the statement.
        lines += line + (r + 1 < rows.size() ? ",\n" : "\n");
    }
    return "CREATE TABLE " + TwoPartName(owner, table) + "\n(\n" + lines + ")\n";
}

// Fetches the definition of a node's object. Server types without a branch here, Access among
// them, give an empty string.
std::string GetDefinition(const DbNodeInfo& node, CatalogProvider& provider)
{
    const int k = node.kind;
    const bool table = k == DBNODE_TABLE || k == DBNODE_SYSTEM_TABLE;
    const bool view = k == DBNODE_VIEW || k == DBNODE_SYSTEM_VIEW;
    if (IsSqlServer(node.serverType)) {
        if (table) {
            TextRows rows;
            std::vector<std::string> names;
            const std::string sql = "EXEC sp_mshelpcolumns ?, NULL, 'id', 1";
            // names receives the result's column names, without which BuildCreateTableScript could
            // not find its cells.
            if (!provider.Query(sql, {TwoPartName(node.owner, node.name)}, rows, &names) || rows.empty())
                return {};
            return BuildCreateTableScript(node.owner, node.name, rows, names);
        }
        // A trigger is found through its table and schema as well as its name; node.table was
        // inherited from the table node and node.owner set from the listing row. COALESCE prefers
        // the user module's text and falls back to the system module's.
        if (k == DBNODE_TRIGGER)
            return FirstCell(provider,
                             "SELECT COALESCE(m.definition, sm.definition) FROM sys.triggers tr "
                             "JOIN sys.tables t ON tr.parent_id = t.object_id JOIN sys.schemas s ON t.schema_id = s.schema_id "
                             "LEFT JOIN sys.sql_modules m ON m.object_id = tr.object_id "
                             "LEFT JOIN sys.system_sql_modules sm ON sm.object_id = tr.object_id "
                             "WHERE tr.name = ? AND t.name = ? AND s.name = ?",
                             {node.name, node.table, node.owner});
        // OBJECT_ID parses its text as a name, so the parts need brackets even though the value is
        // bound as a parameter.
        return FirstCell(provider, "SELECT OBJECT_DEFINITION(OBJECT_ID(?))", {TwoPartName(node.owner, node.name)});
    }
    if (IsOracle(node.serverType)) {
        std::string type = table ? "TABLE" : view ? "VIEW" : (k == DBNODE_PROCEDURE || k == DBNODE_FUNCTION) ? "PROCEDURE"
                                                           : k == DBNODE_TRIGGER ? "TRIGGER" : "";
        // get_ddl takes the object type, the name and the schema, in that order.
        return FirstCell(provider, "SELECT dbms_metadata.get_ddl(?, ?, ?) FROM dual", {type, node.name, node.owner});
    }
    if (node.serverType == database::DB_CONN_MYSQL) {
        const char* what = table ? "TABLE" : view ? "VIEW" : k == DBNODE_PROCEDURE ? "PROCEDURE"
                                                          : k == DBNODE_FUNCTION ? "FUNCTION" : nullptr;
        // Kinds with no SHOW CREATE form here stop before a statement is built, since what would
        // be a null pointer.
        if (!what)
            return {};
        // Identifiers can't be bound as parameters in SHOW CREATE, so they are quoted into the
        // text. For tables and views the first cell repeats the name and the second holds the
        // statement, hence column 1.
        return FirstCell(provider,
                         std::string("SHOW CREATE ") + what + " " + Backquoted(node.database) + "." + Backquoted(node.name),
                         {}, 1);
    }
    return {};
}

}  // namespace database_explorer
