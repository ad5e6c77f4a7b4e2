/// @file Find in files over a generated tree of source files, against grep and ripgrep on the same tree.
//
// What is matched so the tools do the same work: case-sensitive search, line
// numbers on, one match per hit line (so match and line counts agree), every
// file plain text, one thread (rg -j1; grep and seekwell have one anyway),
// every hit printed as "path:line:text" into a file (the peers' standard
// output; seekwell's callback writes the same lines as UTF-8), the file's
// lines counted outside the clock. Seekwell runs in-process, the peers as
// whole processes. The regular
// expressions "alpha[0-9][0-9]*_beta" and "[0-9][0-9]*[_][a-z]" mean the same
// in seekwell's dialect, grep's basic syntax and ripgrep's. The case-blind
// runs use -i for the peers.
// At the end the medians are printed side by side as ratios ours/peer.
// Run: build/bin/seekwell_bench [--seekwell_tree_mb=205] [--seekwell_tree_files=20006]
#include "seekwell/find_in_files.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include "platform/text.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int g_treeMb = 205;
int g_treeFiles = 20006;

/// Seconds of every timed iteration, by benchmark name, for the ratios.
std::map<std::string, std::vector<double>>& Timings()
{
    static std::map<std::string, std::vector<double>> timings;
    return timings;
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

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
        // A source tree: files of 1/4 to 7/4 of the mean size, 50 to a
        // folder, 20 folders to a group.
        std::mt19937 rng(42);
        const double meanBytes = static_cast<double>(g_treeMb) * 1024 * 1024 / g_treeFiles;
        for (int fileIndex = 0; fileIndex < g_treeFiles; ++fileIndex) {
            const std::string folder = m_path + "/group" + std::to_string(fileIndex / 1000) + "/dir" +
                                       std::to_string(fileIndex / 50);
            if (fileIndex % 50 == 0)
                std::filesystem::create_directories(folder);
            const auto fileBytes =
                static_cast<std::size_t>(meanBytes * (0.25 + 1.5 * static_cast<double>(rng() % 1001) / 1000.0));
            std::string content;
            while (content.size() < fileBytes) {
                std::string line(static_cast<std::size_t>(rng() % 8), ' ');
                const int words = 3 + static_cast<int>(rng() % 10);
                for (int w = 0; w < words; ++w) {
                    line += kWords[rng() % (sizeof(kWords) / sizeof(kWords[0]))];
                    line += ' ';
                }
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
        }
    }

    bench::TempFolder m_folder{"seekwell_bench_"};
    std::string m_path = m_folder.Path();
    long long m_plainHits = 0;
    long long m_regexHits = 0;
    long long m_bytes = 0;
};

/// The file the hits of one run are printed into, made once.
const std::string& OutputFile()
{
    static bench::TempFolder folder("seekwell_bench_out_");
    static const std::string path = folder.File("hits.txt");
    return path;
}

long long CountLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return static_cast<long long>(std::count(text.begin(), text.end(), '\n'));
}

/// Prints every hit as "path:line:text" (UTF-8, the line without its break),
/// as grep -n does; wakes the benchmark when the search ends.
class PrintingSink : public CCallBackClass {
public:
    explicit PrintingSink(std::FILE* out) : m_out(out) {}
    void OnOutputText(const char16_t*) override {}
    void OnMatch(const char16_t* path, int, int line, int, const char16_t* text) override
    {
        std::u16string_view lineText(text);
        while (!lineText.empty() && (lineText.back() == u'\n' || lineText.back() == u'\r'))
            lineText.remove_suffix(1);
        std::string out = platform::Utf16ToUtf8(path);
        out += ':';
        out += std::to_string(line);
        out += ':';
        out += platform::Utf16ToUtf8(lineText);
        out += '\n';
        std::fwrite(out.data(), 1, out.size(), m_out);
        ++m_matches;
    }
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
    std::FILE* m_out;
    std::atomic<long long> m_matches{0};
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_done = false;
};

