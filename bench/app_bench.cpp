/// @file Benchmarks of the text document: open a big file into the real view until it is coloured, save it back.
///
/// Our side: a wxDocManager with the text template, an MDI parent frame and
/// the shipped language files; one iteration opens the file (document, frame,
/// view, editor, load through the text pipeline), colours the whole text
/// (SCI_COLOURISE to the end), saves it to a second file and closes the
/// document. The inputs are generated at start in a temporary folder: about
/// 100 MB of UTF-8 C++ and 50 MB of UTF-16LE with a byte-order mark; a 2 GB
/// sparse file checks that large-file mode 2 reads only its last part.
/// Peak memory is the process's maximum resident size after the runs.
/// Run under xvfb-run (Release build). These are in-process figures without
/// a peer; the whole-process comparison with scite on the same kind of files
/// is startup_bench's.
#include "editor/language_config.h"
#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_host.h"
#include "editor/wispen_view.h"
#include "editor/text/encoding.h"

#include "bench_support.h"
#include "bench_wx.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <wx/app.h>
#include <wx/aui/tabmdi.h>
#include <wx/docview.h>

namespace {

using namespace editor;

// The document's host: the shipped languages and the benchmark's own frame.
struct BenchHost : CStandaloneHost {
    CLanguageConfigList languageList;
    wxAuiMDIParentFrame* parent = nullptr;
};

struct Setup {
    BenchHost host;
    wxDocManager* manager = nullptr;
    std::string utf8Path;
    std::string utf16Path;
    std::string hugePath;
    std::string gibPath;
    std::string mibPath;
};
Setup* g_setup = nullptr;

std::string MakeCppText(size_t bytes)
{
    const std::string block =
        "// Sums the values that pass the filter.\n"
        "static int Sum(const std::vector<int>& values, int limit)\n"
        "{\n"
        "    int total = 0;\n"
        "    for (int v : values)\n"
        "        if (v < limit && v % 3 != 0)\n"
        "            total += v * 0x1F + 42; /* caf\xC3\xA9 */\n"
        "    return total;\n"
        "}\n\n";
    return bench::RepeatToSize(block, bytes);
}

void OpenColourSaveClose(benchmark::State& state, const std::string& path, TextEncoding encoding, bool bom,
                         bool colourAndSave = true)
{
    const std::string copy = path + ".saved";
    for (auto _ : state) {
        g_setup->host.request.encoding = {encoding, bom ? GetBomLength(encoding) : 0, bom};
        g_setup->host.request.largeFileMode = LargeFileMode::Whole;
        auto* doc = dynamic_cast<CWispenDoc*>(
            g_setup->manager->CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT));
        if (!doc) {
            state.SkipWithError("open failed");
            return;
        }
        CMFCScintilla* editor = doc->GetEditor();
        if (!colourAndSave) {
            // What the peer measures: the text in the control, the window
            // painted (colouring only what shows).
            editor->Update();
            benchmark::DoNotOptimize(editor->GetLength());
            doc->DeleteAllViews();
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
            continue;
        }
        editor->Colourise(0, -1);
        benchmark::DoNotOptimize(editor->GetStyleAt(editor->GetLength() - 2));
        if (!doc->DoSave(copy)) {
            state.SkipWithError("save failed");
            return;
        }
        doc->DeleteAllViews();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
    std::filesystem::remove(copy);
}

void BM_OpenColourSaveUtf8_100MB(benchmark::State& state)
{
    OpenColourSaveClose(state, g_setup->utf8Path, TextEncoding::Utf8, false);
}
BENCHMARK(BM_OpenColourSaveUtf8_100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenColourSaveUtf16_50MB(benchmark::State& state)
{
    OpenColourSaveClose(state, g_setup->utf16Path, TextEncoding::Utf16Le, true);
}
BENCHMARK(BM_OpenColourSaveUtf16_50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenOnlyUtf8_100MB(benchmark::State& state)
{
    OpenColourSaveClose(state, g_setup->utf8Path, TextEncoding::Utf8, false, false);
}
BENCHMARK(BM_OpenOnlyUtf8_100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenOnlyUtf16_50MB(benchmark::State& state)
{
    OpenColourSaveClose(state, g_setup->utf16Path, TextEncoding::Utf16Le, true, false);
}
BENCHMARK(BM_OpenOnlyUtf16_50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// One open of a part of a file into the view, then the document closed.
bool OpenPartAndClose(const std::string& path, EncodingInfo encoding, LargeFileMode mode)
{
    g_setup->host.request.encoding = encoding;
    g_setup->host.request.largeFileMode = mode;
    auto* doc = dynamic_cast<CWispenDoc*>(g_setup->manager->CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT));
    if (!doc)
        return false;
    benchmark::DoNotOptimize(doc->GetEditor()->GetLength());
    doc->DeleteAllViews();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    return true;
}

void BM_OpenLastPartOf2GB(benchmark::State& state)
{
    for (auto _ : state) {
        if (!OpenPartAndClose(g_setup->hugePath, {TextEncoding::Utf8, 0, false}, LargeFileMode::Last)) {
            state.SkipWithError("open failed");
            return;
        }
    }
}
BENCHMARK(BM_OpenLastPartOf2GB)->Unit(benchmark::kMillisecond)->Iterations(5);

// The file's clean pages leave the page cache (no rights needed for one's
// own file): the next read comes from the disk.
void DropFromPageCache(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string oneMinute;
    in >> oneMinute;
    return oneMinute;
}

// File > Open Large File (Start) as the program runs it: the open's
// head-only detection, then the document with encoding Auto in mode 1.
// 1 GiB (2 MiB of text, then a hole) against 1 MiB of the same text, each
// with the file's pages dropped before every open (cold) or kept (warm).
void OpenStart(benchmark::State& state, const std::string& path, bool cold)
{
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            DropFromPageCache(path);
            state.ResumeTiming();
        }
        CEncodingDetector detector;
        detector.Detect(path, true);
        const EncodingInfo encoding = detector.IsUndecided() ? EncodingInfo{TextEncoding::Auto, 0, false}
                                                             : detector.GetResult();
        if (!OpenPartAndClose(path, encoding, LargeFileMode::First)) {
            state.SkipWithError("open failed");
            return;
        }
    }
}

void BM_OpenStart_1GiB_Warm(benchmark::State& state) { OpenStart(state, g_setup->gibPath, false); }
void BM_OpenStart_1MiB_Warm(benchmark::State& state) { OpenStart(state, g_setup->mibPath, false); }
void BM_OpenStart_1GiB_Cold(benchmark::State& state) { OpenStart(state, g_setup->gibPath, true); }
void BM_OpenStart_1MiB_Cold(benchmark::State& state) { OpenStart(state, g_setup->mibPath, true); }
BENCHMARK(BM_OpenStart_1GiB_Warm)->Unit(benchmark::kMillisecond)->Iterations(7)->Repetitions(3)->ReportAggregatesOnly(false);
BENCHMARK(BM_OpenStart_1MiB_Warm)->Unit(benchmark::kMillisecond)->Iterations(7)->Repetitions(3)->ReportAggregatesOnly(false);
BENCHMARK(BM_OpenStart_1GiB_Cold)->Unit(benchmark::kMillisecond)->Iterations(7)->Repetitions(3)->ReportAggregatesOnly(false);
BENCHMARK(BM_OpenStart_1MiB_Cold)->Unit(benchmark::kMillisecond)->Iterations(7)->Repetitions(3)->ReportAggregatesOnly(false);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::WxSession wx;
    if (!wx.Start(argv[0]))
        return 1;
    {
        bench::TempFolder folder("app-bench-");
        Setup setup;
        setup.utf8Path = folder.File("big.cpp");
        setup.utf16Path = folder.File("wide.txt");
        setup.hugePath = folder.File("huge.log");
        bench::WriteFile(setup.utf8Path, MakeCppText(100u * 1000u * 1000u));
        {
            // UTF-16LE of the first 25 MB of the same text (ASCII apart from é).
            std::string wide = "\xFF\xFE";
            const std::string source = MakeCppText(25u * 1000u * 1000u);
            wide.reserve(source.size() * 2 + 2);
            for (size_t i = 0; i < source.size(); ++i) {
                unsigned char c = static_cast<unsigned char>(source[i]);
                if (c == 0xC3 && i + 1 < source.size()) {
                    wide += char(0xE9);
                    wide += '\0';
                    ++i;
                } else {
                    wide += char(c);
                    wide += '\0';
                }
            }
            bench::WriteFile(setup.utf16Path, wide);
        }
        {
            // 2 GB, sparse apart from its last 2 MB of text.
            std::ofstream(setup.hugePath).close();
            std::filesystem::resize_file(setup.hugePath, 2000ull * 1000 * 1000);
            std::fstream tail(setup.hugePath, std::ios::in | std::ios::out | std::ios::binary);
            tail.seekp(std::streamoff(2000ull * 1000 * 1000 - 2000000));
            const std::string last = MakeCppText(2000000).substr(0, 2000000);
            tail.write(last.data(), std::streamsize(last.size()));
        }
        {
            // 1 GiB: 2 MiB of ASCII text, then a hole; 1 MiB: the first MiB of it.
            const std::string text = bench::RepeatToSize("plain ASCII line of a big log file, nothing else\n", 2u << 20);
            setup.gibPath = folder.File("one-gib.log");
            setup.mibPath = folder.File("one-mib.log");
            bench::WriteFile(setup.gibPath, text);
            std::filesystem::resize_file(setup.gibPath, 1ull << 30);
            bench::WriteFile(setup.mibPath, text.substr(0, 1u << 20));
        }
        setup.host.languageList.LoadLanguages(std::string(PLUMORA_EDITOR_CONFIG_DIR));
        setup.host.languages = &setup.host.languageList;
        SetWispenHost(&setup.host);
        setup.manager = new wxDocManager;
        new wxDocTemplate(setup.manager, "Text", "*", "", "", "Text Document", "Text View",
                          wxCLASSINFO(CWispenDoc), wxCLASSINFO(CWispenView));
        setup.host.parent = new wxDocParentFrameAny<wxAuiMDIParentFrame>(setup.manager, nullptr, wxID_ANY, "bench",
                                                                         wxDefaultPosition, wxSize(1000, 700));
        setup.host.mainWindow = setup.host.parent;
        setup.host.parent->Show();
        g_setup = &setup;

        std::printf("load average (1 min) at the start: %s\n", LoadAverage().c_str());
        benchmark::RunSpecifiedBenchmarks();
        std::printf("load average (1 min) at the end: %s\n", LoadAverage().c_str());

        std::printf("peak resident memory: %ld MiB\n", long(bench::PeakRssMiB()));
        g_setup = nullptr;
        setup.manager->CloseDocuments(true);
        setup.host.parent->Destroy();
        wxTheApp->ProcessIdle();
        delete setup.manager;
        SetWispenHost(nullptr);
    }
    benchmark::Shutdown();
    return 0;
}
