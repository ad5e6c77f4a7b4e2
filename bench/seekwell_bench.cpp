/// @file Find in files over a generated tree of source files, against grep and ripgrep on the same tree.
//
// What is matched so the tools do the same work: case-sensitive search, line
// numbers on, one match per hit line (so match and line counts agree), every
// file plain text, one thread (rg -j1; grep and seekwell have one anyway),
// all results read from a pipe or a callback and only counted. The regular
// expressions "alpha[0-9][0-9]*_beta" and "[0-9][0-9]*[_][a-z]" mean the same
// in seekwell's dialect, grep's basic syntax and ripgrep's. The case-blind
// runs use -i for the peers.
// Run: build/bin/seekwell_bench [--seekwell_tree_mb=200]
#include "seekwell/find_in_files.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace {

int g_treeMb = 200;

/// The generated tree, made once and removed at exit.
class Tree {
public:
    static Tree& Get()
    {
        static Tree tree;
        return tree;
    }
    const std::string& Path() const { return m_path; }
    long long PlainHits() const { return m_plainHits; }
    long long RegexHits() const { return m_regexHits; }
    long long Bytes() const { return m_bytes; }

private:
    Tree()
    {
        static const char* const kWords[] = {
            "int", "return", "const", "auto", "std::string", "value", "count", "index", "buffer", "size_t",
            "if", "else", "for", "while", "nullptr", "static_cast<int>", "m_items", "Update", "Render", "{", "}",
            "(", ")", ";", "=", "+", "->", "::", "// comment", "template", "class", "struct", "public:", "0", "1",
        };
        std::mt19937 rng(42);
        const long long target = static_cast<long long>(g_treeMb) * 1024 * 1024;
        const int kFileBytes = 100 * 1024;
        int fileIndex = 0;
        while (m_bytes < target) {
            const std::string folder = m_path + "/dir" + std::to_string(fileIndex / 50);
            std::filesystem::create_directories(folder);
            std::string content;
            int lineNo = 0;
            while (static_cast<int>(content.size()) < kFileBytes) {
                std::string line(static_cast<std::size_t>(rng() % 8), ' ');
                const int words = 3 + static_cast<int>(rng() % 10);
                for (int w = 0; w < words; ++w) {
                    line += kWords[rng() % (sizeof(kWords) / sizeof(kWords[0]))];
                    line += ' ';
                }
                ++lineNo;
                if (rng() % 500 == 0) {
                    line += "needle_token";
                    ++m_plainHits;
                } else if (rng() % 500 == 0) {
                    line += "alpha" + std::to_string(rng() % 1000) + "_beta";
                    ++m_regexHits;
                }
                content += line;
                content += '\n';
            }
            bench::WriteFile(folder + "/file" + std::to_string(fileIndex) + ".cpp", content);
            m_bytes += static_cast<long long>(content.size());
            ++fileIndex;
        }
    }

    bench::TempFolder m_folder{"seekwell_bench_"};
    std::string m_path = m_folder.Path();
    long long m_plainHits = 0;
    long long m_regexHits = 0;
    long long m_bytes = 0;
};

/// Counts matches; wakes the benchmark when the search ends.
class CountingSink : public CCallBackClass {
public:
    void OnOutputText(const char16_t*) override {}
    void OnMatch(const char16_t*, int, int, int, const char16_t*) override { ++m_matches; }
    void OnSearchFinished() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_done = true;
        m_changed.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [&] { return m_done; });
    }
    long long Matches() const { return m_matches; }

private:
    std::atomic<long long> m_matches{0};
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_done = false;
};

