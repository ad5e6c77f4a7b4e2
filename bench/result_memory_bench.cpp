/// @file Resident memory of the program before, while and after it shows a 1,000,000-row SQLite result.
///
/// In-process figures: the resident size of this process (/proc/self/statm)
/// read at three points of one run, as the SQL window goes through them:
/// connected with a one-row result shown ("before"), the result of
/// `SELECT * FROM t` on a table of 1,000,000 rows by 4 columns (an integer, a
/// short text, a 100-character text, a real) shown in a result grid whose
/// cursor went to the last row ("shown"), and after the grids were cleared and
/// the executing source closed its result and its connection, as closing the
/// window does ("after"). The SQLite ODBC driver comes from a private
/// odbcinst.ini; the table is made once in a temporary folder. The goal is
/// "after" within 50 MiB of "before".
#include "database/ado_data_source.h"
#include "database_wx/grid_results.h"

#include "bench_support.h"
#include "bench_wx.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

namespace {

double ResidentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bench::TempFolder* g_folder = nullptr;
std::string g_connection;

bool MakeTable()
{
    g_folder = new bench::TempFolder("result_memory_bench_");
    bench::WriteFile(g_folder->File("odbcinst.ini"),
                     "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\nThreading=0\n");
    bench::WriteFile(g_folder->File("odbc.ini"), "");
    ::setenv("ODBCSYSINI", g_folder->Path().c_str(), 1);
    ::setenv("ODBCINI", g_folder->File("odbc.ini").c_str(), 1);
    g_connection = "Driver={SQLite3};Database=" + g_folder->File("million.db") + ";";
    database::CAdoDataSource maker;
    std::string text = g_connection;
    return maker.OpenConnection(&text, -1) == 0 &&
           maker.ExecuteSqlNow("CREATE TABLE t (id INTEGER, name TEXT, padded TEXT, half REAL)") == 0 &&
           maker.ExecuteSqlNow("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 1000000)"
                               " INSERT INTO t SELECT i, 'name ' || i, printf('%0100d', i), i * 0.5 FROM s") == 0;
}

void BM_ResidentMemoryAroundAMillionRowResult(benchmark::State& state)
{
    if (g_connection.empty() && !MakeTable()) {
        state.SkipWithError("cannot make the SQLite table");
        return;
    }
    double before = 0, shown = 0, after = 0;
    for (auto _ : state) {
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "results", wxDefaultPosition, wxSize(900, 700));
        auto* container = new database_wx::CGridContainer();
        container->Create(frame);
        frame->Show();
        bench::PumpPending();
        auto source = std::make_unique<database::CAdoDataSource>();
        std::string text = g_connection;
        if (source->OpenConnection(&text, -1) != 0 || source->ExecuteSqlNow("SELECT 1") != 0) {
            state.SkipWithError("cannot query SQLite");
            break;
        }
        container->ShowResults(frame, source.get());
        bench::PumpPending();
        before = ResidentMiB();

        source->ExecuteSqlNow("SELECT * FROM t");
        int rows = 0;
        container->ShowResults(frame, source.get(), &rows);
        if (database_wx::CResultsGrid* grid = container->GetResults()->GetGrid(0))
            grid->GotoCell(0, rows - 1);
        bench::PumpPending();
        shown = ResidentMiB();

        container->ShowResults(frame, nullptr);
        source->Close();
        source.reset();
        frame->Destroy();
        bench::PumpPending();
        after = ResidentMiB();
        state.counters["rows"] = rows;
    }
    state.counters["before_MiB"] = before;
    state.counters["shown_MiB"] = shown;
    state.counters["after_MiB"] = after;
    state.counters["after_minus_before_MiB"] = after - before;
}
BENCHMARK(BM_ResidentMemoryAroundAMillionRowResult)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    const int status = bench::RunWxBenchmarks(argc, argv);
    delete g_folder;
    return status;
}
