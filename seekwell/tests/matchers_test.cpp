/// @file The plain matcher, the regular-expression engine and the file-name wildcards.
#include "boyer_moore_matcher.h"
#include "char_class.h"
#include "regexp_engine.h"
#include "wild_cmp.h"

#include "platform/text.h"

#include <gmock/gmock.h>

#include <atomic>
#include <random>
#include <string>

namespace {

using seekwell::CBoyerMooreMatcher;
using seekwell::CRegExpEngine;

// Serves as the reference the fast matcher is checked against: it tries each place from `start`
// and compares character by character, so its answer needs no tables. Returns the first matching
// index or -1. `start` must not be negative, since the cast to an unsigned type would turn it into
// a huge index.
int NaiveFind(const std::u16string& text, const std::u16string& pattern, int start, bool matchCase)
{
    // Case-blind comparison folds both sides with the library's own `FoldCase`, so this check
    // covers the search logic and not the folding itself; FoldsCaseWithoutTheLocale covers that
    // with literal positions.
    auto same = [&](char16_t a, char16_t b) { return matchCase ? a == b : seekwell::FoldCase(a) == seekwell::FoldCase(b); };
    // The pattern size is added on the left instead of subtracted on the right: with a text of 2
    // and a pattern of 5, the unsigned `2 - 5` would wrap and the loop would read past the text.
    for (std::size_t p = static_cast<std::size_t>(start); p + pattern.size() <= text.size(); ++p) {
        std::size_t i = 0;
        while (i < pattern.size() && same(text[p + i], pattern[i]))
            ++i;
        if (i == pattern.size())
            return static_cast<int>(p);
    }
    return -1;
}

TEST(CBoyerMooreMatcher, AgreesWithANaiveSearchOnRandomText)
{
    // Letters in both cases and characters whose low byte equals a letter's,
    // so the 256-entry skip table sees collisions.
    const char16_t alphabet[] = {u'a', u'b', u'A', u'B', 0x0161, 0x0162, 0x0141, u' ', 0x00E9, 0x00C9};
    // The seed is fixed so that a failing round comes back on the next run with the same standard
    // library.
    std::mt19937 rng(12345);
    // Both bounds of the distribution are inclusive, hence the `- 1`; without it `pick` could
    // index one past the alphabet.
    std::uniform_int_distribution<int> pick(0, sizeof(alphabet) / sizeof(alphabet[0]) - 1);
    for (int round = 0; round < 400; ++round) {
        // Lengths run from 0 to 59, so empty texts and texts shorter than the pattern turn up too.
        std::u16string text(static_cast<std::size_t>(rng() % 60), u' ');
        for (char16_t& c : text)
            c = alphabet[pick(rng)];
        // One to five characters, never none: an empty pattern is not part of what this comparison
        // covers.
        std::u16string pattern(1 + rng() % 5, u' ');
        for (char16_t& c : pattern)
            c = alphabet[pick(rng)];
        for (bool matchCase : {true, false}) {
            // The matcher is prepared once and then asked from every start, so a `Find` that left
            // state behind and changed a later answer would show up here.
            CBoyerMooreMatcher matcher(matchCase, false);
            matcher.Prepare(pattern.data(), static_cast<int>(pattern.size()));
            // `start` goes up to and including the text's size. At that last value nothing is left
            // to search and both sides must say -1.
            for (int start = 0; start <= static_cast<int>(text.size()); ++start) {
                ASSERT_EQ(matcher.Find(text.data(), static_cast<int>(text.size()), start),
                          NaiveFind(text, pattern, start, matchCase))
                    << "round " << round << " start " << start << " matchCase " << matchCase;
            }
        }
    }
}

TEST(CBoyerMooreMatcher, WholeWordsNeedSpaceOrDelimiterOnBothSides)
{
    // `expected` is the index of the first whole-word match, or -1 for none.
    struct Case {
        const char16_t* text;
        const char16_t* word;
        int expected;
    };
    // In the first row "foo" also stands at 0, but "b" follows it there; at 7 it has a space
    // before it and a line break after it. The row holding "foo" alone shows that the two ends of
    // the text count as word boundaries.
    const Case cases[] = {
        {u"foobar foo\n", u"foo", 7},     // the embedded one is passed over
        {u"foo_bar", u"foo", -1},         // "_" joins words
        {u"foo/bar", u"foo", -1},         // "/" is not a delimiter
        {u"foo(x)", u"foo", 0},
        {u"a.foo.b", u"foo", 2},
        {u"x=foo;", u"foo", 2},
        {u"\tfoo\r\n", u"foo", 1},
        {u"foo", u"foo", 0},
        {u"xfoo", u"foo", -1},
        {u"foo\u00A0bar", u"foo", 0},     // no-break space is white space
    };
    for (const Case& c : cases) {
        // The label is made by cutting each 16-bit unit down to one `char`. That is enough to
        // recognise a row, though U+00A0 becomes a lone byte; the search itself gets the full
        // text.
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        CBoyerMooreMatcher matcher(true, true);
        matcher.Prepare(c.word, static_cast<int>(std::char_traits<char16_t>::length(c.word)));
        EXPECT_EQ(matcher.Find(c.text, static_cast<int>(std::char_traits<char16_t>::length(c.text)), 0), c.expected);
    }
}

TEST(CBoyerMooreMatcher, FoldsCaseWithoutTheLocale)
{
    // First argument false: compare without case. Second false: no whole-word check.
    CBoyerMooreMatcher matcher(false, false);
    const std::u16string pattern = u"\u00C9COLE \u0414\u0410";  // "ÉCOLE ДА"
    matcher.Prepare(pattern.data(), static_cast<int>(pattern.size()));
    const std::u16string text = u"l'\u00E9cole \u0434\u0430!";
    // The match starts at 2 because "l'" takes indexes 0 and 1. Accented Latin and Cyrillic
    // letters both have to fold for the whole pattern to fit.
    EXPECT_EQ(matcher.Find(text.data(), static_cast<int>(text.size()), 0), 2);
    CBoyerMooreMatcher exact(true, false);
    exact.Prepare(pattern.data(), static_cast<int>(pattern.size()));
    // The same pattern and text fail with exact case, which shows that the match above came from
    // folding.
    EXPECT_EQ(exact.Find(text.data(), static_cast<int>(text.size()), 0), -1);
}

TEST(CRegExpEngine, ReportsCompileErrors)
{
    // `error` is the exact message expected from `Compile`; null marks a pattern that must
    // compile.
    struct Case {
        std::u16string pattern;
        const char* error;
    };
    // The rows of 1100 and 1000 plain characters lie on either side of the size limit. Ten groups
    // are one row's way to exceed the number of pairs, and "a**" shows that a doubled closure is
    // accepted while a closure on a group is not.
    const Case cases[] = {
        {u"", "No previous regular expression"},
        {u"\\(ab", "Unmatched \\("},
        {u"ab\\)", "Unmatched \\)"},
        {u"\\(\\)", "Null pattern inside \\(\\)"},
        {u"\\<\\>", "Null pattern inside \\<\\>"},
        {u"*a", "Empty closure"},
        {u"^*", "Illegal closure"},
        {u"\\(a\\)*", "Illegal closure"},
        {u"\\(a\\1\\)", "Cyclical reference"},
        {u"\\(a\\)\\2", "Undetermined reference"},
        {u"[abc", "Missing ]"},
        {u"\\(a\\)\\(a\\)\\(a\\)\\(a\\)\\(a\\)\\(a\\)\\(a\\)\\(a\\)\\(a\\)\\(a\\)", "Too many \\(\\) pairs"},
        {std::u16string(1100, u'x'), "Pattern too long"},
        {u"\\(a\\)\\1", nullptr},
        {u"a**", nullptr},
        {std::u16string(1000, u'x'), nullptr},
    };
    for (const Case& c : cases) {
        // Cut to 40 characters so that the patterns of a thousand characters do not flood the
        // failure message.
        SCOPED_TRACE(std::string(c.pattern.begin(), c.pattern.end()).substr(0, 40));
        // Each row needs a new engine. An empty pattern is an error only while no program has been
        // compiled, so with a shared engine the outcome would depend on the rows before it.
        CRegExpEngine engine;
        const char* error = engine.Compile(c.pattern.data(), static_cast<int>(c.pattern.size()), true);
        if (c.error)
            EXPECT_STREQ(error, c.error);
        else
            EXPECT_EQ(error, nullptr);
    }
}

TEST(CRegExpEngine, EmptyPatternKeepsThePreviousProgram)
{
    // The same engine is used throughout: after "b" is compiled, the empty pattern reports no
    // error and the search still finds "b" at index 1 of "abc".
    CRegExpEngine engine;
    ASSERT_EQ(engine.Compile(u"b", 1, true), nullptr);
    EXPECT_EQ(engine.Compile(u"", 0, true), nullptr);
    EXPECT_EQ(engine.Search(u"abc", 3, 0), 1);
}

TEST(CRegExpEngine, MatchesTheTable)
{
    // `position` is an index into the whole text, not counted from `start`. A failed search gives
    // -1 for both position and length, which keeps it apart from an empty match, whose length is
    // 0.
    struct Case {
        std::u16string pattern;
        bool matchCase;
        std::u16string text;
        int start;
        int position;
        int length;
    };
    // For "colou*r" from 1, the "color" at 0 lies behind the start, so the answer is "colour" at 6
    // with length 6. "x*" from 2 in "abc" matches nothing at once and gives position 2, length 0.
    const Case cases[] = {
        {u"b+", true, u"aabbbc", 0, 2, 3},
        {u"a.c", true, u"xabc", 0, 1, 3},
        {u"colou*r", true, u"color colour", 1, 6, 6},
        {u"[a-c]+", true, u"xxbcad", 0, 2, 3},
        {u"[^a-z]", true, u"abc1", 0, 3, 1},
        {u"[]x]", true, u"a]", 0, 1, 1},
        {u"[-x]", true, u"a-", 0, 1, 1},
        {u"[\\t]", true, u"a\tb", 0, 1, 1},
        {u"a\\.b", true, u"axb a.b", 0, 4, 3},
        {u"\\(ab\\)\\1", true, u"xababy", 0, 1, 4},
        {u"\\<is\\>", true, u"this is", 0, 5, 2},
        {u"is\\>", true, u"this island", 0, 2, 2},
        {u"x*", true, u"abc", 0, 0, 0},
        {u"x*", true, u"abc", 2, 2, 0},
        {u"Ab", false, u"xaB", 0, 1, 2},
        {u"[A-C]+", false, u"zzabc", 0, 2, 3},
        {u"Ab", true, u"xaB", 0, -1, -1},
        {u"\\Ab", false, u"ab Ab", 0, 3, 2},  // an escaped letter is exact
        {u"a.*b", true, u"a1b2b3", 0, 0, 5},   // greedy
        // "^" only at column 0, also when a later search starts elsewhere.
        {u"^ab", true, u"ab ab", 0, 0, 2},
        {u"^ab", true, u"ab ab", 1, -1, -1},
        {u"a^", true, u"xa^", 0, 1, 2},
        // "$" before the line break, whichever it is.
        {u"ab$", true, u"ab ab\r\n", 0, 3, 2},
        {u"ab$", true, u"ab ab\n", 0, 3, 2},
        {u"ab$", true, u"ab ab\r", 0, 3, 2},
        {u"ab$", true, u"ab ab", 0, 3, 2},
        {u"ab$", true, u"abx\n", 0, -1, -1},
        {u"$", true, u"abc\r\n", 0, 3, 0},
        {u"a$b", true, u"a$b", 0, 0, 3},
        // Sets never match past the end of the line.
        {u"a[^b]", true, u"xa", 0, -1, -1},
        {u"a[^b]", true, u"xac", 0, 1, 2},
        // Sets hold whole 16-bit characters: U+0161 shares its low byte with "a".
        {u"[^a]", true, u"\u0161", 0, 0, 1},
        {u"[a]", true, u"\u0161a", 0, 1, 1},
        {u"[\u0100-\u017F]+", true, u"x\u0160\u0161y", 0, 1, 2},
        {u"\u0161", true, u"a\u0161", 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern.begin(), c.pattern.end()) + " in " + std::string(c.text.begin(), c.text.end()));
        CRegExpEngine engine;
        ASSERT_EQ(engine.Compile(c.pattern.data(), static_cast<int>(c.pattern.size()), c.matchCase), nullptr);
        // `MatchLength` tells about the latest search, so it has to be read after this call.
        EXPECT_EQ(engine.Search(c.text.data(), static_cast<int>(c.text.size()), c.start), c.position);
        EXPECT_EQ(engine.MatchLength(), c.length);
    }
}

