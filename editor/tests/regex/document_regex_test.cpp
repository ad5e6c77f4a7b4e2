/// @file Tests of the editor's bounded search engine and of the dialect's UTF mode.
#include "editor/regex/document_regex.h"
#include "editor/regex/regex_dialect.h"

#include <chrono>
#include <gtest/gtest.h>

namespace editor {
namespace {

CDocumentRegex::Piece PieceOf(const std::string& text, bool startsLine = true, bool endsLine = true)
{
    CDocumentRegex::Piece piece;
    piece.text = text.data();
    piece.length = std::intptr_t(text.size());
    piece.startsLine = startsLine;
    piece.endsLine = endsLine;
    return piece;
}

/// "start,end" of the match, "none" or "too complex at N".
std::string Search(CDocumentRegex& search, const std::string& text, bool backward, bool startsLine = true,
                   bool endsLine = true)
{
    switch (search.Find(PieceOf(text, startsLine, endsLine), backward)) {
    case SearchResult::Found:
        return std::to_string(search.MatchStart()) + "," + std::to_string(search.MatchEnd());
    case SearchResult::NotFound:
        return "none";
    case SearchResult::TooComplex:
        return "too complex at " + std::to_string(search.FaultOffset());
    }
    return "?";
}

TEST(DocumentRegex, SearchesLineByLineAsTheControlDoes)
{
    struct Case {
        const char* expression;
        const char* text;
        bool backward;
        bool startsLine;
        bool endsLine;
        const char* expected;
    } cases[] = {
        {"b+", "ab\nabb", false, true, true, "1,2"},
        {"b+", "ab\nabb", true, true, true, "4,6"},          // the last line with a match
        {"a.", "a\nb", false, true, true, "none"},           // a match never spans a line end
        {"^a", "xa\na", false, true, true, "3,4"},
        {"^a", "a", false, false, true, "none"},             // the piece starts mid-line
        {"a$", "a", false, true, false, "none"},             // the piece ends mid-line
        {"a$", "ab\na", false, true, true, "3,4"},
        {"x*", "ab", false, true, true, "0,0"},
        {"x*", "", false, true, true, "none"},               // no empty match at a part's end
        {"$", "", false, true, true, "0,0"},                 // except the lone "$"
        {"b", "\nb", false, true, true, "1,2"},              // a start at a line end goes on at the next line
        {"b*", "bb b", true, true, true, "3,4"},             // backwards: the last match of the line
        {"\\<ab", "xab ab", false, true, true, "4,6"},
        {"a.c", "aéc", false, true, true, "0,4"},            // "." is a whole character
        {"[é]+", "xééy", false, true, true, "1,5"},
        {"é+", "ééé", false, true, true, "0,6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.expression) + " in " + c.text);
        CDocumentRegex search;
        ASSERT_TRUE(search.Prepare(c.expression, true, true, false));
        EXPECT_EQ(Search(search, c.text, c.backward, c.startsLine, c.endsLine), c.expected);
    }
}

TEST(DocumentRegex, StopsAtItsBudgetAndTellsItApartFromNoMatch)
{
    const std::string line = "first\n" + std::string(5000, 'a') + "b\n";
    CDocumentRegex search;
    // PCRE2 sees that a "c" is needed: no match, at once.
    ASSERT_TRUE(search.Prepare("a*a*a*a*a*c", true, true, false));
    EXPECT_EQ(Search(search, line, false), "none");
    ASSERT_TRUE(search.Prepare("a*a*a*a*a*[cd]", true, true, false));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Search(search, line, false), "too complex at 6");
    EXPECT_EQ(Search(search, line, true), "too complex at 6");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // Trailing blanks on a long line of blanks stay within the budget.
    ASSERT_TRUE(search.Prepare("[ \\t]+$", true, true, false));
    EXPECT_EQ(Search(search, std::string(5000, ' ') + "x\n  ", false), "5002,5004");
}

TEST(DocumentRegex, FoldsEveryLetterWithoutMatchCase)
{
    struct Case {
        const char* find;
        const char* text;
        const char* expected;  ///< the match without match case
    } cases[] = {
        {"été", "x ÉTÉ", "2,7"}, {"ü", "Ü", "0,2"},       {"ñ", "Ñ", "0,2"},           {"σ", "ς", "0,2"},
        {"Σ", "ς", "0,2"},       {"ж", "Ж", "0,2"},       {"σίσυφος", "Σίσυφος", "0,14"}, {"word", "WoRd", "0,4"},
    };
    for (const Case& c : cases) {
        for (const bool regex : {false, true}) {
            SCOPED_TRACE(std::string(c.find) + (regex ? " regex" : " plain"));
            CDocumentRegex search;
            ASSERT_TRUE(search.Prepare(c.find, regex, false, false));
            EXPECT_EQ(Search(search, c.text, false), c.expected);
            ASSERT_TRUE(search.Prepare(c.find, regex, true, false));
            EXPECT_EQ(Search(search, c.text, false), "none");
        }
    }
    // An escaped letter keeps its case, as the control's dialect has it.
    CDocumentRegex search;
    ASSERT_TRUE(search.Prepare("\\A", true, false, false));
    EXPECT_EQ(Search(search, "a A", false), "2,3");
}

TEST(DocumentRegex, PlainTextSpansLinesAndFindsTheLastStartBackwards)
{
    CDocumentRegex search;
    ASSERT_TRUE(search.Prepare("é\r\nÉ", false, false, false));
    EXPECT_EQ(Search(search, "xÉ\r\né", false), "1,7");
    ASSERT_TRUE(search.Prepare("éé", false, false, false));
    EXPECT_EQ(Search(search, "ÉÉÉ", true), "2,6");
    // Whole word: not inside a longer word.
    ASSERT_TRUE(search.Prepare("été", false, false, true));
    EXPECT_EQ(Search(search, "étés ÉTÉ", false), "7,12");
}

TEST(DocumentRegex, SubstitutesGroupsAndEscapes)
{
    const std::string text = "John Smith";
    CDocumentRegex search;
    ASSERT_TRUE(search.Prepare("\\([A-Za-z]+\\) \\([A-Za-z]+\\)", true, true, false));
    ASSERT_EQ(search.Find(PieceOf(text), false), SearchResult::Found);
    EXPECT_EQ(search.Substitute(text.data(), "\\2, \\1 [\\0] \\9\\t\\n\\\\\\q\\"), "Smith, John [John Smith] \t\n\\\\q\\");
}

TEST(DocumentRegex, AnInvalidExpressionGivesItsReason)
{
    struct Case {
        const char* expression;
        const char* reason;
    } cases[] = {{"\\(abc", "Unmatched \\("}, {"abc\\)", "Unmatched \\)"}, {"[abc", "Missing ]"}, {"*a", "Empty closure"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        CDocumentRegex search;
        std::string reason;
        EXPECT_FALSE(search.Prepare(c.expression, true, true, false, &reason));
        EXPECT_EQ(reason, c.reason);
    }
}

TEST(RegexDialect, UtfModeTreatsCharactersAsItems)
{
    struct Case {
        const char* expression;
        bool matchCase;
        const char* pcre;
    } cases[] = {
        {"é+", true, "\\x{e9}+"},
        {"[^é]", true, "[^\\x{e9}]"},
        {"[а-я]", true, "[\\x{430}\\x{431}-\\x{44f}]"},
        {"\\w", true, "[\\x{30}-\\x{39}\\x{41}-\\x{5a}\\x{5f}\\x{61}-\\x{7a}\\x{80}-\\x{10ffff}]"},
        {"a\\A", false, "a(?-i:A)"},
        {"\\<a", true, "(?<![0-9A-Za-z_\\x{80}-\\x{10ffff}])(?=[0-9A-Za-z_\\x{80}-\\x{10ffff}])a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        DialectOptions options;
        options.matchCase = c.matchCase;
        options.utf = true;
        DialectPattern out;
        ASSERT_TRUE(TranslateScintillaRegex(c.expression, options, out));
        EXPECT_EQ(out.pcre, c.pcre);
    }
}

}  // namespace
}  // namespace editor
