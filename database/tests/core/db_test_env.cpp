/// @file The private ODBC registration and the throw-away PostgreSQL server of the tests.
#include "db_test_env.h"

#include "odbc/odbc_api.h"
#include "platform/resources.h"
#include "platform/testing/server_watch.h"
#include "platform/testing/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace database::testing {

namespace {

// Sets up the databases the tests talk to, and the means to watch and disturb them.
// EnsureOdbcTestConfig writes the driver registration once, and it has to run before a connection
// is opened, so the SQLite string and the PostgresServer constructor call it first. The one
// PostgresServer creates a cluster in a temporary folder, and the other PostgreSQL helpers reach
// it through its socket there. WaitForSleepers finds a backend over a second connection, and
// FrozenPostgresBackend then stops that process by signal. SilentServer needs no database: it is a
// loopback listener with a thread of its own.
std::string g_iniFolder;

// Removes the folder at exit. It is defined after g_iniFolder and so destroyed before it, while
// the path can still be read. The path is empty when no test asked for the configuration, and the
// error code keeps a failed removal from throwing in the destructor.
struct IniCleanup {
    ~IniCleanup()
    {
        if (!g_iniFolder.empty()) {
            std::error_code ec;
            fs::remove_all(g_iniFolder, ec);
        }
    }
} g_iniCleanup;

}  // namespace

void EnsureOdbcTestConfig()
{
    static std::once_flag once;
    // Callers that arrive during the first run wait for it, so none goes on before the files and
    // the environment variables are in place.
    std::call_once(once, [] {
        if (!platform::Resources::Instance().Load())
            ADD_FAILURE() << "resource library: " << platform::Resources::Instance().Error();
        g_iniFolder = platform::testing::MakeOwnTempFolder("odbc");
        // Threading=0: the driver manager must not serialise the cancel call
        // behind the statement it cancels.
        std::ofstream ini(g_iniFolder + "/odbcinst.ini");
        ini << "[SQLite3]\nDriver=" << odbc::ResolveDriverLibrary("libsqlite3odbc.so") << "\nThreading=0\n\n"
            << "[PostgreSQL Unicode]\nDriver=" << odbc::ResolveDriverLibrary("psqlodbcw.so") << "\nThreading=0\n\n"
            << "[MariaDB Unicode]\nDriver=" << odbc::ResolveDriverLibrary("libmaodbc.so") << "\nThreading=0\n\n"
            << "[Missing Driver]\nDriver=libplumora-missing-odbc.so\n\n";
        // Written out before ODBCSYSINI sends the driver manager to this folder.
        ini.close();
        // The driver manager looks for the system data sources in the same folder; the empty file
        // means there are none.
        std::ofstream(g_iniFolder + "/odbc.ini").close();
        ::setenv("ODBCSYSINI", g_iniFolder.c_str(), 1);
        ::setenv("ODBCINSTINI", "odbcinst.ini", 1);
    });
}

// The path goes in without braces, so it must not hold a semicolon, which would end the value
// early.
std::string SqliteConnectionString(const std::string& file)
{
    EnsureOdbcTestConfig();
    return "Driver={SQLite3};Database=" + file + ";";
}

// Built at the first call, which therefore takes as long as initdb and the server start, and
// destroyed at exit. A failed set-up is not repeated: later callers get the same object with its
// reason.
PostgresServer& PostgresServer::Instance()
{
    static PostgresServer server;
    return server;
}

// A Server value that starts with a slash is taken as a socket folder. The port then just forms
// the name of the socket file, so 5432 cannot clash with another server on the machine.
std::string PostgresServer::ConnectionString(const std::string& driver) const
{
    return "Driver={" + driver + "};Server=" + m_folder + ";Port=5432;Database=postgres;UID=postgres;";
}

