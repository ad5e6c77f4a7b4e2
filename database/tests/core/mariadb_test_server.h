/// @file A throw-away MariaDB server for the tests: its own data folder, a free port, nothing left running.
#pragma once

#include <string>
#include <vector>

namespace database::testing {

/// A MariaDB server started once per test binary: a data folder made by
/// mariadb-install-db in a temporary folder, a unix socket there and TCP on
/// 127.0.0.1 at a free port. Stopped and removed at exit; it also ends when
/// the test process dies. Not Available() with Reason() when the server
/// programs or the ODBC driver are missing.
class MariaDbServer {
public:
    static MariaDbServer& Instance();
    bool Available() const { return m_available; }
    /// True when the server programs or the driver are not installed (the only reason to skip).
    bool BinariesMissing() const { return m_binariesMissing; }
    const std::string& Reason() const { return m_reason; }
    int Port() const { return m_port; }
    /// An ODBC string through the MariaDB driver, over TCP, as `user` with
    /// `password`, starting in `database`.
    std::string ConnectionString(const std::string& user, const std::string& password,
                                 const std::string& database = "mysql") const;
    /// The administrator's string (root, no password, over TCP).
    std::string AdminString(const std::string& database = "mysql") const;
    /// A user that logs in with kUserPassword from 127.0.0.1 and may do everything.
    static constexpr const char* kUser = "plumora";
    static constexpr const char* kUserPassword = "right-password";
    /// The driver name the private ODBC registration gives the MariaDB driver.
    static constexpr const char* kDriver = "MariaDB Unicode";
    /// Shutdown: every session ends, the server is gone until Start.
    void Stop();
    /// Starts the stopped server again on the same data and port; true when it answers.
    bool Start();

private:
    MariaDbServer();
    ~MariaDbServer();
    bool WaitUntilAnswering();
    std::vector<std::string> m_argv;  // the server's command line
    bool m_available = false;
    bool m_binariesMissing = false;
    std::string m_reason;
    std::string m_folder;
    int m_port = 0;
    int m_pid = -1;
};

/// Runs a statement as the administrator; false (with a test failure naming
/// the statement) when it fails. `field` gets the first row's first value.
bool MariaDbAdmin(const std::string& sql, std::string* field = nullptr);
/// The same through the ODBC string `admin`.
bool RunAsAdmin(const std::string& admin, const std::string& sql, std::string* field = nullptr);

}  // namespace database::testing

/// Skips the current test when the MariaDB server programs or the driver are
/// missing; fails it when they are there but the server could not be started.
#define REQUIRE_MARIADB()                                                                     \
    do {                                                                                      \
        auto& mdb__ = ::database::testing::MariaDbServer::Instance();                         \
        if (mdb__.BinariesMissing())                                                          \
            GTEST_SKIP() << "MariaDB tests skipped: " << mdb__.Reason();                     \
        ASSERT_TRUE(mdb__.Available()) << mdb__.Reason();                                    \
    } while (0)