TEST(CRegExpEngine, RequiredLiteralIsTheLongestRunEveryMatchHolds)
{
    // `exactCase` tells whether the literal may be looked for as it is written; false means that a
    // text may hold it in other case, as with "Ab1" compiled case-blind.
    struct Case {
        std::u16string pattern;
        bool matchCase;
        std::u16string literal;
        bool exactCase;
    };
    // In "ab*cde" the "b" may be absent, so it splits the pattern and "cde" beats "a". In
    // "^\(ab\)c" the anchor and the group marks take up no text, so the run goes on through them
    // and gives "abc". An empty literal means no fixed character is sure to appear.
    const Case cases[] = {
        {u"alpha[0-9]+", true, u"alpha", true},
        {u"^\\(ab\\)c", true, u"abc", true},
        {u"\\<ab+c", true, u"ab", true},  // "+" keeps one copy of its item, then the closure
        {u"\\(a\\)\\1bc", true, u"bc", true},
        {u"ab*cde", true, u"cde", true},
        {u"Ab1", false, u"Ab1", false},
        {u"x.abc$", true, u"abc", true},
        {u"[0-9]*.", true, u"", true},
        {u"a\\.b", true, u"a.b", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern.begin(), c.pattern.end()));
        CRegExpEngine engine;
        ASSERT_EQ(engine.Compile(c.pattern.data(), static_cast<int>(c.pattern.size()), c.matchCase), nullptr);
        bool exactCase = true;
        EXPECT_EQ(engine.RequiredLiteral(exactCase), c.literal);
        // With no literal there is nothing for the flag to describe, so it is left unchecked.
        if (!c.literal.empty()) {
            EXPECT_EQ(exactCase, c.exactCase);
        }
    }
}

