/// @file What the SQL query window needs of the program, as one seam.
#pragma once

#include <string>

namespace database_sql {

/// The program behind the SQL window. Main thread only.
class ISqlWindowHost {
public:
    virtual ~ISqlWindowHost() = default;
    /// The connection string a new SQL document connects with (empty for
    /// none); taking it empties it.
    virtual std::string TakePendingConnection() = 0;
    virtual void SetPendingConnection(const std::string& text) = 0;
    /// The one UseTransactions flag every SQL document shares; never null.
    virtual int* GetUseTransactionsFlag() = 0;
    /// The settings store by section and key.
    virtual int GetSettingInt(const std::string& section, const std::string& key, int fallback) = 0;
    virtual void SetSettingInt(const std::string& section, const std::string& key, int value) = 0;
    /// Creates a new SQL document (command 7624).
    virtual void NewSqlDocument() = 0;
};

/// Installs the program's host (null: a stand-in with a flag of its own, no
/// pending connection and settings kept in memory).
void SetSqlWindowHost(ISqlWindowHost* host);
ISqlWindowHost& GetSqlWindowHost();

}  // namespace database_sql
