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

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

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

std::string WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

/// Run argv (no shell) with stdout into outPath; true on exit status 0.
bool RunTool(const std::vector<std::string>& argv, const std::string& outPath,
             const std::vector<std::string>& env = {})
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0)
            _exit(127);
        dup2(out, 1);
        for (const std::string& assignment : env)
            putenv(const_cast<char*>(assignment.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "typing_bench: cannot initialise wx (run under xvfb-run)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    {
        Fixture fixture;
        char folder[] = "/tmp/typing_bench.XXXXXX";
        if (!mkdtemp(folder)) {
            std::perror("typing_bench: mkdtemp");
            return 1;
        }
        fixture.folder = folder;
        fixture.codeText = MakeCode(100000);
        fixture.sortText = MakeWords(1000000);
        fixture.codeFile = WriteFile(fixture.folder + "/code.txt", fixture.codeText);
        fixture.sortFile = WriteFile(fixture.folder + "/words.txt", fixture.sortText);
        fixture.frame = new wxFrame(nullptr, wxID_ANY, "typing bench");
        fixture.editor = new editor::CMFCScintilla(fixture.frame);
        fixture.editor->SetDefaultStyles();
        g_fixture = &fixture;

        benchmark::RunSpecifiedBenchmarks();

        g_fixture = nullptr;
        fixture.frame->Destroy();
        std::error_code ignored;
        std::filesystem::remove_all(fixture.folder, ignored);
    }
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
