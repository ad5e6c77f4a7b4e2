/// @file Tests of the encoding detector: marks, UTF-16 parity, the strict UTF-8 walk, binary files.
#include "editor/text/encoding.h"

#include "platform/testing/test_env.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace editor {
namespace {

using std::string_literals::operator""s;

struct DetectCase {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    // 0 in this table whenever hasBom is false; with a mark it runs from 2 to 5 bytes, the longest
    // being "+/v8-" of UTF-7.
    int bomLength;
    bool hasBom;
    bool binary;
};

TEST(CEncodingDetector, ClassifiesSamples)
{
    // Puts the deciding byte behind 1024 ASCII bytes, which fit UTF-8 and Ansi alike: C3 A9 there
    // gives UTF-8, a lone E9 gives Ansi.
    const std::string ascii1024(1024, 'a');
    // The four-byte mark must win, since FF FE 00 00 also begins with the UTF-16LE mark. Without a
    // mark, zero bytes decide: "A\0B\0" has them at offsets 1 and 3 and is little endian, "\0A\0B"
    // at 0 and 2 and is big endian. In "ab\0d\0fgh" they stand at 2 and 4, but offsets 0 and 6
    // hold letters, and the result is binary.
    const DetectCase cases[] = {
        {"empty file", "", TextEncoding::Utf8, 0, false, false},
        {"one byte", "x", TextEncoding::Utf8, 0, false, false},
        {"one byte above 7F", "\xE9", TextEncoding::Ansi, 0, false, false},
        {"single zero byte", "\0"s, TextEncoding::Ansi, 0, false, true},
        {"UTF-8 mark", "\xEF\xBB\xBFhello", TextEncoding::Utf8, 3, true, false},
        {"UTF-16LE mark", "\xFF\xFE" "a\0"s, TextEncoding::Utf16Le, 2, true, false},
        {"UTF-16BE mark", "\xFE\xFF\0a"s, TextEncoding::Utf16Be, 2, true, false},
        {"UTF-32LE mark beats UTF-16LE", "\xFF\xFE\0\0"s, TextEncoding::Utf32Le, 4, true, false},
        {"UTF-32BE mark", "\0\0\xFE\xFF"s, TextEncoding::Utf32Be, 4, true, false},
        {"SCSU mark", "\x0E\xFE\xFFxyz", TextEncoding::Scsu, 3, true, false},
        {"BOCU-1 mark", "\xFB\xEE\x28xyz", TextEncoding::Bocu1, 3, true, false},
        {"UTF-7 long mark", "+/v8-abc", TextEncoding::Utf7, 5, true, false},
        {"UTF-7 mark 39", "+/v9abc", TextEncoding::Utf7, 4, true, false},
        {"UTF-7 lookalike goes on", "+/vAbcdef", TextEncoding::Utf8, 0, false, false},
        {"UTF-EBCDIC mark", "\xDD\x73\x66\x73", TextEncoding::UtfEbcdic, 4, true, false},
        {"AB as UTF-16LE without mark", "A\0B\0"s, TextEncoding::Utf16Le, 0, false, false},
        {"AB as UTF-16BE without mark", "\0A\0B"s, TextEncoding::Utf16Be, 0, false, false},
        {"zeros at mixed offsets are binary", "ab\0d\0fgh"s, TextEncoding::Ansi, 0, false, true},
        // Zero bytes alone are no UTF-16 text (a sparse disk image, say).
        {"only zero bytes are binary", std::string(1024, '\0'), TextEncoding::Ansi, 0, false, true},
        {"two zero bytes are binary", "\0\0"s, TextEncoding::Ansi, 0, false, true},
        {"UTF-8 text", "caf\xC3\xA9 au lait", TextEncoding::Utf8, 0, false, false},
        {"short UTF-8 is judged whole", "\xC3\xA9\xC3\xA9", TextEncoding::Utf8, 0, false, false},
        {"plain ASCII is UTF-8", "plain ascii text", TextEncoding::Utf8, 0, false, false},
        {"UTF-8 after the first 1024 bytes", ascii1024 + "\xC3\xA9", TextEncoding::Utf8, 0, false, false},
        {"Ansi after the first 1024 bytes", ascii1024 + "\xE9", TextEncoding::Ansi, 0, false, false},
        {"Windows-1252 is not UTF-8", "caf\xE9 au lait", TextEncoding::Ansi, 0, false, false},
        {"overlong C0 80 fails", "abc\xC0\x80xyzuvw", TextEncoding::Ansi, 0, false, false},
        {"UTF-8 surrogate ED A0 80 fails", "abc\xED\xA0\x80xyzuvw", TextEncoding::Ansi, 0, false, false},
        {"above U+10FFFF fails", "abc\xF4\x90\x80\x80xyzuvw", TextEncoding::Ansi, 0, false, false},
        {"a character cut by the end of the file is ill-formed", "caf\xC3\xA9 au lai\xE2\x82", TextEncoding::Ansi,
         0, false, false},
    };
    for (const DetectCase& c : cases) {
        SCOPED_TRACE(c.name);
        CEncodingDetector detector;
        // Passing true says that the bytes are the whole file, so a sequence cut at the end counts
        // as ill-formed, as in "au lai" followed by E2 82.
        detector.DetectBytes(c.bytes, true);
        EXPECT_EQ(detector.GetResult(), (EncodingInfo{c.encoding, c.bomLength, c.hasBom}));
        EXPECT_EQ(detector.IsBinary(), c.binary);
    }
}

TEST(CEncodingDetector, ASampleOfTheFileLeavesItsEndUnjudged)
{
    // Bytes handed over as the start of a longer file: a character cut by
    // their end is not judged, and ASCII leaves the decision open (Ansi).
    CEncodingDetector detector;
    detector.DetectBytes("caf\xC3\xA9 au lai\xE2\x82", false);
    EXPECT_EQ(detector.GetResult().encoding, TextEncoding::Utf8);
    // Two thousand ASCII bytes and the first two bytes of a euro sign: as a sample this is UTF-8,
    // while the same bytes given as a whole file below are Ansi. One detector serves all three
    // calls, so each call must replace the earlier result.
    detector.DetectBytes(std::string(2000, 'a') + "\xE2\x82", false);
    EXPECT_EQ(detector.GetResult().encoding, TextEncoding::Utf8);
    detector.DetectBytes(std::string(2000, 'a') + "\xE2\x82", true);
    EXPECT_EQ(detector.GetResult().encoding, TextEncoding::Ansi);
}

// Files on disk as the program opens them: short files are judged whole, and
// a file that starts with plain ASCII is decided by all of its bytes.
TEST(CEncodingDetector, PlainAndShortFilesAreJudgedOverTheWholeFile)
{
    const std::string ascii(2000, 'x');
    // The case with the z bytes puts the first byte of a euro sign at offset scanEnd - 1 and the
    // other two behind it, so the scan must carry an unfinished character from one block into the
    // next.
    const std::size_t scanEnd = CEncodingDetector::kSampleSize + CEncodingDetector::kScanBlockSize;
    struct FileCase {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        bool binary;
    };
    // A valid character after the ASCII start must not end the scan: in the case with 300000 y
    // bytes, C3 A9 fits UTF-8, but the E9 at the very end makes the file Ansi.
    const FileCase cases[] = {
        {"plain ASCII", "int main() { return 0; }\n", TextEncoding::Utf8, false},
        {"empty", "", TextEncoding::Utf8, false},
        {"short UTF-8 with CR LF",
         "hello world\r\nsecond line\r\nthird line with caf\xC3\xA9\r\n", TextEncoding::Utf8, false},
        {"two-byte UTF-8 file", "\xC3\xA9", TextEncoding::Utf8, false},
        {"short Windows-1252", "caf\xE9\r\n", TextEncoding::Ansi, false},
        {"short file ending in a cut character", "caf\xC3", TextEncoding::Ansi, false},
        {"UTF-8 after an ASCII start", ascii + "caf\xC3\xA9\n", TextEncoding::Utf8, false},
        {"Windows-1252 after an ASCII start", ascii + "caf\xE9\n", TextEncoding::Ansi, false},
        {"UTF-8 start and Windows-1252 far on", ascii + "\xC3\xA9" + std::string(300000, 'y') + "\xE9",
         TextEncoding::Ansi, false},
        {"a character across the scan's blocks", std::string(scanEnd - 1, 'z') + "\xE2\x82\xAC" + "z",
         TextEncoding::Utf8, false},
        {"a cut character at the end of a long file", ascii + "\xE2\x82", TextEncoding::Ansi, false},
        // A zero byte in the first block keeps the file binary; one further
        // on is not looked for.
        {"zero byte in the first block", "ab\0cdefgh"s + ascii, TextEncoding::Ansi, true},
        {"zero byte further on", ascii + "\0"s, TextEncoding::Utf8, false},
    };
    platform::testing::TempDir dir;
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        CEncodingDetector detector;
        // Every case reuses one file name, and Detect must return true even for the empty file.
        ASSERT_TRUE(detector.Detect(dir.Write("file.txt", c.bytes)));
        EXPECT_EQ(detector.GetResult(), (EncodingInfo{c.encoding, 0, false}));
        EXPECT_EQ(detector.IsBinary(), c.binary);
    }
}

