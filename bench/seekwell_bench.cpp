/// @file Find in files over a generated tree of source files, against grep and ripgrep on the same tree.
//
// What is matched so the tools do the same work: case-sensitive search, line
// numbers on, one match per hit line (so match and line counts agree), every
// file plain text, one thread (rg -j1; grep and seekwell have one anyway),
// every hit printed as "path:line:text" into a file (the peers' standard
// output; seekwell's callback writes the same lines as UTF-8), the file's
// lines counted outside the clock. Every side is a whole process: ours is
// this program started again (--ours-search), which searches the tree with
// the library and prints its hits. The regular
// expressions "alpha[0-9][0-9]*_beta" and "[0-9][0-9]*[_][a-z]" mean the same
// in seekwell's dialect, grep's basic syntax and ripgrep's. The case-blind
// runs use -i for the peers.
// The sides take turns (one uncounted round, then five) and each search's
// table of min/median/max, peak memory, ratios ours/peer and load is printed.
// Run: build/bin/seekwell_bench [--seekwell_tree_mb=205] [--seekwell_tree_files=20006]
#include "seekwell/find_in_files.h"

#include "bench_support.h"
#include "interleave.h"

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
#include <mutex>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int g_treeMb = 205;
int g_treeFiles = 20006;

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

/// One search printed into `outPath`, as a child process of ours runs it:
/// --ours-search TEXT REGEX MATCHCASE FOLDER OUT. Exit status 0 when it ran.
int OursSearch(const std::string& text, int regExp, int matchCase, const std::string& folder,
               const std::string& outPath)
{
    std::FILE* out = std::fopen(outPath.c_str(), "wb");
    if (!out)
        return 1;
    PrintingSink sink(out);
    CFindInFiles search;
    if (!search.Find(Ascii16(text).c_str(), u"*.cpp", Ascii16(folder).c_str(), 1, matchCase, 0, regExp, 1, &sink)) {
        std::fclose(out);
        return 1;
    }
    sink.Wait();
    search.Cleanup();
    return std::fclose(out) == 0 ? 0 : 1;
}

std::string g_self;  // this program, started again for our side

/// A whole process that prints its hits into the output file; a run counts
/// when the file then holds `expected` lines (counted outside the clock).
bench::Contender Printing(std::string name, std::vector<std::string> argv, long long expected)
{
    const bench::PeerCommand command = bench::QuietCommand(std::move(argv), OutputFile());
    return {std::move(name), "whole process", [command, expected] {
                bench::Sample sample;
                const bench::PeerResult result = bench::RunPeer(command);
                sample.seconds = result.seconds;
                sample.peakMiB = result.peakRssMiB;
                const long long found = CountLines(OutputFile());
                sample.ok = result.started && found == expected;
                if (!sample.ok)
                    sample.failure = command.argv.front() + " found " + std::to_string(found) + ", expected " +
                                     std::to_string(expected);
                return sample;
            }};
}

bench::Contender Ours(const std::string& text, int regExp, int matchCase, const std::string& folder, long long expected)
{
    // The child writes its hits into the output file itself.
    return Printing("seekwell",
                    {g_self, "--ours-search", text, std::to_string(regExp), std::to_string(matchCase), folder,
                     OutputFile()},
                    expected);
}

// Ours and the peers take turns (one uncounted round, then five), every
// side a whole process, so that a change of the machine's load falls on all
// of them alike.
constexpr int kRounds = 5;

void Compare(benchmark::State& state, const std::string& title, std::vector<bench::Contender> sides)
{
    bench::InterleavedBenchmark(state, title, sides, kRounds);
    state.SetBytesProcessed(Tree::Get().Bytes());
}

void BM_Plain(benchmark::State& state)
{
    const Tree& t = Tree::Get();
    Compare(state, "plain text",
            {Ours("needle_token", 0, 1, t.Path(), t.PlainHits()),
             Printing("grep", {"grep", "-rnF", "--include=*.cpp", "needle_token", t.Path()}, t.PlainHits()),
             Printing("rg -j1", {"rg", "-nF", "-j1", "--no-ignore", "-g", "*.cpp", "needle_token", t.Path()},
                      t.PlainHits())});
}

void BM_PlainNoCase(benchmark::State& state)
{
    const Tree& t = Tree::Get();
    Compare(state, "plain text, case-blind",
            {Ours("NEEDLE_token", 0, 0, t.Path(), t.PlainHits()),
             Printing("grep -i", {"grep", "-rniF", "--include=*.cpp", "NEEDLE_token", t.Path()}, t.PlainHits()),
             Printing("rg -i -j1", {"rg", "-niF", "-j1", "--no-ignore", "-g", "*.cpp", "NEEDLE_token", t.Path()},
                      t.PlainHits())});
}

// With leading literal characters (lines without them are passed over).
const char* const kRegex = "alpha[0-9][0-9]*_beta";
// No character that every match holds: lines are passed over by a byte scan
// for a digit, "_" and a small letter in a row (the digit being the first
// item's or the last of the closure's), which every match holds.
const char* const kRegexNoLiteral = "[0-9][0-9]*[_][a-z]";

void BM_Regex(benchmark::State& state)
{
    const Tree& t = Tree::Get();
    Compare(state, std::string("regular expression ") + kRegex,
            {Ours(kRegex, 1, 1, t.Path(), t.RegexHits()),
             Printing("grep", {"grep", "-rn", "--include=*.cpp", kRegex, t.Path()}, t.RegexHits()),
             Printing("rg -j1", {"rg", "-n", "-j1", "--no-ignore", "-g", "*.cpp", kRegex, t.Path()}, t.RegexHits())});
}

void BM_RegexNoLiteral(benchmark::State& state)
{
    const Tree& t = Tree::Get();
    Compare(state, std::string("regular expression ") + kRegexNoLiteral,
            {Ours(kRegexNoLiteral, 1, 1, t.Path(), t.RegexHits()),
             Printing("grep", {"grep", "-rn", "--include=*.cpp", kRegexNoLiteral, t.Path()}, t.RegexHits()),
             Printing("rg -j1", {"rg", "-n", "-j1", "--no-ignore", "-g", "*.cpp", kRegexNoLiteral, t.Path()},
                      t.RegexHits())});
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

void BM_RegexLongLine(benchmark::State& state)
{
    const std::string& folder = LongLine::Get().Path();
    bench::InterleavedBenchmark(
        state, std::string("regular expression ") + kLongLineRegex + " on two lines of 300 KB",
        {Ours(kLongLineRegex, 1, 1, folder, 1),
         Printing("grep -E", {"grep", "-rnE", "--include=*.cpp", kLongLineRegex, folder}, 1)},
        kRounds);
}

BENCHMARK(BM_RegexLongLine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Plain)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_PlainNoCase)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Regex)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_RegexNoLiteral)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    // The child run of ours: --ours-search TEXT REGEX MATCHCASE FOLDER OUT.
    if (argc == 7 && std::strcmp(argv[1], "--ours-search") == 0)
        return OursSearch(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5], argv[6]);
    g_self = std::filesystem::canonical("/proc/self/exe").string();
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
    bench::RunPeer(bench::QuietCommand({"grep", "-rc", "--include=*.cpp", "needle_token", Tree::Get().Path()}));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
