/// @file The throw-away MariaDB server of the tests.
#include "mariadb_test_server.h"

#include "database/ado_data_source.h"
#include "db_test_env.h"
#include "odbc/odbc_api.h"
#include "platform/testing/server_watch.h"
#include "platform/testing/test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace database::testing {

namespace {

// A port nobody listens on now: the kernel's choice for a socket bound to 0.
int FreePort()
{
    // The probe socket only finds the number. It has to be closed again before the server can bind
    // the same port.
    int port = 0;
    const int probe = BindLoopbackSocket(&port);
    // Zero is no usable port, so the constructor can take it as the sign of failure.
    if (probe < 0)
        return 0;
    ::close(probe);
    return port;
}

// A file that cannot be opened gives an empty string, so a failure reason then simply ends after
// its colon.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

// The first call installs and starts the server, which can take a while; later calls get the same
// object, even when the start failed. Its destructor runs at normal exit.
MariaDbServer& MariaDbServer::Instance()
{
    static MariaDbServer server;
    return server;
}

std::string MariaDbServer::ConnectionString(const std::string& user, const std::string& password,
                                            const std::string& database) const
{
    return std::string("Driver={") + kDriver + "};Server=127.0.0.1;Port=" + std::to_string(m_port) +
           ";Database=" + database + ";UID=" + user + ";PWD=" + password + ";";
}

// Root gets in without a password because the data folder is installed with the "normal" root
// authentication method.
std::string MariaDbServer::AdminString(const std::string& database) const
{
    return ConnectionString("root", "", database);
}

// Each early return leaves m_available false and a reason behind. Only the checks for installed
// programs and the driver also set m_binariesMissing, which makes REQUIRE_MARIADB skip; any later
// failure makes it fail the test.
MariaDbServer::MariaDbServer()
{
    EnsureOdbcTestConfig();
    // my_print_defaults is not run here, but mariadb-install-db calls it.
    const char* const programs[] = {"/usr/sbin/mariadbd", "/usr/bin/mariadb-install-db", "/usr/bin/my_print_defaults"};
    for (const char* program : programs)
        if (::access(program, X_OK) != 0) {
            m_reason = std::string("no ") + program + " (Debian's mariadb-server-core and mariadb-client-core)";
            m_binariesMissing = true;
            return;
        }
    if (!odbc::DriverLibraryExists("libmaodbc.so")) {
        m_reason = "no MariaDB ODBC driver (Debian's odbc-mariadb)";
        m_binariesMissing = true;
        return;
    }
    // In /tmp itself: the socket path must stay short.
    m_folder = platform::testing::MakeOwnTempFolder("mariadb", "/tmp");
    if (m_folder.empty()) {
        m_reason = "cannot make a temporary folder";
        return;
    }
    m_port = FreePort();
    if (m_port == 0) {
        m_reason = "no free port on 127.0.0.1";
        return;
    }
    // The server refuses to run as root unless told to.
    std::vector<std::string> asUser;
    if (::geteuid() == 0)
        asUser = {"--user=root"};
    const std::string data = m_folder + "/data";
    // Small files: a test server holds a few rows.
    const std::vector<std::string> sizes = {"--innodb-log-file-size=4M", "--innodb-buffer-pool-size=32M"};
    std::vector<std::string> install = {"/usr/bin/mariadb-install-db", "--no-defaults", "--datadir=" + data,
                                        "--auth-root-authentication-method=normal", "--skip-test-db",
                                        "--skip-name-resolve", "--tmpdir=" + m_folder};
    install.insert(install.end(), sizes.begin(), sizes.end());
    install.insert(install.end(), asUser.begin(), asUser.end());
    auto made = platform::testing::RunProcess(install, {}, 180000);
    if (made.exitCode != 0) {
        m_reason = "mariadb-install-db failed: " + made.output;
        return;
    }
    // The command line is kept so that Start can run it again on the same data and port after a
    // Stop. It is filled only once the installation has succeeded. --no-defaults has to come
    // first, and it keeps the machine's own option files out.
    m_argv = {"/usr/sbin/mariadbd", "--no-defaults", "--datadir=" + data, "--socket=" + m_folder + "/sock",
              "--port=" + std::to_string(m_port), "--bind-address=127.0.0.1", "--skip-name-resolve",
              "--pid-file=" + m_folder + "/server.pid", "--log-error=" + m_folder + "/server.log",
              "--tmpdir=" + m_folder, "--innodb-flush-log-at-trx-commit=0", "--character-set-server=utf8mb4"};
    m_argv.insert(m_argv.end(), sizes.begin(), sizes.end());
    m_argv.insert(m_argv.end(), asUser.begin(), asUser.end());
    if (!Start())
        return;
    const std::string grant = std::string("'") + kUser + "'@'127.0.0.1'";
    // These calls use RunAsAdmin and not MariaDbAdmin, because the latter goes through Instance(),
    // whose static object is still being constructed here; entering it again would be undefined.
    if (!RunAsAdmin(AdminString(), std::string("CREATE USER ") + grant + " IDENTIFIED BY '" + kUserPassword + "'") ||
        !RunAsAdmin(AdminString(), "GRANT ALL PRIVILEGES ON *.* TO " + grant + " WITH GRANT OPTION")) {
        // The process still runs, and m_pid keeps it for the destructor to stop.
        m_available = false;
        m_reason = "the password user could not be made";
    }
}

bool MariaDbServer::Start()
{
    // A second call does not start a second server, and without a command line there is nothing to
    // start.
    if (m_pid > 0 || m_argv.empty())
        return m_pid > 0;
    m_available = false;
    std::vector<std::string> argv = m_argv;
    // Taken before the fork so that the child can notice a parent that died before prctl took
    // effect; the death signal would not come for that one.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The server goes with the test process, however that ends.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        ::setpgid(0, 0);
        // These pointers borrow from argv, which must stay unchanged until execv; the list has to
        // end with a null pointer.
        std::vector<char*> args;
        for (auto& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        FILE* out = std::freopen("/dev/null", "w", stdout);
        (void)out;
        ::dup2(STDOUT_FILENO, STDERR_FILENO);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    if (pid < 0) {
        m_reason = "cannot start the server";
        return false;
    }
    // Its folder goes too (the watch's), and whatever it started.
    ::setpgid(pid, pid);
    // Parent and child both call setpgid, so the group exists whichever of them runs first.
    platform::testing::WatchServer(pid);
    // Must be set before the wait, which polls this pid with waitpid.
    m_pid = pid;
    m_available = WaitUntilAnswering();
    return m_available;
}

bool MariaDbServer::WaitUntilAnswering()
{
    const std::string admin = AdminString();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < end) {
        // Refused connections are normal while the server starts, so this does not use RunAsAdmin,
        // which would record each as a test failure.
        CAdoDataSource probe;
        if (probe.OpenConnection(&admin, 5) == 0)
            return true;
        int status = 0;
        // WNOHANG returns 0 while the child runs and its pid once it has exited. The child is then
        // reaped and its number may be reused, so the watch and m_pid must both let go of it.
        // Noticing the exit here also saves the rest of the two minutes.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            platform::testing::ForgetServer(m_pid);
            m_pid = -1;
            m_reason = "the server did not start: " + ReadFile(m_folder + "/server.log");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    m_reason = "the server did not answer within two minutes: " + ReadFile(m_folder + "/server.log");
    return false;
}

void MariaDbServer::Stop()
{
    if (m_pid > 0) {
        // A normal shutdown: sessions end, the server exits.
        EndServerProcess(m_pid, SIGTERM);
        // Clearing the pid lets Start fork again and makes a second Stop harmless.
        m_pid = -1;
    }
    m_available = false;
}

MariaDbServer::~MariaDbServer()
{
    // The server must be gone before its folder is removed, as it still writes there. The
    // error_code overload keeps a failed removal from throwing out of the destructor.
    Stop();
    if (!m_folder.empty()) {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
}

bool MariaDbAdmin(const std::string& sql, std::string* field)
{
    return RunAsAdmin(MariaDbServer::Instance().AdminString(), sql, field);
}

bool RunAsAdmin(const std::string& admin, const std::string& sql, std::string* field)
{
    // Each call has its own connection, so session settings do not carry over to the next.
    CAdoDataSource source;
    // The statement runs only if the connection opened, and GetLastError covers either failure.
    // ADD_FAILURE does not end the test, so callers check the result; `field` is left untouched.
    if (source.OpenConnection(&admin, -1) != 0 || source.ExecuteSqlNow(sql) != 0) {
        ADD_FAILURE() << sql << ": " << source.GetLastError();
        return false;
    }
    if (field)
        *field = source.GetFieldText(0);
    return true;
}

}  // namespace database::testing
