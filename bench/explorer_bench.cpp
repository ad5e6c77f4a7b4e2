/// @file The explorer's Tables folder of a SQLite database with many tables, against sqlite3 .tables.
///
/// The database (DATABASE_BENCH_TABLES tables, 10,000 by default) is made at
/// start in a temporary folder. Both sides are whole processes: ours is this
/// program started again with --list-tables, which opens the catalog provider
/// through the SQLite ODBC driver and works out the folder's children as the
/// explorer's worker does; the peer is `sqlite3 <db> .tables`. The tree fill
/// inserts the same children into a real explorer tree (run under xvfb-run -a;
/// no peer). The two sides take turns and their table of min/median/max,
/// ratio and load is printed.
#include "database_explorer/node_expansion.h"
#include "database_explorer/solution_bar_database.h"

#include "bench_support.h"
#include "interleave.h"
#include "bench_wx.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <wx/frame.h>

using namespace database_explorer;

namespace {

std::unique_ptr<bench::TempFolder> g_temp;
std::string g_dbFile;
std::string g_self;
long g_tables = 10000;

DbNodeInfo TablesNode(const std::string& file)
{
    DbNodeInfo node;
    node.kind = DBNODE_TABLES;
    node.serverType = database::DB_CONN_OLEDB;
    node.connection = "Driver={SQLite3};Database=" + file + ";";
    return node;
}

// Ours and sqlite3 take turns (one uncounted round, then five), both whole
// processes, so that a change of the machine's load falls on both alike.
void BM_TablesFolder(benchmark::State& state)
{
    bench::InterleavedBenchmark(
        state, "the Tables folder of " + std::to_string(g_tables) + " tables",
        {bench::WholeProcess("ours", bench::QuietCommand({g_self, "--list-tables", g_dbFile})),
         bench::WholeProcess("sqlite3 .tables", bench::QuietCommand({"sqlite3", g_dbFile, ".tables"}))},
        5);
    state.SetItemsProcessed(g_tables);
}
BENCHMARK(BM_TablesFolder)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_TreeFill(benchmark::State& state)
{
    const ExpansionResult result = ExpandNodeChildren(TablesNode(g_dbFile), &OpenOdbcCatalogProvider);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* tree = new CSolutionBarDatabase(frame, wxID_ANY);
    wxTreeItemId folder = tree->InsertNode("Tables", DBNODE_TABLES, 1, tree->GetRootItem(), true);
    tree->SetNodeData(folder, TablesNode(g_dbFile));
    for (auto _ : state) {
        tree->InsertExpansion(folder, result);
        state.PauseTiming();
        tree->DeleteChildren(folder);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(result.children.size()));
    frame->Destroy();
}
BENCHMARK(BM_TreeFill)->Unit(benchmark::kMillisecond)->UseRealTime();

bool Setup()
{
    if (const char* n = std::getenv("DATABASE_BENCH_TABLES"))
        g_tables = std::atol(n);
    g_temp = std::make_unique<bench::TempFolder>("plumora-explorerbench-");
    g_dbFile = g_temp->Path() + "/tables.db";
    bench::WriteFile(g_temp->Path() + "/odbcinst.ini",
                     "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\nThreading=0\n");
    ::setenv("ODBCSYSINI", g_temp->Path().c_str(), 1);  // inherited by our probe process
    std::string make = "BEGIN;";
    for (long i = 0; i < g_tables; ++i)
        make += "CREATE TABLE table_" + std::to_string(i) + " (id INTEGER PRIMARY KEY, name TEXT);";
    make += "COMMIT;";
    bench::WriteFile(g_temp->Path() + "/make.sql", make);
    const bench::PeerResult r = bench::RunPeer(
        bench::PeerCommand({"sqlite3", g_dbFile}).Stdin(g_temp->Path() + "/make.sql").Stdout("/dev/null"));
    return r.started && r.exitCode == 0;
}

// The probe: the Tables folder's children, as the explorer's worker works them out.
int ListTables(const char* file)
{
    const ExpansionResult result = ExpandNodeChildren(TablesNode(file), &OpenOdbcCatalogProvider);
    if (result.tablesFailed)
        return 1;
    std::printf("%zu\n", result.children.size() - 1);  // less the System Tables folder
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--list-tables") == 0)
        return ListTables(argv[2]);
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    g_self = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string(argv[0]);
    benchmark::Initialize(&argc, argv);
    if (!Setup()) {
        std::fprintf(stderr, "could not make the tables with sqlite3\n");
        return 1;
    }
    bench::WxSession wx;
    if (!wx.Start(argv[0]))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_temp.reset();
    return 0;
}
