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

#include "bench_support.h"
#include "bench_wx.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>
#include <wx/frame.h>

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
    return bench::RepeatToSize(block, bytes);
}

/// Runs argv with stdout into outPath; the exit status.
int RunToFile(const std::vector<std::string>& args, const std::string& outPath)
{
    return bench::RunPeer(bench::PeerCommand(args).Stdout(outPath)).exitCode;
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
    bench::WxSession wx;
    if (!wx.Start(argv[0], true))
        return 1;
    {
        bench::TempFolder folder("search_bench.");
        Fixture fixture;
        fixture.folder = folder.Path();
        fixture.input = folder.File("input.c");
        fixture.text = MakeText(20 * 1024 * 1024);
        bench::WriteFile(fixture.input, fixture.text);
        fixture.frame = new wxFrame(nullptr, wxID_ANY, "search bench");
        fixture.editor = new editor::CMFCScintilla(fixture.frame);
        fixture.editor->SetUndoCollection(true);
        g_fixture = &fixture;

        benchmark::RunSpecifiedBenchmarks();

        g_fixture = nullptr;
        fixture.frame->Destroy();
    }
    benchmark::Shutdown();
    return 0;
}
