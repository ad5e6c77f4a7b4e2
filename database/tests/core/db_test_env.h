/// @file Test support for real databases: a private odbcinst.ini, SQLite files and a throw-away PostgreSQL server.
#pragma once

#include "database/ado_data_source.h"
#include "database/result_set.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

namespace platform::testing {
class LetGoAfter;
}

namespace database::testing {

/// Collects query completions as the worker thread posts them.
class RecordingSink : public IQueryNotifySink {
public:
    void PostQueryCompletion(QueryCompletion completion) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_completions.push_back(std::move(completion));
        m_cv.notify_all();
    }
    /// Waits for the n-th completion (1-based).
    bool WaitFor(std::size_t n, int ms = 30000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_completions.size() >= n; });
    }
    QueryCompletion At(std::size_t i)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_completions.at(i);
    }

private:
    std::mutex m_mutex;  // guards m_completions
    std::condition_variable m_cv;
    std::vector<QueryCompletion> m_completions;
};

/// Checks the 300 rows both long-value tests make: id 1..300; every 7th row
/// holds a text of 3000 + id times `fill` and a 5000-byte binary, the others
/// "ab" and the byte 0x01.
void ExpectLongValueRows(const CRecordset& rs, char fill);

/// Points the driver manager at a private odbcinst.ini (ODBCSYSINI) that
/// registers the SQLite3, PostgreSQL Unicode and MariaDB Unicode drivers by full path with
/// Threading=0, plus an entry "Missing Driver" whose library does not exist,
/// and loads the resource library. Call before any ODBC use; idempotent.
void EnsureOdbcTestConfig();

/// An ODBC string for a SQLite database file through the private registration.
std::string SqliteConnectionString(const std::string& file);

/// A PostgreSQL cluster started once per test binary as an unprivileged user,
/// listening only on a unix socket in a temporary folder; stopped and removed
/// at exit. Empty Available() with Reason() when the server binaries are missing.
class PostgresServer {
public:
    static PostgresServer& Instance();
    bool Available() const { return m_available; }
    /// True when no server binaries are installed (the only reason to skip).
    bool BinariesMissing() const { return m_binariesMissing; }
    const std::string& Reason() const { return m_reason; }
    /// Driver string for the database "postgres" as user "postgres".
    std::string ConnectionString(const std::string& driver = "PostgreSQL Unicode") const;
    const std::string& SocketFolder() const { return m_folder; }
    /// Driver string for the role kPasswordUser, which must log in with its
    /// password kPasswordUserPassword; `password` is the one the string gives.
    std::string PasswordUserString(const std::string& password) const;
    static constexpr const char* kPasswordUser = "pwuser";
    static constexpr const char* kPasswordUserPassword = "right-password";
    /// Fast shutdown: every session ends, the server is gone until Start.
    void Stop();
    /// Starts the stopped server again on the same cluster; true when it answers.
    bool Start();

private:
    PostgresServer();
    ~PostgresServer();
    std::vector<std::string> m_argv;  // the server's command line
    bool m_available = false;
    bool m_binariesMissing = false;
    std::string m_reason;
    std::string m_folder;
    int m_pid = -1;
};

/// Whether the test server runs a statement whose text starts with `prefix`
/// now, as a second connection sees it in pg_stat_activity.
bool PostgresRuns(const std::string& prefix);
/// Waits, a generous 30 s at most, until a backend of the test server sleeps
/// in pg_sleep within a statement whose text holds `text`: then the statement
/// has got past the driver, the network and whatever the driver sent ahead
/// of it (a savepoint), and a cancel that comes now ends it.
bool WaitUntilPostgresSleeps(const std::string& text);

/// Holds the test server's backend that sleeps in a statement still
/// (SIGSTOP), as a frozen server would be: it takes no step at all, so a
/// cancel sent to it waits, whenever it comes, until the backend goes on
/// (SIGCONT) at Thaw, at destruction, or at the latest after `limitMs` (so a
/// caller that waits for the statement fails instead of hanging). Then it
/// acts on the waiting cancel at once.
class FrozenPostgresBackend {
public:
    /// Waits as WaitUntilPostgresSleeps does for the one backend that sleeps
    /// in a statement holding `text`, and stops it there: sleeping, it holds
    /// no lock another session could wait for.
    explicit FrozenPostgresBackend(const std::string& text, int limitMs = 60000);
    ~FrozenPostgresBackend();
    FrozenPostgresBackend(const FrozenPostgresBackend&) = delete;
    FrozenPostgresBackend& operator=(const FrozenPostgresBackend&) = delete;
    /// True once the backend stands still; false when none was found or it did not stop.
    bool Frozen() const { return m_frozen; }
    /// Waits, a generous 30 s at most, until a cancel (SIGINT) waits at the
    /// frozen backend: it came while the backend could not act on it.
    bool WaitForCancel() const;
    /// Lets the backend go on; the cancel that waits ends its statement.
    void Thaw();

private:
    int m_pid = -1;
    bool m_frozen = false;
    std::atomic<bool> m_thawed{false};
    std::unique_ptr<platform::testing::LetGoAfter> m_limit;
};

/// Ends a server process the tests started: `signal` (its shutdown), then a
/// generous minute for it to go, then SIGKILL for it and every process it
/// started; reaps it either way.
void EndServerProcess(int pid, int signal);

/// A TCP socket bound to 127.0.0.1 at a port the kernel chose (-1 when none);
/// `port` gets the port. Not listening: connections to it are refused.
int BindLoopbackSocket(int* port);

/// A server that takes connections and never says a word: a TCP listener on
/// 127.0.0.1 (a free port) that accepts and then stays silent until it dies.
class SilentServer {
public:
    /// `onAccept` runs on the listener's thread as each connection arrives.
    explicit SilentServer(std::function<void()> onAccept = {});
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int Port() const { return m_port; }
    /// How many connections it took so far.
    int Accepted() const;
    /// How many of them it hung up on because they were still there a minute
    /// after they came (a client that never gives up).
    int HungUp() const;

private:
    int m_listen = -1;
    int m_port = 0;
    std::function<void()> m_onAccept;
    mutable std::mutex m_mutex;  // guards m_clients and m_hungUp
    std::vector<int> m_clients;
    int m_hungUp = 0;
    std::thread m_thread;
};

}  // namespace database::testing

/// Skips the current test when the PostgreSQL server binaries are missing;
/// fails it when they are there but the server could not be started.
#define REQUIRE_POSTGRES()                                                                    \
    do {                                                                                      \
        auto& pg__ = ::database::testing::PostgresServer::Instance();                         \
        if (pg__.BinariesMissing())                                                           \
            GTEST_SKIP() << "PostgreSQL tests skipped: " << pg__.Reason();                   \
        ASSERT_TRUE(pg__.Available()) << pg__.Reason();                                      \
    } while (0)
