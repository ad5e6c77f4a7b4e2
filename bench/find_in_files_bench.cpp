/// @file Find in files through the dialog and its result list, against grep -rn writing to a file, on one tree.
//
// The tree is the one seekwell_bench generates (same generator and seed):
// C++-like files of 100 KiB, one line in about 500 holding "needle_token".
// Ours: the dialog's Find with the library search, timed until the finished
// report has been handled on the main thread and every hit is a line of the
// list. The peer: grep -rnF over the same files, its output written to a file.
// Run: xvfb-run -a build/bin/find_in_files_bench [--tree_mb=200]
#include "editor/find_in_files_dlg.h"
#include "editor/find_in_files_host.h"
#include "editor/find_in_files_results.h"
#include "editor/smart_combo_box.h"
#include "platform/id_table.h"

#include "bench_support.h"
#include "bench_wx.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <random>
#include <string>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/timer.h>

namespace {

int g_treeMb = 200;

struct Fixture {
    std::string tree;
    long long hits = 0;
    long long bytes = 0;
    std::string output;  // grep's output file
    wxFrame* frame = nullptr;
    editor::CFindInFilesResults* results = nullptr;
};
Fixture* g_fixture = nullptr;

/// The tree of seekwell_bench: same words, sizes and seed.
long long MakeTree(const std::string& root, long long& bytes)
{
    static const char* const kWords[] = {
        "int", "return", "const", "auto", "std::string", "value", "count", "index", "buffer", "size_t",
        "if", "else", "for", "while", "nullptr", "static_cast<int>", "m_items", "Update", "Render", "{", "}",
        "(", ")", ";", "=", "+", "->", "::", "// comment", "template", "class", "struct", "public:", "0", "1",
    };
    std::mt19937 rng(42);
    const long long target = static_cast<long long>(g_treeMb) * 1024 * 1024;
    const int kFileBytes = 100 * 1024;
    long long hits = 0;
    bytes = 0;
    for (int fileIndex = 0; bytes < target; ++fileIndex) {
        const std::string folder = root + "/dir" + std::to_string(fileIndex / 50);
        std::filesystem::create_directories(folder);
        std::string content;
        while (static_cast<int>(content.size()) < kFileBytes) {
            std::string line(static_cast<std::size_t>(rng() % 8), ' ');
            const int words = 3 + static_cast<int>(rng() % 10);
            for (int w = 0; w < words; ++w) {
                line += kWords[rng() % (sizeof(kWords) / sizeof(kWords[0]))];
                line += ' ';
            }
            if (rng() % 500 == 0) {
                line += "needle_token";
                ++hits;
            } else if (rng() % 500 == 0) {
                line += "alpha" + std::to_string(rng() % 1000) + "_beta";
            }
            content += line;
            content += '\n';
        }
        bench::WriteFile(folder + "/file" + std::to_string(fileIndex) + ".cpp", content);
        bytes += static_cast<long long>(content.size());
    }
    return hits;
}

long long CountHits(const editor::CFindInFilesResults& results)
{
    long long hits = 0;
    for (int i = 0; i < results.GetLineCount(); ++i)
        if (results.GetItem(i))
            ++hits;
    return hits;
}

void Report(benchmark::State& state, long long found)
{
    if (found != g_fixture->hits)
        state.SkipWithError(("found " + std::to_string(found) + ", expected " + std::to_string(g_fixture->hits)).c_str());
    state.counters["hits"] = static_cast<double>(found);
    state.SetBytesProcessed(state.iterations() * g_fixture->bytes);
}

void SetOption(editor::CFindInFilesDlg& dialog, int id)
{
    if (auto* box = dynamic_cast<wxCheckBox*>(dialog.FindWindow(platform::ToWxId(id)))) {
        box->SetValue(true);
        wxCommandEvent check(wxEVT_CHECKBOX, box->GetId());
        check.SetInt(1);
        check.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(check);
    }
}

void BM_DialogFindInFiles(benchmark::State& state)
{
    // The dialog is open before the clock starts, as the user has it.
    auto* dialog = new editor::CFindInFilesDlg(g_fixture->frame);
    if (!dialog->Create()) {
        state.SkipWithError("no dialog");
        return;
    }
    dialog->SetSearchText("needle_token");
    dialog->GetMasksBox()->ChangeValue("*.cpp");
    dialog->GetFolderBox()->ChangeValue(wxString::FromUTF8(g_fixture->tree));
    dialog->GetOutputBox()->SetSelection(1);  // the list emptied first
    SetOption(*dialog, editor::CFindInFilesDlg::kSubFoldersId);
    SetOption(*dialog, editor::CFindInFilesDlg::kMatchCaseId);
    long long found = 0;
    for (auto _ : state) {
        // A real event loop, as the program runs: it sleeps until reports
        // are posted; a 2 ms timer ends it once the search is over.
        wxGUIEventLoop loop;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!dialog->IsSearching())
                loop.Exit();
        });
        dialog->Find();
        timer.Start(2);
        loop.Run();
        timer.Stop();
        found = CountHits(*g_fixture->results);
    }
    dialog->Destroy();
    wxTheApp->ProcessIdle();
    Report(state, found);
}

