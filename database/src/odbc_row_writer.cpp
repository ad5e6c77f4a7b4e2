/// @file The row writer over an ODBC connection: one base table, its primary key, parameterised statements.
#include "odbc_row_writer.h"

#include "database/database_ids.h"
#include "odbc/odbc_api.h"
#include "platform/resources.h"

#include <algorithm>
#include <atomic>
#include <map>

namespace database {

namespace {

// Reads a catalog function's rows whole.
std::shared_ptr<const CResultSet> ReadCatalog(odbc::Connection& connection, odbc::CatalogKind kind,
                                              const odbc::CatalogRestrictions& restrictions)
{
    odbc::Diagnostic diag;
    std::unique_ptr<odbc::Statement> statement = connection.NewStatement(&diag);
    // Any failure gives null and the diagnostic is dropped, so callers can only tell "rows read"
    // from "not available".
    if (!statement || !statement->OpenCatalog(kind, restrictions, &diag))
        return nullptr;
    std::vector<ColumnInfo> columns;
    if (!statement->DescribeColumns(columns, &diag))
        return nullptr;
    CResultSetBuilder builder(std::move(columns));
    std::atomic<bool> never{false};
    if (!statement->ReadResult(builder, never, &diag))
        return nullptr;
    return builder.Finish();
}

// Turns edits of result rows into parameterised statements against the one base table behind the
// result. Every public method first goes through Analyse, which fills the members that the SQL
// building then reads. Values travel as bound parameters and only quoted identifiers enter the SQL
// text, so a value needs no escaping.
class OdbcRowWriter : public IRowWriter {
public:
    explicit OdbcRowWriter(std::function<odbc::Connection*()> connection) : m_connection(std::move(connection)) {}

    bool CanUpdate(const CResultSet& result, std::string* reason) override
    {
        // The return value of Analyse is not needed here: when the connection is busy it has
        // already set m_ok to false and m_reason to the busy text.
        Analyse(result);
        if (!m_ok && reason)
            *reason = m_reason;
        return m_ok;
    }
    bool CanAdd(const CResultSet& result) override { return Analyse(result) && m_ok; }
    bool IsColumnUpdatable(const CResultSet& result, int column) override
    {
        // A column that is computed or belongs to no known table column has an empty entry in
        // m_baseColumns and is refused, even when other columns of the row can be written.
        Analyse(result);
        return m_ok && column >= 0 && column < static_cast<int>(m_baseColumns.size()) &&
               !m_baseColumns[static_cast<std::size_t>(column)].empty();
    }

    // `values` pairs a result column index with its new value, while `current` holds the row as it
    // was read and serves to find it again.
    bool UpdateRow(const CResultSet& result, const std::vector<COwnedValue>& current,
                   const std::vector<std::pair<int, COwnedValue>>& values, std::string* error) override
    {
        if (!Ready(result, error))
            return false;
        // An empty SET list would be invalid SQL, and with nothing to change there is nothing to
        // fail.
        if (values.empty())
            return true;
        std::string sql = "UPDATE " + QualifiedTable() + " SET ";
        std::vector<odbc::BoundParameter> parameters;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int col = values[i].first;
            sql += (i ? ", " : "") + Quote(m_baseColumns[static_cast<std::size_t>(col)]) + " = ?";
            // Markers are matched by position, so each parameter is pushed in the same step as its
            // "?". Two changes and a one-column key give "SET a = ?, b = ? WHERE id = ?" with the
            // key value third.
            parameters.push_back({values[i].second, result.Columns()[static_cast<std::size_t>(col)].sqlType});
        }
        // The condition uses the values as read, not the new ones, so a row whose key column is
        // being changed is still found.
        if (!AppendKeyCondition(result, current, sql, parameters, error))
            return false;
        return Run(sql, parameters, error);
    }

    bool InsertRow(const CResultSet& result, const std::vector<std::pair<int, COwnedValue>>& values,
                   std::string* error) override
    {
        if (!Ready(result, error))
            return false;
        std::string sql = "INSERT INTO " + QualifiedTable();
        // An INSERT with empty column and value lists is not standard SQL; DEFAULT VALUES is the
        // standard form for a row made only of defaults.
        if (values.empty()) {
            sql += " DEFAULT VALUES";
            return Run(sql, {}, error);
        }
        std::string names, markers;
        std::vector<odbc::BoundParameter> parameters;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int col = values[i].first;
            names += (i ? ", " : "") + Quote(m_baseColumns[static_cast<std::size_t>(col)]);
            markers += i ? ", ?" : "?";
            // Names, markers and parameters grow together, so the three lists stay in the same
            // order.
            parameters.push_back({values[i].second, result.Columns()[static_cast<std::size_t>(col)].sqlType});
        }
        sql += " (" + names + ") VALUES (" + markers + ")";
        return Run(sql, parameters, error);
    }