// Each early return leaves m_available false, a reason set and m_argv empty, so that a later Start
// does nothing. m_binariesMissing is set in one case alone, because it makes REQUIRE_POSTGRES skip
// the test instead of failing it.
PostgresServer::PostgresServer()
{
    EnsureOdbcTestConfig();
    std::string bin;
    std::error_code ec;
    if (fs::exists("/usr/lib/postgresql", ec)) {
        // Takes the folder whose path sorts last as text: with 14 and 16 installed, 16 wins.
        // Folders without initdb do not count.
        for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec))
            if (fs::exists(entry.path() / "bin" / "initdb") && entry.path().string() + "/bin" > bin)
                bin = entry.path().string() + "/bin";
    }
    if (bin.empty()) {
        m_reason = "no PostgreSQL server binaries under /usr/lib/postgresql/<version>/bin";
        m_binariesMissing = true;
        return;
    }
    // In /tmp itself: the unprivileged server user must reach it, and the
    // socket path must stay short.
    m_folder = platform::testing::MakeOwnTempFolder("pg", "/tmp");
    if (m_folder.empty()) {
        m_reason = "cannot make a temporary folder";
        return;
    }
    // initdb refuses to run as root: the cluster belongs to an unprivileged user.
    std::vector<std::string> asUser;
    if (::geteuid() == 0) {
        struct passwd* nobody = ::getpwnam("nobody");
        if (!nobody) {
            m_reason = "no unprivileged user 'nobody' to run the server";
            return;
        }
        ::chown(m_folder.c_str(), nobody->pw_uid, nobody->pw_gid);
        // setpriv replaces itself with the command it is given, so the pid from fork in Start is
        // the server's own and signals sent to it reach the server.
        asUser = {"/usr/bin/setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                  "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups", "--"};
    }
    // Puts the user switch in front of a command; asUser is empty when the tests do not run as
    // root, and the command then stays as it is.
    auto withUser = [&](std::vector<std::string> argv) {
        argv.insert(argv.begin(), asUser.begin(), asUser.end());
        return argv;
    };
    const std::string data = m_folder + "/data";
    // "trust" lets the user postgres log in without a password, which ConnectionString relies on.
    // The cluster is thrown away, so syncing it to disk would just cost time.
    auto init = platform::testing::RunProcess(
        withUser({bin + "/initdb", "-D", data, "-A", "trust", "-U", "postgres", "-E", "UTF8", "--no-sync",
                  "--locale=C"}),
        {}, 120000);
    if (init.exitCode != 0) {
        m_reason = "initdb failed: " + init.output;
        return;
    }
    // One role logs in with a password; every other one is trusted.
    {
        // The first matching line of pg_hba.conf decides, so the password rule has to stand before
        // the trust rules that initdb wrote. The old text is read in full before the file is
        // truncated; truncating, unlike replacing, keeps the file's owner, so the unprivileged
        // server can still read it.
        std::ifstream in(data + "/pg_hba.conf");
        const std::string rules((std::istreambuf_iterator<char>(in)), {});
        in.close();
        std::ofstream out(data + "/pg_hba.conf", std::ios::trunc);
        out << "local all " << kPasswordUser << " scram-sha-256\n" << rules;
    }
    // An empty listen_addresses opens no TCP port, and -k puts the socket into m_folder, where
    // ConnectionString looks for it. The command line is kept so that Start can run it again after
    // Stop.
    m_argv = withUser({bin + "/postgres", "-D", data, "-k", m_folder, "-c", "listen_addresses=", "-F", "-c",
                       "fsync=off"});
    Start();
}