/// The library alone on the same tree: matches counted on the worker.
class CountingSink : public CCallBackClass {
public:
    void OnOutputText(const char16_t*) override {}
    void OnMatch(const char16_t*, int, int, int, const char16_t*) override { ++matches; }
    void OnSearchFinished() override { done.store(true); }
    std::atomic<long long> matches{0};
    std::atomic<bool> done{false};
};

void BM_LibraryAlone(benchmark::State& state)
{
    long long found = 0;
    const std::u16string tree(g_fixture->tree.begin(), g_fixture->tree.end());
    for (auto _ : state) {
        CountingSink sink;
        CFindInFiles search;
        search.Find(u"needle_token", u"*.cpp", tree.c_str(), 1, 1, 0, 0, 1, &sink);
        while (!sink.done.load())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        search.Cleanup();
        found = sink.matches.load();
    }
    Report(state, found);
}

void BM_GrepToFile(benchmark::State& state)
{
    long long found = 0;
    for (auto _ : state) {
        const bench::PeerResult result = bench::RunPeer(
            bench::PeerCommand({"grep", "-rnF", "--include=*.cpp", "needle_token", g_fixture->tree})
                .Env("LC_ALL=C.UTF-8")
                .Stdout(g_fixture->output));
        if (!result.started) {
            state.SkipWithError("grep did not start");
            return;
        }
        state.PauseTiming();
        std::string text;
        std::ifstream in(g_fixture->output, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
        found = static_cast<long long>(std::count(text.begin(), text.end(), '\n'));
        state.ResumeTiming();
    }
    Report(state, found);
}

BENCHMARK(BM_DialogFindInFiles)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LibraryAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_GrepToFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--tree_mb=", 10) == 0)
            g_treeMb = std::max(1, std::atoi(argv[i] + 10));
    benchmark::Initialize(&argc, argv);
    bench::WxSession wx;
    if (!wx.Start(argv[0], true))
        return 1;
    {
        bench::TempFolder folder("find_in_files_bench_");
        Fixture fixture;
        fixture.tree = folder.File("tree");
        fixture.output = folder.File("grep.out");
        fixture.hits = MakeTree(fixture.tree, fixture.bytes);
        fixture.frame = new wxFrame(nullptr, wxID_ANY, "find in files bench");
        fixture.results = new editor::CFindInFilesResults(fixture.frame, 59601);
        fixture.frame->Show();
        editor::FindInFilesHooks hooks;
        hooks.getResultsWindow = [&fixture](bool) { return fixture.results; };
        editor::SetFindInFilesHooks(hooks);
        g_fixture = &fixture;

        benchmark::RunSpecifiedBenchmarks();

        g_fixture = nullptr;
        editor::SetFindInFilesHooks({});
        fixture.frame->Destroy();
    }
    benchmark::Shutdown();
    return 0;
}
