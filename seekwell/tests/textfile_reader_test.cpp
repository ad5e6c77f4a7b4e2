/// @file Encoding detection and line reading of text files.
#include "seekwell/textfile_reader.h"

#include "platform/testing/test_env.h"
#include "platform/text.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using seekwell::CTextFileReader;
using seekwell::DetectedEncoding;

// Takes ints rather than chars because a value such as 0xFF in a braced list of signed chars would
// be a narrowing error. The string carries its own length, so zero bytes inside the list survive,
// which the UTF-16 and UTF-32 cases need.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

// When opened is false, the other members keep their defaults, so a test that expects content
// checks opened or the line count first.
struct ReadOutcome {
    bool opened = false;
    std::vector<std::string> lines;  // as UTF-8, to keep expectations readable
    std::u16string name;
    bool failed = false;
};

// Drains one file through the reader. Lines gathered before an error stay in the outcome, so
// failed tells a broken read from a finished one.
ReadOutcome ReadAll(const std::string& path)
{
    ReadOutcome out;
    CTextFileReader reader;
    out.opened = reader.Open(path);
    if (!out.opened)
        return out;
    const char16_t* text = nullptr;
    int length = 0;
    for (;;) {
        const auto r = reader.ReadLine(text, length);
        if (r != CTextFileReader::ReadResult::Line) {
            // Any result but Line ends the loop, and only Error counts as failure; a normal end of
            // file leaves failed false.
            out.failed = r == CTextFileReader::ReadResult::Error;
            break;
        }
        // The length leaves out the terminator, yet a zero must follow the text. EXPECT is needed
        // here because the ASSERT macros return without a value and do not compile in a function
        // that returns one.
        EXPECT_EQ(text[length], u'\0');
        out.lines.push_back(platform::Utf16ToUtf8(std::u16string_view(text, static_cast<std::size_t>(length))));
    }
    // Asked only after the last line, because the name can change while reading: a file first
    // judged Ansi may end up as UTF-8.
    out.name = reader.EncodingName();
    return out;
}

ReadOutcome ReadBytes(const std::string& bytes)
{
    // The directory object lives until ReadAll has returned, and the outcome holds its own copies
    // of the text.
    platform::testing::TempDir dir;
    return ReadAll(dir.Write("f.txt", bytes));
}