// A set of ASCII characters as its ranges, e.g. "0-9", "_", "A-Za-z".
std::string Describe(const seekwell::AsciiSet& set)
{
    // Walks the 128 codes in rising order, so the ranges come out in ASCII order: digits,
    // capitals, "_", small letters. The expected strings in the table below must be written the
    // same way. Two neighbours also form a range, as in "a-b".
    std::string out;
    for (unsigned c = 0; c < 128; ++c) {
        if (!set.test(c))
            continue;
        unsigned last = c;
        // The bound is tested first, so the set is not asked about index 128.
        while (last + 1 < 128 && set.test(last + 1))
            ++last;
        out += static_cast<char>(c);
        if (last > c)
            out += "-" + std::string(1, static_cast<char>(last));
        // Jumps to the end of the range, and the loop's own increment then steps past it. For the
        // digits, `c` goes from 48 to 57 and on to 58; without the jump, "1-9", "2-9" and so on
        // would follow.
        c = last;
    }
    return out;
}

TEST(CRegExpEngine, RequiredAsciiRunsHoldEveryMatchsAdjacentAsciiCharacters)
{
    using Runs = std::vector<std::vector<std::string>>;
    // `runs` is a list of runs, each a list of adjacent places, each place the set of characters
    // allowed there, written as `Describe` writes it.
    struct Case {
        std::u16string pattern;
        bool matchCase;
        Runs runs;
    };
    // Traced for "ab*c": "a" is sure, and the closure ends that run. Just before "c" stands either
    // the last "b" or, with no "b" at all, the "a", so the next run is "a-b" followed by "c".
    const Case cases[] = {
        // A closure ends a run; the next starts with the place before it.
        {u"[0-9][0-9]*[_][a-z]", true, {{"0-9"}, {"0-9", "_", "a-z"}}},
        {u"[0-9]+_x", true, {{"0-9"}, {"0-9", "_", "x"}}},
        {u"ab*c", true, {{"a"}, {"a-b", "c"}}},
        {u"a*b", true, {{"b"}}},  // nothing is sure to stand before "b"
        {u"x[0-9]*[a-c]*y", true, {{"x"}, {"0-9a-cx", "y"}}},
        // Case-blind: ASCII letters in both cases, and only those.
        {u"[a-z]_K", false, {{"A-Za-z", "_", "Kk"}}},
        {u"\\K1", false, {{"K", "1"}}},  // an escaped letter is exact
        // Items that may match outside ASCII end a run and what is before it.
        {u"a.b", true, {{"a"}, {"b"}}},
        {u"a[^x]b", true, {{"a"}, {"b"}}},
        {u"a.*b", true, {{"a"}, {"b"}}},
        {u"1\u00e92", true, {{"1"}, {"2"}}},
        {u"1[0-9\u00e9]2", true, {{"1"}, {"2"}}},
        {u"1[\u0100-\u017f]*2", true, {{"1"}, {"2"}}},
        // Zero-width items do not separate; a back reference does.
        {u"^\\(a\\)\\<b\\>c$", true, {{"a", "b", "c"}}},
        {u"\\(a\\)x\\1y", true, {{"a", "x"}, {"y"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::Utf16ToUtf8(c.pattern) + (c.matchCase ? " case" : " blind"));
        CRegExpEngine engine;
        ASSERT_EQ(engine.Compile(c.pattern.data(), static_cast<int>(c.pattern.size()), c.matchCase), nullptr);
        Runs runs;
        // Sets are turned into text before comparing, so a mismatch prints readable ranges.
        for (const seekwell::AsciiSetRun& run : engine.RequiredAsciiRuns()) {
            runs.emplace_back();
            for (const seekwell::AsciiSet& set : run)
                runs.back().push_back(Describe(set));
        }
        EXPECT_EQ(runs, c.runs);
    }
}

TEST(CRegExpEngine, AFirstSetFindsWhatTryingEveryPlaceFinds)
{
    // A pattern that starts with a set is scanned for it eight characters at
    // a time; the same pattern behind a group is tried at every place. Text
    // with characters whose low byte (or whose value less a range's first)
    // looks like a member, at every start and every line length.
    const char16_t alphabet[] = {u'0', u'9', u'5', u'_', u'a', u'z', u'A', u'Z', u'/', u':', u'`', u'{',
                                 0x0130, 0x0131, 0x8039, 0x2030, 0xFF10, 0xFFFF, 0x212A, 0x017F, u' '};
    // Among these are a set at the very end of a pattern, sets under a closure, a set of one
    // member, and "[/-9]", whose range begins one code before "0".
    const char* const patterns[] = {"[0-9]_", "[0-9a-z]", "[a-z_0-9A-Z]+:", "[/-9]", "[a]z*", "[a-z]", "[0-9][0-9]*[_][a-z]"};
    std::mt19937 rng(9);
    for (int round = 0; round < 400; ++round) {
        // Zero to 39 characters: lines shorter than one block of eight, and lines that leave a
        // remainder after the last full block.
        std::u16string text(rng() % 40, u' ');
        for (char16_t& c : text)
            c = alphabet[rng() % (sizeof(alphabet) / sizeof(alphabet[0]))];
        for (const char* pattern : patterns) {
            // The case-blind pass gives U+212A and U+017F their purpose: Unicode folds them to "k"
            // and "s", so they could be mistaken for members of a letter range.
            for (bool matchCase : {true, false}) {
                const std::u16string direct = platform::Utf8ToUtf16(pattern);
                // A group around the whole pattern changes neither where it matches nor how much,
                // so the two engines have to agree in both.
                const std::u16string grouped = u"\\(" + direct + u"\\)";
                CRegExpEngine a, b;
                ASSERT_EQ(a.Compile(direct.data(), static_cast<int>(direct.size()), matchCase), nullptr);
                ASSERT_EQ(b.Compile(grouped.data(), static_cast<int>(grouped.size()), matchCase), nullptr);
                for (int start = 0; start <= static_cast<int>(text.size()); ++start) {
                    const int n = static_cast<int>(text.size());
                    ASSERT_EQ(a.Search(text.data(), n, start), b.Search(text.data(), n, start))
                        << "round " << round << " " << pattern << " start " << start;
                    // Compared after failed searches as well, so the length reported for no match
                    // must agree too.
                    ASSERT_EQ(a.MatchLength(), b.MatchLength());
                }
            }
        }
    }
}

TEST(CRegExpEngine, PathologicalBacktrackingEnds)
{
    // Without the failure memo this is about n^8 steps; with it about n^2.
    const std::u16string pattern = u"a*a*a*a*a*a*a*a*b";
    // There is no "b", so the engine has to exhaust every way of sharing the letters among eight
    // closures. For 3000 letters, n^8 is about 6.6e27 steps and n^2 is 9 million.
    const std::u16string text(3000, u'a');
    CRegExpEngine engine;
    ASSERT_EQ(engine.Compile(pattern.data(), static_cast<int>(pattern.size()), true), nullptr);
    EXPECT_EQ(engine.Search(text.data(), static_cast<int>(text.size()), 0), -1);
    // The -1 must come from a finished search, not from one that was stopped.
    EXPECT_FALSE(engine.Stopped());
}

// a.*b.*c.*d.*e.*Q on one 300 KB line took 19 s: closure entries arriving
// in falling order each tried their whole run again.
TEST(CRegExpEngine, LongLinesStayWithinProgramSizeTimesLineLengthSteps)
{
    // The repeated unit has 16 characters, so the line ends at exactly 60000. It holds no "q" in
    // either case, which makes each pattern below fail only after trying everything.
    std::u16string line;
    while (line.size() < 60000)
        line += u"abcde xyz edcba ";
    const struct {
        const char16_t* pattern;
        bool matchCase;
    } cases[] = {
        {u"a.*b.*c.*d.*e.*Q", true},
        {u"a.*b.*c.*d.*e.*q", false},
        {u"[a-e]*x.*y.*z.*Q", true},
        {u"a*b*c*.*d*e*.*Q", true},
        {u"\\<e.*a.*Q", true},
    };
    for (const auto& c : cases) {
        const std::u16string pattern = c.pattern;
        SCOPED_TRACE(platform::Utf16ToUtf8(pattern));
        CRegExpEngine engine;
        ASSERT_EQ(engine.Compile(pattern.data(), static_cast<int>(pattern.size()), c.matchCase), nullptr);
        // `Steps` keeps counting over the engine's life, so only the difference belongs to this
        // search.
        const std::uint64_t before = engine.Steps();
        EXPECT_EQ(engine.Search(line.data(), static_cast<int>(line.size()), 0), -1);
        // For the first pattern, 16 characters long, this allows 4 * 16 * 60001 = 3,840,064 steps.
        // Work growing with the square of the line would be near 3.6 billion, so the factor 4
        // leaves room without hiding such growth.
        const std::uint64_t bound = 4 * pattern.size() * (line.size() + 1);
        EXPECT_LE(engine.Steps() - before, bound);
        // The bound has to be met by finishing the line; giving up on a step budget would also
        // keep the count low.
        EXPECT_FALSE(engine.CutShort());
        // The same line with the last letter at its end matches from the first "a" or "e".
        const std::u16string matching = line + u"Q";
        const int pos = engine.Search(matching.data(), static_cast<int>(matching.size()), 0);
        EXPECT_GE(pos, 0);
        // The latest start is 10, for "\<e": the first word beginning with "e" is "edcba", after
        // "abcde xyz ".
        EXPECT_LE(pos, 10);
        // The only "Q" is the line's last character, so each match must reach the very end.
        EXPECT_EQ(pos + engine.MatchLength(), static_cast<int>(matching.size()));
    }
}

// A back reference turns the memo off; the step budget ends the line.
TEST(CRegExpEngine, BackReferencePatternsHaveAStepBudgetPerLine)
{
    const std::u16string pattern = u"\\(a\\)a*a*a*a*a*a*a*\\1b";
    // The one "b" follows a "c", while the pattern needs an "a" right before it, so no start can
    // succeed.
    const std::u16string text = std::u16string(20000, u'a') + u"cb";
    CRegExpEngine engine;
    ASSERT_EQ(engine.Compile(pattern.data(), static_cast<int>(pattern.size()), true), nullptr);
    EXPECT_EQ(engine.Search(text.data(), static_cast<int>(text.size()), 0), -1);
    // `CutShort` marks a -1 that means the budget ran out; `Stopped` stays false because no one
    // asked for an end.
    EXPECT_TRUE(engine.CutShort());
    EXPECT_FALSE(engine.Stopped());
    EXPECT_EQ(engine.CutShortCount(), 1);
    // The next line is searched afresh.
    const std::u16string small = u"xx aaab";
    // From 3 the group takes the first "a", the closures share the second, the back reference
    // takes the third, and "b" follows.
    EXPECT_EQ(engine.Search(small.data(), static_cast<int>(small.size()), 0), 3);
    EXPECT_FALSE(engine.CutShort());
    // The flag describes the latest line, while the count adds up over lines and so stays at 1.
    EXPECT_EQ(engine.CutShortCount(), 1);
}

TEST(CRegExpEngine, StopFlagEndsASearchInsideALine)
{
    // A back reference turns the memo off; the stop flag still ends it.
    const std::u16string pattern = u"\\(a\\)a*a*a*a*a*a*a*\\1b";
    const std::u16string text(20000, u'a');
    // Already set before the search begins, so the result does not hang on thread timing. The
    // engine is handed its address; declared first, the flag is destroyed after the engine.
    std::atomic<bool> stop{true};
    CRegExpEngine engine;
    engine.SetStopFlag(&stop);
    ASSERT_EQ(engine.Compile(pattern.data(), static_cast<int>(pattern.size()), true), nullptr);
    EXPECT_EQ(engine.Search(text.data(), static_cast<int>(text.size()), 0), -1);
    // The return value alone cannot tell a stopped search from a line without a match.
    EXPECT_TRUE(engine.Stopped());
}

TEST(WildCmp, MatchesTheTable)
{
    struct Case {
        const char16_t* mask;
        const char16_t* name;
        bool matches;
    };
    // A mask must cover the whole name: "*a*b" accepts "xxaxxb" but not "xxaxxbx", where an "x" is
    // left over. "*" may stand for nothing, "?" needs exactly one character, so "?*" refuses an
    // empty name.
    const Case cases[] = {
        {u"*.txt", u"a.txt", true},
        {u"*.txt", u"a.txt.bak", false},
        {u"*.txt", u".txt", true},
        {u"*.TXT", u"a.txt", false},  // case-sensitive
        {u"a?c", u"abc", true},
        {u"a?c", u"ac", false},
        {u"*", u"anything", true},
        {u"*", u"", true},
        {u"", u"", true},
        {u"", u"a", false},
        {u"a*", u"", false},
        {u"**", u"x", true},
        {u"*a*b", u"xxaxxb", true},
        {u"*a*b", u"xxaxxbx", false},
        {u"*ab", u"aab", true},  // backtracks to the last "*"
        {u"a*b*c", u"abxbxc", true},
        {u"?*", u"", false},
        {u" *.txt", u"a.txt", false},  // a mask's blank is part of it
        {u"Make*", u"Makefile", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask, c.mask + std::char_traits<char16_t>::length(c.mask)) + " / " +
                     std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        // The mask goes first. Both parameters take the same pointer type, so swapped arguments
        // would still compile.
        EXPECT_EQ(seekwell::WildCmp(c.mask, c.name), c.matches);
    }
}

}  // namespace
