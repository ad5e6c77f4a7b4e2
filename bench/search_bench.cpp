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
/// The editor (in-process) and its peer (a whole process) take turns and
/// each pair's table of min/median/max, ratio and load is printed. Run under
/// xvfb-run: the control needs a display.
#include "editor/mfc_scintilla.h"

#include "bench_support.h"
#include "interleave.h"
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

void Reload(Fixture& f)
{
    f.editor->ClearAll();
    f.editor->EmptyUndoBuffer();
    f.editor->AddText(f.text.c_str(), intptr_t(f.text.size()));
    f.editor->SetSel(0, 0);
}

/// Replace All timed in this process on a fresh copy of the text (not timed).
bench::Contender Editor(const char* find, const char* replace, bool regex, bool matchCase = true)
{
    return bench::InProcess(
        "Replace All (in-process)",
        [=] {
            benchmark::DoNotOptimize(g_fixture->editor->ReplaceAll(find, replace, false, regex));
            return true;
        },
        [=] {
            Reload(*g_fixture);
            g_fixture->editor->SetSearchFlags(editor::CMFCScintilla::SearchFlagsFor(matchCase, false, regex));
        });
}

bench::Contender Peer(const std::vector<std::string>& args)
{
    return bench::WholeProcess(args.front(), bench::QuietCommand(args, g_fixture->folder + "/out.txt"));
}

// The editor and its peer take turns (one uncounted round, then five), so
// that a change of the machine's load falls on both alike.
void Compare(benchmark::State& state, const std::string& title, const bench::Contender& ours,
             const bench::Contender& peer)
{
    bench::InterleavedBenchmark(state, title, {ours, peer}, 5);
    state.SetBytesProcessed(int64_t(g_fixture->text.size()));
}

void BM_ReplacePlain(benchmark::State& state)
{
    Compare(state, "replace a -> aa, match case", Editor("a", "aa", false), Peer({"sed", "s/a/aa/g", g_fixture->input}));
}
void BM_ReplacePlainAnyCase(benchmark::State& state)
{
    Compare(state, "replace a -> aa, any case", Editor("a", "aa", false, false),
            Peer({"sed", "s/a/aa/g", g_fixture->input}));
}
void BM_ReplaceLineEnds(benchmark::State& state)
{
    Compare(state, "replace regex $ -> ;", Editor("$", ";", true), Peer({"sed", "s/$/;/", g_fixture->input}));
}
/// As the view's command does it: no case flag (a tab has no case).
void BM_TabsToBlanks(benchmark::State& state)
{
    Compare(state, "tabs to four blanks", Editor("\t", "    ", false, false), Peer({"expand", "-t4", g_fixture->input}));
}

BENCHMARK(BM_ReplacePlain)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ReplacePlainAnyCase)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ReplaceLineEnds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_TabsToBlanks)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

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
