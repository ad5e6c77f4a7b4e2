/// @file The SQL window's runs against the command-line peers: an INSERT script on SQLite, a million-row SELECT on PostgreSQL.
///
/// 1. A 20,000-statement INSERT script in one transaction, as F5 runs it.
/// The script (BEGIN; 20,000 INSERTs; COMMIT) is written once to a temporary
/// folder (SQL_WINDOW_BENCH_STATEMENTS for another count). Each run starts
/// from a fresh database file holding the empty table. Ours: a child process
/// that opens the connection and hands the whole text to the data source
/// asynchronously, as the results tab does on F5 (split into statements, run
/// one by one on the worker thread, completion posted back), and waits for the
/// completion. Peer: `sqlite3 db < script.sql`. Both are whole processes;
/// ours is forked from the benchmark, so it skips loading the program.
///
/// 2. "SELECT * FROM t" of 1,000,000 rows x 4 columns (id integer, name text
/// of about 20 characters, amount double precision, code integer;
/// SQL_WINDOW_BENCH_PG_ROWS for another count) on a PostgreSQL server the
/// benchmark starts itself as the database tests do (initdb into a temporary
/// folder, a unix socket only; skipped with the reason printed when the
/// server binaries are missing). Every side is a whole process timed from
/// start to exit: ours is this program started again (--ours-pg), which opens
/// the connection through psqlODBC and runs the text as F5 does, until the
/// row count the window shows is known (the completion posted, the result
/// taken over by a read-only cursor, its record count and the first screen
/// of cells read; the window's painting itself is not part of it). Peers:
/// `isql <DSN> -b -d,` on the same driver (a DSN of the same server, the
/// query on stdin) and `psql -c` (aligned output, as psql prints by default),
/// both into /dev/null. The sides of each comparison take turns, and its
/// table of min/median/max, peak memory, ratios and load is printed.
#include "database/ado_data_source.h"

#include "bench_support.h"
#include "interleave.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::unique_ptr<bench::TempFolder> g_temp;
std::string g_folder;
std::string g_template;  // the empty table, copied before each run
std::string g_dbFile;
std::string g_script;     // file
std::string g_scriptText;
int g_statements = 20000;

int RunPeer(const std::vector<std::string>& argv, const std::string& stdinFile)
{
    const bench::PeerResult result = bench::RunPeer(
        bench::PeerCommand(argv).Stdin(stdinFile.empty() ? "/dev/null" : stdinFile).Stdout("/dev/null").Stderr("/dev/null"));
    return result.started ? result.exitCode : 127;
}

void FreshDatabase()
{
    std::ifstream in(g_template, std::ios::binary);
    std::ofstream out(g_dbFile, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
}

// Waits for the completion the worker posts.
class WaitingSink : public database::IQueryNotifySink {
public:
    void PostQueryCompletion(database::QueryCompletion completion) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
        m_success = completion.success;
        m_error = completion.errorText;
        m_cv.notify_all();
    }
    bool Wait(std::string* error)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait(lock, [this] { return m_done; });
        *error = m_error;
        return m_success;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    bool m_success = false;
    std::string m_error;
};

bool RunScriptOurWay()
{
    database::CAdoDataSource source;
    const std::string text = "Driver={SQLite3};Database=" + g_dbFile + ";";
    if (source.OpenConnection(&text, -1) != 0) {
        std::fprintf(stderr, "ours: %s\n", source.GetLastError().c_str());
        return false;
    }
    auto sink = std::make_shared<WaitingSink>();
    source.SetNotifySink(sink);
    if (source.ExecuteSql(g_scriptText) != 0) {
        std::fprintf(stderr, "ours: %s\n", source.GetLastError().c_str());
        return false;
    }
    std::string error;
    if (!sink->Wait(&error)) {
        std::fprintf(stderr, "ours: %s\n", error.c_str());
        return false;
    }
    return true;
}

