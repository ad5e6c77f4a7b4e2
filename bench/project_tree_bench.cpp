/// @file Benchmarks of the project tree: expanding a folder of 10,000 files and 1,000 sub-folders.
///
/// Our side: the project tree rooted at the folder, which lists it, sorts the
/// entries (folders first, then the lower-cased paths) and inserts 11,000
/// items into a real tree control in a shown frame. The peer, in the same run:
/// `ls -1 --group-directories-first` on the same folder (reads, stats for the
/// kind, sorts by the locale, prints), a whole process from start to exit
/// with its output to a file; `/bin/true` gives the floor of a process start.
/// Ours (in-process) and the peers take turns, and the table of
/// min/median/max, ratios and load is printed. Run under xvfb-run -a
/// (Release build).
#include "app/panes/solution_bar_project_tree.h"

#include "bench_support.h"
#include "interleave.h"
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

// The tree's expand (in-process), ls and a bare process start take turns
// (one uncounted round, then ten), so that a change of the machine's load
// falls on all sides alike.
void BM_ProjectTreeExpand(benchmark::State& state)
{
    bench::InterleavedBenchmark(
        state, "a project folder of " + std::to_string(kFiles + kFolders) + " entries",
        {bench::InProcess("project tree (in-process)",
                          [] {
                              g_tree->SetProjectFolder(g_folder);
                              return g_tree->GetChildrenCount(g_tree->GetRootItem(), false) ==
                                     size_t(kFiles + kFolders);
                          }),
         bench::WholeProcess("ls --group-directories-first",
                             bench::QuietCommand({"ls", "-1", "--group-directories-first", g_folder}, g_output)),
         bench::WholeProcess("/bin/true", bench::QuietCommand({"/bin/true"}))},
        10);
    state.SetItemsProcessed(kFiles + kFolders);
}
BENCHMARK(BM_ProjectTreeExpand)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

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
