/// @file The SQL window's host seam and its stand-in.
#include "database_sql/sql_window_host.h"

#include <map>

namespace database_sql {

namespace {

// Without a program: no pending connection, a flag and settings of its own.
class StandInHost : public ISqlWindowHost {
public:
    std::string TakePendingConnection() override
    {
        std::string text;
        text.swap(m_pending);
        return text;
    }
    void SetPendingConnection(const std::string& text) override { m_pending = text; }
    int* GetUseTransactionsFlag() override { return &m_useTransactions; }
    int GetSettingInt(const std::string& section, const std::string& key, int fallback) override
    {
        auto it = m_settings.find(section + "\n" + key);
        return it == m_settings.end() ? fallback : it->second;
    }
    void SetSettingInt(const std::string& section, const std::string& key, int value) override
    {
        m_settings[section + "\n" + key] = value;
    }
    void NewSqlDocument() override {}

private:
    std::string m_pending;
    int m_useTransactions = 0;
    std::map<std::string, int> m_settings;
};

ISqlWindowHost* g_host = nullptr;

}  // namespace

void SetSqlWindowHost(ISqlWindowHost* host) { g_host = host; }

ISqlWindowHost& GetSqlWindowHost()
{
    static StandInHost standIn;
    return g_host ? *g_host : standIn;
}

}  // namespace database_sql
