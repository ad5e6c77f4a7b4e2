/// @file Reading a whole SQLite result through our ODBC layer, against sqlite3 -csv and unixODBC's isql.
///
/// The table (id INTEGER, name TEXT, amount REAL, code INTEGER) is generated
/// at start in a temporary folder with DATABASE_BENCH_ROWS rows (1,000,000 by
/// default) and removed at exit. All three read every row of "SELECT * FROM t":
/// ours materialises it into a result set; sqlite3 prints it as CSV and isql
/// prints it delimited, both to /dev/null, both through a process start. isql
/// uses the same SQLite ODBC driver through a private odbcinst.ini and odbc.ini.
/// Peak memory is each one's maximum resident size measured in a child process.
#include "database/ado_data_source.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<bench::TempFolder> g_temp;
std::string g_folder;
std::string g_dbFile;
long g_rows = 1000000;

// Runs argv with stdin from a file (or /dev/null) and stdout to /dev/null;
// returns the exit status and the child's peak resident size in KiB.
int Run(const std::vector<std::string>& argv, const std::string& stdinFile, long* maxRssKib = nullptr)
{
    const bench::PeerResult result = bench::RunPeer(bench::PeerCommand(argv)
                                                        .Stdin(stdinFile.empty() ? "/dev/null" : stdinFile)
                                                        .Stdout("/dev/null")
                                                        .Stderr("/dev/null"));
    if (maxRssKib)
        *maxRssKib = static_cast<long>(result.peakRssMiB * 1024.0);
    return result.started ? result.exitCode : 127;
}

std::string ConnectionString() { return "Driver={SQLite3};Database=" + g_dbFile + ";"; }

long Materialise()
{
    database::CAdoDataSource source;
    std::string text = ConnectionString();
    if (source.OpenConnection(&text, -1) != 0 || source.ExecuteSqlNow("SELECT * FROM t") != 0) {
        std::fprintf(stderr, "ours failed: %s\n", source.GetLastError().c_str());
        std::exit(1);
    }
    return source.GetRecordCount();
}

void BM_OursMaterialise(benchmark::State& state)
{
    long rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows = Materialise());
    state.counters["rows"] = static_cast<double>(rows);
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_OursMaterialise)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sqlite3Csv(benchmark::State& state)
{
    for (auto _ : state)
        Run({"sqlite3", "-csv", g_dbFile, "SELECT * FROM t"}, "");
    state.SetItemsProcessed(state.iterations() * g_rows);
}
BENCHMARK(BM_Sqlite3Csv)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IsqlSameDriver(benchmark::State& state)
{
    for (auto _ : state)
        Run({"isql", "benchdb", "-b", "-d,"}, g_folder + "/query.sql");
    state.SetItemsProcessed(state.iterations() * g_rows);
}
BENCHMARK(BM_IsqlSameDriver)->Unit(benchmark::kMillisecond)->UseRealTime();

bool Setup()
{
    if (const char* rows = std::getenv("DATABASE_BENCH_ROWS"))
        g_rows = std::atol(rows);
    g_temp = std::make_unique<bench::TempFolder>("plumora-dbbench-");
    g_folder = g_temp->Path();
    g_dbFile = g_folder + "/bench.db";
    bench::WriteFile(g_folder + "/odbcinst.ini",
                     "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\nThreading=0\n");
    bench::WriteFile(g_folder + "/odbc.ini", "[benchdb]\nDriver=SQLite3\nDatabase=" + g_dbFile + "\n");
    bench::WriteFile(g_folder + "/query.sql", "SELECT * FROM t\n");
    ::setenv("ODBCSYSINI", g_folder.c_str(), 1);
    ::setenv("ODBCINI", (g_folder + "/odbc.ini").c_str(), 1);
    std::string make =
        "CREATE TABLE t (id INTEGER, name TEXT, amount REAL, code INTEGER);"
        "INSERT INTO t WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < " +
        std::to_string(g_rows) + ") SELECT i, 'customer name ' || i, i * 0.25, i % 1000 FROM c;";
    return Run({"sqlite3", g_dbFile, make}, "") == 0;
}

void ReportPeakMemory()
{
    long sqlite = 0, isql = 0;
    const double ours = bench::MeasureInChild([] {
                            Materialise();
                            return true;
                        }).peakMiB;
    Run({"sqlite3", "-csv", g_dbFile, "SELECT * FROM t"}, "", &sqlite);
    Run({"isql", "benchdb", "-b", "-d,"}, g_folder + "/query.sql", &isql);
    std::printf("peak resident memory (MiB): ours %.1f, sqlite3 -csv %.1f, isql %.1f\n", ours,
                sqlite / 1024.0, isql / 1024.0);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!Setup()) {
        std::fprintf(stderr, "could not generate the table with sqlite3\n");
        return 1;
    }
    ReportPeakMemory();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_temp.reset();
    return 0;
}
