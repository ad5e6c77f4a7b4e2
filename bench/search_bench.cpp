/// @file Benchmarks of the editor's replace all and tabs to blanks against sed and expand.
///
/// Input: about 20 MB of C-like text with tabs, generated at start into a temp
/// folder. The editor's side runs the work the view's commands do (ReplaceAll
/// as one undo step over the whole text, already loaded in a control); the
/// peers read the file and write their result to another file:
///   'a' -> 'aa'        sed 's/a/aa/g' (both case-sensitive; the editor's
///                      case-insensitive run is listed too)
///   regex '$' -> ';'   sed 's/$/;/'
///   tabs -> 4 blanks   expand -t4   (expand aligns to tab stops, the editor
///                      puts 4 blanks per tab; the generated tabs all start
///                      lines, where both give the same text)
/// Run under xvfb-run: the control needs a display.
#include "editor/mfc_scintilla.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

extern char** environ;

namespace {

struct Fixture {
    std::string folder;
    std::string input;
    std::string text;
    wxFrame* frame = nullptr;
    editor::CMFCScintilla* editor = nullptr;
};
Fixture* g_fixture = nullptr;

std::string MakeText(size_t bytes)
{
    const std::string block =
        "int main(int argc, char** argv)\n"
        "{\n"
        "\tconst char* name = \"a value\";\n"
        "\t\tif (argc > 1 && argv[1][0] == 'a')\n"
        "\t\t\treturn parse_arguments(argc, argv);\n"
        "\treturn 0;\n"
        "}\n";
    std::string text;
    text.reserve(bytes + block.size());
    while (text.size() < bytes)
        text += block;
    return text;
}

/// Runs argv with stdout into outPath; the exit status.
int RunToFile(const std::vector<std::string>& args, const std::string& outPath)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

void Reload(Fixture& f)
{
    f.editor->ClearAll();
    f.editor->EmptyUndoBuffer();
    f.editor->AddText(f.text.c_str(), intptr_t(f.text.size()));
    f.editor->SetSel(0, 0);
}

void EditorReplaceAll(benchmark::State& state, const char* find, const char* replace, bool regex,
                      bool matchCase = true)
{
    Fixture& f = *g_fixture;
    intptr_t count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Reload(f);
        f.editor->SetSearchFlags(editor::CMFCScintilla::SearchFlagsFor(matchCase, false, regex));
        state.ResumeTiming();
        count = f.editor->ReplaceAll(find, replace, false, regex);
        benchmark::DoNotOptimize(count);
    }
    state.counters["replacements"] = double(count);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.text.size()));
}

void Peer(benchmark::State& state, const std::vector<std::string>& args)
{
    Fixture& f = *g_fixture;
    const std::string out = f.folder + "/out.txt";
    for (auto _ : state) {
        if (RunToFile(args, out) != 0)
            state.SkipWithError("peer failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.text.size()));
}

void BM_EditorReplaceAllPlain(benchmark::State& state) { EditorReplaceAll(state, "a", "aa", false); }
void BM_EditorReplaceAllPlainAnyCase(benchmark::State& state) { EditorReplaceAll(state, "a", "aa", false, false); }
void BM_SedReplacePlain(benchmark::State& state) { Peer(state, {"sed", "s/a/aa/g", g_fixture->input}); }
void BM_EditorReplaceAllLineEnds(benchmark::State& state) { EditorReplaceAll(state, "$", ";", true); }
void BM_SedReplaceLineEnds(benchmark::State& state) { Peer(state, {"sed", "s/$/;/", g_fixture->input}); }
/// As the view's command does it: no case flag (a tab has no case).
void BM_EditorTabsToBlanks(benchmark::State& state) { EditorReplaceAll(state, "\t", "    ", false, false); }
void BM_ExpandTabs(benchmark::State& state) { Peer(state, {"expand", "-t4", g_fixture->input}); }

BENCHMARK(BM_EditorReplaceAllPlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EditorReplaceAllPlainAnyCase)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SedReplacePlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EditorReplaceAllLineEnds)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SedReplaceLineEnds)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EditorTabsToBlanks)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExpandTabs)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "search_bench: cannot initialise wx (run under xvfb-run)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    {
        Fixture fixture;
        char folderTemplate[] = "/tmp/search_bench.XXXXXX";
        if (!mkdtemp(folderTemplate)) {
            std::fprintf(stderr, "search_bench: no temp folder\n");
            return 1;
        }
        fixture.folder = folderTemplate;
        fixture.input = fixture.folder + "/input.c";
        fixture.text = MakeText(20 * 1024 * 1024);
        std::ofstream(fixture.input, std::ios::binary) << fixture.text;
        fixture.frame = new wxFrame(nullptr, wxID_ANY, "search bench");
        fixture.editor = new editor::CMFCScintilla(fixture.frame);
        fixture.editor->SetUndoCollection(true);
        g_fixture = &fixture;

        benchmark::RunSpecifiedBenchmarks();

        g_fixture = nullptr;
        fixture.frame->Destroy();
        std::filesystem::remove_all(fixture.folder);
    }
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