std::u16string Ascii16(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

/// One search printed into the output file; returns its seconds (in-process:
/// from Find until the file is flushed and closed).
double RunSeekwell(long long& found, const std::string& text, int regExp, int matchCase = 1,
                   const std::string& folder = {})
{
    found = -1;
    const Clock::time_point start = Clock::now();
    std::FILE* out = std::fopen(OutputFile().c_str(), "wb");
    if (!out)
        return 0;
    PrintingSink sink(out);
    CFindInFiles search;
    const std::string& where = folder.empty() ? Tree::Get().Path() : folder;
    if (search.Find(Ascii16(text).c_str(), u"*.cpp", Ascii16(where).c_str(), 1, matchCase, 0, regExp, 1, &sink)) {
        sink.Wait();
        search.Cleanup();
        found = sink.Matches();
    }
    std::fclose(out);
    return SecondsSince(start);
}

/// Runs a peer tool (argv, no shell) with its output into the output file;
/// returns its seconds (process start to exit) and counts its lines.
double RunPeer(long long& found, const std::vector<std::string>& args)
{
    found = -1;
    const bench::PeerResult result = bench::RunPeer(bench::PeerCommand(args).Stdout(OutputFile()));
    if (result.started)
        found = CountLines(OutputFile());
    return result.seconds;
}

/// Runs `once` per iteration, timing each run and keeping its seconds.
template <class Once>
long long TimeRuns(benchmark::State& state, const char* name, Once once)
{
    long long found = -1;
    for (auto _ : state) {
        const double seconds = once(found);
        state.SetIterationTime(seconds);
        Timings()[name].push_back(seconds);
    }
    return found;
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
    const long long found = TimeRuns(state, __func__, [&](long long& hits) {
        return RunSeekwell(hits, "needle_token", 0);
    });
    Report(state, found, Tree::Get().PlainHits());
}

void BM_GrepPlain(benchmark::State& state)
{
    const long long found = TimeRuns(state, __func__, [&](long long& hits) {
        return RunPeer(hits, {"grep", "-rnF", "--include=*.cpp", "needle_token", Tree::Get().Path()});
    });
    Report(state, found, Tree::Get().PlainHits());
}

void BM_RipgrepPlain(benchmark::State& state)
{
    const long long found = TimeRuns(state, __func__, [&](long long& hits) {
        return RunPeer(hits, {"rg", "-nF", "-j1", "--no-ignore", "-g", "*.cpp", "needle_token", Tree::Get().Path()});
    });
    Report(state, found, Tree::Get().PlainHits());
}

void BM_SeekwellPlainNoCase(benchmark::State& state)
{
    const long long found = TimeRuns(state, __func__, [&](long long& hits) {
        return RunSeekwell(hits, "NEEDLE_token", 0, 0);
    });
    Report(state, found, Tree::Get().PlainHits());
}

void BM_GrepPlainNoCase(benchmark::State& state)
{
    const long long found = TimeRuns(state, __func__, [&](long long& hits) {
        return RunPeer(hits, {"grep", "-rniF", "--include=*.cpp", "NEEDLE_token", Tree::Get().Path()});
    });
    Report(state, found, Tree::Get().PlainHits());
}

void BM_RipgrepPlainNoCase(benchmark::State& state)
{
    const long long found = TimeRuns(state, __func__, [&](long long& hits) {
        return RunPeer(hits, {"rg", "-niF", "-j1", "--no-ignore", "-g", "*.cpp", "NEEDLE_token", Tree::Get().Path()});
    });
    Report(state, found, Tree::Get().PlainHits());
}

// With leading literal characters (lines without them are passed over).
const char* const kRegex = "alpha[0-9][0-9]*_beta";
// No character that every match holds: lines are passed over by a byte scan
// for a digit, "_" and a small letter in a row (the digit being the first
// item's or the last of the closure's), which every match holds.
const char* const kRegexNoLiteral = "[0-9][0-9]*[_][a-z]";

void BM_SeekwellRegex(benchmark::State& state)
{
    const long long found = TimeRuns(state, __func__, [&](long long& hits) {
        return RunSeekwell(hits, kRegex, 1);
    });
    Report(state, found, Tree::Get().RegexHits());
}

void BM_GrepRegex(benchmark::State& state)
{
    const long long found = TimeRuns(state, __func__, [&](long long& hits) {
        return RunPeer(hits, {"grep", "-rn", "--include=*.cpp", kRegex, Tree::Get().Path()});
    });
    Report(state, found, Tree::Get().RegexHits());
}

void BM_RipgrepRegex(benchmark::State& state)
{
    const long long found = TimeRuns(state, __func__, [&](long long& hits) {
        return RunPeer(hits, {"rg", "-n", "-j1", "--no-ignore", "-g", "*.cpp", kRegex, Tree::Get().Path()});
    });
    Report(state, found, Tree::Get().RegexHits());
}

void BM_SeekwellRegexNoLiteral(benchmark::State& state)
{
    const long long found = TimeRuns(state, __func__, [&](long long& hits) {
        return RunSeekwell(hits, kRegexNoLiteral, 1);
    });
    Report(state, found, Tree::Get().RegexHits());
}

void BM_GrepRegexNoLiteral(benchmark::State& state)
{
    const long long found = TimeRuns(state, __func__, [&](long long& hits) {
        return RunPeer(hits, {"grep", "-rn", "--include=*.cpp", kRegexNoLiteral, Tree::Get().Path()});
    });
    Report(state, found, Tree::Get().RegexHits());
}

void BM_RipgrepRegexNoLiteral(benchmark::State& state)
{
    const long long found = TimeRuns(state, __func__, [&](long long& hits) {
        return RunPeer(hits, {"rg", "-n", "-j1", "--no-ignore", "-g", "*.cpp", kRegexNoLiteral, Tree::Get().Path()});
    });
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
    const long long found = TimeRuns(state, __func__, [&](long long& hits) {
        return RunSeekwell(hits, kLongLineRegex, 1, 1, LongLine::Get().Path());
    });
    Report(state, found, 1);
}

void BM_GrepERegexLongLine(benchmark::State& state)
{
    const long long found = TimeRuns(state, __func__, [&](long long& hits) {
        return RunPeer(hits, {"grep", "-rnE", "--include=*.cpp", kLongLineRegex, LongLine::Get().Path()});
    });
    Report(state, found, 1);
}

BENCHMARK(BM_SeekwellRegexLongLine)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_GrepERegexLongLine)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_SeekwellPlain)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_GrepPlain)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_RipgrepPlain)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_SeekwellPlainNoCase)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_GrepPlainNoCase)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_RipgrepPlainNoCase)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_SeekwellRegex)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_GrepRegex)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_RipgrepRegex)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_SeekwellRegexNoLiteral)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_GrepRegexNoLiteral)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_RipgrepRegexNoLiteral)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

