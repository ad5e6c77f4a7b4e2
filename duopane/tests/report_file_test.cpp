/// @file Splitting a mapped report into lines and classifying their markers.
#include "duopane/report_file.h"

#include "platform/atomic_file.h"
#include "platform/testing/test_env.h"

#include <gmock/gmock.h>

namespace {

using duopane::ReportLine;

// Runs each text through SplitReportLines and checks offset, length and text length per line.
// Length counts the line end, text length does not: "    a\r\n" gives 7 and 5. All counts are
// UTF-16 units, not bytes.
TEST(SplitReportLines, SplitsAtLfCrLfAndLoneCr)
{
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<std::pair<std::size_t, std::size_t>> lines;  // length, text length
    };
    const Case cases[] = {
        {"empty report", u"", {}},
        {"last line without LF", u"    a\r\n <! b", {{7, 5}, {5, 5}}},
        {"0x0A in a unit's low or high byte stays in its line", u"    \u010A\u0A41\n", {{7, 6}}},
        {"short line", u"ab\n", {{3, 2}}},
        {"blank lines", u"\n\n", {{1, 0}, {1, 0}}},
        {"lone CR ends a line", u"    a\r <! b\r", {{6, 5}, {6, 5}}},
        {"CR LF is one line end", u"a\r\nb\rc\n", {{3, 1}, {2, 1}, {2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = duopane::SplitReportLines(c.text);
        // Must stop the test on a mismatch, since the loop below indexes c.lines by the position
        // in lines.
        ASSERT_EQ(lines.size(), c.lines.size());
        // Running sum of the lengths so far: each line has to start exactly where the one before
        // it ended, line end included.
        std::size_t offset = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].offset, offset);
            EXPECT_EQ(lines[i].length, c.lines[i].first);
            EXPECT_EQ(lines[i].textLength, c.lines[i].second);
            offset += lines[i].length;
        }
    }
}

TEST(SplitReportLines, ClassifiesEveryLineByItsMarker)
{
    // The last two lines look like markers but count as plain: " <!" lacks the blank after the
    // marker, and " <>" is none of the four.
    const auto lines = duopane::SplitReportLines(u" <! a\n !> b\n <- c\n -> d\n    e\n <!\n <>  f\n");
    std::vector<int> kinds;
    for (const ReportLine& line : lines)
        kinds.push_back(line.kind);
    EXPECT_THAT(kinds, testing::ElementsAre(duopane::kLineOnlyFirst, duopane::kLineOnlySecond,
                                            duopane::kLineMovedFirst, duopane::kLineMovedSecond, duopane::kLinePlain,
                                            duopane::kLinePlain, duopane::kLinePlain));
}

TEST(ReportFile, KeepsThePreviousReportWhenTheNewOneCannotBeOpened)
{
    platform::testing::TempDir dir;
    // Six UTF-16 little-endian units without a byte order mark. The explicit 12 is needed because
    // the bytes contain NULs, at which a plain C string would end.
    const std::string path = dir.Write("report", std::string(" \0<\0!\0 \0x\0\n\0", 12));
    duopane::ReportFile report;
    ASSERT_TRUE(report.Open(path));
    ASSERT_EQ(report.LineCount(), 1u);
    EXPECT_EQ(report.LineText(0), u" <! x\n");

    std::string error;
    EXPECT_FALSE(report.Open(dir.File("missing"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(report.LineCount(), 1u);

    // Replacing the file on disk does not disturb the mapped copy.
    ASSERT_TRUE(platform::WriteFileAtomically(path, ""));
    EXPECT_EQ(report.LineText(0), u" <! x\n");
    // Only a new Open picks up the replaced file; an empty one opens successfully and has no
    // lines.
    ASSERT_TRUE(report.Open(path));
    EXPECT_EQ(report.LineCount(), 0u);
}

}  // namespace