// A whole process of ours: fork, run, exit; the status says whether it worked.
bool OursInChild()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(RunScriptOurWay() ? 0 : 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Ours and sqlite3 take turns (one uncounted round, then five), each on a
// fresh copy of the empty table (not timed).
void BM_F5Script(benchmark::State& state)
{
    bench::Contender ours = bench::InProcess("ours (forked child)", OursInChild, FreshDatabase);
    ours.kind = "whole process";  // fork, run, exit: a process of its own, without exec
    bench::InterleavedBenchmark(
        state, std::to_string(g_statements) + " INSERTs in one transaction, run as F5 runs them",
        {ours, bench::WholeProcess("sqlite3", bench::QuietCommand({"sqlite3", g_dbFile}).Stdin(g_script), FreshDatabase)},
        5);
    state.SetItemsProcessed(g_statements);
}
BENCHMARK(BM_F5Script)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// ---- PostgreSQL: a million-row SELECT until the row count shows -----------------

struct PgServer {
    std::string folder;  // data, socket and log; in /tmp itself so the socket path stays short
    std::string bin;
    pid_t pid = -1;
    std::string skipReason;
};
PgServer g_pg;
long g_pgRows = 1000000;
std::string g_pgConnection;

bench::PeerCommand Quiet(std::vector<std::string> argv)
{
    return bench::QuietCommand(std::move(argv));
}

// Ours in the child process: the text run as F5 runs it, then what the
// results tab does before it shows the row count.
int OursPostgres(const std::string& connection, long rows)
{
    database::CAdoDataSource source;
    if (source.OpenConnection(&connection, -1) != 0) {
        std::fprintf(stderr, "ours: %s\n", source.GetLastError().c_str());
        return 1;
    }
    auto sink = std::make_shared<WaitingSink>();
    source.SetNotifySink(sink);
    std::string error;
    if (source.ExecuteSql("SELECT * FROM t") != 0 || !sink->Wait(&error)) {
        std::fprintf(stderr, "ours: %s %s\n", source.GetLastError().c_str(), error.c_str());
        return 1;
    }
    database::CRecordset recordset;
    if (!source.CloneRecordset(recordset))
        return 1;
    database::CAdoDataSource shown;
    shown.AttachRecordset(std::move(recordset));
    std::string text;
    for (long row = 0; row < 60 && row < shown.GetRecordCount(); ++row)
        for (int col = 0; col < shown.GetColCount(); ++col)
            shown.GetCellText(col, row, &text);
    return shown.GetRecordCount() == rows ? 0 : 1;
}

// Ours, isql and psql take turns (one uncounted round, then three), every
// side a whole process.
void BM_PostgresRowCount(benchmark::State& state)
{
    if (!g_pg.skipReason.empty()) {
        state.SkipWithError(("PostgreSQL skipped: " + g_pg.skipReason).c_str());
        return;
    }
    bench::InterleavedBenchmark(
        state, "PostgreSQL, SELECT * FROM t, " + std::to_string(g_pgRows) + " rows x 4 columns, until the row count",
        {bench::WholeProcess("ours", Quiet({"/proc/self/exe", "--ours-pg", g_pgConnection, std::to_string(g_pgRows)})),
         bench::WholeProcess("isql", Quiet({"isql", "benchpg", "-b", "-d,"}).Stdin(g_folder + "/query.sql")),
         bench::WholeProcess("psql", Quiet({"psql", "-h", g_pg.folder, "-p", "5432", "-U", "postgres", "-d",
                                            "postgres", "-X", "-c", "SELECT * FROM t"}))},
        3);
    state.SetItemsProcessed(g_pgRows);
}
BENCHMARK(BM_PostgresRowCount)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Runs argv as the unprivileged server user when this program runs as root
// (initdb and the server refuse root).
std::vector<std::string> AsServerUser(std::vector<std::string> argv)
{
    if (::geteuid() != 0)
        return argv;
    const struct passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        return argv;
    std::vector<std::string> out = {"/usr/bin/setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                                    "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups", "--"};
    out.insert(out.end(), argv.begin(), argv.end());
    return out;
}

bool StartPostgres()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec))
        if (fs::exists(entry.path() / "bin" / "initdb") && entry.path().string() + "/bin" > g_pg.bin)
            g_pg.bin = entry.path().string() + "/bin";
    if (g_pg.bin.empty()) {
        g_pg.skipReason = "no PostgreSQL server binaries under /usr/lib/postgresql/<version>/bin";
        return false;
    }
    char pattern[] = "/tmp/plumora-pgbench-XXXXXX";
    if (!::mkdtemp(pattern)) {
        g_pg.skipReason = "cannot make a temporary folder";
        return false;
    }
    g_pg.folder = pattern;
    if (::geteuid() == 0)
        if (const struct passwd* nobody = ::getpwnam("nobody"))
            (void)::chown(g_pg.folder.c_str(), nobody->pw_uid, nobody->pw_gid);
    const std::string data = g_pg.folder + "/data";
    if (bench::RunPeer(Quiet(AsServerUser({g_pg.bin + "/initdb", "-D", data, "-A", "trust", "-U", "postgres", "-E",
                                           "UTF8", "--no-sync", "--locale=C"})))
            .exitCode != 0) {
        g_pg.skipReason = "initdb failed";
        return false;
    }
    std::vector<std::string> argv = AsServerUser({g_pg.bin + "/postgres", "-D", data, "-k", g_pg.folder, "-c",
                                                  "listen_addresses=", "-F", "-c", "fsync=off", "-p", "5432"});
    const std::string log = g_pg.folder + "/server.log";
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (auto& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        if (std::freopen(log.c_str(), "w", stdout))
            ::dup2(STDOUT_FILENO, STDERR_FILENO);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    g_pg.pid = pid;
    for (int i = 0; i < 300; ++i) {
        if (bench::RunPeer(Quiet({"pg_isready", "-q", "-h", g_pg.folder, "-p", "5432"})).exitCode == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    g_pg.skipReason = "the server did not answer within 30 seconds";
    return false;
}

void StopPostgres()
{
    if (g_pg.pid > 0) {
        ::kill(g_pg.pid, SIGINT);
        int status = 0;
        ::waitpid(g_pg.pid, &status, 0);
    }
    if (!g_pg.folder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(g_pg.folder, ec);
    }
}

bool SetupPostgres()
{
    if (const char* rows = std::getenv("SQL_WINDOW_BENCH_PG_ROWS"))
        g_pgRows = std::atol(rows);
    if (!StartPostgres())
        return false;
    const std::string make =
        "CREATE TABLE t (id integer, name text, amount double precision, code integer);"
        "INSERT INTO t SELECT i, 'customer name ' || i, i * 0.25, i % 1000 FROM generate_series(1, " +
        std::to_string(g_pgRows) + ") AS i";
    if (bench::RunPeer(Quiet({"psql", "-h", g_pg.folder, "-p", "5432", "-U", "postgres", "-d", "postgres", "-X", "-q",
                              "-v", "ON_ERROR_STOP=1", "-c", make, "-c", "VACUUM ANALYZE t"}))
            .exitCode != 0) {
        g_pg.skipReason = "could not make the table with psql";
        return false;
    }
    bench::WriteFile(g_folder + "/odbc.ini", "[benchpg]\nDriver=PostgreSQL Unicode\nServername=" + g_pg.folder +
                                                 "\nPort=5432\nDatabase=postgres\nUsername=postgres\n");
    bench::WriteFile(g_folder + "/query.sql", "SELECT * FROM t\n");
    ::setenv("ODBCINI", (g_folder + "/odbc.ini").c_str(), 1);
    g_pgConnection = "Driver={PostgreSQL Unicode};Server=" + g_pg.folder + ";Port=5432;Database=postgres;UID=postgres;";
    return true;
}

bool Setup()
{
    if (const char* count = std::getenv("SQL_WINDOW_BENCH_STATEMENTS"))
        g_statements = std::atoi(count);
    g_temp = std::make_unique<bench::TempFolder>("plumora-sqlbench-");
    g_folder = g_temp->Path();
    g_template = g_folder + "/empty.db";
    g_dbFile = g_folder + "/bench.db";
    g_script = g_folder + "/script.sql";
    bench::WriteFile(g_folder + "/odbcinst.ini",
                     "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\nThreading=0\n"
                     "[PostgreSQL Unicode]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\nThreading=0\n");
    ::setenv("ODBCSYSINI", g_folder.c_str(), 1);
    std::string script = "BEGIN;\n";
    for (int i = 1; i <= g_statements; ++i)
        script += "INSERT INTO t (id, name, amount) VALUES (" + std::to_string(i) + ", 'customer " +
                  std::to_string(i) + "', " + std::to_string(i) + ".25);\n";
    script += "COMMIT;\n";
    g_scriptText = script;
    bench::WriteFile(g_script, script);
    return RunPeer({"sqlite3", g_template, "CREATE TABLE t (id INTEGER, name TEXT, amount REAL)"}, "") == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The child run of ours on PostgreSQL: --ours-pg CONNECTION ROWS.
    if (argc >= 4 && std::strcmp(argv[1], "--ours-pg") == 0)
        return OursPostgres(argv[2], std::atol(argv[3]));
    benchmark::Initialize(&argc, argv);
    if (!Setup()) {
        std::fprintf(stderr, "could not make the table with sqlite3\n");
        return 1;
    }
    if (!SetupPostgres())
        std::printf("PostgreSQL benchmarks skipped: %s\n", g_pg.skipReason.c_str());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopPostgres();
    g_temp.reset();
    return 0;
}
