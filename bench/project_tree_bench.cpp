/// @file Benchmarks of the project tree: expanding a folder of 10,000 files and 1,000 sub-folders.
///
/// Our side: the project tree rooted at the folder, which lists it, sorts the
/// entries (folders first, then the lower-cased paths) and inserts 11,000
/// items into a real tree control in a shown frame. The peer, in the same run:
/// `ls -1 --group-directories-first` on the same folder (reads, stats for the
/// kind, sorts by the locale, prints), a whole process from start to exit
/// with its output to a file; `/bin/true` gives the floor of a process start.
/// Run under xvfb-run -a (Release build).
#include "app/panes/solution_bar_project_tree.h"

#include "bench_support.h"
#include "bench_wx.h"

#include <benchmark/benchmark.h>
#include <string>
#include <sys/stat.h>
#include <wx/app.h>
#include <wx/frame.h>

namespace {

constexpr int kFiles = 10000;
constexpr int kFolders = 1000;
wxFrame* g_frame = nullptr;
app::CSolutionBarProjectTree* g_tree = nullptr;
std::string g_folder;
std::string g_output;

void BM_ProjectTreeExpand(benchmark::State& state)
{
    for (auto _ : state) {
        g_tree->SetProjectFolder(g_folder);
        if (g_tree->GetChildrenCount(g_tree->GetRootItem(), false) != size_t(kFiles + kFolders))
            state.SkipWithError("the tree does not hold every entry");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (kFiles + kFolders));
}
BENCHMARK(BM_ProjectTreeExpand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_LsGroupDirectoriesFirst(benchmark::State& state)
{
    bench::TimePeerRuns(state, bench::PeerCommand({"ls", "-1", "--group-directories-first", g_folder}).Stdout(g_output),
                        "ls failed");
    state.SetItemsProcessed(int64_t(state.iterations()) * (kFiles + kFolders));
}
BENCHMARK(BM_LsGroupDirectoriesFirst)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_ProcessStartFloor(benchmark::State& state)
{
    bench::TimePeerRuns(state, bench::PeerCommand({"/bin/true"}), "/bin/true failed");
}
BENCHMARK(BM_ProcessStartFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::WxSession wx;
    if (!wx.Start(argv[0]))
        return 1;
    {
        bench::TempFolder folder("project-tree-bench-");
        g_folder = folder.File("project");
        g_output = folder.File("ls.txt");
        bench::MakeMixedCaseFolder(g_folder, kFolders, kFiles);
        g_frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(400, 900));
        g_tree = new app::CSolutionBarProjectTree(g_frame, wxID_ANY);
        g_frame->Show();
        benchmark::RunSpecifiedBenchmarks();
        g_frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    benchmark::Shutdown();
    return 0;
}
