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
/// Each command and its peer run in turn (one uncounted round, then five)
/// and their table of min/median/max, ratio and load is printed (ours
/// in-process, the peers whole processes). Run under xvfb-run.
#include "editor/bulk_edit.h"
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_helpers.h"

#include "bench_support.h"
#include "interleave.h"
#include "bench_wx.h"

#include <algorithm>
#include <functional>
#include <benchmark/benchmark.h>
#include <cstdio>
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

/// Ours: `work` timed in this process on a fresh copy of the text, after
/// `prepare` (not timed: the user's own selection, for instance).
bench::Contender Ours(std::function<void(editor::CMFCScintilla&)> work,
                      std::function<void(editor::CMFCScintilla&)> prepare = {})
{
    return bench::InProcess(
        "ours (in-process)",
        [work] {
            work(*g_fixture->editor);
            return true;
        },
        [prepare] {
            ResetText();
            if (prepare)
                prepare(*g_fixture->editor);
        });
}

/// The peer, a whole process reading `input` and writing its output to a file.
bench::Contender Peer(std::vector<std::string> argv, const std::string& input, bool cLocale = false)
{
    const std::string name = argv.front();
    bench::PeerCommand command(std::move(argv));
    command.Stdin(input).Stdout(g_fixture->folder->File("peer.out")).Stderr("/dev/null");
    if (cLocale)
        command.Env("LC_ALL=C");
    bench::Contender peer = bench::WholeProcess(name, command);
    // grep -c exits with 1 when it counted nothing; only a start failure or
    // a status above 1 fails a run.
    peer.run = [command] {
        bench::Sample sample;
        const bench::PeerResult result = bench::RunPeer(command);
        sample.seconds = result.seconds;
        sample.peakMiB = result.peakRssMiB;
        sample.ok = result.started && result.exitCode <= 1;
        if (!sample.ok)
            sample.failure = command.argv.front() + " failed";
        return sample;
    };
    return peer;
}

// Ours and the peer take turns (one uncounted round, then kRounds), so that a
// change of the machine's load falls on both alike.
constexpr int kRounds = 5;

void Compare(benchmark::State& state, const std::string& title, const bench::Contender& ours,
             const bench::Contender& peer)
{
    bench::InterleavedBenchmark(state, title, {ours, peer}, kRounds);
    state.counters["MB"] = double(g_fixture->text.size()) / 1e6;
}

void BM_ReplaceAllLiteral(benchmark::State& state)
{
    Compare(state, "Replace All a -> aa",
            Ours([](editor::CMFCScintilla& e) {
                e.SetSearchFlags(editor::CMFCScintilla::SearchFlagsFor(true, false, false));
                benchmark::DoNotOptimize(e.ReplaceAll("a", "aa", false, false));
            }),
            Peer({"sed", "s/a/aa/g"}, g_fixture->inputPath));
}

void BM_ReplaceAllRegexLineEnd(benchmark::State& state)
{
    Compare(state, "Replace All regex $ -> ;",
            Ours([](editor::CMFCScintilla& e) {
                e.SetSearchFlags(editor::CMFCScintilla::SearchFlagsFor(false, false, true));
                benchmark::DoNotOptimize(e.ReplaceAll("$", ";", false, true));
            }),
            Peer({"sed", "s/$/;/"}, g_fixture->inputPath));
}

void BM_TabsToBlanks(benchmark::State& state)
{
    // The view's 9005: Replace All of a tab by TabWidth blanks.
    Compare(state, "Tabs to Blanks",
            Ours([](editor::CMFCScintilla& e) {
                e.SetSearchFlags(0);
                benchmark::DoNotOptimize(e.ReplaceAll("\t", "    ", false, false));
            }),
            Peer({"expand", "-t4"}, g_fixture->inputPath));
}

void BM_SortLines(benchmark::State& state)
{
    Compare(state, "Sort Lines Ascending",
            Ours([](editor::CMFCScintilla& e) { editor::CScintillaHelpers(e).SortLines(false, true); },
                 [](editor::CMFCScintilla& e) { e.SetSel(0, e.GetLength()); }),
            Peer({"sort"}, g_fixture->inputPath, true));
}

void BM_Comment100kLines(benchmark::State& state)
{
    Compare(state, "Comment Lines, 100,000 lines",
            Ours([](editor::CMFCScintilla& e) { editor::CScintillaHelpers(e).CommentLines("//"); },
                 [](editor::CMFCScintilla& e) { e.SetSel(0, e.PositionFromLine(kCommentLines)); }),
            Peer({"sed", "s|^|// |"}, g_fixture->commentInputPath));
}

void BM_MarkAll(benchmark::State& state)
{
    Compare(state, "Mark All \"mark\"",
            Ours([](editor::CMFCScintilla& e) {
                e.SetSearchFlags(0);
                benchmark::DoNotOptimize(e.BookmarkAllMatches("mark"));
            }),
            Peer({"grep", "-c", "mark"}, g_fixture->inputPath));
}

void BM_MarkAllRegex(benchmark::State& state)
{
    Compare(state, "Mark All regex ma[r]k",
            Ours([](editor::CMFCScintilla& e) {
                e.SetSearchFlags(editor::CMFCScintilla::SearchFlagsFor(false, false, true));
                benchmark::DoNotOptimize(e.BookmarkAllMatches("ma[r]k"));
            }),
            Peer({"grep", "-c", "mark"}, g_fixture->inputPath));
}

#define PLUMORA_BULK_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)
PLUMORA_BULK_BENCH(BM_ReplaceAllLiteral);
PLUMORA_BULK_BENCH(BM_ReplaceAllRegexLineEnd);
PLUMORA_BULK_BENCH(BM_TabsToBlanks);
PLUMORA_BULK_BENCH(BM_SortLines);
PLUMORA_BULK_BENCH(BM_Comment100kLines);
PLUMORA_BULK_BENCH(BM_MarkAll);
PLUMORA_BULK_BENCH(BM_MarkAllRegex);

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

        g_fixture = nullptr;
        fixture.frame->Destroy();
    }
    benchmark::Shutdown();
    return 0;
}
