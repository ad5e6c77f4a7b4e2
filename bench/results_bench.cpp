/// @file Result exports and sorts: a materialised result written as delimited text and sorted by text and by
/// decimal, against sqlite3 -csv and sqlite3 ORDER BY on the same table.
///
/// The table (id INTEGER, name TEXT, price NUMERIC(12,2), code INTEGER) is
/// generated at start in a temporary folder with RESULTS_BENCH_ROWS rows
/// (1,000,000 by default). Ours reads it once through the SQLite ODBC driver;
/// each export then writes the whole result to a file (crash-safe replace),
/// and each sort orders a cursor of it. The peers run as processes: sqlite3
/// -csv writes the same rows to a file, sqlite3 with ORDER BY prints them to
/// /dev/null. The "whole" variants of ours include opening, reading and the
/// export, as a process of ours would. Each comparison's sides take turns and
/// its table of min/median/max, ratios and load is printed.
#include "database/ado_data_source.h"
#include "database/result_export.h"

#include "bench_support.h"
#include "interleave.h"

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
std::unique_ptr<database::CAdoDataSource> g_source;

int Run(const std::vector<std::string>& argv, const std::string& stdoutFile)
{
    const bench::PeerResult result =
        bench::RunPeer(bench::PeerCommand(argv).Stdin("/dev/null").Stdout(stdoutFile).Stderr("/dev/null"));
    return result.started ? result.exitCode : 127;
}

std::unique_ptr<database::CAdoDataSource> Materialise()
{
    auto source = std::make_unique<database::CAdoDataSource>();
    std::string text = "Driver={SQLite3};Database=" + g_dbFile + ";";
    if (source->OpenConnection(&text, -1) != 0 || source->ExecuteSqlNow("SELECT * FROM t") != 0) {
        std::fprintf(stderr, "ours failed: %s\n", source->GetLastError().c_str());
        std::exit(1);
    }
    return source;
}

// A read-only copy of the materialised result, as a result grid holds it.
std::unique_ptr<database::CAdoDataSource> Copy()
{
    database::CRecordset clone;
    g_source->CloneRecordset(clone);
    auto copy = std::make_unique<database::CAdoDataSource>();
    copy->AttachRecordset(clone);
    return copy;
}

// Ours (in-process) and the sqlite3 peers (whole processes) take turns (one
// uncounted round, then five), so that a change of the machine's load falls
// on all sides alike.
constexpr int kRounds = 5;

bench::Contender Sqlite3(std::string name, std::vector<std::string> argv, const std::string& out)
{
    return bench::WholeProcess(std::move(name), bench::QuietCommand(std::move(argv), out));
}

void BM_Export(benchmark::State& state)
{
    std::shared_ptr<database::CAdoDataSource> copy = Copy();
    const std::string out = g_folder + "/ours.csv";
    bench::InterleavedBenchmark(
        state, "export of " + std::to_string(g_rows) + " rows to CSV",
        {bench::InProcess("ours, materialised result (in-process)",
                          [copy, out] {
                              std::string error;
                              return database::ExportDelimitedText(*copy, out, database::DelimitedTextOptions{}, &error);
                          }),
         bench::InProcess("ours, read and export (in-process)",
                          [out] {
                              auto source = Materialise();
                              std::string error;
                              return database::ExportDelimitedText(*source, out, database::DelimitedTextOptions{},
                                                                   &error);
                          }),
         Sqlite3("sqlite3 -csv", {"sqlite3", "-csv", g_dbFile, "SELECT * FROM t"}, g_folder + "/peer.csv")},
        kRounds);
    state.SetItemsProcessed(g_rows);
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

bench::Contender SortBy(std::string name, int column)
{
    auto cursor = std::make_shared<database::CRecordset>(g_source->Recordset().Clone());
    return bench::InProcess(std::move(name), [cursor, column] {
        cursor->SetSortColumns({{column, false}}, "");
        benchmark::DoNotOptimize(cursor->BaseRow(0));
        return true;
    });
}

void BM_SortText(benchmark::State& state)
{
    bench::InterleavedBenchmark(state, "sort " + std::to_string(g_rows) + " rows by a text column",
                                {SortBy("ours sort (in-process)", 1),
                                 Sqlite3("sqlite3 ORDER BY", {"sqlite3", g_dbFile, "SELECT * FROM t ORDER BY name"},
                                         "/dev/null")},
                                kRounds);
    state.SetItemsProcessed(g_rows);
}
BENCHMARK(BM_SortText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_SortDecimal(benchmark::State& state)
{
    bench::InterleavedBenchmark(state, "sort " + std::to_string(g_rows) + " rows by a decimal column",
                                {SortBy("ours sort (in-process)", 2),
                                 Sqlite3("sqlite3 ORDER BY", {"sqlite3", g_dbFile, "SELECT * FROM t ORDER BY price"},
                                         "/dev/null")},
                                kRounds);
    state.SetItemsProcessed(g_rows);
}
BENCHMARK(BM_SortDecimal)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

bool Setup()
{
    if (const char* rows = std::getenv("RESULTS_BENCH_ROWS"))
        g_rows = std::atol(rows);
    g_temp = std::make_unique<bench::TempFolder>("plumora-resultsbench-");
    g_folder = g_temp->Path();
    g_dbFile = g_folder + "/bench.db";
    bench::WriteFile(g_folder + "/odbcinst.ini",
                     "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\nThreading=0\n");
    ::setenv("ODBCSYSINI", g_folder.c_str(), 1);
    // Names in an order unlike the ids; prices with two decimals.
    std::string make =
        "CREATE TABLE t (id INTEGER, name TEXT, price NUMERIC(12,2), code INTEGER);"
        "INSERT INTO t WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < " +
        std::to_string(g_rows) +
        ") SELECT i, 'customer ' || ((i * 7919) % 1000003), ((i * 104729) % 1000000) / 100.0, i % 1000 FROM c;";
    if (Run({"sqlite3", g_dbFile, make}, "/dev/null") != 0)
        return false;
    g_source = Materialise();
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!Setup()) {
        std::fprintf(stderr, "could not generate the table with sqlite3\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_source.reset();
    g_temp.reset();
    return 0;
}
