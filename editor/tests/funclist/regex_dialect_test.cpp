/// @file Tests of the dialect rewrite and of the target search over a text copy.
#include "editor/funclist/function_definitions.h"
#include "editor/regex/regex_dialect.h"
#include "editor/funclist/text_copy_search.h"

#include <gtest/gtest.h>

namespace editor {
namespace {

constexpr int kPosix = CTextCopySearch::kFindRegExp | CTextCopySearch::kFindPosix;

TEST(RegexDialect, TranslatesTheTrickyForms)
{
    struct Case {
        const char* expression;
        bool matchCase;
        const char* pcre;
    } cases[] = {
        {"\\(", true, "\\x28"},                       // literal '(' in POSIX mode
        {"(a)", true, "(a)"},                          // plain parentheses group
        {"\\<a", true, "(?<![0-9A-Za-z_\\x80-\\xff])(?=[0-9A-Za-z_\\x80-\\xff])a"},
        {"[]a]", true, "[\\x5d\\x61]"},                // ']' first in a class is literal
        {"[^a]", true, "[\\x00-\\x60\\x62-\\xff]"},    // negated class
        {"[a^]", true, "[\\x5e\\x61]"},                // '^' not first is literal
        {"[\\]\"]+", true, "[\\x22\\x5d]+"},           // escaped ']' inside a class
        {"[\\+-\\*/]", true, "[\\x2a-\\x2b\\x2f]"},    // a descending range adds its ends only
        {"a", false, "[\\x41\\x61]"},                  // ASCII folding
        {"\\A", false, "A"},                          // escaped characters keep their case
        {"a^$", true, "a\\x5e\\z"},                    // '^' literal inside, '$' anchors at the end
        {"\\x41\\t\\b", true, "A\\x09\\x08"},          // \b is a backspace, not a word edge
        {".*", true, ".*"},
        {"[ \\t]*\\(", true, "[\\x09\\x20]*\\x28"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        DialectPattern out;
        ASSERT_TRUE(TranslateScintillaRegex(c.expression, true, c.matchCase, out));
        EXPECT_EQ(out.pcre, c.pcre);
    }
}

TEST(RegexDialect, RefusesWhatScintillaRefuses)
{
    for (const char* bad : {"*a", "(a", "a)", "()", "(a)*", "\\<*", "[ab", "\\1", "^*"}) {
        SCOPED_TRACE(bad);
        DialectPattern out;
        EXPECT_FALSE(TranslateScintillaRegex(bad, true, true, out));
    }
}

TEST(RegexDialect, EveryDefinitionTranslatesAndSearches)
{
    CTextCopySearch search("int f(int a)\n{\n}\n");
    for (int language : SupportedLanguages()) {
        LanguageDefinitions defs;
        ASSERT_TRUE(LoadDefinitions(language, defs));
        std::vector<std::pair<std::string, bool>> expressions;
        for (const CommentDef& c : defs.comments) {
            expressions.emplace_back(c.start, false);
            expressions.emplace_back(c.end, false);
        }
        for (const FunctionKind& k : defs.kinds)
            for (const std::string* e : {&k.prefix, &k.parameters, &k.name, &k.bodyOpen, &k.bodyClose})
                expressions.emplace_back(*e, defs.matchCase != 0);
        for (const auto& [expression, matchCase] : expressions) {
            if (expression.empty())
                continue;
            SCOPED_TRACE(std::to_string(language) + ": " + expression);
            DialectPattern out;
            std::string error;
            EXPECT_TRUE(TranslateScintillaRegex(expression, true, matchCase, out, &error)) << error;
        }
    }
}

TEST(TextCopySearch, LinesEndWithCrLfLfOrLoneCr)
{
    CTextCopySearch s("a\r\nb\nc\rd");
    EXPECT_EQ(s.GetLineCount(), 4);
    EXPECT_EQ(s.PositionFromLine(1), 3);
    EXPECT_EQ(s.GetLineEndPosition(0), 1);
    EXPECT_EQ(s.GetLineEndPosition(2), 6);
    EXPECT_EQ(s.GetLineEndPosition(3), 8);
    EXPECT_EQ(s.LineFromPosition(2), 0);
    EXPECT_EQ(s.LineFromPosition(7), 3);
    EXPECT_EQ(s.PositionFromLine(4), 8);
    EXPECT_EQ(s.PositionFromLine(5), -1);
}

TEST(TextCopySearch, SearchFollowsScintillasLineRules)
{
    struct Case {
        const char* text;
        const char* expression;
        int flags;
        intptr_t from, to;
        intptr_t found, foundEnd;
    } cases[] = {
        {"ab\nab", "^ab", kPosix, 1, 5, 3, 5},          // "^" skips a first line entered mid-line
        {"ab\nab", "ab$", kPosix, 0, 4, 0, 2},          // "$" skips a last line cut short
        {"xab\nab", "\\<ab", kPosix, 1, 6, 1, 3},       // the target start is a word start
        {"a b", "a.b", kPosix, 0, 3, 0, 3},
        {"a\nb", "a.b", kPosix, 0, 3, -1, -1},         // no match spans a line end
        {"ABC", "b", kPosix, 0, 3, 1, 2},               // no match case: ASCII folding
        {"ABC", "b", kPosix | 4, 0, 3, -1, -1},
        {"f(x)", "f\\(", kPosix, 0, 4, 0, 2},
        {"\xc3\xa9t\xc3\xa9", "t.", kPosix | 4, 0, 5, 2, 5},  // the end moves off a partial character
        {"\n\nx", "[ \\t]*", kPosix, 0, 3, 2, 2},       // empty lines give no empty match
        {"\n\nx", "$", kPosix, 0, 3, 1, 1},            // a start at a line's end steps to the next line
        {"abc", "c", kPosix, 2, 2, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.expression);
        CTextCopySearch s(c.text);
        s.SetSearchFlags(c.flags);
        s.SetTargetStart(c.from);
        s.SetTargetEnd(c.to);
        EXPECT_EQ(s.SearchInTarget(c.expression), c.found);
        if (c.found >= 0) {
            EXPECT_EQ(s.GetTargetStart(), c.found);
            EXPECT_EQ(s.GetTargetEnd(), c.foundEnd);
        } else {
            EXPECT_EQ(s.GetTargetStart(), c.from);  // target unchanged
            EXPECT_EQ(s.GetTargetEnd(), c.to);
        }
    }
}

TEST(TextCopySearch, BraceMatchCountsPlainly)
{
    CTextCopySearch s("f(a, (b)) { x[1] } <)");
    EXPECT_EQ(s.BraceMatch(1), 8);
    EXPECT_EQ(s.BraceMatch(8), 1);
    EXPECT_EQ(s.BraceMatch(10), 17);
    EXPECT_EQ(s.BraceMatch(19), -1);
    EXPECT_EQ(s.BraceMatch(0), -1);
    EXPECT_EQ(s.BraceMatch(99), -1);
}

}  // namespace
}  // namespace editor
