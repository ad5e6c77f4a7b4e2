/// @file Benchmarks of the editing helpers: commenting 100k lines and sorting 1M lines in a real editor control.
///
/// Peers, on the same generated text written to a temp folder: `sed 's|^|//|'`
/// for commenting (sed adds "//" where the helper adds "// ", one byte more per
/// line; both touch every line) and `LC_ALL=C sort` for sorting (byte order,
/// as the helper sorts). The peers write their result to a file; the helper
/// leaves it in the editor, with undo collection on, as in the program. The
/// helper (in-process) and its peer (a whole process) take turns and their
/// table of min/median/max, ratio and load is printed. Run under xvfb-run:
/// the control needs a display.
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_helpers.h"

#include "bench_support.h"
#include "interleave.h"
#include "bench_wx.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <random>
#include <string>
#include <vector>
#include <wx/frame.h>

namespace {

struct Fixture {
    wxFrame* frame = nullptr;
    editor::CMFCScintilla* editor = nullptr;
    std::string folder;
    std::string codeText;    // 100k lines of code-like text
    std::string sortText;    // 1M lines of random words
    std::string codeFile;
    std::string sortFile;
};
Fixture* g_fixture = nullptr;

std::string MakeCode(int lines)
{
    const char* samples[] = {"int total = 0;", "    for (int v : values) {", "        total += v * 3;", "    }",
                             "return total;", "", "static void Run(const char* name)"};
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += samples[i % 7];
        text += '\n';
    }
    return text;
}

std::string MakeWords(int lines)
{
    std::mt19937 random(42);
    std::uniform_int_distribution<int> length(3, 24);
    std::uniform_int_distribution<int> letter(0, 51);
    const char* letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string text;
    text.reserve(size_t(lines) * 16);
    for (int i = 0; i < lines; ++i) {
        for (int n = length(random); n > 0; --n)
            text += letters[letter(random)];
        text += '\n';
    }
    return text;
}

void Load(editor::CMFCScintilla& editor, const std::string& text)
{
    editor.ClearAll();
    editor.AddText(text.c_str(), intptr_t(text.size()));
    editor.EmptyUndoBuffer();
}

/// Ours: the helper timed in this process after the text is put back and
/// selected (not timed).
bench::Contender Ours(const std::string& text, std::function<void(editor::CMFCScintilla&)> work)
{
    return bench::InProcess(
        "helper (in-process)",
        [work] {
            work(*g_fixture->editor);
            return true;
        },
        [&text] {
            Load(*g_fixture->editor, text);
            g_fixture->editor->SetSel(0, g_fixture->editor->GetLength());
        });
}

// The helper and its peer take turns (one uncounted round, then five), so
// that a change of the machine's load falls on both alike.
void BM_CommentLines(benchmark::State& state)
{
    Fixture& f = *g_fixture;
    bench::InterleavedBenchmark(
        state, "comment 100,000 lines",
        {Ours(f.codeText, [](editor::CMFCScintilla& e) { editor::CScintillaHelpers(e).CommentLines("//"); }),
         bench::WholeProcess("sed", bench::QuietCommand({"sed", "s|^|//|", f.codeFile}, f.folder + "/commented.txt"))},
        5);
}
BENCHMARK(BM_CommentLines)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_SortLines(benchmark::State& state)
{
    Fixture& f = *g_fixture;
    bench::InterleavedBenchmark(
        state, "sort 1,000,000 lines",
        {Ours(f.sortText, [](editor::CMFCScintilla& e) { editor::CScintillaHelpers(e).SortLines(false, true); }),
         bench::WholeProcess("sort", bench::QuietCommand({"sort", f.sortFile}, f.folder + "/sorted.txt").Env("LC_ALL=C"))},
        5);
}
BENCHMARK(BM_SortLines)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::WxSession wx;
    if (!wx.Start(argv[0], true))
        return 1;
    {
        bench::TempFolder folder("typing_bench.");
        Fixture fixture;
        fixture.folder = folder.Path();
        fixture.codeText = MakeCode(100000);
        fixture.sortText = MakeWords(1000000);
        fixture.codeFile = bench::WriteFile(folder.File("code.txt"), fixture.codeText);
        fixture.sortFile = bench::WriteFile(folder.File("words.txt"), fixture.sortText);
        fixture.frame = new wxFrame(nullptr, wxID_ANY, "typing bench");
        fixture.editor = new editor::CMFCScintilla(fixture.frame);
        fixture.editor->SetDefaultStyles();
        g_fixture = &fixture;

        benchmark::RunSpecifiedBenchmarks();

        g_fixture = nullptr;
        fixture.frame->Destroy();
    }
    benchmark::Shutdown();
    return 0;
}