std::u16string Ascii16(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

long long RunSeekwell(const std::string& text, int regExp, int matchCase = 1, const std::string& folder = {})
{
    CountingSink sink;
    CFindInFiles search;
    const std::string& where = folder.empty() ? Tree::Get().Path() : folder;
    if (!search.Find(Ascii16(text).c_str(), u"*.cpp", Ascii16(where).c_str(), 1, matchCase, 0, regExp, 1, &sink))
        return -1;
    sink.Wait();
    search.Cleanup();
    return sink.Matches();
}

/// Runs a peer tool (argv, no shell) and counts the lines it prints.
long long RunPeer(const std::vector<std::string>& args)
{
    const bench::PeerResult result = bench::RunPeer(bench::PeerCommand(args).CaptureStdout());
    if (!result.started)
        return -1;
    return static_cast<long long>(std::count(result.output.begin(), result.output.end(), '\n'));
}

void Report(benchmark::State& state, long long found, long long expected)
{
    if (found != expected)
        state.SkipWithError(("found " + std::to_string(found) + ", expected " + std::to_string(expected)).c_str());
    state.counters["hits"] = static_cast<double>(found);
    state.SetBytesProcessed(state.iterations() * Tree::Get().Bytes());
}

void BM_SeekwellPlain(benchmark::State& state)
{
    long long found = 0;
    for (auto _ : state)
        found = RunSeekwell("needle_token", 0);
    Report(state, found, Tree::Get().PlainHits());
}

void BM_GrepPlain(benchmark::State& state)
{
    long long found = 0;
    for (auto _ : state)
        found = RunPeer({"grep", "-rnF", "--include=*.cpp", "needle_token", Tree::Get().Path()});
    Report(state, found, Tree::Get().PlainHits());
}

void BM_RipgrepPlain(benchmark::State& state)
{
    long long found = 0;
    for (auto _ : state)
        found = RunPeer({"rg", "-nF", "-j1", "--no-ignore", "-g", "*.cpp", "needle_token", Tree::Get().Path()});
    Report(state, found, Tree::Get().PlainHits());
}

void BM_SeekwellPlainNoCase(benchmark::State& state)
{
    long long found = 0;
    for (auto _ : state)
        found = RunSeekwell("NEEDLE_token", 0, 0);
    Report(state, found, Tree::Get().PlainHits());
}

void BM_GrepPlainNoCase(benchmark::State& state)
{
    long long found = 0;
    for (auto _ : state)
        found = RunPeer({"grep", "-rniF", "--include=*.cpp", "NEEDLE_token", Tree::Get().Path()});
    Report(state, found, Tree::Get().PlainHits());
}

void BM_RipgrepPlainNoCase(benchmark::State& state)
{
    long long found = 0;
    for (auto _ : state)
        found = RunPeer({"rg", "-niF", "-j1", "--no-ignore", "-g", "*.cpp", "NEEDLE_token", Tree::Get().Path()});
    Report(state, found, Tree::Get().PlainHits());
}

// With leading literal characters (lines without them are passed over).
const char* const kRegex = "alpha[0-9][0-9]*_beta";
// No character that every match holds: every line is decoded and run through
// the engine.
const char* const kRegexNoLiteral = "[0-9][0-9]*[_][a-z]";

void BM_SeekwellRegex(benchmark::State& state)
{
    long long found = 0;
    for (auto _ : state)
        found = RunSeekwell(kRegex, 1);
    Report(state, found, Tree::Get().RegexHits());
}

void BM_GrepRegex(benchmark::State& state)
{
    long long found = 0;
    for (auto _ : state)
        found = RunPeer({"grep", "-rn", "--include=*.cpp", kRegex, Tree::Get().Path()});
    Report(state, found, Tree::Get().RegexHits());
}

void BM_RipgrepRegex(benchmark::State& state)
{
    long long found = 0;
    for (auto _ : state)
        found = RunPeer({"rg", "-n", "-j1", "--no-ignore", "-g", "*.cpp", kRegex, Tree::Get().Path()});
    Report(state, found, Tree::Get().RegexHits());
}

void BM_SeekwellRegexNoLiteral(benchmark::State& state)
{
    long long found = 0;
    for (auto _ : state)
        found = RunSeekwell(kRegexNoLiteral, 1);
    Report(state, found, Tree::Get().RegexHits());
}

void BM_GrepRegexNoLiteral(benchmark::State& state)
{
    long long found = 0;
    for (auto _ : state)
        found = RunPeer({"grep", "-rn", "--include=*.cpp", kRegexNoLiteral, Tree::Get().Path()});
    Report(state, found, Tree::Get().RegexHits());
}

void BM_RipgrepRegexNoLiteral(benchmark::State& state)
{
    long long found = 0;
    for (auto _ : state)
        found = RunPeer({"rg", "-n", "-j1", "--no-ignore", "-g", "*.cpp", kRegexNoLiteral, Tree::Get().Path()});
    Report(state, found, Tree::Get().RegexHits());
}

// One file of two 300 KB lines full of the pattern's letters in the wrong
// order; only the second ends in "Q". Before the closure memo covered long
// lines and skipped failed runs, seekwell took about 19 s on such a line.
class LongLine {
public:
    static LongLine& Get()
    {
        static LongLine file;
        return file;
    }
    const std::string& Path() const { return m_path; }

private:
    LongLine()
    {
        std::string line;
        while (line.size() < 300 * 1024)
            line += "abcde xyz edcba ";
        bench::WriteFile(m_path + "/long.cpp", line + "\n" + line + "Q\n");
    }
    bench::TempFolder m_folder{"seekwell_bench_long_"};
    std::string m_path = m_folder.Path();
};

const char* const kLongLineRegex = "a.*b.*c.*d.*e.*Q";

void BM_SeekwellRegexLongLine(benchmark::State& state)
{
    long long found = 0;
    for (auto _ : state)
        found = RunSeekwell(kLongLineRegex, 1, 1, LongLine::Get().Path());
    Report(state, found, 1);
}

void BM_GrepERegexLongLine(benchmark::State& state)
{
    long long found = 0;
    for (auto _ : state)
        found = RunPeer({"grep", "-rnE", "--include=*.cpp", kLongLineRegex, LongLine::Get().Path()});
    Report(state, found, 1);
}

BENCHMARK(BM_SeekwellRegexLongLine)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_GrepERegexLongLine)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SeekwellPlain)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_GrepPlain)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RipgrepPlain)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SeekwellPlainNoCase)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_GrepPlainNoCase)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RipgrepPlainNoCase)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SeekwellRegex)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_GrepRegex)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RipgrepRegex)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SeekwellRegexNoLiteral)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_GrepRegexNoLiteral)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RipgrepRegexNoLiteral)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // Our own flag first; the rest goes to Google Benchmark.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seekwell_tree_mb=", 19) == 0)
            g_treeMb = std::max(1, std::atoi(argv[i] + 19));
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    // The same text handling for the peers on every machine.
    setenv("LC_ALL", "C.UTF-8", 1);
    benchmark::Initialize(&restCount, rest.data());
    Tree::Get();  // generate before timing (page cache warm for every tool)
    LongLine::Get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
