/// @file Benchmarks of spell checking: a 1 MB English text with about 2% misspelled words.
///
/// Our side: one iteration makes the spell-check dialog (never shown) over an
/// editor holding the text, starts its speller (en_US, UTF-8) and walks the
/// whole text with CheckNext, ignoring every word found. The peer, in the
/// same run: `aspell list --lang=en_US --encoding=utf-8` reading the same
/// text, a whole process measured from start to exit. Both must find the
/// same number of words. At the end the program prints the ratio ours/peer
/// of the medians of every iteration (our side in-process, the peer a whole
/// process). Run under xvfb-run -a (Release build).
#include "editor/aspell_functions.h"
#include "editor/mfc_scintilla.h"
#include "editor/spell_check.h"
#include "editor/spell_check_dialog.h"

#include "bench_support.h"
#include "bench_wx.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/frame.h>

namespace {

wxFrame* g_frame = nullptr;
editor::CMFCScintilla* g_editor = nullptr;
std::string g_textPath;
std::string g_home;
std::size_t g_textBytes = 0;
long g_misspelled = 0;
/// Seconds of every iteration of each side, over all repetitions, for the ratio.
std::vector<double> g_oursSeconds;
std::vector<double> g_peerSeconds;

/// About 1 MB of lines of ordinary words; every 50th word is misspelled.
std::string MakeText()
{
    static const char* const words[] = {
        "the",    "quick",  "brown",   "fox",      "jumps",   "over",    "lazy",    "dog",     "while",
        "people", "write",  "letters", "about",    "their",   "summer",  "garden",  "and",     "every",
        "small",  "house",  "near",    "river",    "keeps",   "window",  "open",    "morning", "light",
        "falls",  "on",     "table",   "where",    "children","read",    "books",   "before",  "school"};
    static const char* const wrong[] = {"teh", "recieve", "wrod", "thier", "becuase", "freind", "untill", "wich"};
    std::string text;
    std::size_t n = 0, line = 0;
    while (text.size() < 1000000) {
        const bool bad = n % 50 == 49;
        text += bad ? wrong[(n / 50) % std::size(wrong)] : words[(n * 7 + n / 13) % std::size(words)];
        ++n;
        if (++line == 12) {
            text += ".\n";
            line = 0;
        } else {
            text += ' ';
        }
    }
    return text;
}

void BM_CheckNextIgnoringEveryWord(benchmark::State& state)
{
    long found = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        editor::CSpellCheckDialog dialog(g_frame);
        dialog.AttachEditor(g_editor);
        g_editor->SetSel(0, 0);
        if (!dialog.InitSpeller("", "en_US")) {
            state.SkipWithError("the speller did not start");
            break;
        }
        found = 0;
        for (bool more = dialog.CheckNext(false); more; more = dialog.CheckNext(true))
            ++found;
        g_oursSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    if (found != g_misspelled)
        state.SkipWithError(("found " + std::to_string(found) + ", aspell list " + std::to_string(g_misspelled)).c_str());
    state.counters["words"] = double(found);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_textBytes));
}
BENCHMARK(BM_CheckNextIgnoringEveryWord)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

bench::PeerCommand AspellList()
{
    return bench::PeerCommand({"aspell", "list", "--lang=en_US", "--encoding=utf-8"})
        .Stdin(g_textPath)
        .Env("HOME=" + g_home)
        .CaptureStdout();
}

void BM_AspellList(benchmark::State& state)
{
    const bench::PeerCommand command = AspellList();
    for (auto _ : state) {
        const bench::PeerResult result = bench::RunPeer(command);
        if (!result.started || result.exitCode != 0)
            state.SkipWithError("aspell failed");
        state.SetIterationTime(result.seconds);
        g_peerSeconds.push_back(result.seconds);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_textBytes));
}
BENCHMARK(BM_AspellList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::WxSession wx;
    if (!wx.Start(argv[0]))
        return 1;
    if (!editor::LoadAspell()) {
        std::fprintf(stderr, "spell_bench: libaspell.so.15 cannot be loaded\n");
        return 1;
    }
    {
        bench::TempFolder folder("spell-bench-");
        g_home = folder.Path();
        editor::SetSpellCheckSettingsSource([] {
            editor::SpellCheckSettings settings;
            settings.aspellFolder = g_home;
            settings.dictionary = "en_US";
            return settings;
        });
        const std::string text = MakeText();
        g_textBytes = text.size();
        g_textPath = bench::WriteFile(folder.File("text.txt"), text);
        const bench::PeerResult listed = bench::RunPeer(AspellList());
        for (char c : listed.output)
            g_misspelled += c == '\n';
        g_frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1000, 700));
        g_editor = new editor::CMFCScintilla(g_frame);
        g_editor->AddText(text.c_str(), intptr_t(text.size()));
        g_frame->Show();
        benchmark::RunSpecifiedBenchmarks();
        if (!g_oursSeconds.empty() && !g_peerSeconds.empty())
            std::printf("ratio ours/peer (medians of every iteration): spell check to the end %.0f ms / aspell list "
                        "%.0f ms = %.2f\n",
                        bench::Median(g_oursSeconds) * 1e3, bench::Median(g_peerSeconds) * 1e3,
                        bench::Median(g_oursSeconds) / bench::Median(g_peerSeconds));
        g_frame->Destroy();
        wxTheApp->ProcessIdle();
        editor::SetSpellCheckSettingsSource({});
    }
    editor::UnloadAspell();
    benchmark::Shutdown();
    return 0;
}
