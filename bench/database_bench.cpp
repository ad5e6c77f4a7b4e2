/// @file A whole SQLite result through our ODBC layer, printed and exported to CSV, against isql and sqlite3 -csv.
///
/// The table (id INTEGER, name TEXT, amount REAL, code INTEGER) is generated
/// at start in a temporary folder with DATABASE_BENCH_ROWS rows (1,000,000 by
/// default) and removed at exit. Every side is a whole process, started the
/// same way and timed from start to exit, reading every row of
/// "SELECT * FROM t":
/// - ours, printed: this program started again with --ours-print; it opens
///   the connection through the data source, reads the result
///   (ExecuteSqlNow) and prints every row, fields by ",", to standard output
///   (/dev/null), each cell's text as the grid gives it (GetCellText).
/// - ours, exported: --ours-export; the same read, then the results grid's
///   export road (ExportDelimitedText, ",", no header) into a file.
/// - isql: `isql benchdb -b -d,`, the query on stdin, output to /dev/null,
///   through the same SQLite ODBC driver (private odbcinst.ini, Threading=0)
///   and a DSN of the database file. For reference isql also runs on a DSN
///   that asks the driver for StepAPI, as our connection does.
/// - sqlite3 -csv: printed to /dev/null, and into a file as the export peer.
/// Peak memory is each process's maximum resident size (this program stays
/// small, so the figure of a child is its own). The sides of each comparison
/// run in turn (one uncounted round, then five), and its table of
/// min/median/max, peak memory, ratios ours/peer and the load is printed.
#include "database/ado_data_source.h"
#include "database/result_export.h"

#include "bench_support.h"
#include "interleave.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<bench::TempFolder> g_temp;
std::string g_folder;
std::string g_dbFile;
long g_rows = 1000000;

std::string ConnectionString(const std::string& dbFile) { return "Driver={SQLite3};Database=" + dbFile + ";"; }

// ---- ours, in the child process ------------------------------------------------

bool OpenAndRead(database::CAdoDataSource& source, const std::string& dbFile)
{
    const std::string text = ConnectionString(dbFile);
    if (source.OpenConnection(&text, -1) != 0 || source.ExecuteSqlNow("SELECT * FROM t") != 0) {
        std::fprintf(stderr, "ours failed: %s\n", source.GetLastError().c_str());
        return false;
    }
    return true;
}

int OursPrint(const std::string& dbFile)
{
    database::CAdoDataSource source;
    if (!OpenAndRead(source, dbFile))
        return 1;
    const long rows = source.GetRecordCount();
    const int cols = source.GetColCount();
    std::string line, text;
    for (long r = 0; r < rows; ++r) {
        line.clear();
        for (int c = 0; c < cols; ++c) {
            if (c)
                line += ',';
            if (source.GetCellText(c, r, &text))
                line += text;
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    return std::fflush(stdout) == 0 && rows == g_rows ? 0 : 1;
}

int OursExport(const std::string& dbFile, const std::string& path)
{
    database::CAdoDataSource source;
    if (!OpenAndRead(source, dbFile))
        return 1;
    std::string error;
    if (!database::ExportDelimitedText(source, path, database::DelimitedTextOptions{}, &error)) {
        std::fprintf(stderr, "export failed: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// ---- the benchmarks ------------------------------------------------------------
// Each comparison runs its sides in turn (ours, peer, ours, peer, ...), every
// side a whole process, so that a change of the machine's load falls on all
// of them alike.

bench::PeerCommand Quiet(std::vector<std::string> argv, const std::string& out = "/dev/null")
{
    return bench::QuietCommand(std::move(argv), out);
}

constexpr int kRounds = 5;

void BM_Printed(benchmark::State& state)
{
    bench::InterleavedBenchmark(
        state, std::to_string(g_rows) + " rows x 4 columns printed as CSV",
        {bench::WholeProcess("ours", Quiet({"/proc/self/exe", "--ours-print", g_dbFile, std::to_string(g_rows)})),
         bench::WholeProcess("isql", Quiet({"isql", "benchdb", "-b", "-d,"}).Stdin(g_folder + "/query.sql")),
         bench::WholeProcess("isql StepAPI", Quiet({"isql", "benchstep", "-b", "-d,"}).Stdin(g_folder + "/query.sql")),
         bench::WholeProcess("sqlite3 -csv", Quiet({"sqlite3", "-csv", g_dbFile, "SELECT * FROM t"}))},
        kRounds);
}
BENCHMARK(BM_Printed)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ExportCsv(benchmark::State& state)
{
    bench::InterleavedBenchmark(
        state, std::to_string(g_rows) + " rows x 4 columns exported to a CSV file",
        {bench::WholeProcess("ours export", Quiet({"/proc/self/exe", "--ours-export", g_dbFile,
                                                   std::to_string(g_rows), g_folder + "/ours.csv"})),
         bench::WholeProcess("sqlite3 -csv", Quiet({"sqlite3", "-csv", g_dbFile, "SELECT * FROM t"},
                                                   g_folder + "/peer.csv"))},
        kRounds);
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

bool Setup()
{
    if (const char* rows = std::getenv("DATABASE_BENCH_ROWS"))
        g_rows = std::atol(rows);
    g_temp = std::make_unique<bench::TempFolder>("plumora-dbbench-");
    g_folder = g_temp->Path();
    g_dbFile = g_folder + "/bench.db";
    bench::WriteFile(g_folder + "/odbcinst.ini",
                     "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\nThreading=0\n");
    bench::WriteFile(g_folder + "/odbc.ini", "[benchdb]\nDriver=SQLite3\nDatabase=" + g_dbFile +
                                                 "\n[benchstep]\nDriver=SQLite3\nStepAPI=1\nDatabase=" + g_dbFile + "\n");
    bench::WriteFile(g_folder + "/query.sql", "SELECT * FROM t\n");
    ::setenv("ODBCSYSINI", g_folder.c_str(), 1);
    ::setenv("ODBCINI", (g_folder + "/odbc.ini").c_str(), 1);
    std::string make =
        "CREATE TABLE t (id INTEGER, name TEXT, amount REAL, code INTEGER);"
        "INSERT INTO t WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < " +
        std::to_string(g_rows) + ") SELECT i, 'customer name ' || i, i * 0.25, i % 1000 FROM c;";
    return bench::RunPeer(Quiet({"sqlite3", g_dbFile, make})).exitCode == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The child runs of ours: --ours-print DB ROWS, --ours-export DB ROWS OUT.
    if (argc >= 4 && std::strcmp(argv[1], "--ours-print") == 0) {
        g_rows = std::atol(argv[3]);
        return OursPrint(argv[2]);
    }
    if (argc >= 5 && std::strcmp(argv[1], "--ours-export") == 0) {
        g_rows = std::atol(argv[3]);
        return OursExport(argv[2], argv[4]);
    }
    benchmark::Initialize(&argc, argv);
    if (!Setup()) {
        std::fprintf(stderr, "could not generate the table with sqlite3\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_temp.reset();
    return 0;
}