bool PostgresServer::Start()
{
    // A server that already runs is not started twice. Without a command line, because the set-up
    // failed, the answer is false.
    if (m_pid > 0 || m_argv.empty())
        return m_pid > 0;
    m_available = false;
    std::vector<std::string> argv = m_argv;
    pid_t pid = ::fork();
    if (pid == 0) {
        // A group of its own; the watch ends it, and every process it
        // starts, when the test program ends without stopping it.
        ::setpgid(0, 0);
        std::vector<char*> args;
        for (auto& a : argv)
            args.push_back(a.data());
        // execv needs a null pointer at the end of the array. The pointers lead into argv, which
        // lives until the child is replaced.
        args.push_back(nullptr);
        std::string log = m_folder + "/server.log";
        // Standard output and then standard error go to this log, which the parent quotes as the
        // reason when the server exits early.
        FILE* f = std::freopen(log.c_str(), "a", stdout);  // a restart adds to it
        (void)f;
        ::dup2(STDOUT_FILENO, STDERR_FILENO);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    // Parent and child both set the group, so it exists before the watch is told of it, whichever
    // of them runs first.
    if (pid > 0) {
        ::setpgid(pid, pid);
        platform::testing::WatchServer(pid);
    }
    m_pid = pid;
    // 300 rounds with pauses of 100 ms make the 30 seconds of the message below; the time
    // pg_isready itself takes comes on top.
    for (int i = 0; i < 300; ++i) {
        auto ready = platform::testing::RunProcess({"/usr/bin/pg_isready", "-q", "-h", m_folder, "-p", "5432"});
        if (ready.exitCode == 0) {
            m_available = true;
            return true;
        }
        int status = 0;
        // With WNOHANG the call gives 0 while the server runs and its pid once it has exited. The
        // process is then reaped and the system may reuse the number, so the watch and m_pid must
        // both drop it.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            platform::testing::ForgetServer(m_pid);
            m_pid = -1;
            std::string log;
            std::ifstream in(m_folder + "/server.log");
            log.assign(std::istreambuf_iterator<char>(in), {});
            m_reason = "the server did not start: " + log;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    m_reason = "the server did not answer within 30 seconds";
    return false;
}

// The first call creates the role over a trusted connection, so the server must be running then.
// The role is stored in the cluster and outlives Stop and Start, which is why once is enough. A
// wrong `password` is allowed: it changes the returned string, not the role.
std::string PostgresServer::PasswordUserString(const std::string& password) const
{
    static std::once_flag once;
    std::call_once(once, [this] {
        CAdoDataSource admin;
        const std::string trusted = ConnectionString();
        if (admin.OpenConnection(&trusted, -1) != 0 ||
            admin.ExecuteSqlNow(std::string("CREATE ROLE ") + kPasswordUser + " LOGIN PASSWORD '" +
                                kPasswordUserPassword + "'") != 0)
            ADD_FAILURE() << "the password role: " << admin.GetLastError();
    });
    return "Driver={PostgreSQL Unicode};Server=" + m_folder + ";Port=5432;Database=postgres;UID=" + kPasswordUser +
           ";PWD=" + password + ";";
}

// The folder and the command line stay, so Start can bring the same cluster back. A second call
// finds no pid and sends no signal.
void PostgresServer::Stop()
{
    if (m_pid > 0) {
        // Fast shutdown: open sessions are ended, the server exits.
        EndServerProcess(m_pid, SIGINT);
        m_pid = -1;
    }
    m_available = false;
}

void EndServerProcess(int pid, int signal)
{
    // A loaded machine may take a while; only a server that has not gone
    // after a generous minute is killed.
    platform::testing::EndServer(pid, signal, 60000);
}

// The zeroed address asks for port 0, which makes the kernel choose a free one, and getsockname
// reads back which. On failure the descriptor is closed and `port` is left as it was; otherwise
// the caller has to close the descriptor.
int BindLoopbackSocket(int* port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

PostgresServer::~PostgresServer()
{
    // Stopped first: a running server would go on writing files into the folder being removed.
    Stop();
    if (!m_folder.empty()) {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
}

void ExpectLongValueRows(const CRecordset& rs, char fill)
{
    ASSERT_EQ(rs.RecordCount(), 300);
    for (long row = 0; row < 300; ++row) {
        SCOPED_TRACE(row);
        // Rows count from 0 and ids from 1: row 6 has id 7, a multiple of 7, so its text is 3007
        // characters long, while row 7 with id 8 holds "ab".
        const long id = row + 1;
        ASSERT_EQ(rs.ValueAt(row, 0).integer, id);
        if (id % 7 == 0) {
            EXPECT_EQ(rs.ValueAt(row, 1).bytes, std::string(static_cast<std::size_t>(3000 + id), fill));
            EXPECT_EQ(rs.ValueAt(row, 2).bytes.size(), 5000u);
        } else {
            EXPECT_EQ(rs.ValueAt(row, 1).bytes, "ab");
            EXPECT_EQ(rs.ValueAt(row, 2).bytes, "\x01");
        }
    }
}

// Position 1 means that the statement starts with the prefix. The watcher's own query is active as
// well, so a prefix as short as SELECT would count that too. A watcher that cannot connect or ask
// gives false.
bool PostgresRuns(const std::string& prefix)
{
    const std::string connectionString = PostgresServer::Instance().ConnectionString();
    CAdoDataSource watcher;
    if (watcher.OpenConnection(&connectionString, -1) != 0)
        return false;
    // Quotes are doubled so that the text stays one SQL literal: it's becomes it''s.
    std::string quoted;
    for (char c : prefix)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return watcher.ExecuteSqlNow("SELECT count(*) FROM pg_stat_activity WHERE state = 'active' AND "
                                 "position('" + quoted + "' in query) = 1") == 0 &&
           watcher.GetFieldText(0) != "0";
}

namespace {

// Polls `done` every 20 ms for a generous 30 s at most.
template <class Pred>
bool WaitFor30Seconds(Pred done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        // Past the end the condition is asked once more, so that one which came true during the
        // last pause still counts.
        if (std::chrono::steady_clock::now() > end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A process that has gone gives an empty text, which IsStopped and SignalWaits both read as false.
std::string ReadProcFile(int pid, const char* name)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Whether the process stands still by a stop signal ("T" in its stat line,
// after the command name in parentheses).
bool IsStopped(int pid)
{
    const std::string stat = ReadProcFile(pid, "stat");
    // The last parenthesis is searched because the command name may hold some itself. In "123
    // (postgres) T 1" it is at index 13, and the state follows two places on, at 15.
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
}

// Whether `signal` waits to be delivered to the process.
bool SignalWaits(int pid, int signal)
{
    std::istringstream status(ReadProcFile(pid, "status"));
    // Signal n has bit n - 1 in the hexadecimal masks: SIGINT is 2, so its mask is 0x2. SigPnd
    // lists signals waiting for the thread and ShdPnd those waiting for the whole process, where
    // one sent by kill appears.
    const std::uint64_t bit = std::uint64_t(1) << (signal - 1);
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0)
            if (std::stoull(line.substr(7), nullptr, 16) & bit)
                return true;
    return false;
}

// Waits until backends other than the watcher's own sleep in pg_sleep
// within a statement whose text holds `text`; gives how many do (as text)
// and the lowest pid of them, or "" when the watcher cannot ask.
std::pair<std::string, std::string> WaitForSleepers(const std::string& text)
{
    const std::string connectionString = PostgresServer::Instance().ConnectionString();
    CAdoDataSource watcher;
    if (watcher.OpenConnection(&connectionString, -1) != 0)
        return {};
    std::string quoted;
    for (char c : text)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    // The watcher's own statement contains the text too, so its backend is left out by pid.
    const std::string sleeping = "SELECT count(*), min(pid) FROM pg_stat_activity WHERE state = 'active' AND "
                                 "wait_event = 'PgSleep' AND pid <> pg_backend_pid() AND position('" +
                                 quoted + "' in query) > 0";
    std::pair<std::string, std::string> found;
    // Ends at the first count other than 0. After the time limit `found` still holds the last
    // answer: "0" when nobody slept, empty when the query failed.
    WaitFor30Seconds([&] {
        found = watcher.ExecuteSqlNow(sleeping) == 0 ? std::make_pair(watcher.GetFieldText(0), watcher.GetFieldText(1))
                                                     : std::pair<std::string, std::string>();
        return !found.first.empty() && found.first != "0";
    });
    return found;
}

}  // namespace

// An empty count means the watcher could not ask, and "0" that the time ran out; both give false.
bool WaitUntilPostgresSleeps(const std::string& text)
{
    const std::string count = WaitForSleepers(text).first;
    return !count.empty() && count != "0";
}

FrozenPostgresBackend::FrozenPostgresBackend(const std::string& text, int limitMs)
{
    // Sleeping in pg_sleep the backend is between two waits at worst: it
    // holds no lock, and its activity entry is not being written.
    const auto [count, pid] = WaitForSleepers(text);
    // The query gives the lowest pid, which names the right process for certain only when there is
    // exactly one sleeper.
    if (count != "1") {
        ADD_FAILURE() << "no single backend sleeps in a statement with \"" << text << "\" (" << count << " do)";
        return;
    }
    m_pid = std::stoi(pid);
    if (::kill(m_pid, SIGSTOP) != 0) {
        ADD_FAILURE() << "the backend " << m_pid << " cannot be stopped: " << std::strerror(errno);
        // Keeps Thaw and the destructor from signalling this pid.
        m_pid = -1;
        return;
    }
    // Set before the wait below, so a backend that is slow to stop is under the limit already.
    m_limit = std::make_unique<platform::testing::LetGoAfter>([this] { Thaw(); }, limitMs);
    // kill returns before the process has actually stopped, so its state is polled.
    m_frozen = WaitFor30Seconds([this] { return IsStopped(m_pid); });
    if (!m_frozen)
        ADD_FAILURE() << "the backend " << m_pid << " did not stop";
}

// The limit's callback calls Thaw, which uses m_pid and m_thawed, so the limit has to go while
// both still exist.
FrozenPostgresBackend::~FrozenPostgresBackend() { m_limit.reset(); }

// PostgreSQL cancels a statement by sending SIGINT to its backend. A stopped process cannot take
// the signal, so it stays in the pending mask, where SignalWaits finds it.
bool FrozenPostgresBackend::WaitForCancel() const
{
    return m_frozen && WaitFor30Seconds([this] { return SignalWaits(m_pid, SIGINT); });
}

void FrozenPostgresBackend::Thaw()
{
    // The caller and the limit can both get here; the exchange lets just the first send SIGCONT,
    // so a pid that was reused later is not signalled.
    if (m_pid > 0 && !m_thawed.exchange(true))
        ::kill(m_pid, SIGCONT);
}

SilentServer::SilentServer(std::function<void()> onAccept) : m_onAccept(std::move(onAccept))
{
    m_listen = BindLoopbackSocket(&m_port);
    if (m_listen < 0 || ::listen(m_listen, 16) != 0) {
        ADD_FAILURE() << "no listener on 127.0.0.1";
        return;
    }
    m_thread = std::thread([this] {
        // A client still connected after a generous while is hung up on, so
        // that one which never gives up fails its test instead of hanging it.
        using Clock = std::chrono::steady_clock;
        // Each client gets the same 60 seconds on arrival, so the list is in order of deadline and
        // the front is the next one due.
        std::vector<std::pair<int, Clock::time_point>> waiting;
        for (;;) {
            // -1 lets poll wait without limit while no client is there. A deadline already past is
            // raised to 0, since a negative number would also mean no limit. A client that came 40
            // seconds ago gives about 20000.
            int timeoutMs = -1;
            if (!waiting.empty())
                timeoutMs = int(std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                               waiting.front().second - Clock::now())
                                                               .count()));
            pollfd listener{m_listen, POLLIN, 0};
            const int ready = ::poll(&listener, 1, timeoutMs);
            if (ready < 0 && errno != EINTR)
                return;
            // Shut down but not closed: the descriptor stays in m_clients, so Accepted still
            // counts it and the destructor closes it exactly once.
            while (!waiting.empty() && waiting.front().second <= Clock::now()) {
                ::shutdown(waiting.front().first, SHUT_RDWR);
                waiting.erase(waiting.begin());
                std::lock_guard<std::mutex> lock(m_mutex);
                ++m_hungUp;
            }
            if (ready <= 0)
                continue;
            const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;  // shut down by the destructor
            {
                // Held just for the insertion, so that m_onAccept runs without the lock and may
                // itself call Accepted or HungUp.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_clients.push_back(client);
            }
            waiting.emplace_back(client, Clock::now() + std::chrono::seconds(60));
            if (m_onAccept)
                m_onAccept();
        }
    });
}

// The order matters: the shutdown makes accept fail and so ends the thread, the join waits for
// that, and just then are the descriptors closed. Closed earlier, their numbers could be reused
// while the thread still works with them. After the join m_clients needs no lock.
SilentServer::~SilentServer()
{
    if (m_listen >= 0)
        ::shutdown(m_listen, SHUT_RDWR);  // wakes the blocked accept
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        ::close(m_listen);
    for (int client : m_clients)
        ::close(client);
}

int SilentServer::Accepted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_clients.size());
}

int SilentServer::HungUp() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hungUp;
}

}  // namespace database::testing
