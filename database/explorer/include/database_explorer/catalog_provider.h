/// @file CatalogProvider: what the explorer reads from a server, one open connection per expansion.
#pragma once

#include "database/connection_string.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace database_explorer {

struct DbNodeInfo;

struct CatalogTable {
    std::string schema;
    std::string name;
};

struct CatalogColumn {
    std::string name;
    std::string typeText;  ///< the type label ("varchar(20)", "long", ...)
    bool nullable = true;
    bool text = false;     ///< a text column (an INSERT script puts '' for it)
};

/// One row per index column.
struct CatalogIndexColumn {
    std::string indexSchema;
    std::string indexName;
    bool unique = false;
    bool clustered = false;
    bool primaryKey = false;
    std::string column;
};

struct CatalogParameter {
    std::string name;
    std::string typeText;
    std::string direction;  ///< "input", "output", "returns ..."
    bool hasDefault = false;
};

/// A table of texts (one server statement's rows).
using TextRows = std::vector<std::vector<std::string>>;

/// Reads the catalog of one connection. Every call runs on the explorer's
/// worker thread (or in a test); false means the read failed.
class CatalogProvider {
public:
    virtual ~CatalogProvider() = default;

    /// Whether the server names catalogs or schemas at all (SQLite does not).
    virtual bool HasCatalogsOrSchemas() = 0;
    virtual bool Catalogs(std::vector<std::string>& out) = 0;
    virtual bool Schemata(std::vector<std::string>& out) = 0;
    /// `type`: "TABLE", "SYSTEM TABLE", "VIEW", "SYSTEM VIEW" or "SYNONYM".
    virtual bool Tables(const std::string& catalog, const std::string& schema, const std::string& type,
                        std::vector<CatalogTable>& out) = 0;
    virtual bool Procedures(const std::string& catalog, const std::string& schema,
                            std::vector<CatalogTable>& out) = 0;
    virtual bool Columns(const std::string& catalog, const std::string& schema, const std::string& table,
                         std::vector<CatalogColumn>& out) = 0;
    /// Index columns of a table, primary key marked, in index and column order.
    virtual bool Indexes(const std::string& catalog, const std::string& schema, const std::string& table,
                         std::vector<CatalogIndexColumn>& out) = 0;
    virtual bool Parameters(const std::string& catalog, const std::string& schema, const std::string& procedure,
                            std::vector<CatalogParameter>& out) = 0;
    /// Runs a server statement with `?` markers standing for `values` (texts,
    /// never spliced in unquoted); the first result's rows, and its column
    /// names when asked for.
    virtual bool Query(const std::string& sql, const std::vector<std::string>& values, TextRows& out,
                       std::vector<std::string>* columnNames = nullptr) = 0;
    /// Why the last call failed.
    virtual std::string LastError() const = 0;
};

/// Opens a provider for a node: the node's connection, extended by the
/// node's database where the server needs it. Null with `error` on failure.
using CatalogProviderFactory =
    std::function<std::unique_ptr<CatalogProvider>(const DbNodeInfo& node, std::string& error)>;

/// The provider over our ODBC layer.
std::unique_ptr<CatalogProvider> OpenOdbcCatalogProvider(const DbNodeInfo& node, std::string& error);

/// The connection string a node's server-side work opens: SQL Server, SQL
/// Server Express and MySQL get ";database={name}" (braced, so the name adds
/// no key; for MySQL it also overrides a Database inside Extended Properties).
std::string ConnectionForNode(const DbNodeInfo& node);

/// Escapes the LIKE wildcards of a catalog pattern argument.
std::string EscapeSearchPattern(const std::string& text, const std::string& escape);

}  // namespace database_explorer
