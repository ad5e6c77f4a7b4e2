/// @file A 20,000-statement INSERT script in one transaction, as F5 runs it in the SQL window, against sqlite3.
///
/// The script (BEGIN; 20,000 INSERTs; COMMIT) is written once to a temporary
/// folder (SQL_WINDOW_BENCH_STATEMENTS for another count). Each run starts
/// from a fresh database file holding the empty table. Ours: a child process
/// that opens the connection and hands the whole text to the data source
/// asynchronously, as the results tab does on F5 (split into statements, run
/// one by one on the worker thread, completion posted back), and waits for the
/// completion. Peer: `sqlite3 db < script.sql`. Both are whole processes;
/// ours is forked from the benchmark, so it skips loading the program.
#include "database/ado_data_source.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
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

void BM_OursF5Script(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        FreshDatabase();
        state.ResumeTiming();
        if (!OursInChild()) {
            state.SkipWithError("the script failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * g_statements);
}
BENCHMARK(BM_OursF5Script)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sqlite3Script(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        FreshDatabase();
        state.ResumeTiming();
        if (RunPeer({"sqlite3", g_dbFile}, g_script) != 0) {
            state.SkipWithError("sqlite3 failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * g_statements);
}
BENCHMARK(BM_Sqlite3Script)->Unit(benchmark::kMillisecond)->UseRealTime();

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
                     "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\nThreading=0\n");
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
    benchmark::Initialize(&argc, argv);
    if (!Setup()) {
        std::fprintf(stderr, "could not make the table with sqlite3\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_temp.reset();
    return 0;
}
