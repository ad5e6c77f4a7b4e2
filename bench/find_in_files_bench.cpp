/// @file Find in files through the dialog and its result list, against grep -rn writing to a file, on one tree.
//
// The tree is the one seekwell_bench generates (same generator and seed):
// 20,006 C++-like files, 205 MiB in all, one line in about 500 holding
// "needle_token" and about as many "alpha<digits>_beta".
// Ours: the dialog's Find with the library search, timed until the finished
// report has been handled on the main thread and every hit is a line of the
// list. The peer: grep -rnF (grep -rn for the expression) over the same files,
// its output written to a file. The sides take turns and each search's table
// of min/median/max, ratios and load is printed (ours in-process, grep a
// whole process).
// Run: xvfb-run -a build/bin/find_in_files_bench [--tree_mb=205] [--tree_files=20006]
#include "editor/find_in_files_dlg.h"
#include "editor/find_in_files_host.h"
#include "editor/find_in_files_results.h"
#include "editor/smart_combo_box.h"
#include "platform/id_table.h"

#include "bench_support.h"
#include "interleave.h"
#include "bench_wx.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>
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

// Means the same in our dialect and grep's basic syntax.
const char* const kRegex = "alpha[0-9][0-9]*_beta";

int g_treeMb = 205;
int g_treeFiles = 20006;

struct Fixture {
    std::string tree;
    long long hits = 0;
    long long regexHits = 0;
    long long bytes = 0;
    std::string output;  // grep's output file
    wxFrame* frame = nullptr;
    editor::CFindInFilesResults* results = nullptr;
};
Fixture* g_fixture = nullptr;

