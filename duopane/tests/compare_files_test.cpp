/// @file CompareFiles on real files: encodings, the UTF-16 report on disk, and failures.
#include "duopane/compare_engine.h"

#include "platform/atomic_file.h"
#include "platform/testing/test_env.h"
#include "platform/text.h"

#include <gmock/gmock.h>

namespace {

using platform::testing::TempDir;

// Writes each unit low byte first whatever the host's byte order, so 'a' (0x0061) gives 61 00. No
// byte order mark is added, so a caller that needs one puts it in front.
std::string Utf16Le(const std::u16string& text)
{
    std::string bytes;
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

std::string Utf16Le(const std::string& utf8)
{
    return Utf16Le(platform::Utf8ToUtf16(utf8));
}

// Uses EXPECT rather than ASSERT because a fatal assertion cannot sit in a function that returns a
// value; after a failed read the test goes on and compares whatever is in bytes.
std::string ReadFile(const std::string& path)
{
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes)) << path;
    return bytes;
}

TEST(CompareFiles, WritesTheReportAsUtf16WithoutAByteOrderMark)
{
    TempDir dir;
    const std::string a = dir.Write("a.txt", "a\nb\nc\n");
    const std::string b = dir.Write("b.txt", "a\nX\nc\n");
    std::string error;
    ASSERT_EQ(duopane::CompareFiles(a, b, dir.File("report"), &error), duopane::CompareStatus::Ok) << error;
    EXPECT_EQ(ReadFile(dir.File("report")), Utf16Le("    a\n <! b\n !> X\n    c\n"));
}

TEST(CompareFiles, FilesInDifferentEncodingsWithTheSameTextCompareEqual)
{
    TempDir dir;
    const std::string text = "caf\xC3\xA9\r\nna\xC3\xAFve\r\n";  // UTF-8
    struct Case {
        const char* name;
        std::string firstBytes;
    };
    // The Windows-1252 case has no mark to announce it: 0xE9 followed by a carriage return is not
    // valid UTF-8, so the bytes themselves have to give the encoding away.
    const Case cases[] = {
        {"UTF-16 LE with a mark", "\xFF\xFE" + Utf16Le(text)},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + text},
        {"Ansi (Windows-1252)", "caf\xE9\r\nna\xEFve\r\n"},
    };
    const std::string second = dir.Write("utf8.txt", text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewrites the same file for each case, while the UTF-8 file on the other side stays as it
        // was.
        const std::string first = dir.Write("first.txt", c.firstBytes);
        ASSERT_EQ(duopane::CompareFiles(first, second, dir.File("report")), duopane::CompareStatus::Ok);
        // Both lines carry the four-blank marker of equal lines, and the CR LF of the sources
        // passes into the report unchanged.
        EXPECT_EQ(ReadFile(dir.File("report")), Utf16Le("    " + std::string("caf\xC3\xA9\r\n") + "    na\xC3\xAFve\r\n"));
    }
}

TEST(CompareFiles, FailureNamesTheCauseAndLeavesTheOldReport)
{
    TempDir dir;
    const std::string good = dir.Write("good.txt", "a\n");
    const std::string report = dir.Write("report", "old");
    struct Case {
        const char* name;
        std::string first, second, report;
        duopane::CompareStatus status;
    };
    // Each case breaks one path and keeps the others usable, so the status can come from that path
    // alone.
    const Case cases[] = {
        {"missing first file", dir.File("missing"), good, report, duopane::CompareStatus::FirstUnreadable},
        {"missing second file", good, dir.File("missing"), report, duopane::CompareStatus::SecondUnreadable},
        {"a folder as a file", dir.Path(), good, report, duopane::CompareStatus::FirstUnreadable},
        {"report folder missing", good, good, dir.File("no/such/report"), duopane::CompareStatus::ReportNotWritable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(duopane::CompareFiles(c.first, c.second, c.report, &error), c.status);
        EXPECT_FALSE(error.empty());
        // Reads the fixed report path rather than c.report, which in the last case names a file in
        // a folder that does not exist.
        EXPECT_EQ(ReadFile(report), "old");
    }
}

}  // namespace
