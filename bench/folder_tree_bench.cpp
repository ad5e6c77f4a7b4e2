/// @file Benchmarks of the Folders pane's tree: a folder of 10,000 files and 1,000 sub-folders.
///
/// Our side, in a shown frame: filling the tree with that folder as its only
/// root (read the folder, look at every sub-folder's contents for its expand
/// button, icons, sort, insert 11,000 items and lay out the expanded item),
/// and refreshing it after one new file (read the folder once, check every
/// item and sub-folder, insert and sort). The peer, in the same run:
/// `ls -1 --group-directories-first` on the same folder, a whole process from
/// start to exit with its output to a file; `/bin/true` gives the floor of a
/// process start. Ours (in-process) and the peers take turns, and the table
/// of min/median/max, ratios and load is printed. Run under xvfb-run -a.
#include "app/panes/file_sys_tree_ctrl.h"

#include "bench_support.h"
#include "interleave.h"
#include "bench_wx.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <wx/app.h>
#include <wx/frame.h>

namespace {

constexpr int kFiles = 10000;
constexpr int kFolders = 1000;
wxFrame* g_frame = nullptr;
app::CFileSysTreeCtrl* g_tree = nullptr;
std::string g_folder;
std::string g_output;

wxTreeItemId TopItem()
{
    wxTreeItemIdValue cookie;
    return g_tree->GetFirstChild(g_tree->GetRootItem(), cookie);
}

// The tree's fill (in-process), ls and a bare process start take turns (one
// uncounted round, then ten), so that a change of the machine's load falls
// on all sides alike.
void BM_FolderTreeFill(benchmark::State& state)
{
    bench::InterleavedBenchmark(
        state, "a folder of " + std::to_string(kFiles + kFolders) + " entries",
        {bench::InProcess("folder tree fill (in-process)",
                          [] {
                              g_tree->SetRootFolders({g_folder});
                              g_tree->FillRoot();
                              wxTheApp->ProcessIdle();  // the tree lays out its items at idle
                              return g_tree->GetChildrenCount(TopItem(), false) == size_t(kFiles + kFolders);
                          }),
         bench::WholeProcess("ls --group-directories-first",
                             bench::QuietCommand({"ls", "-1", "--group-directories-first", g_folder}, g_output)),
         bench::WholeProcess("/bin/true", bench::QuietCommand({"/bin/true"}))},
        10);
    state.SetItemsProcessed(kFiles + kFolders);
}
BENCHMARK(BM_FolderTreeFill)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_FolderTreeRefreshAfterOneNewFile(benchmark::State& state)
{
    g_tree->SetRootFolders({g_folder});
    g_tree->FillRoot();
    const std::string added = g_folder + "/added.txt";
    for (auto _ : state) {
        state.PauseTiming();
        bench::WriteFile(added, "x");
        state.ResumeTiming();
        g_tree->RefreshItem(TopItem(), false);
        wxTheApp->ProcessIdle();
        state.PauseTiming();
        const bool ok = g_tree->GetChildrenCount(TopItem(), false) == size_t(kFiles + kFolders + 1);
        std::remove(added.c_str());
        g_tree->RefreshItem(TopItem(), false);
        wxTheApp->ProcessIdle();
        state.ResumeTiming();
        if (!ok)
            state.SkipWithError("the new file is not in the tree");
    }
}
BENCHMARK(BM_FolderTreeRefreshAfterOneNewFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::WxSession wx;
    if (!wx.Start(argv[0]))
        return 1;
    {
        bench::TempFolder folder("folder-tree-bench-");
        g_folder = folder.File("tree");
        g_output = folder.File("ls.txt");
        // Every tenth sub-folder holds a file, so both expand-button answers occur.
        bench::MakeMixedCaseFolder(g_folder, kFolders, kFiles, 10);
        g_frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(400, 900));
        g_tree = new app::CFileSysTreeCtrl(g_frame, wxID_ANY);
        g_frame->Show();
        benchmark::RunSpecifiedBenchmarks();
        g_frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    benchmark::Shutdown();
    return 0;
}
