/// @file Bulk edits of the editor control on 20 MB against the stream tools that make the same change.
///
/// Our side: a CMFCScintilla in a frame with the program's default set-up
/// (every change notification on, as in a text view); each iteration puts the
/// text back (not timed) and runs one command: Replace All of 'a' by 'aa' and
/// of the regular expression '$' by ';', tabs to four blanks, sort of the
/// 1,000,000 lines, comment of 100,000 lines, Mark All of a word on 142,858
/// lines. Peers, by argv on the same bytes in a file, output to a file in the
/// same temporary folder (their times include process start and reading and
/// writing the file): sed 's/a/aa/g', sed 's/$/;/', expand -t4, LC_ALL=C sort,
/// sed 's|^|// |' on the first 100,000 lines, grep -c. The text is put back
/// the way the text document's loader fills an editor: a fresh document, the
/// buffer allocated once with the loader's room for growing edits, undo off.
/// At the end the program prints the ratio ours/peer of each pair (medians of
/// every iteration; ours in-process, the peers whole processes). Run under
/// xvfb-run.
#include "editor/bulk_edit.h"
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_helpers.h"

#include "bench_support.h"
#include "bench_wx.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include <wx/frame.h>

namespace {

constexpr int kLines = 1000000;
constexpr int kCommentLines = 100000;
constexpr int kMarkEvery = 7;  // every 7th line holds the word "mark": 142,858 matches

struct Fixture {
    wxFrame* frame = nullptr;
    editor::CMFCScintilla* editor = nullptr;
    std::string text;
    std::string inputPath;
    std::string commentInputPath;
    bench::TempFolder* folder = nullptr;
};
Fixture* g_fixture = nullptr;

/// Seconds of every iteration by benchmark, over all repetitions, for the ratios.
std::map<std::string, std::vector<double>> g_seconds;

/// 1,000,000 lines of about 20 bytes: a tab, a name with a pseudo-random
/// number (so sorting has work to do), an assignment.
std::string MakeText()
{
    std::string text;
    text.reserve(size_t(kLines) * 22);
    unsigned seed = 12345;
    char line[64];
    for (int i = 0; i < kLines; ++i) {
        seed = seed * 1103515245u + 12345u;
        std::snprintf(line, sizeof line, "\tval%07u = a + %s;\n", (seed >> 8) % 10000000u,
                      i % kMarkEvery == 0 ? "mark" : "b");
        text += line;
    }
    return text;
}

void ResetText()
{
    editor::CMFCScintilla& e = *g_fixture->editor;
    // A fresh document, filled as the loader fills one (the reset is not measured).
    void* document = e.CreateDocument();
    e.SetDocPointer(document);
    e.ReleaseDocument(document);
    e.SetCodePage(65001);
    const editor::CBulkEdit quiet(e, false);
    e.SetUndoCollection(false);
    e.Allocate(editor::LoadCapacity(g_fixture->text.size()));
    e.AddText(g_fixture->text.c_str(), intptr_t(g_fixture->text.size()));
    e.SetUndoCollection(true);
    e.EmptyUndoBuffer();
    e.SetSel(0, 0);
}

/// Runs `work` once per iteration on a fresh copy of the text, after
/// `prepare` (not measured: the user's own selection, for instance).
template <class Work, class Prepare>
void Run(benchmark::State& state, const char* key, Work work, Prepare prepare)
{
    for (auto _ : state) {
        state.PauseTiming();
        ResetText();
        prepare(*g_fixture->editor);
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        work(*g_fixture->editor);
        g_seconds[key].push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    state.counters["MB"] = double(g_fixture->text.size()) / 1e6;
}

template <class Work>
void Run(benchmark::State& state, const char* key, Work work)
{
    Run(state, key, work, [](editor::CMFCScintilla&) {});
}

void RunPeer(benchmark::State& state, const char* key, std::vector<std::string> argv, const std::string& input,
             bool cLocale = false)
{
    double total = 0;
    for (auto _ : state) {
        bench::PeerCommand command(argv);
        command.Stdin(input).Stdout(g_fixture->folder->File("peer.out"));
        if (cLocale)
            command.Env("LC_ALL=C");
        const bench::PeerResult result = bench::RunPeer(command);
        if (!result.started || result.exitCode > 1) {
            state.SkipWithError(("peer failed: " + argv[0]).c_str());
            return;
        }
        total += result.seconds;
        state.SetIterationTime(result.seconds);
        g_seconds[key].push_back(result.seconds);
    }
    (void)total;
}

void BM_ReplaceAllLiteral(benchmark::State& state)
{
    Run(state, __func__, [](editor::CMFCScintilla& e) {
        e.SetSearchFlags(editor::CMFCScintilla::SearchFlagsFor(true, false, false));
        benchmark::DoNotOptimize(e.ReplaceAll("a", "aa", false, false));
    });
}
void BM_Peer_SedLiteral(benchmark::State& state) { RunPeer(state, __func__, {"sed", "s/a/aa/g"}, g_fixture->inputPath); }

void BM_ReplaceAllRegexLineEnd(benchmark::State& state)
{
    Run(state, __func__, [](editor::CMFCScintilla& e) {
        e.SetSearchFlags(editor::CMFCScintilla::SearchFlagsFor(false, false, true));
        benchmark::DoNotOptimize(e.ReplaceAll("$", ";", false, true));
    });
}
void BM_Peer_SedLineEnd(benchmark::State& state) { RunPeer(state, __func__, {"sed", "s/$/;/"}, g_fixture->inputPath); }

void BM_TabsToBlanks(benchmark::State& state)
{
    // The view's 9005: Replace All of a tab by TabWidth blanks.
    Run(state, __func__, [](editor::CMFCScintilla& e) {
        e.SetSearchFlags(0);
        benchmark::DoNotOptimize(e.ReplaceAll("\t", "    ", false, false));
    });
}
void BM_Peer_Expand(benchmark::State& state) { RunPeer(state, __func__, {"expand", "-t4"}, g_fixture->inputPath); }

void BM_SortLines(benchmark::State& state)
{
    Run(state, __func__, [](editor::CMFCScintilla& e) { editor::CScintillaHelpers(e).SortLines(false, true); },
        [](editor::CMFCScintilla& e) { e.SetSel(0, e.GetLength()); });
}
void BM_Peer_Sort(benchmark::State& state) { RunPeer(state, __func__, {"sort"}, g_fixture->inputPath, true); }

void BM_Comment100kLines(benchmark::State& state)
{
    Run(state, __func__, [](editor::CMFCScintilla& e) { editor::CScintillaHelpers(e).CommentLines("//"); },
        [](editor::CMFCScintilla& e) { e.SetSel(0, e.PositionFromLine(kCommentLines)); });
}
void BM_Peer_SedComment(benchmark::State& state)
{
    RunPeer(state, __func__, {"sed", "s|^|// |"}, g_fixture->commentInputPath);
}

void BM_MarkAll(benchmark::State& state)
{
    Run(state, __func__, [](editor::CMFCScintilla& e) {
        e.SetSearchFlags(0);
        benchmark::DoNotOptimize(e.BookmarkAllMatches("mark"));
    });
}
void BM_MarkAllRegex(benchmark::State& state)
{
    Run(state, __func__, [](editor::CMFCScintilla& e) {
        e.SetSearchFlags(editor::CMFCScintilla::SearchFlagsFor(false, false, true));
        benchmark::DoNotOptimize(e.BookmarkAllMatches("ma[r]k"));
    });
}
void BM_Peer_GrepCount(benchmark::State& state) { RunPeer(state, __func__, {"grep", "-c", "mark"}, g_fixture->inputPath); }

constexpr int kIterations = 3;
BENCHMARK(BM_ReplaceAllLiteral)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(BM_Peer_SedLiteral)->Unit(benchmark::kMillisecond)->Iterations(kIterations)->UseManualTime();
BENCHMARK(BM_ReplaceAllRegexLineEnd)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(BM_Peer_SedLineEnd)->Unit(benchmark::kMillisecond)->Iterations(kIterations)->UseManualTime();
BENCHMARK(BM_TabsToBlanks)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(BM_Peer_Expand)->Unit(benchmark::kMillisecond)->Iterations(kIterations)->UseManualTime();
BENCHMARK(BM_SortLines)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(BM_Peer_Sort)->Unit(benchmark::kMillisecond)->Iterations(kIterations)->UseManualTime();
BENCHMARK(BM_Comment100kLines)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(BM_Peer_SedComment)->Unit(benchmark::kMillisecond)->Iterations(kIterations)->UseManualTime();
BENCHMARK(BM_MarkAll)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(BM_MarkAllRegex)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(BM_Peer_GrepCount)->Unit(benchmark::kMillisecond)->Iterations(kIterations)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::WxSession wx;
    if (!wx.Start(argv[0], true))
        return 1;
    {
        bench::TempFolder folder("bulk_edit_bench");
        Fixture fixture;
        fixture.folder = &folder;
        fixture.text = MakeText();
        fixture.inputPath = bench::WriteFile(folder.File("input.txt"), fixture.text);
        size_t cut = 0;
        for (int i = 0; i < kCommentLines; ++i)
            cut = fixture.text.find('\n', cut) + 1;
        fixture.commentInputPath = bench::WriteFile(folder.File("comment.txt"), fixture.text.substr(0, cut));
        fixture.frame = new wxFrame(nullptr, wxID_ANY, "bulk edit bench");
        fixture.editor = new editor::CMFCScintilla(fixture.frame);
        fixture.editor->SetDefaultStyles();
        fixture.frame->Show();
        g_fixture = &fixture;

        benchmark::RunSpecifiedBenchmarks();

        const std::pair<const char*, const char*> pairs[] = {
            {"BM_ReplaceAllLiteral", "BM_Peer_SedLiteral"}, {"BM_ReplaceAllRegexLineEnd", "BM_Peer_SedLineEnd"},
            {"BM_TabsToBlanks", "BM_Peer_Expand"},          {"BM_SortLines", "BM_Peer_Sort"},
            {"BM_Comment100kLines", "BM_Peer_SedComment"},  {"BM_MarkAll", "BM_Peer_GrepCount"},
            {"BM_MarkAllRegex", "BM_Peer_GrepCount"}};
        std::printf("ratio ours/peer (medians of every iteration):\n");
        for (const auto& [ours, peer] : pairs) {
            const auto o = g_seconds.find(ours);
            const auto p = g_seconds.find(peer);
            if (o == g_seconds.end() || p == g_seconds.end())
                continue;
            const double a = bench::Median(o->second), b = bench::Median(p->second);
            std::printf("  %-26s %8.1f ms / %-20s %8.1f ms = %.2f\n", ours, a * 1e3, peer, b * 1e3, a / b);
        }

        g_fixture = nullptr;
        fixture.frame->Destroy();
    }
    benchmark::Shutdown();
    return 0;
}