/// The tree of seekwell_bench: same words, sizes, layout and seed.
long long MakeTree(const std::string& root, long long& bytes, long long& regexHits)
{
    static const char* const kWords[] = {
        "int", "return", "const", "auto", "std::string", "value", "count", "index", "buffer", "size_t",
        "if", "else", "for", "while", "nullptr", "static_cast<int>", "m_items", "Update", "Render", "{", "}",
        "(", ")", ";", "=", "+", "->", "::", "// comment", "template", "class", "struct", "public:", "0", "1",
    };
    std::mt19937 rng(42);
    const double meanBytes = static_cast<double>(g_treeMb) * 1024 * 1024 / g_treeFiles;
    long long hits = 0;
    bytes = 0;
    regexHits = 0;
    for (int fileIndex = 0; fileIndex < g_treeFiles; ++fileIndex) {
        const std::string folder =
            root + "/group" + std::to_string(fileIndex / 1000) + "/dir" + std::to_string(fileIndex / 50);
        if (fileIndex % 50 == 0)
            std::filesystem::create_directories(folder);
        const auto fileBytes =
            static_cast<std::size_t>(meanBytes * (0.25 + 1.5 * static_cast<double>(rng() % 1001) / 1000.0));
        std::string content;
        while (content.size() < fileBytes) {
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
                ++regexHits;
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

long long Expected(bool regex) { return regex ? g_fixture->regexHits : g_fixture->hits; }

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

/// The dialog's search as the user starts it: the dialog is open before the
/// clock starts; a run ends when the search is over and the hits are listed.
bench::Contender DialogSearch(std::shared_ptr<editor::CFindInFilesDlg*> dialog, bool regex)
{
    return bench::InProcess("dialog (in-process)", [dialog, regex] {
        // A real event loop, as the program runs: it sleeps until reports are
        // posted; a 2 ms timer ends it once the search is over.
        wxGUIEventLoop loop;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!(*dialog)->IsSearching())
                loop.Exit();
        });
        (*dialog)->Find();
        timer.Start(2);
        loop.Run();
        timer.Stop();
        return CountHits(*g_fixture->results) == Expected(regex);
    });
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

bench::Contender LibraryAlone()
{
    return bench::InProcess("library alone (in-process)", [] {
        const std::u16string tree(g_fixture->tree.begin(), g_fixture->tree.end());
        CountingSink sink;
        CFindInFiles search;
        search.Find(u"needle_token", u"*.cpp", tree.c_str(), 1, 1, 0, 0, 1, &sink);
        while (!sink.done.load())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        search.Cleanup();
        return sink.matches.load() == Expected(false);
    });
}

/// grep -rn into a file, whose lines are its hits.
bench::Contender Grep(bool regex)
{
    const bench::PeerCommand command =
        bench::PeerCommand({"grep", regex ? "-rn" : "-rnF", "--include=*.cpp", regex ? kRegex : "needle_token",
                            g_fixture->tree})
            .Env("LC_ALL=C.UTF-8")
            .Stdout(g_fixture->output);
    return {"grep", "whole process", [command, regex] {
                bench::Sample sample;
                const bench::PeerResult result = bench::RunPeer(command);
                sample.seconds = result.seconds;
                sample.peakMiB = result.peakRssMiB;
                std::ifstream in(g_fixture->output, std::ios::binary);
                const std::string text((std::istreambuf_iterator<char>(in)), {});
                sample.ok = result.started && std::count(text.begin(), text.end(), '\n') == Expected(regex);
                if (!sample.ok)
                    sample.failure = "grep did not find the expected lines";
                return sample;
            }};
}

// Ours (in-process) and grep (a whole process) take turns (one uncounted
// round, then five), so that a change of the machine's load falls on all
// sides alike.
void FindInFiles(benchmark::State& state, bool regex)
{
    auto dialog = std::make_shared<editor::CFindInFilesDlg*>(new editor::CFindInFilesDlg(g_fixture->frame));
    if (!(*dialog)->Create()) {
        state.SkipWithError("no dialog");
        return;
    }
    (*dialog)->SetSearchText(regex ? kRegex : "needle_token");
    (*dialog)->GetMasksBox()->ChangeValue("*.cpp");
    (*dialog)->GetFolderBox()->ChangeValue(wxString::FromUTF8(g_fixture->tree));
    (*dialog)->GetOutputBox()->SetSelection(1);  // the list emptied first
    SetOption(**dialog, editor::CFindInFilesDlg::kSubFoldersId);
    SetOption(**dialog, editor::CFindInFilesDlg::kMatchCaseId);
    if (regex)
        SetOption(**dialog, editor::CFindInFilesDlg::kRegExpId);
    std::vector<bench::Contender> sides = {DialogSearch(dialog, regex)};
    if (!regex)
        sides.push_back(LibraryAlone());
    sides.push_back(Grep(regex));
    bench::InterleavedBenchmark(state, regex ? "find in files, regular expression" : "find in files, plain text",
                                sides, 5);
    state.counters["hits"] = static_cast<double>(Expected(regex));
    state.SetBytesProcessed(g_fixture->bytes);
    (*dialog)->Destroy();
    wxTheApp->ProcessIdle();
}

void BM_FindInFiles(benchmark::State& state) { FindInFiles(state, false); }
void BM_FindInFilesRegex(benchmark::State& state) { FindInFiles(state, true); }

BENCHMARK(BM_FindInFiles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_FindInFilesRegex)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--tree_mb=", 10) == 0)
            g_treeMb = std::max(1, std::atoi(argv[i] + 10));
        else if (std::strncmp(argv[i], "--tree_files=", 13) == 0)
            g_treeFiles = std::max(1, std::atoi(argv[i] + 13));
    benchmark::Initialize(&argc, argv);
    bench::WxSession wx;
    if (!wx.Start(argv[0], true))
        return 1;
    {
        bench::TempFolder folder("find_in_files_bench_");
        Fixture fixture;
        fixture.tree = folder.File("tree");
        fixture.output = folder.File("grep.out");
        fixture.hits = MakeTree(fixture.tree, fixture.bytes, fixture.regexHits);
        ::sync();  // the new files written out before any run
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
