/// @file Load and save of 100 MB text files through the encoding pipeline, against cat and iconv.
//
// What is matched: our load detects the encoding, reads the file in blocks and
// converts it to UTF-8 in memory; the peers read the same file and write the
// same bytes (cat) or the same conversion (iconv) to a file in the temp folder.
// Our save writes the UTF-8 text back in the file's encoding through a
// temporary file with fsync and rename; the peers write without fsync, so the
// save figures include a flush the peers do not make (noted in bench/README.md).
// Ours runs in-process, the peers as whole processes; each pair takes turns
// and its table of min/median/max, ratio and load is printed.
#include "editor/text/text_file.h"

#include "bench_support.h"
#include "interleave.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kFileSize = 100u * 1024 * 1024;

struct Inputs {
    bench::TempFolder temp{"plumora-text-bench-"};
    std::string folder = temp.Path();
    std::string utf8Path;
    std::string utf16Path;
    std::string utf8Text;  // the text both files hold, as the editor would
};

// A text of mixed scripts: ASCII words, accented letters, CJK and emoji.
std::string MakeText(std::size_t size)
{
    static const char* const kLines[] = {
        "int main(int argc, char** argv) { return run(argc, argv); }\n",
        "// Gr\xC3\xBC\xC3\x9F""e aus K\xC3\xB6ln, caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9""e\n",
        "\xE6\x96\x87\xE5\xAD\x97\xE5\x8C\x96\xE3\x81\x91 \xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88 \xE2\x82\xAC 12,50\n",
        "status = \"\xF0\x9F\x98\x80 ok\"; // \xF0\x9D\x84\x9E\r\n",
    };
    std::string text;
    text.reserve(size + 128);
    for (std::size_t i = 0; text.size() < size; ++i)
        text += kLines[i % 4];
    return text;
}

const Inputs& GetInputs()
{
    // Made on first use; the folder goes with it at exit.
    static const Inputs* inputs = [] {
        static Inputs made;
        Inputs& in = made;
        in.utf8Text = MakeText(kFileSize);
        in.utf8Path = in.folder + "/utf8.txt";
        in.utf16Path = in.folder + "/utf16le.txt";
        bench::WriteFile(in.utf8Path, in.utf8Text);
        std::string utf16;
        editor::StringByteSink sink(&utf16);
        editor::CEncodingWriter writer;
        writer.Init(editor::TextEncoding::Utf16Le, true);
        writer.SetSink(&sink);
        writer.Write(in.utf8Text.data(), in.utf8Text.size());
        writer.Close();
        bench::WriteFile(in.utf16Path, utf16);
        return &made;
    }();
    return *inputs;
}

// Copies the text into memory as the editor control does, into a buffer kept
// between iterations so that page faults of a fresh allocation do not count.
class CopyingSink final : public editor::TextSink {
public:
    void Begin(std::uint64_t sizeHint) override
    {
        m_text.clear();
        m_text.reserve(static_cast<std::size_t>(sizeHint));
    }
    void Append(const char* utf8, std::size_t length) override { m_text.append(utf8, length); }
    std::string m_text;
};

/// Ours: the load into a buffer kept between runs, so that page faults of a
/// fresh allocation do not count (the uncounted first round fills it).
bench::Contender OursLoad(const std::string& path)
{
    auto sink = std::make_shared<CopyingSink>();
    return bench::InProcess("load (in-process)", [sink, path] {
        const bool ok = editor::LoadTextFile({path}, *sink).ok;
        benchmark::DoNotOptimize(sink->m_text.data());
        return ok;
    });
}

bench::Contender OursSave(const char* name, editor::TextEncoding encoding)
{
    const auto& in = GetInputs();
    auto source = std::make_shared<editor::StringTextSource>(in.utf8Text);
    editor::SaveRequest request;
    request.path = in.folder + "/saved.txt";
    request.encoding = encoding;
    request.writeBom = encoding != editor::TextEncoding::Utf8;
    return bench::InProcess(name, [source, request] { return editor::SaveTextFile(request, *source).ok; });
}

bench::Contender Peer(std::string name, std::vector<std::string> argv)
{
    return bench::WholeProcess(std::move(name), bench::QuietCommand(std::move(argv), GetInputs().folder + "/peer.out"));
}

// Ours and the peer take turns (one uncounted round, then five), so that a
// change of the machine's load falls on both alike.
void Compare(benchmark::State& state, const std::string& title, const bench::Contender& ours,
             const bench::Contender& peer, std::int64_t bytes)
{
    bench::InterleavedBenchmark(state, title, {ours, peer}, 5);
    state.SetBytesProcessed(bytes);
}

void BM_LoadUtf8(benchmark::State& state)
{
    const auto& in = GetInputs();
    Compare(state, "load 100 MB UTF-8", OursLoad(in.utf8Path), Peer("cat", {"cat", in.utf8Path}), kFileSize);
}

void BM_LoadUtf16Le(benchmark::State& state)
{
    const auto& in = GetInputs();
    Compare(state, "load UTF-16LE", OursLoad(in.utf16Path),
            Peer("iconv", {"iconv", "-f", "UTF-16LE", "-t", "UTF-8", in.utf16Path}),
            static_cast<std::int64_t>(std::filesystem::file_size(in.utf16Path)));
}

void BM_SaveUtf8(benchmark::State& state)
{
    const auto& in = GetInputs();
    Compare(state, "save 100 MB as UTF-8", OursSave("save UTF-8 (in-process)", editor::TextEncoding::Utf8),
            Peer("cat", {"cat", in.utf8Path}), kFileSize);
}

void BM_SaveUtf16Le(benchmark::State& state)
{
    const auto& in = GetInputs();
    Compare(state, "save 100 MB as UTF-16LE", OursSave("save UTF-16LE (in-process)", editor::TextEncoding::Utf16Le),
            Peer("iconv", {"iconv", "-f", "UTF-8", "-t", "UTF-16LE", in.utf8Path}), kFileSize);
}

// Peak resident memory of loading a 100 MB file into a string (as the editor
// holds it), measured in a child process so that other benchmarks do not count.
void PeakMemory(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        const bench::ChildPeak peak = bench::MeasureInChild([&] {
            editor::StringTextSink sink;
            return editor::LoadTextFile({path}, sink).ok;
        });
        if (!peak.ok)
            state.SkipWithError("load failed");
        bench::CountPeakMemory(state, "peak_MB", peak.peakMiB);
        bench::CountPeakMemory(state, "growth_MB", peak.peakMiB - peak.startMiB);
    }
}

void BM_PeakMemoryLoadUtf8(benchmark::State& state) { PeakMemory(state, GetInputs().utf8Path); }
void BM_PeakMemoryLoadUtf16Le(benchmark::State& state) { PeakMemory(state, GetInputs().utf16Path); }

}  // namespace

BENCHMARK(BM_LoadUtf8)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_LoadUtf16Le)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_SaveUtf8)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_SaveUtf16Le)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_PeakMemoryLoadUtf8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PeakMemoryLoadUtf16Le)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

BENCHMARK_MAIN();