/// The median of every run of each search, ours against each peer.
void PrintRatios()
{
    struct Pair {
        const char* search;
        const char* ours;
        const char* peer;
    };
    static const Pair kPairs[] = {
        {"plain", "BM_SeekwellPlain", "BM_GrepPlain"},
        {"plain", "BM_SeekwellPlain", "BM_RipgrepPlain"},
        {"plain, case-blind", "BM_SeekwellPlainNoCase", "BM_GrepPlainNoCase"},
        {"plain, case-blind", "BM_SeekwellPlainNoCase", "BM_RipgrepPlainNoCase"},
        {"regex", "BM_SeekwellRegex", "BM_GrepRegex"},
        {"regex", "BM_SeekwellRegex", "BM_RipgrepRegex"},
        {"regex, no literal", "BM_SeekwellRegexNoLiteral", "BM_GrepRegexNoLiteral"},
        {"regex, no literal", "BM_SeekwellRegexNoLiteral", "BM_RipgrepRegexNoLiteral"},
        {"long line", "BM_SeekwellRegexLongLine", "BM_GrepERegexLongLine"},
    };
    std::printf("\nMedians of all runs (seekwell in-process, peers whole processes); ratio ours/peer:\n");
    for (const Pair& pair : kPairs) {
        const auto ours = Timings().find(pair.ours);
        const auto peer = Timings().find(pair.peer);
        if (ours == Timings().end() || peer == Timings().end() || ours->second.empty() || peer->second.empty())
            continue;
        const double a = bench::Median(ours->second), b = bench::Median(peer->second);
        std::printf("  %-18s %-26s %8.1f ms  %-26s %8.1f ms  ratio %.2f\n", pair.search, pair.ours, a * 1e3,
                    pair.peer, b * 1e3, b > 0 ? a / b : 0.0);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Our own flag first; the rest goes to Google Benchmark.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seekwell_tree_mb=", 19) == 0)
            g_treeMb = std::max(1, std::atoi(argv[i] + 19));
        else if (std::strncmp(argv[i], "--seekwell_tree_files=", 22) == 0)
            g_treeFiles = std::max(1, std::atoi(argv[i] + 22));
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    // The same text handling for the peers on every machine.
    setenv("LC_ALL", "C.UTF-8", 1);
    benchmark::Initialize(&restCount, rest.data());
    Tree::Get();  // generate before timing (page cache warm for every tool)
    LongLine::Get();
    // The new files written out and read once, so that no run pays for that.
    ::sync();
    long long warm = 0;
    RunPeer(warm, {"grep", "-rc", "--include=*.cpp", "needle_token", Tree::Get().Path()});
    benchmark::RunSpecifiedBenchmarks();
    PrintRatios();
    benchmark::Shutdown();
    return 0;
}
