/// @file The function list's parse of a 500 KB C file against `ctags -x --c-kinds=f` on the same file.
//
// Both sides find the function definitions of one generated C file just below
// the largest size the list takes (524,288 bytes). Ours: the text copy goes to
// a parser as the worker holds it (compiled expressions kept from earlier
// parses), is parsed and the result moved out, as it is posted back; a cold
// variant builds a new parser each time (PCRE2 compile and JIT included).
// The peer is a whole ctags process; /bin/true is the floor of any process.
// The sides take turns and their table of min/median/max, ratios and load
// is printed.
#include "bench_support.h"
#include "interleave.h"
#include "editor/funclist/function_parser.h"

#include <benchmark/benchmark.h>
#include <memory>

#include <algorithm>
#include <string>

namespace {

/// C source: prototypes, definitions with nested blocks, comments and strings.
/// `braceLiteral` puts a '{' character literal into every body: the list
/// counts braces plainly (as Scintilla's brace match does without a lexer),
/// so each body then seems to run on to the end of the file.
std::string MakeCFile(std::size_t limit, bool braceLiteral = false)
{
    std::string text = "#include <stdio.h>\n\n/* Generated for the function-list benchmark. */\n";
    for (int i = 0;; ++i) {
        const std::string n = std::to_string(i);
        std::string chunk;
        chunk += "static int helper_" + n + "(int a, const char* b);\n\n";
        chunk += "/* helper_" + n + ": sums the bytes of b { not a body } */\n";
        chunk += "static int helper_" + n + "(int a,\n                     const char* b)\n{\n";
        chunk += "    int total = a; // running sum\n";
        chunk += "    for (int k = 0; b[k] != 0; ++k) {\n        if (b[k] == " + std::string(braceLiteral ? "'{'" : "'#'") + ") {\n            total += 2;\n"
                 "        } else {\n            total += b[k];\n        }\n    }\n";
        chunk += "    printf(\"%d\\n\", total);\n    return total;\n}\n\n";
        chunk += "int api_" + n + "(void)\n{\n    return helper_" + n + "(" + n + ", \"x\");\n}\n\n";
        if (text.size() + chunk.size() >= limit)
            break;
        text += chunk;
    }
    return text;
}

struct Input {
    Input() : folder("function-list-bench-")
    {
        text = MakeCFile(524288 - 1);
        path = bench::WriteFile(folder.File("big.c"), text);
    }
    bench::TempFolder folder;
    std::string text;
    std::string path;
};

Input& TheInput()
{
    static Input input;
    return input;
}

// The parser (in-process, warm and cold), ctags and a bare process start
// take turns (one uncounted round, then ten), so that a change of the
// machine's load falls on all sides alike.
void BM_ParseAgainstCtags(benchmark::State& state)
{
    const Input& in = TheInput();
    auto warm = std::make_shared<editor::CFunctionParser>();  // the worker keeps its parser between parses
    bench::InterleavedBenchmark(
        state, "function list of a C file",
        {bench::InProcess("parse, warm (in-process)",
                          [warm, &in] {
                              std::string copy = in.text;  // the main thread's copy of the editor's text
                              editor::FunctionParseResult posted = warm->Parse(std::move(copy), 2);
                              benchmark::DoNotOptimize(posted);
                              return !posted.results.empty();
                          }),
         bench::InProcess("parse, cold (in-process)",
                          [&in] {
                              editor::CFunctionParser parser;
                              editor::FunctionParseResult result = parser.Parse(in.text, 2);
                              benchmark::DoNotOptimize(result);
                              return !result.results.empty();
                          }),
         bench::WholeProcess("ctags -x", bench::QuietCommand({"ctags", "-x", "--c-kinds=f", in.path})),
         bench::WholeProcess("/bin/true", bench::QuietCommand({"/bin/true"}))},
        10);
    state.SetBytesProcessed(int64_t(in.text.size()));
}

void BM_ParseUnbalancedBraces(benchmark::State& state)
{
    const std::string text = MakeCFile(524288 - 1, true);
    editor::CFunctionParser parser;
    std::size_t found = 0;
    for (auto _ : state) {
        editor::FunctionParseResult result = parser.Parse(text, 2);
        found = result.results.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["functions"] = double(found);
}

}  // namespace

BENCHMARK(BM_ParseAgainstCtags)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ParseUnbalancedBraces)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
