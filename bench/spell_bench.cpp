/// @file Benchmarks of spell checking: a 1 MB English text with about 2% misspelled words.
///
/// Our side: one iteration makes the spell-check dialog (never shown) over an
/// editor holding the text, starts its speller (en_US, UTF-8) and walks the
/// whole text with CheckNext, ignoring every word found. The peer, in the
/// same run: `aspell list --lang=en_US --encoding=utf-8` reading the same
/// text, a whole process measured from start to exit. Both must find the
/// same number of words. The two sides run in turn (one uncounted round,
/// then five) and the table of min/median/max, ratio and load is printed
/// (our side in-process, the peer a whole process). Run under xvfb-run -a
/// (Release build).
#include "editor/aspell_functions.h"
#include "editor/mfc_scintilla.h"
#include "editor/spell_check.h"
#include "editor/spell_check_dialog.h"

#include "bench_support.h"
#include "interleave.h"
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

bench::PeerCommand AspellList()
{
    return bench::PeerCommand({"aspell", "list", "--lang=en_US", "--encoding=utf-8"})
        .Stdin(g_textPath)
        .Env("HOME=" + g_home)
        .CaptureStdout();
}

// Ours (in-process: the dialog's walk over the editor) and aspell list (a
// whole process) take turns, so that a change of the machine's load falls
// on both alike.
void BM_SpellCheckAgainstAspellList(benchmark::State& state)
{
    long found = -1;
    const bench::Contender ours = bench::InProcess("spell check (in-process)", [&found] {
        editor::CSpellCheckDialog dialog(g_frame);
        dialog.AttachEditor(g_editor);
        g_editor->SetSel(0, 0);
        if (!dialog.InitSpeller("", "en_US"))
            return false;
        found = 0;
        for (bool more = dialog.CheckNext(false); more; more = dialog.CheckNext(true))
            ++found;
        return found == g_misspelled;
    });
    bench::InterleavedBenchmark(state, "spell check of 1 MB, " + std::to_string(g_misspelled) + " words",
                                {ours, bench::WholeProcess("aspell list", AspellList())}, 5);
    state.counters["words"] = double(found);
}
BENCHMARK(BM_SpellCheckAgainstAspellList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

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
        g_frame->Destroy();
        wxTheApp->ProcessIdle();
        editor::SetSpellCheckSettingsSource({});
    }
    editor::UnloadAspell();
    benchmark::Shutdown();
    return 0;
}
