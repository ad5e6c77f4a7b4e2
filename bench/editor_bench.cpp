/// @file Benchmarks of the editor wrapper: loading the language files, colouring a big C++ document.
///
/// Peer: a bare wxStyledTextCtrl given the same lexer, keyword lists, font and
/// style colours through wx's own calls, then asked to colour the whole
/// document, as the wrapper's ApplyLanguage does (both start from cleared
/// document styles, so both lex every byte). The document is generated at
/// start (about 10 MB of C++). The two take turns and their table of
/// min/median/max, ratio and load is printed (both in-process). Run under
/// xvfb-run: the controls need a display.
#include "settings/view_settings_rec.h"
#include "editor/language_config.h"
#include "editor/mfc_scintilla.h"

#include "bench_support.h"
#include "interleave.h"
#include "bench_wx.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <wx/frame.h>

namespace {

std::string ConfigFolder()
{
    return std::string(PLUMORA_EDITOR_CONFIG_DIR);
}

/// About `bytes` of C++ made of a repeated block of functions, comments,
/// strings and preprocessor lines.
std::string MakeCppDocument(size_t bytes)
{
    const std::string block =
        "#include <vector>\n"
        "// Sums the values that pass the filter.\n"
        "/* A block comment\n   over two lines. */\n"
        "static int Sum(const std::vector<int>& values, int limit)\n"
        "{\n"
        "    int total = 0;\n"
        "    for (int v : values) {\n"
        "        if (v < limit && v % 3 != 0)\n"
        "            total += v * 0x1F + 42;\n"
        "    }\n"
        "    const char* text = \"a string with \\\"quotes\\\"\";\n"
        "    return total + (text[0] == 'a' ? 1 : 0);\n"
        "}\n\n";
    std::string document;
    document.reserve(bytes + block.size());
    while (document.size() < bytes)
        document += block;
    return document;
}

struct Fixture {
    wxFrame* frame = nullptr;
    editor::CMFCScintilla* wrapped = nullptr;
    wxStyledTextCtrl* bare = nullptr;
    editor::CLanguageConfig cpp;
    app::ViewSettingsRec settings;
};
Fixture* g_fixture = nullptr;

void BM_LoadShippedLanguages(benchmark::State& state)
{
    int count = 0;
    for (auto _ : state) {
        editor::CLanguageConfigList list;
        list.LoadLanguages(ConfigFolder());
        count = list.GetCount();
        benchmark::DoNotOptimize(count);
    }
    state.counters["languages"] = count;
}
BENCHMARK(BM_LoadShippedLanguages)->Unit(benchmark::kMillisecond);

// The wrapper and a bare control take turns (one uncounted round, then
// five), both in this process, so that a change of the machine's load falls
// on both alike.
void BM_ApplyLanguage(benchmark::State& state)
{
    Fixture& f = *g_fixture;
    bench::InterleavedBenchmark(
        state, "colour a C++ document of " + std::to_string(f.wrapped->GetLength()) + " bytes",
        {bench::InProcess("ApplyLanguage (in-process)",
                          [&f] {
                              f.wrapped->ApplyLanguage(f.cpp, f.settings);
                              benchmark::DoNotOptimize(f.wrapped->GetStyleAt(f.wrapped->GetLength() - 2));
                              return true;
                          }),
         bench::InProcess("bare wxStyledTextCtrl (in-process)",
                          [&f] {
                              wxStyledTextCtrl& stc = *f.bare;
            // The same work as ApplyLanguage, through wx's typed calls.
            stc.ClearDocumentStyle();
            stc.StyleSetFaceName(wxSTC_STYLE_DEFAULT, "Monospace");
            stc.StyleSetSize(wxSTC_STYLE_DEFAULT, f.settings.FontSize);
            stc.StyleSetBackground(wxSTC_STYLE_DEFAULT, editor::ToWxColour(f.cpp.GetBackground()));
            stc.StyleSetForeground(wxSTC_STYLE_DEFAULT, editor::ToWxColour(f.cpp.GetDefaultText()));
            stc.StyleClearAll();
            stc.SetUseTabs(!f.settings.TabAsSpaces);
            stc.SetTabWidth(f.settings.TabWidth);
            stc.SetIndent(f.settings.TabWidth);
            stc.SetLexerLanguage(f.cpp.GetLexer());
            for (int i = 0; i < f.cpp.GetStyleCount(); ++i) {
                const editor::LanguageStyle s = f.cpp.GetStyle(i);
                stc.StyleSetForeground(s.style, editor::ToWxColour(s.fore));
                stc.StyleSetBackground(s.style, editor::ToWxColour(s.useBackground ? f.cpp.GetBackground() : s.back));
                stc.StyleSetEOLFilled(s.style, s.eolFilled);
                stc.StyleSetItalic(s.style, s.italic);
                stc.StyleSetBold(s.style, s.bold);
                stc.StyleSetUnderline(s.style, s.underline);
            }
            for (int i = 0; i < f.cpp.GetKeywordListCount(); ++i)
                stc.SetKeyWords(i, f.cpp.GetKeywordList(i));
            stc.Colourise(0, -1);
                              benchmark::DoNotOptimize(stc.GetStyleAt(stc.GetLength() - 2));
                              return true;
                          })},
        5);
    state.SetBytesProcessed(f.wrapped->GetLength());
}
BENCHMARK(BM_ApplyLanguage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::WxSession wx;
    if (!wx.Start(argv[0], true))
        return 1;
    {
        Fixture fixture;
        editor::CLanguageConfigList list;
        if (!list.LoadLanguages(ConfigFolder())) {
            std::fprintf(stderr, "editor_bench: no language files in %s\n", ConfigFolder().c_str());
            return 1;
        }
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetLanguage(i).GetMenu() == "C++")
                fixture.cpp = list.GetLanguage(i);
        fixture.settings.FontStyle = "Monospace";

        const std::string document = MakeCppDocument(10 * 1024 * 1024);
        fixture.frame = new wxFrame(nullptr, wxID_ANY, "editor bench");
        fixture.wrapped = new editor::CMFCScintilla(fixture.frame);
        fixture.wrapped->SetDefaultStyles();
        fixture.wrapped->AddText(document.c_str(), intptr_t(document.size()));
        fixture.bare = new wxStyledTextCtrl(fixture.frame, wxID_ANY);
        fixture.bare->SetCodePage(wxSTC_CP_UTF8);
        fixture.bare->AddTextRaw(document.c_str(), int(document.size()));
        g_fixture = &fixture;

        benchmark::RunSpecifiedBenchmarks();

        g_fixture = nullptr;
        fixture.frame->Destroy();
    }
    benchmark::Shutdown();
    return 0;
}