    bool DeleteRow(const CResultSet& result, const std::vector<COwnedValue>& current, std::string* error) override
    {
        if (!Ready(result, error))
            return false;
        std::string sql = "DELETE FROM " + QualifiedTable();
        std::vector<odbc::BoundParameter> parameters;
        if (!AppendKeyCondition(result, current, sql, parameters, error))
            return false;
        return Run(sql, parameters, error);
    }

private:
    // Works out once per result whether and how its rows can be written.
    bool Analyse(const CResultSet& result)
    {
        // The catalog queries run once per result: later calls for the same object reuse the
        // members, including a negative outcome and its reason.
        if (m_analysed == &result)
            return true;
        // A null connection means busy. It is not recorded in m_analysed, so the next call for
        // this result tries again.
        odbc::Connection* connection = m_connection();
        if (!connection) {
            m_ok = false;
            m_reason = platform::LoadStringById(IDS_DB_EDIT_CONNECTION_BUSY);
            return false;  // busy now: ask again later
        }
        m_analysed = &result;
        m_ok = false;
        m_baseColumns.assign(result.Columns().size(), std::string());
        m_keyColumns.clear();
        m_quote = connection->GetInfo(odbc::InfoItem::IdentifierQuote);
        // ODBC reports a single space when the data source does not support quoted identifiers;
        // Quote then returns names as they are.
        if (m_quote == " ")
            m_quote.clear();

        const ColumnInfo* first = nullptr;
        for (const ColumnInfo& c : result.Columns()) {
            // Expressions and constants have no base table. They do not stop the row from being
            // edited; they just cannot be written themselves.
            if (c.baseTable.empty())
                continue;
            if (!first) {
                first = &c;
            } else if (c.baseTable != first->baseTable || c.baseSchema != first->baseSchema ||
                       c.baseCatalog != first->baseCatalog) {
                // Two different tables end up like no table at all, so a join and a result of pure
                // expressions get the same message below.
                first = nullptr;
                break;
            }
        }
        if (!first) {
            m_reason = platform::LoadStringById(IDS_DB_EDIT_NOT_ONE_TABLE);
            return true;
        }
        m_catalog = first->baseCatalog;
        m_schema = first->baseSchema;
        m_table = first->baseTable;
        const odbc::CatalogRestrictions where{m_catalog, m_schema, m_table, {}};

        // The table's own columns: a driver may report an alias as the base
        // column (SQLite's does), which must not be written to.
        std::vector<std::string> tableColumns;
        // If this catalog cannot be read the list stays empty, no column counts as a table column,
        // and the key check further down refuses the result.
        if (auto columns = ReadCatalog(*connection, odbc::CatalogKind::Columns, where)) {
            const int nameCol = columns->FindColumn("COLUMN_NAME");
            for (std::size_t r = 0; nameCol >= 0 && r < columns->RowCount(); ++r)
                tableColumns.push_back(columns->Value(r, nameCol).ToText());
        }
        auto inTable = [&](const std::string& name) {
            return !name.empty() && std::find(tableColumns.begin(), tableColumns.end(), name) != tableColumns.end();
        };
        for (std::size_t i = 0; i < result.Columns().size(); ++i) {
            const ColumnInfo& c = result.Columns()[i];
            if (c.baseTable != m_table || c.baseSchema != m_schema || c.baseCatalog != m_catalog)
                continue;
            // The reported base column wins when the table really has it. If the driver gives a
            // name the table lacks, the result column's own name is tried, and if that fails too
            // the entry stays empty.
            if (inTable(c.baseColumn))
                m_baseColumns[i] = c.baseColumn;
            else if (inTable(c.name))
                m_baseColumns[i] = c.name;
        }

        // The map sorts by KEY_SEQ, so m_keyColumns ends up in key order whatever order the rows
        // come in.
        std::map<int, std::string> keyBySequence;
        if (auto keys = ReadCatalog(*connection, odbc::CatalogKind::PrimaryKeys, where)) {
            const int nameCol = keys->FindColumn("COLUMN_NAME");
            const int seqCol = keys->FindColumn("KEY_SEQ");
            for (std::size_t r = 0; nameCol >= 0 && r < keys->RowCount(); ++r) {
                // Without a KEY_SEQ column the row number stands in, which keeps the order of the
                // catalog rows.
                const int seq = seqCol >= 0 ? static_cast<int>(keys->Value(r, seqCol).integer) : static_cast<int>(r);
                keyBySequence[seq] = keys->Value(r, nameCol).ToText();
            }
        }
        if (keyBySequence.empty()) {
            m_reason = platform::FormatStringById(IDS_DB_EDIT_NO_PRIMARY_KEY, {m_table});
            return true;
        }
        // Every part of the key must be in the result. With only one half of a two-column key the
        // WHERE clause could match several rows.
        for (const auto& [seq, name] : keyBySequence) {
            auto it = std::find(m_baseColumns.begin(), m_baseColumns.end(), name);
            if (it == m_baseColumns.end()) {
                m_keyColumns.clear();
                m_reason = platform::FormatStringById(IDS_DB_EDIT_KEY_NOT_IN_RESULT, {m_table});
                return true;
            }
            m_keyColumns.push_back(static_cast<int>(it - m_baseColumns.begin()));
        }
        m_ok = true;
        m_reason.clear();
        return true;
    }