TEST(DetectEncoding, ClassifiesMarksParityAndUtf8)
{
    struct Case {
        const char* what;
        std::string head;
        DetectedEncoding encoding;
        // Zero where the encoding was inferred from the content and there is no mark to skip.
        int bomLength;
    };
    const std::string ascii = "int main() { return 0; }\n";
    // Some marks begin with another one: FF FE 00 00 has to give UTF-32LE with 4 bytes, not
    // UTF-16LE with 2, and "+/v8-" has to take 5 bytes, not 4. Among the illegal sequences, ED A0
    // 80 would decode to the surrogate U+D800, and C0 AF is a two-byte spelling of '/', 0x2F.
    const Case cases[] = {
        {"UTF-16BE mark", Bytes({0xFE, 0xFF, 0, 'a'}), DetectedEncoding::Utf16Be, 2},
        {"UTF-32LE mark", Bytes({0xFF, 0xFE, 0, 0, 'a', 0, 0, 0}), DetectedEncoding::Utf32Le, 4},
        {"UTF-16LE mark", Bytes({0xFF, 0xFE, 'a', 0}), DetectedEncoding::Utf16Le, 2},
        {"UTF-8 mark", Bytes({0xEF, 0xBB, 0xBF, 'a'}), DetectedEncoding::Utf8, 3},
        {"UTF-32BE mark", Bytes({0, 0, 0xFE, 0xFF}), DetectedEncoding::Utf32Be, 4},
        {"SCSU mark", Bytes({0x0E, 0xFE, 0xFF}), DetectedEncoding::Scsu, 3},
        {"BOCU-1 mark", Bytes({0xFB, 0xEE, 0x28}), DetectedEncoding::Bocu1, 3},
        {"UTF-7 long mark", "+/v8-", DetectedEncoding::Utf7, 5},
        {"UTF-7 mark", "+/v9abc", DetectedEncoding::Utf7, 4},
        {"UTF-EBCDIC mark", Bytes({0xDD, 0x73, 0x66, 0x73}), DetectedEncoding::UtfEbcdic, 4},
        {"UTF-16LE by zero odd bytes", Bytes({'a', 0, 'b', 0, '\n', 0}), DetectedEncoding::Utf16Le, 0},
        {"UTF-16BE by zero even bytes", Bytes({0, 'a', 0, 'b', 0, '\n'}), DetectedEncoding::Utf16Be, 0},
        {"UTF-8 without mark", "caf\xC3\xA9 au lait\n", DetectedEncoding::Utf8, 0},
        {"plain ASCII", ascii, DetectedEncoding::Ansi, 0},
        {"Latin-1 byte is not UTF-8", "caf\xE9 au lait\n", DetectedEncoding::Ansi, 0},
        {"surrogate in UTF-8 is illegal", "ab\xED\xA0\x80 cdefgh", DetectedEncoding::Ansi, 0},
        {"overlong UTF-8 is illegal", "ab\xC0\xAF cdefgh", DetectedEncoding::Ansi, 0},
        {"empty file", "", DetectedEncoding::Ansi, 0},
        {"one byte", "x", DetectedEncoding::Ansi, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = seekwell::DetectEncoding(reinterpret_cast<const unsigned char*>(c.head.data()), c.head.size());
        EXPECT_EQ(r.encoding, c.encoding);
        EXPECT_EQ(r.bomLength, c.bomLength);
    }
}

TEST(DetectEncoding, OnlyTheFirstKilobyteIsJudged)
{
    // A multi-byte character past 1,024 bytes does not make the file UTF-8 at
    // detection; the reader still decodes that line as UTF-8 (next test).
    std::string head(1100, 'a');
    // Overwrites two bytes with two, so the size stays 1100 and the character sits at offsets 1050
    // and 1051.
    head.replace(1050, 2, "\xC3\xA9");
    const auto r = seekwell::DetectEncoding(reinterpret_cast<const unsigned char*>(head.data()), head.size());
    EXPECT_EQ(r.encoding, DetectedEncoding::Ansi);
    // Ansi is only provisional here: the flag must be set although the first 1,024 bytes hold
    // nothing but ASCII.
    EXPECT_TRUE(r.maybeUtf8Later);
}

TEST(CFileEncodingDetector, LeavesThePositionBehindTheMark)
{
    platform::testing::TempDir dir;
    const std::string path = dir.Write("f", "\xEF\xBB\xBFxyz");
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    seekwell::CFileEncodingDetector detector;
    ASSERT_TRUE(detector.Detect(fd));
    EXPECT_EQ(detector.Encoding(), DetectedEncoding::Utf8);
    char c = 0;
    // Reads through the same descriptor, so it gets 'x' only if detection left the offset at 3,
    // however much it had read to judge the file.
    ASSERT_EQ(::read(fd, &c, 1), 1);
    EXPECT_EQ(c, 'x');
    ::close(fd);
}

TEST(CTextFileReader, ReadsEachEncodingIntoUtf16Lines)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
        std::u16string name;
    };
    const std::string utf16le = Bytes({0xFF, 0xFE, 'h', 0, 0xE9, 0, '\r', 0, '\n', 0, 'x', 0});
    const std::string utf16be = Bytes({0xFE, 0xFF, 0, 'h', 0, 0xE9, 0, '\n', 0, 'x'});
    const std::string utf16plain = Bytes({'a', 0, '\n', 0, 'b', 0, 'c'});  // odd trailing byte dropped
    // The bytes 00 F6 01 00 are 0x0001F600 in little-endian order. That is beyond 0xFFFF, so the
    // reader has to produce the surrogate pair D83D DE00.
    const std::string utf32le = Bytes({0xFF, 0xFE, 0, 0, 'a', 0, 0, 0, 0x00, 0xF6, 0x01, 0x00, '\n', 0, 0, 0});
    const std::string utf32be = Bytes({0, 0, 0xFE, 0xFF, 0, 0, 0, 'a', 0, 0, 0, '\n', 0, 0, 0, 'b'});
    // Line ends stay part of the line, and a CR takes a following LF with it: in CR CR LF the
    // first CR ends a line alone and the other two form the second. Byte 0x80 must become the euro
    // sign, as in Windows-1252, not the control character U+0080. The NUL case passes its length
    // of 4, since a plain literal would stop at the NUL.
    const Case cases[] = {
        {"line ends LF, CRLF, lone CR, none", "a\nb\r\nc\rd", {"a\n", "b\r\n", "c\r", "d"}, u"ANSI"},
        {"CR CR LF is two lines", "a\r\r\nb", {"a\r", "\r\n", "b"}, u"ANSI"},
        {"UTF-8 mark skipped", "\xEF\xBB\xBFh\xC3\xA9\n", {"h\u00E9\n"}, u"UTF-8"},
        {"UTF-8 without mark", "caf\xC3\xA9 cr\xC3\xA8me\nx", {"caf\u00E9 cr\u00E8me\n", "x"}, u"UTF-8"},
        {"Ansi high bytes through the charset", "caf\xE9 \x80\n", {"caf\u00E9 \u20AC\n"}, u"ANSI"},
        {"NUL in an Ansi line shows as a dot", std::string("a\0b\n", 4), {"a.b\n"}, u"ANSI"},
        {"UTF-16LE mark", utf16le, {"h\u00E9\r\n", "x"}, u"UTF-16LE"},
        {"UTF-16BE mark", utf16be, {"h\u00E9\n", "x"}, u"UTF-16BE"},
        {"UTF-16LE by parity", utf16plain, {"a\n", "b"}, u"UTF-16LE"},
        {"UTF-32LE beyond the BMP", utf32le, {"a\U0001F600\n"}, u""},
        {"UTF-32BE", utf32be, {"a\n", "b"}, u""},
        {"one-byte file is read", "x", {"x"}, u"ANSI"},
        {"empty file has no line", "", {}, u"ANSI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadOutcome out = ReadBytes(c.bytes);
        ASSERT_TRUE(out.opened);
        EXPECT_FALSE(out.failed);
        EXPECT_EQ(out.lines, c.lines);
        EXPECT_EQ(out.name, c.name);
    }
}

