/// @file Line pairing, run merging and report text for small inline files.
#include "duopane/compare_engine.h"

#include "platform/text.h"

#include <gmock/gmock.h>

namespace {

// Splits "a\nb\n" into lines that keep their breaks, as the file reader does.
std::vector<std::u16string> Lines(const std::string& text)
{
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t lf = text.find('\n', start);
        std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
        lines.push_back(platform::Utf8ToUtf16(text.substr(start, end - start)));
        start = end;
    }
    return lines;
}

std::string Report(const std::string& first, const std::string& second)
{
    const auto a = Lines(first);
    const auto b = Lines(second);
    return platform::Utf16ToUtf8(duopane::FormatReport(a, b, duopane::CompareLines(a, b)));
}

TEST(LineHash, MatchesTheDefinitionAndCollidesForTheKnownPair)
{
    EXPECT_EQ(duopane::LineHash(u""), 0u);
    // 1 * 'A' * 6293815 (mod 2^32)
    EXPECT_EQ(duopane::LineHash(u"A"), static_cast<std::uint32_t>(65u * 6293815u));
    EXPECT_EQ(duopane::LineHash(u"cubsrcg\n"), duopane::LineHash(u"lfnbsig\n"));
}

TEST(CompareLines, WritesTheExpectedReport)
{
    struct Case {
        const char* name;
        std::string first, second, report;
    };
    const Case cases[] = {
        {"identical files are one unmarked run", "a\nb\nc\n", "a\nb\nc\n", "    a\n    b\n    c\n"},
        {"a changed middle line", "a\nb\nc\n", "a\nX\nc\n", "    a\n <! b\n !> X\n    c\n"},
        {"a block moved from the top to the bottom", "m1\nm2\nx\ny\nz\n", "x\ny\nz\nm1\nm2\n",
         " <- m1\n <- m2\n    x\n    y\n    z\n -> m1\n -> m2\n"},
        {"CR LF and LF are different lines", "a\r\nb\n", "a\nb\n", " <! a\r\n !> a\n    b\n"},
        {"lines with the same hash but different text differ", "cubsrcg\n", "lfnbsig\n", " <! cubsrcg\n !> lfnbsig\n"},
        {"an empty first file", "", "a\nb\n", " !> a\n !> b\n"},
        {"an empty second file", "a\n", "", " <! a\n"},
        {"a last line without a break runs into the next marker", "a\nb", "a\nc", "    a\n <! b !> c"},
        {"a line twice in one file is not paired as unique", "k\nd\nz\nd\n", "q\nd\nw\n",
         " <! k\n <! d\n <! z\n <! d\n !> q\n !> d\n !> w\n"},
        {"a repeated line is paired by extension from its neighbour", "a\nd\nz\nd\n", "a\nd\nw\n",
         "    a\n    d\n <! z\n <! d\n !> w\n"},
        {"unique lines anchor the pairing of the lines around them", "p\nq\nu\nr\ns\n", "q\nu\nr\nt\n",
         " <! p\n    q\n    u\n    r\n <! s\n !> t\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Report(c.first, c.second), c.report);
    }
}

TEST(CompareLines, ReportsTheShorterOfTwoCrossingBlocksAsMoved)
{
    // "x y" and "z" swap places: the one-line block is the one reported as moved.
    const auto a = Lines("x\ny\nz\n");
    const auto b = Lines("z\nx\ny\n");
    const std::vector<duopane::DiffRun> expected = {
        {duopane::kRunMovedSecond, 1, 0, 1},
        {duopane::kRunSame, 1, 1, 2},
        {duopane::kRunMovedFirst, 0, 2, 1},
    };
    EXPECT_EQ(duopane::CompareLines(a, b), expected);
}

TEST(CompareLines, EveryLineOfBothFilesAppearsOnceWithScatteredEdits)
{
    // A larger pair with edits, an insertion, a deletion and a moved block:
    // each line of the first file is reported once as same/only-first/moved,
    // and likewise for the second.
    std::vector<std::u16string> a, b;
    for (int i = 0; i < 400; ++i)
        a.push_back(u"line " + platform::Utf8ToUtf16(std::to_string(i)) + u"\n");
    b = a;
    b[10] = u"changed\n";
    b.erase(b.begin() + 50, b.begin() + 53);
    b.insert(b.begin() + 100, u"inserted\n");
    std::vector<std::u16string> moved(b.begin() + 200, b.begin() + 220);
    b.erase(b.begin() + 200, b.begin() + 220);
    b.insert(b.begin() + 20, moved.begin(), moved.end());

    const auto runs = duopane::CompareLines(a, b);
    std::vector<int> seenA(a.size()), seenB(b.size());
    std::size_t sameLines = 0;
    for (const auto& run : runs) {
        for (std::size_t i = run.firstLine; i < run.firstLine + run.lineCount; ++i) {
            if (run.kind == duopane::kRunSame) {
                ++sameLines;
                ++seenB[i];
            } else {
                ++(run.file == 0 ? seenA : seenB)[i];
            }
        }
    }
    for (int n : seenB)
        EXPECT_EQ(n, 1);
    // Lines of the first file show either as their own run or through a same run.
    std::size_t firstOnly = 0;
    for (int n : seenA)
        firstOnly += static_cast<std::size_t>(n);
    EXPECT_EQ(firstOnly + sameLines, a.size());
    EXPECT_GE(sameLines, 350u);
}

TEST(CompareLines, ABlockMovedFarDownIsTheOnlyMove)
{
    // Ten lines move down past a long run that edits cut into blocks shorter
    // than the moved block: those blocks kept their order and are unchanged.
    std::vector<std::u16string> a, b;
    for (int i = 0; i < 300; ++i)
        a.push_back(u"line " + platform::Utf8ToUtf16(std::to_string(i)) + u"\n");
    b = a;
    for (int i = 35; i < 250; i += 5)
        b[std::size_t(i)] = u"edit " + platform::Utf8ToUtf16(std::to_string(i)) + u"\n";
    std::vector<std::u16string> block(b.begin() + 20, b.begin() + 30);
    b.erase(b.begin() + 20, b.begin() + 30);
    b.insert(b.begin() + 260, block.begin(), block.end());

    std::size_t movedFirst = 0, movedSecond = 0, onlyFirst = 0, onlySecond = 0;
    for (const auto& run : duopane::CompareLines(a, b)) {
        movedFirst += run.kind == duopane::kRunMovedFirst ? run.lineCount : 0;
        movedSecond += run.kind == duopane::kRunMovedSecond ? run.lineCount : 0;
        onlyFirst += run.kind == duopane::kRunOnlyFirst ? run.lineCount : 0;
        onlySecond += run.kind == duopane::kRunOnlySecond ? run.lineCount : 0;
    }
    EXPECT_EQ(movedFirst, 10u);
    EXPECT_EQ(movedSecond, 10u);
    EXPECT_EQ(onlyFirst, 43u);
    EXPECT_EQ(onlySecond, 43u);
}

}  // namespace