    // Gate for the three writing methods. QualifiedTable and AppendKeyCondition rely on members
    // that are only meaningful once this has returned true.
    bool Ready(const CResultSet& result, std::string* error)
    {
        Analyse(result);
        if (!m_ok) {
            if (error)
                *error = m_reason;
            return false;
        }
        return true;
    }

    std::string Quote(const std::string& name) const
    {
        if (m_quote.empty())
            return name;
        std::string out = m_quote;
        for (char c : name) {
            out += c;
            // A quote character inside the name is doubled, so with a double quote as m_quote the
            // name a"b becomes "a""b".
            if (std::string(1, c) == m_quote)
                out += c;
        }
        return out + m_quote;
    }

    // Catalog and schema are left out when the driver reported none, giving for example
    // "main"."items" or just "items".
    std::string QualifiedTable() const
    {
        std::string out;
        if (!m_catalog.empty())
            out += Quote(m_catalog) + ".";
        if (!m_schema.empty())
            out += Quote(m_schema) + ".";
        return out + Quote(m_table);
    }

    bool AppendKeyCondition(const CResultSet& result, const std::vector<COwnedValue>& current, std::string& sql,
                            std::vector<odbc::BoundParameter>& parameters, std::string* error)
    {
        sql += " WHERE ";
        for (std::size_t i = 0; i < m_keyColumns.size(); ++i) {
            const std::size_t col = static_cast<std::size_t>(m_keyColumns[i]);
            // A key value that is missing, not an actual value, or NULL cannot identify the row:
            // in SQL "id = NULL" is never true.
            if (col >= current.size() || current[col].state != COwnedValue::State::Value || current[col].IsNull()) {
                if (error)
                    *error = platform::FormatStringById(IDS_DB_EDIT_KEY_NOT_IN_RESULT, {m_table});
                return false;
            }
            sql += (i ? " AND " : "") + Quote(m_baseColumns[col]) + " = ?";
            parameters.push_back({current[col], result.Columns()[col].sqlType});
        }
        return true;
    }

    bool Run(const std::string& sql, const std::vector<odbc::BoundParameter>& parameters, std::string* error)
    {
        // Fetched again rather than kept from Analyse, since the connection may have become busy
        // in between.
        odbc::Connection* connection = m_connection();
        if (!connection) {
            if (error)
                *error = platform::LoadStringById(IDS_DB_EDIT_CONNECTION_BUSY);
            return false;
        }
        odbc::Diagnostic diag;
        std::unique_ptr<odbc::Statement> statement = connection->NewStatement(&diag);
        if (!statement || !statement->ExecuteWithParameters(sql, parameters, &diag)) {
            if (error)
                *error = diag.Text();
            return false;
        }
        const long long affected = statement->AffectedRows();
        // The count is known only after the statement has run. Zero means that no row has the key
        // as it was read, for instance because it was deleted meanwhile.
        if (affected != 1) {
            // A driver that cannot tell the count returns -1, which is reported as 0.
            if (error)
                *error = platform::FormatStringById(IDS_DB_EDIT_NOT_ONE_ROW, {static_cast<long long>(affected < 0 ? 0 : affected)});
            return false;
        }
        return true;
    }

    std::function<odbc::Connection*()> m_connection;
    // Serves only as an identity to compare with; it is never dereferenced and does not keep the
    // result alive.
    const CResultSet* m_analysed = nullptr;
    bool m_ok = false;
    std::string m_reason;
    std::string m_catalog, m_schema, m_table, m_quote;
    std::vector<std::string> m_baseColumns;  // per result column; empty when not of the table
    std::vector<int> m_keyColumns;           // result columns of the primary key, in key order
};

}  // namespace

std::shared_ptr<IRowWriter> MakeOdbcRowWriter(std::function<odbc::Connection*()> connection)
{
    return std::make_shared<OdbcRowWriter>(std::move(connection));
}

}  // namespace database