TEST(CEncodingDetector, MissingFileKeepsEarlierResult)
{
    platform::testing::TempDir dir;
    CEncodingDetector detector;
    ASSERT_TRUE(detector.Detect(dir.Write("utf8.txt", "\xEF\xBB\xBF" "abc")));
    // The failed call must leave the result alone; the marked file read first makes the kept
    // result recognisable by its length of 3.
    EXPECT_FALSE(detector.Detect(dir.File("missing.txt")));
    EXPECT_EQ(detector.GetResult(), (EncodingInfo{TextEncoding::Utf8, 3, true}));
}

TEST(CEncodingDetector, RefusesFifosAndFoldersWithoutBlocking)
{
    platform::testing::TempDir dir;
    const std::string fifo = dir.File("pipe");
    // Asserted, because Detect also returns false for a path that does not exist, and the check
    // below would then prove nothing about FIFOs.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    CEncodingDetector detector;
    // Opening a FIFO that has no writer blocks a plain open for ever.
    EXPECT_FALSE(detector.Detect(fifo));
    // A folder can be opened for reading on Linux, so a successful open alone does not tell it
    // from a file.
    EXPECT_FALSE(detector.Detect(dir.Path()));
}

TEST(GetBomLength, OnlyUtfCodesHaveMarks)
{
    EXPECT_EQ(GetBomLength(TextEncoding::Utf8), 3);
    EXPECT_EQ(GetBomLength(TextEncoding::Utf16Le), 2);
    EXPECT_EQ(GetBomLength(TextEncoding::Utf16Be), 2);
    // The 0 for UTF-32LE and UTF-7 differs from what the detector reports for their marks, 4 bytes
    // and up to 5. The length of a mark that was found must therefore come from the detection
    // result.
    for (TextEncoding e : {TextEncoding::Ansi, TextEncoding::Auto, TextEncoding::Utf32Le, TextEncoding::Utf7})
        EXPECT_EQ(GetBomLength(e), 0);
    EXPECT_STREQ(EncodingDisplayName(TextEncoding::Utf16Be), "Unicode (Big Endian)");
    EXPECT_STREQ(LineEndingDisplayName(LineEnding::Cr), "Macintosh (CR)");
}

}  // namespace
}  // namespace editor