TEST(CTextFileReader, UpgradesToUtf8WhenALaterLineDecodesCleanly)
{
    std::string bytes;
    // 60 lines of 28 bytes make 1,680, so the first non-ASCII byte lies beyond the 1,024 that
    // detection looks at.
    for (int i = 0; i < 60; ++i)
        bytes += "// plain ascii comment line\n";  // well past the judged kilobyte
    bytes += "na\xC3\xAFve\n";
    bytes += "caf\xE9\n";  // not UTF-8: this line stays Ansi
    const ReadOutcome out = ReadBytes(bytes);
    ASSERT_EQ(out.lines.size(), 62u);
    EXPECT_EQ(out.lines[60], "na\u00EFve\n");
    EXPECT_EQ(out.lines[61], "caf\u00E9\n");
    // The fallback of the last line to Ansi does not take the name back.
    EXPECT_EQ(out.name, u"UTF-8");
}

// A file that fits in the judged kilobyte is judged whole, as the editor
// judges it: valid UTF-8 of any length is UTF-8, and a byte that is not valid
// UTF-8 anywhere, even in the last bytes, makes the whole file Ansi.
TEST(CTextFileReader, AShortFileIsJudgedWhole)
{
    struct Case {
        const char* what;
        std::string bytes;
        DetectedEncoding encoding;
        std::vector<std::string> lines;
    };
    // The verdict holds for every line: in the third case the first line would decode as UTF-8 by
    // itself, yet C3 A9 comes out as two characters because of the E9 after it. A later line is
    // judged separately only in files longer than the kilobyte.
    const Case cases[] = {
        {"short UTF-8", "hello\r\ncaf\xC3\xA9\r\n", DetectedEncoding::Utf8, {"hello\r\n", "caf\u00E9\r\n"}},
        {"two-byte UTF-8", "\xC3\xA9", DetectedEncoding::Utf8, {"\u00E9"}},
        {"an Ansi byte in the last six", "caf\xC3\xA9 au lait\n\xE9t\xE9\n", DetectedEncoding::Ansi,
         {"caf\u00C3\u00A9 au lait\n", "\u00E9t\u00E9\n"}},
        {"a character cut by the end of the file", "na\xC3\xAFve caf\xC3", DetectedEncoding::Ansi,
         {"na\u00C3\u00AFve caf\u00C3"}},
    };
    platform::testing::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Write("f.txt", c.bytes);
        const int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        seekwell::CFileEncodingDetector detector;
        ASSERT_TRUE(detector.Detect(fd));
        ::close(fd);
        EXPECT_EQ(detector.Encoding(), c.encoding);
        const ReadOutcome out = ReadAll(path);
        EXPECT_EQ(out.lines, c.lines);
    }
}

TEST(CTextFileReader, KeepsLongLinesWholeAcrossBufferRefills)
{
    // A CR LF pair split between the first two reads (64 KiB), then a line far
    // longer than one read.
    std::string crAtEdge(65535, 'y');
    // The CR lands at offset 65,535, the last byte of the first read, and the LF opens the second.
    // Ending the line at the CR without looking further would give four lines instead of three.
    crAtEdge += "\r\n";
    const std::string longLine(200000, 'x');
    const ReadOutcome out = ReadBytes(crAtEdge + longLine + "\n" + "tail");
    ASSERT_EQ(out.lines.size(), 3u);
    EXPECT_EQ(out.lines[0], crAtEdge);
    // The 200,000 characters and the LF.
    EXPECT_EQ(out.lines[1].size(), 200001u);
    EXPECT_EQ(out.lines[2], "tail");
}

TEST(CTextFileReader, SplitsCrOnlyFilesIntoLines)
{
    // Adds up to nearly 319,000 bytes without a single LF, so lone CRs must split lines across
    // several refills too.
    std::string bytes;
    for (int i = 0; i < 30000; ++i)
        bytes += "line " + std::to_string(i) + "\r";
    const ReadOutcome out = ReadBytes(bytes);
    ASSERT_EQ(out.lines.size(), 30000u);
    EXPECT_EQ(out.lines[0], "line 0\r");
    EXPECT_EQ(out.lines[29999], "line 29999\r");
}

TEST(CTextFileReader, RefusesWhatIsNotARegularFileWithoutBlocking)
{
    platform::testing::TempDir dir;
    const std::string fifo = dir.File("pipe");
    // A plain read-only open of a pipe waits for a writer, and none ever comes here, so a blocking
    // Open would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    CTextFileReader reader;
    EXPECT_FALSE(reader.Open(fifo));
    // POSIX lets a directory be opened read-only, so a successful open call does not yet prove a
    // regular file.
    EXPECT_FALSE(reader.Open(dir.Path()));
    EXPECT_FALSE(reader.Open(dir.File("missing.txt")));
}

}  // namespace
