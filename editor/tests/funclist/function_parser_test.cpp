/// @file Tests of the function-list parser: one small fixture per language row and behaviour.
#include "editor/funclist/function_parser.h"

#include <gtest/gtest.h>

namespace editor {
namespace {

// Lists the raw results in the order they were found, before any row is built from them.
std::vector<std::string> Names(const FunctionParseResult& parse)
{
    std::vector<std::string> names;
    for (const FunctionEntry& e : parse.results)
        names.push_back(e.name);
    return names;
}

// Goes through MakeFunctionRows, so unlike Names it shows what a reader of the list sees: class
// members with their class in front, and no row for the end of a class.
std::vector<std::string> RowTexts(const FunctionParseResult& parse)
{
    std::vector<std::string> texts;
    for (const FunctionRow& row : MakeFunctionRows(parse))
        texts.push_back(row.text);
    return texts;
}

using Names_t = std::vector<std::string>;

TEST(FunctionParser, FindsTheFunctionsOfEachLanguage)
{
    // The names pin down some less obvious rules. A prototype does not count, so "f" appears once.
    // JavaScript's inner function is skipped with the body of the outer one. A C function that
    // lies wholly in a block comment is listed, but one with just its signature commented out is
    // not.
    struct Case {
        const char* what;
        int language;
        const char* text;
        Names_t names;
    } cases[] = {
        {"python def", 22, "def f(a):\n    return a\n", {"f"}},
        {"C prototype then definition", 2, "int f(int a);\n\nint f(int a)\n{\n    return a;\n}\n", {"f"}},
        {"C parameters over three lines", 2, "int f(int a,\n      int b,\n      int c)\n{\n}\n", {"f"}},
        {"C unmatched parenthesis", 2, "int f(int a\n{\n}\n", {}},
        {"JavaScript nested function", 8,
         "function outer(a) {\n  function inner(b) {\n    return b;\n  }\n}\nfunction last() {\n}\n",
         {"outer", "last"}},
        {"C function wholly in a block comment", 2, "/*\nint old(int a)\n{\n}\n*/\nint g(void)\n{\n}\n",
         {"old", "g"}},
        {"C commented signature, brace outside", 2, "// int h(int a)\n{\n}\n", {}},
        {"INI sections, a commented one too", 13, "[Sect]\nkey=value\n; [Old]\n", {"Sect", "Old"}},
        {"SQL procedure", 17, "CREATE PROCEDURE dbo.p AS\nSELECT 1\nGO\n", {"dbo.p"}},
        {"Lisp without comments", 30, "(defun square (x) (* x x))\n; (defun also (y) y)\n", {"square", "also"}},
        {"Perl sub", 21, "sub one {\n  if (1) { }\n}\n# sub no\n{\n}\nsub two { }\n", {"one", "two"}},
        {"Pascal procedure", 11, "procedure Go(a: Integer);\nbegin\n  begin end;\nend;\n", {"Go"}},
        {"batch label", 12, ":start\necho x\n:: not a label\n:end\n", {"start", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new parser for each case keeps comment ranges and other state of the previous language
        // out of the result.
        CFunctionParser parser;
        const FunctionParseResult parse = parser.Parse(c.text, c.language);
        EXPECT_FALSE(parse.unsupported);
        EXPECT_EQ(Names(parse), c.names);
    }
}

TEST(FunctionParser, BodyEndAndLinesOfABracedFunction)
{
    CFunctionParser parser;
    const std::string text = "int f(int a);\nint f(int a)\n{\n}\nx";
    const FunctionParseResult parse = parser.Parse(text, 2);
    ASSERT_EQ(parse.results.size(), 1u);
    const FunctionEntry& f = parse.results[0];
    EXPECT_EQ(f.line, 1);
    EXPECT_EQ(f.lineStart, 14);
    EXPECT_EQ(f.matchStart, 18);
    EXPECT_EQ(text.substr(std::size_t(f.matchStart), std::size_t(f.matchEnd - f.matchStart)), "f(int a)");
    // The end is exclusive: one past the closing brace, so the trailing "x" is not part of the
    // body.
    EXPECT_EQ(f.bodyEnd, intptr_t(text.find('}')) + 1);
}

TEST(FunctionParser, VisualBasicClassMembersAndTheEndMarker)
{
    CFunctionParser parser;
    const FunctionParseResult parse = parser.Parse(
        "Class C\n  Sub M1()\n  End Sub\n  Function M2(x)\n  End Function\nEnd Class\nSub Plain()\nEnd Sub\n", 18);
    // The five results are the class, its two members, the marker for the end of the class at
    // index 3, and Plain. The marker closes the class, so Plain gets no "C." in front.
    ASSERT_EQ(parse.results.size(), 5u);
    EXPECT_TRUE(parse.results[0].isClass);
    EXPECT_TRUE(parse.results[3].endOfClass);
    EXPECT_EQ(RowTexts(parse), (Names_t{"C", "C.M1", "C.M2", "Plain"}));
    // Rows carry the index of their result: the marker (3) has none.
    const std::vector<FunctionRow> rows = MakeFunctionRows(parse);
    // Without a row for the marker, rows and results drift apart: row 3 belongs to result 4. Use
    // itemData, not the row number, to get from a row to its result.
    EXPECT_EQ(rows[3].itemData, 4);
}

TEST(FunctionParser, UnsupportedLanguagesGiveOneRow)
{
    for (int language : {9, 39, 0, -1}) {
        SCOPED_TRACE(language);
        CFunctionParser parser;
        FunctionParseResult parse = parser.Parse("int f(int a)\n{\n}\n", language);
        EXPECT_TRUE(parse.unsupported);
        // The second parse with the same parser checks that an unsupported language is reported
        // again and not only the first time.
        parse = parser.Parse("int f(int a)\n{\n}\n", language);
        EXPECT_EQ(RowTexts(parse), Names_t{"Language not supported"});
        // The single row is a message with no result behind it, which -1 marks.
        EXPECT_EQ(MakeFunctionRows(parse)[0].itemData, -1);
    }
}

TEST(FunctionParser, SharedRowsAndCommentRanges)
{
    // The languages of each pair use the same definitions, so their parameter pattern and their
    // numbers of kinds and comment rules must agree.
    for (auto [a, b] : {std::pair{2, 3}, {4, 6}, {8, 19}}) {
        SCOPED_TRACE(a);
        LanguageDefinitions da;
        LanguageDefinitions db;
        ASSERT_TRUE(LoadDefinitions(a, da));
        ASSERT_TRUE(LoadDefinitions(b, db));
        ASSERT_EQ(da.kinds.size(), db.kinds.size());
        EXPECT_EQ(da.kinds[0].parameters, db.kinds[0].parameters);
        EXPECT_EQ(da.comments.size(), db.comments.size());
    }
    CFunctionParser lisp;
    // No comment range is recorded for Lisp, which is why a commented defun still shows up among
    // the functions in the language table above.
    lisp.Parse("; (defun x () 1)\n", 30);
    EXPECT_TRUE(lisp.GetComments().GetRanges().empty());

    // C: a string and a block comment; the comment inside the string is not one.
    CFunctionParser c;
    c.Parse("char* s = \"/*\";\n/* a */ int x;\n", 2);
    const auto& ranges = c.GetComments().GetRanges();
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0], (CCommentScanner::Range{10, 14}));
    EXPECT_EQ(ranges[1], (CCommentScanner::Range{16, 23}));
    EXPECT_TRUE(c.GetComments().IsRangeInComment(17, 20));
    // The range must lie inside the comment completely: 17 to 20 does, while 20 to 24 reaches past
    // its end at 23.
    EXPECT_FALSE(c.GetComments().IsRangeInComment(20, 24));
}

TEST(FunctionParser, FailedParameterCheckMovesOn)
{
    // The first "f(" has no closing parenthesis; the search must not stall
    // on it or resume before it.
    CFunctionParser parser;
    // The one closing parenthesis belongs to "g(int a)", so "f(" stays open and is rejected. "g"
    // on the next line is found only if the search resumes soon enough after "f(".
    const FunctionParseResult parse = parser.Parse("f(\ng(int a)\n{\n}\n", 2);
    EXPECT_EQ(Names(parse), Names_t{"g"});
}

TEST(FunctionParser, FindResultAtCaret)
{
    CFunctionParser parser;
    const FunctionParseResult parse = parser.Parse("int f(void)\n{\n}\n\nint g(void)\n{\n}\n", 2);
    ASSERT_EQ(parse.results.size(), 2u);
    // A function covers the span from the start of its line to its closing brace. Offset 0 is
    // ahead of the name but on f's line, 14 is f's closing brace, 16 is the blank line between the
    // functions and gives -1, and 20 is already on g's line.
    EXPECT_EQ(FindResultAtCaret(parse.results, 0), 0);
    EXPECT_EQ(FindResultAtCaret(parse.results, 14), 0);
    EXPECT_EQ(FindResultAtCaret(parse.results, 16), -1);
    EXPECT_EQ(FindResultAtCaret(parse.results, 20), 1);
}

TEST(FunctionParser, StopFlagCutsTheParseShort)
{
    // The parser is given the address of the flag, so the flag is declared first and outlives it.
    // It is set before the parse starts, so no function may be reported.
    std::atomic<bool> stop{true};
    CFunctionParser parser(&stop);
    const FunctionParseResult parse = parser.Parse("int f(void)\n{\n}\n", 2);
    // With stopped set, a caller can tell this empty list from that of a text without functions.
    EXPECT_TRUE(parse.stopped);
    EXPECT_TRUE(parse.results.empty());
}

}  // namespace
}  // namespace editor
