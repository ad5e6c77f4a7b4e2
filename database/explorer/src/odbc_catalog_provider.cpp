/// @file The catalog provider over our ODBC layer: catalog functions and server statements.
#include "database_explorer/catalog_provider.h"
#include "database_explorer/db_tree_node.h"

#include "database/database_connection.h"
#include "odbc/odbc_api.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace database_explorer {

using database::CDatabaseConnection;
using database::CResultSet;
using database::odbc::CatalogKind;
using database::odbc::CatalogRestrictions;

namespace {

// Answers the explorer's catalog questions through one ODBC connection. OpenOdbcCatalogProvider
// turns a node into a connection string with ConnectionForNode, opens it, and hands back the
// provider or null with an error text. The catalog methods then go through Read, which fetches a
// schema rowset and wraps it in Rows, and they append what they find to the caller's vector; Query
// runs plain SQL instead. A failed read returns false and leaves its text in m_error for
// LastError. Open has to succeed first, since it also fetches the escape that names need when they
// serve as search patterns.
bool EqualNoCase(const std::string& a, const std::string& b)
{
    // The size test comes first because this form of std::equal takes no end for b and would read
    // past a shorter one. The lambda takes unsigned char since tolower is undefined for negative
    // char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// A value for a connection string: quoted with "..." when it holds a
// separator or a quote (a doubled quote stands for itself).
std::string QuoteConnectionValue(const std::string& value)
{
    // A value without these characters goes back unquoted. The equals sign and the semicolon
    // matter most for nested strings: an Extended Properties value such as DSN=a;UID=b has to come
    // out quoted to stay one value.
    if (value.find_first_of(";\"'{}=") == std::string::npos)
        return value;
    std::string out = "\"";
    for (char c : value)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Reads named columns of a catalog result as text, row by row.
class Rows {
public:
    // A null result is allowed and acts as a result with no rows, so callers can declare
    // Rows(nullptr) and let Read fill it.
    explicit Rows(std::shared_ptr<const CResultSet> rows) : m_rows(std::move(rows)) {}
    std::size_t Count() const { return m_rows ? m_rows->RowCount() : 0; }
    // A column the driver does not return gives an empty string, not an error, so callers treat
    // missing and empty alike.
    std::string Text(std::size_t row, const char* column) const
    {
        int index = m_rows ? m_rows->FindColumn(column) : -1;
        return index < 0 ? std::string() : m_rows->Value(row, index).ToText();
    }
    // Gives the fallback when the column is missing, empty or not a number. Callers choose the
    // fallback so that an unknown value falls on the side they want.
    long long Number(std::size_t row, const char* column, long long fallback = 0) const
    {
        std::string text = Text(row, column);
        if (text.empty())
            return fallback;
        // stoll throws both for text that does not start with a number and for one out of range;
        // both end in the fallback. Trailing text is ignored, so "12 x" reads as 12.
        try {
            return std::stoll(text);
        } catch (...) {
            return fallback;
        }
    }
    // A missing column counts as null, which Text alone could not tell from an empty value.
    bool IsNull(std::size_t row, const char* column) const
    {
        int index = m_rows ? m_rows->FindColumn(column) : -1;
        return index < 0 || m_rows->Value(row, index).IsNull();
    }

private:
    // Shared ownership keeps the result alive for as long as this reader or a copy of it exists.
    std::shared_ptr<const CResultSet> m_rows;
};

class OdbcCatalogProvider : public CatalogProvider {
public:
    // Reports failure through the error parameter, not through m_error, because the caller drops
    // the provider when this fails and could not ask LastError.
    bool Open(const std::string& connection, database::DbConnectionType type, std::string& error)
    {
        if (m_connection.Open(&connection, type) != database::DB_S_OK) {
            error = m_connection.GetLastError();
            return false;
        }
        // Read once, after the open, as it comes from the session. Pattern uses it for each name
        // that is passed as a search pattern.
        m_escape = m_connection.GetSession()->SearchPatternEscape();
        return true;
    }

    bool HasCatalogsOrSchemas() override
    {
        // False without a session, or when the driver reports zero for both usages. AddConnection
        // makes the same test to choose between a server node and a database node.
        auto* session = m_connection.GetSession();
        return session && (session->CatalogUsage() != 0 || session->SchemaUsage() != 0);
    }

    bool Catalogs(std::vector<std::string>& out) override
    {
        Rows rows(nullptr);
        if (!Read(CatalogKind::Catalogs, {}, rows))
            return false;
        for (std::size_t i = 0; i < rows.Count(); ++i)
            if (std::string name = rows.Text(i, "TABLE_CAT"); !name.empty())
                out.push_back(name);
        return true;
    }

    bool Schemata(std::vector<std::string>& out) override
    {
        Rows rows(nullptr);
        if (!Read(CatalogKind::Schemata, {}, rows))
            return false;
        for (std::size_t i = 0; i < rows.Count(); ++i)
            if (std::string name = rows.Text(i, "TABLE_SCHEM"); !name.empty())
                out.push_back(name);
        return true;
    }

    bool Tables(const std::string& catalog, const std::string& schema, const std::string& type,
                std::vector<CatalogTable>& out) override
    {
        Rows rows(nullptr);
        // The restrictions are catalog, schema, object name and table type, in that order. The
        // schema is a search pattern here and gets escaped; the catalog and the type go in as
        // given. The empty third entry leaves the table name open.
        if (!Read(CatalogKind::Tables, {catalog, Pattern(schema), {}, type}, rows))
            return false;
        for (std::size_t i = 0; i < rows.Count(); ++i)
            out.push_back({rows.Text(i, "TABLE_SCHEM"), rows.Text(i, "TABLE_NAME")});
        return true;
    }

    bool Procedures(const std::string& catalog, const std::string& schema, std::vector<CatalogTable>& out) override
    {
        Rows rows(nullptr);
        if (!Read(CatalogKind::Procedures, {catalog, Pattern(schema), {}, {}}, rows))
            return false;
        for (std::size_t i = 0; i < rows.Count(); ++i)
            out.push_back({rows.Text(i, "PROCEDURE_SCHEM"), rows.Text(i, "PROCEDURE_NAME")});
        return true;
    }

    bool Columns(const std::string& catalog, const std::string& schema, const std::string& table,
                 std::vector<CatalogColumn>& out) override
    {
        Rows rows(nullptr);
        if (!Read(CatalogKind::Columns, {catalog, Pattern(schema), Pattern(table), {}}, rows))
            return false;
        for (std::size_t i = 0; i < rows.Count(); ++i) {
            // Set by the type lookup below, and handed on to GetTypeName as the flag 0x10 for a
            // fixed-length type.
            bool fixed = false;
            int type = database::odbc::OleDbTypeOfSqlType(static_cast<int>(rows.Number(i, "DATA_TYPE")), &fixed);
            CatalogColumn column;
            column.name = rows.Text(i, "COLUMN_NAME");
            column.typeText = CDatabaseConnection::GetTypeName(type, rows.Number(i, "COLUMN_SIZE"), fixed ? 0x10 : 0);
            // Just a 0 means not nullable. A missing or unreadable value falls back to 1, so a
            // column of unknown nullability shows as nullable.
            column.nullable = rows.Number(i, "NULLABLE", 1) != 0;
            column.text = type == 129 || type == 130;
            out.push_back(std::move(column));
        }
        return true;
    }

    bool Indexes(const std::string& catalog, const std::string& schema, const std::string& table,
                 std::vector<CatalogIndexColumn>& out) override
    {
        Rows rows(nullptr);
        // Statistics and primary keys take plain names, not patterns.
        if (!Read(CatalogKind::Statistics, {catalog, schema, table, {}}, rows))
            return false;
        // Each row is one column of one index, so an index over two columns gives two entries with
        // the same indexName.
        for (std::size_t i = 0; i < rows.Count(); ++i) {
            CatalogIndexColumn c;
            c.indexName = rows.Text(i, "INDEX_NAME");
            if (c.indexName.empty())  // the table's statistics row
                continue;
            c.indexSchema = rows.Text(i, "INDEX_QUALIFIER");
            // The column says the opposite of the field: 0 means unique. The fallback 1 keeps an
            // index from being shown as unique when the driver says nothing.
            c.unique = rows.Number(i, "NON_UNIQUE", 1) == 0;
            // ODBC uses 1 for a clustered index. A missing TYPE reads as 0 and leaves this false.
            c.clustered = rows.Number(i, "TYPE") == 1;
            c.column = rows.Text(i, "COLUMN_NAME");
            out.push_back(std::move(c));
        }
        // Runs after the loop because it looks for the key among the indexes collected in out. A
        // failure in there does not fail this method; the indexes are then returned without a
        // primary key mark.
        MarkPrimaryKey(catalog, schema, table, out);
        return true;
    }

    bool Parameters(const std::string& catalog, const std::string& schema, const std::string& procedure,
                    std::vector<CatalogParameter>& out) override
    {
        Rows rows(nullptr);
        if (!Read(CatalogKind::ProcedureColumns, {catalog, Pattern(schema), Pattern(procedure), {}}, rows))
            return false;
        for (std::size_t i = 0; i < rows.Count(); ++i) {
            // SQL_PARAM_INPUT 1, INPUT_OUTPUT 2, OUTPUT 4, RETURN_VALUE 5; result columns (3) are no parameters.
            static const std::map<long long, int> kDirection = {{1, 1}, {2, 2}, {4, 3}, {5, 4}};
            // A missing COLUMN_TYPE reads as 0, which is not in the map, so such a row is skipped
            // like a result column. An output parameter, 4, becomes direction 3.
            auto direction = kDirection.find(rows.Number(i, "COLUMN_TYPE"));
            if (direction == kDirection.end())
                continue;
            bool fixed = false;
            int type = database::odbc::OleDbTypeOfSqlType(static_cast<int>(rows.Number(i, "DATA_TYPE")), &fixed);
            CatalogParameter p;
            p.name = rows.Text(i, "COLUMN_NAME");
            p.typeText = CDatabaseConnection::GetTypeName(type, rows.Number(i, "COLUMN_SIZE"), 0);
            p.direction = CDatabaseConnection::GetParameterDirection(direction->second, type);
            // True only when the driver returns the column and its value is not null; a driver
            // without COLUMN_DEF gives parameters without defaults.
            p.hasDefault = !rows.IsNull(i, "COLUMN_DEF");
            out.push_back(std::move(p));
        }
        return true;
    }

    // Fills the placeholders, runs the text, and returns the first result that has columns.
    // Success with no such result leaves out and columnNames as they were.
    bool Query(const std::string& sql, const std::vector<std::string>& values, TextRows& out,
               std::vector<std::string>* columnNames) override
    {
        // Values go in as string literals with every single quote doubled.
        std::string text;
        std::size_t next = 0;
        for (char c : sql) {
            // Placeholders take the values from left to right, and a question mark left over once
            // the values run out stays in the text. For "name = ?" with the value it's, the text
            // becomes name = 'it''s'. Inserted text is not scanned again, so a question mark
            // inside a value is kept.
            if (c == '?' && next < values.size()) {
                text += '\'';
                for (char v : values[next])
                    text += v == '\'' ? std::string("''") : std::string(1, v);
                text += '\'';
                ++next;
            } else {
                text += c;
            }
        }
        std::vector<std::shared_ptr<const CResultSet>> results;
        if (!m_connection.ExecuteCommand(text, results)) {
            m_error = m_connection.GetLastError();
            return false;
        }
        for (const auto& result : results) {
            // A batch can yield results without columns, such as those of statements that return
            // no rows; these are passed over until a real rowset turns up.
            if (!result || result->ColumnCount() == 0)
                continue;
            if (columnNames)
                for (const auto& column : result->Columns())
                    columnNames->push_back(column.name);
            for (std::size_t r = 0; r < result->RowCount(); ++r) {
                std::vector<std::string> row;
                for (int c = 0; c < result->ColumnCount(); ++c)
                    row.push_back(result->Value(r, c).ToText());
                out.push_back(std::move(row));
            }
            // Later rowsets are ignored, so names and rows in the output belong to the same
            // result.
            break;
        }
        return true;
    }

    // The text of the latest failed read or query. A later success does not clear it, so it means
    // something just after a method returned false.
    std::string LastError() const override { return m_error; }

private:
    // Replaces rows on success only; on failure the caller's reader stays as it was and the
    // connection's error is kept for LastError.
    bool Read(CatalogKind kind, const CatalogRestrictions& restrictions, Rows& rows)
    {
        std::shared_ptr<const CResultSet> result;
        if (!m_connection.GetSchemaRowset(kind, restrictions, result)) {
            m_error = m_connection.GetLastError();
            return false;
        }
        rows = Rows(result);
        return true;
    }

    // For arguments that ODBC reads as patterns. Without it, a table named a_b would also match
    // axb, because the underscore stands for one arbitrary character.
    std::string Pattern(const std::string& text) const { return EscapeSearchPattern(text, m_escape); }

    // The primary key leaves the plain indexes: its index is the one of the
    // key's name or of the key's columns; a key without an index of its own
    // (SQLite's INTEGER PRIMARY KEY) still shows, under the key's name.
    void MarkPrimaryKey(const std::string& catalog, const std::string& schema, const std::string& table,
                        std::vector<CatalogIndexColumn>& out)
    {
        Rows keys(nullptr);
        // A failed read and a table without a key are treated alike: the index list stays
        // unmarked.
        if (!Read(CatalogKind::PrimaryKeys, {catalog, schema, table, {}}, keys) || keys.Count() == 0)
            return;
        std::string keyName = keys.Text(0, "PK_NAME");
        std::vector<std::pair<long long, std::string>> keyColumns;
        for (std::size_t i = 0; i < keys.Count(); ++i)
            keyColumns.push_back({keys.Number(i, "KEY_SEQ"), keys.Text(i, "COLUMN_NAME")});
        // Pairs compare by KEY_SEQ first, so (2, b), (1, a) becomes a, b. The comparison with the
        // index columns below depends on this order.
        std::sort(keyColumns.begin(), keyColumns.end());
        std::vector<std::string> keyNames;
        for (auto& [seq, name] : keyColumns)
            keyNames.push_back(name);

        // Groups the index rows by name, with the columns in the order in which the driver listed
        // them.
        std::map<std::string, std::vector<std::string>> indexColumns;
        for (const auto& c : out)
            indexColumns[c.indexName].push_back(c.column);
        std::string match;
        // A match by name wins over a match by columns, since two indexes may cover the same
        // columns.
        if (!keyName.empty() && indexColumns.count(keyName))
            match = keyName;
        // The vectors have to agree in length and order: a key on a, b does not match an index on
        // b, a or on a alone. The first match in name order is kept, so at most one index is
        // marked.
        for (auto& [name, columns] : indexColumns)
            if (match.empty() && columns == keyNames)
                match = name;
        if (!match.empty()) {
            for (auto& c : out)
                if (c.indexName == match)
                    c.primaryKey = true;
            return;
        }
        // No index matched, so the key gets entries of its own, one for each key column in key
        // order, shaped like the rows of a unique index.
        for (const auto& column : keyNames) {
            CatalogIndexColumn c;
            c.indexName = keyName.empty() ? std::string("PRIMARY KEY") : keyName;
            c.unique = true;
            c.primaryKey = true;
            c.column = column;
            out.push_back(std::move(c));
        }
    }

    CDatabaseConnection m_connection;
    // Empty when the driver has no escape; names then go into patterns unchanged.
    std::string m_escape;
    std::string m_error;
};

}  // namespace

// Puts the escape before each underscore, percent sign and escape in the text, so that a name
// matches just itself. With a backslash as the escape, my_tab becomes my\_tab.
std::string EscapeSearchPattern(const std::string& text, const std::string& escape)
{
    if (escape.empty())
        return text;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_' || text[i] == '%' || text.compare(i, escape.size(), escape) == 0)
            out += escape;
        out += text[i];
    }
    return out;
}

// Points a node's connection at the node's own database. This concerns SQL Server and MySQL types;
// other types, and nodes without a database, use the stored string unchanged.
std::string ConnectionForNode(const DbNodeInfo& node)
{
    using namespace database;
    if (node.database.empty() ||
        (node.serverType != DB_CONN_MSSQL && node.serverType != DB_CONN_MSSQLEXPRESS && node.serverType != DB_CONN_MYSQL))
        return node.connection;
    const std::string added = "DATABASE=" + BraceOdbcValue(node.database);
    std::vector<ConnectionPair> pairs = SplitConnectionString(node.connection);
    bool extended = false;
    // Walks through the parsed pairs because an Extended Properties value is itself a connection
    // string. With DSN=a in it, the value becomes DSN=a; followed by the DATABASE entry.
    for (auto& pair : pairs)
        if (EqualNoCase(pair.key, "Extended Properties")) {
            // The translation passes only these through: the name goes inside.
            if (!pair.value.empty() && pair.value.back() != ';')
                pair.value += ';';
            pair.value += added;
            extended = true;
        }
    // Without nested properties the entry is appended to the original text, which keeps the user's
    // own spelling and quoting.
    if (!extended) {
        std::string text = node.connection;
        if (!text.empty() && text.back() != ';')
            text += ';';
        return text + added;
    }
    // The string is put together again from its pairs, so values that hold separators need their
    // quotes back; the changed value is one of them.
    std::string text;
    for (const auto& pair : pairs)
        text += pair.key + "=" + QuoteConnectionValue(pair.value) + ";";
    return text;
}

// Each call opens a connection of its own, which the returned provider owns and keeps for its
// lifetime. On failure the result is null and error holds the reason.
std::unique_ptr<CatalogProvider> OpenOdbcCatalogProvider(const DbNodeInfo& node, std::string& error)
{
    auto provider = std::make_unique<OdbcCatalogProvider>();
    if (!provider->Open(ConnectionForNode(node), node.serverType, error))
        return nullptr;
    return provider;
}

}  // namespace database_explorer
