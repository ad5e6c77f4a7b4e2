/// @file Benchmarks of the editing helpers: commenting 100k lines and sorting 1M lines in a real editor control.
///
/// Peers, on the same generated text written to a temp folder: `sed 's|^|//|'`
/// for commenting (sed adds "//" where the helper adds "// ", one byte more per
/// line; both touch every line) and `LC_ALL=C sort` for sorting (byte order,
/// as the helper sorts). The peers write their result to a file; the helper
/// leaves it in the editor, with undo collection on, as in the program. Run
/// under xvfb-run: the control needs a display.
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_helpers.h"

#include "bench_support.h"
#include "bench_wx.h"

#include <benchmark/benchmark.h>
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

/// Run argv (no shell) with stdout into outPath; true on exit status 0.
bool RunTool(const std::vector<std::string>& argv, const std::string& outPath,
             const std::vector<std::string>& env = {})
{
    bench::PeerCommand command(argv);
    for (const std::string& assignment : env)
        command.Env(assignment);
    return bench::RunPeer(command.Stdout(outPath)).exitCode == 0;
}

void Load(editor::CMFCScintilla& editor, const std::string& text)
{
    editor.ClearAll();
    editor.AddText(text.c_str(), intptr_t(text.size()));
    editor.EmptyUndoBuffer();
}

void BM_CommentLinesEditor(benchmark::State& state)
{
    Fixture& f = *g_fixture;
    for (auto _ : state) {
        state.PauseTiming();
        Load(*f.editor, f.codeText);
        f.editor->SetSel(0, f.editor->GetLength());
        state.ResumeTiming();
        editor::CScintillaHelpers(*f.editor).CommentLines("//");
    }
    state.counters["lines"] = double(f.editor->GetLineCount() - 1);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.codeText.size()));
}
BENCHMARK(BM_CommentLinesEditor)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CommentLinesSed(benchmark::State& state)
{
    Fixture& f = *g_fixture;
    const std::string out = f.folder + "/commented.txt";
    for (auto _ : state)
        if (!RunTool({"sed", "s|^|//|", f.codeFile}, out))
            state.SkipWithError("sed failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.codeText.size()));
}
BENCHMARK(BM_CommentLinesSed)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SortLinesEditor(benchmark::State& state)
{
    Fixture& f = *g_fixture;
    for (auto _ : state) {
        state.PauseTiming();
        Load(*f.editor, f.sortText);
        f.editor->SetSel(0, f.editor->GetLength());
        state.ResumeTiming();
        editor::CScintillaHelpers(*f.editor).SortLines(false, true);
    }
    state.counters["lines"] = double(f.editor->GetLineCount() - 1);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.sortText.size()));
}
BENCHMARK(BM_SortLinesEditor)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SortLinesCSort(benchmark::State& state)
{
    Fixture& f = *g_fixture;
    const std::string out = f.folder + "/sorted.txt";
    for (auto _ : state)
        if (!RunTool({"sort", f.sortFile}, out, {"LC_ALL=C"}))
            state.SkipWithError("sort failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.sortText.size()));
}
BENCHMARK(BM_SortLinesCSort)->Unit(benchmark::kMillisecond)->Iterations(3);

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
