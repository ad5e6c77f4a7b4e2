/// @file Tests of the block reader and writer: UTF-16 pairs, block boundaries, invalid bytes, Ansi.
#include "editor/text/encoding.h"

#include <gtest/gtest.h>

namespace editor {
namespace {

using std::string_literals::operator""s;

// Feeds the bytes in two blocks, then calls Finish, and joins the output of all three calls.
// Without a split argument the cut falls at the end and the second block is empty.
std::string Read(TextEncoding encoding, const std::string& bytes, std::size_t split = std::string::npos,
                 int bomLength = 0, bool hasBom = false)
{
    CEncodingReader reader;
    reader.Init(encoding, bomLength, hasBom);
    std::string out;
    if (split > bytes.size())
        split = bytes.size();
    std::size_t n = reader.ConvertBlock(bytes.data(), split);
    out.append(reader.GetOutput(), n);
    n = reader.ConvertBlock(bytes.data() + split, bytes.size() - split);
    out.append(reader.GetOutput(), n);
    // Finish hands out what the reader still held back, such as a high surrogate in the last unit
    // whose partner did not come.
    n = reader.Finish();
    if (n)
        out.append(reader.GetOutput(), n);
    return out;
}

// Counterpart of Read: two Write calls cut at split, then Close, which settles a sequence left
// incomplete at the end of the text.
std::string Write(TextEncoding encoding, const std::string& utf8, bool writeBom = false,
                  std::size_t split = std::string::npos)
{
    std::string out;
    StringByteSink sink(&out);
    CEncodingWriter writer;
    writer.Init(encoding, writeBom);
    writer.SetSink(&sink);
    if (split > utf8.size())
        split = utf8.size();
    EXPECT_TRUE(writer.Write(utf8.data(), split));
    EXPECT_TRUE(writer.Write(utf8.data() + split, utf8.size() - split));
    EXPECT_TRUE(writer.Close());
    return out;
}

struct Utf16Case {
    const char* name;
    std::string le;    // UTF-16 little endian bytes
    std::string utf8;  // what the editor holds
};

// The table serves both directions. A lone surrogate takes the three-byte form its value gives:
// D83D splits into the bits 1101, 100000 and 111101 and becomes ED A0 BD, so that saving restores
// the same unit. The s suffix keeps the zero bytes inside the literals.
const Utf16Case kUtf16Cases[] = {
    {"ASCII", "a\0b\0"s, "ab"},
    {"two-byte character", "\xE9\0"s, "\xC3\xA9"},
    {"euro sign", "\xAC\x20"s, "\xE2\x82\xAC"},
    {"surrogate pair D83D DE00", "\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"},
    {"lone high surrogate", "x\0\x3D\xD8y\0"s, "x\xED\xA0\xBDy"},
    {"lone low surrogate", "\x00\xDEz\0"s, "\xED\xB8\x80z"},
    {"high surrogate at the end", "x\0\x3D\xD8"s, "x\xED\xA0\xBD"},
    {"reversed pair stays two units", "\x00\xDE\x3D\xD8"s, "\xED\xB8\x80\xED\xA0\xBD"},
    {"zero unit", "\0\0"s, "\0"s},
};

// Exchanges the two bytes of each unit, so AC 20 becomes 20 AC; a single last byte stays in place.
std::string Swap(const std::string& le)
{
    std::string be = le;
    for (std::size_t i = 0; i + 1 < be.size(); i += 2)
        std::swap(be[i], be[i + 1]);
    return be;
}

TEST(CEncodingReader, DecodesUtf16AtEverySplit)
{
    for (const Utf16Case& c : kUtf16Cases) {
        SCOPED_TRACE(c.name);
        // Every cut of the bytes into two blocks, also inside a unit or a pair.
        for (std::size_t split = 0; split <= c.le.size(); ++split) {
            // For the surrogate pair, splits 1 and 3 fall inside a unit and split 2 between the
            // two units, so the reader must remember an unfinished character across calls.
            SCOPED_TRACE(split);
            EXPECT_EQ(Read(TextEncoding::Utf16Le, c.le, split), c.utf8);
            EXPECT_EQ(Read(TextEncoding::Utf16Be, Swap(c.le), split), c.utf8);
        }
    }
}

// Here the cut can fall inside a UTF-8 sequence: the euro sign split at 1 or 2 must still come out
// as one unit, so the writer has to keep the first bytes until the next Write.
TEST(CEncodingWriter, EncodesUtf16AtEverySplit)
{
    for (const Utf16Case& c : kUtf16Cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t split = 0; split <= c.utf8.size(); ++split) {
            SCOPED_TRACE(split);
            EXPECT_EQ(Write(TextEncoding::Utf16Le, c.utf8, false, split), c.le);
            EXPECT_EQ(Write(TextEncoding::Utf16Be, c.utf8, false, split), Swap(c.le));
        }
    }
}

TEST(CEncodingWriter, InvalidUtf8BytesStandAloneWithoutSwallowingTheNext)
{
    const struct {
        const char* name;
        // Each invalid byte turns into one unit of the same value. After E0 the letters A and B
        // must survive, though a three-byte lead announces two more bytes. The literals are split
        // after such an escape because A and B would otherwise count as hex digits.
        std::string utf8;
        std::string le;
    } cases[] = {
        {"stray continuation byte", "a\x80z", "a\0\x80\0z\0"s},
        {"three-byte lead before ASCII", "\xE0" "AB", "\xE0\0A\0B\0"s},
        {"four-byte lead before ASCII", "\xF0" "ABC", "\xF0\0A\0B\0C\0"s},
        {"overlong C0 80", "\xC0\x80", "\xC0\0\x80\0"s},
        {"lead byte FF", "\xFFx", "\xFF\0x\0"s},
        {"cut sequence at the end of the text", "x\xE2\x82", "x\0\xE2\0\x82\0"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Write(TextEncoding::Utf16Le, c.utf8), c.le);
    }
}

TEST(CEncodingReader, OddTrailingByteIsKeptAsideNotShown)
{
    CEncodingReader reader;
    reader.Init(TextEncoding::Utf16Le, 0, false);
    const std::string bytes = "a\0b"s;
    std::string out;
    std::size_t n = reader.ConvertBlock(bytes.data(), bytes.size());
    out.append(reader.GetOutput(), n);
    // The b is half a unit, so Finish adds nothing to the text and the byte is offered through
    // GetTrailingByte instead.
    n = reader.Finish();
    out.append(reader.GetOutput(), n);
    EXPECT_EQ(out, "a");
    EXPECT_TRUE(reader.HadTrailingByte());
    EXPECT_EQ(reader.GetTrailingByte(), 'b');
}

TEST(CEncodingReader, DropsTheMarkOnlyWhenTheFileHasOne)
{
    const struct {
        const char* name;
        TextEncoding encoding;
        std::string bytes;
        int bomLength;
        // The length alone drops nothing: the second case passes 3 without a mark, and "abcdef"
        // stays whole.
        bool hasBom;
        std::string utf8;
    } cases[] = {
        {"UTF-8 with mark", TextEncoding::Utf8, "\xEF\xBB\xBFhi", 3, true, "hi"},
        {"UTF-8 chosen by hand, no mark", TextEncoding::Utf8, "abcdef", 3, false, "abcdef"},
        {"UTF-16LE with mark", TextEncoding::Utf16Le, "\xFF\xFEh\0"s, 2, true, "h"},
        {"UTF-16BE with mark", TextEncoding::Utf16Be, "\xFE\xFF\0h"s, 2, true, "h"},
        // Codes without a conversion keep their bytes (and mark) for the save.
        {"UTF-32LE keeps its bytes", TextEncoding::Utf32Le, "\xFF\xFE\0\0h\0\0\0"s, 4, true,
         "\xC3\xBF\xC3\xBE\0\0h\0\0\0"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The mark is dropped from the first block only, wherever the split is.
        EXPECT_EQ(Read(c.encoding, c.bytes, std::string::npos, c.bomLength, c.hasBom), c.utf8);
        // The second block starts with the mark's bytes again, and there they are text. The
        // expected half comes from Read without a mark, which turns FF FE in UTF-16LE into the
        // character U+FEFF.
        EXPECT_EQ(Read(c.encoding, c.bytes + c.bytes, c.bytes.size(), c.bomLength, c.hasBom),
                  c.utf8 + Read(c.encoding, c.bytes));
    }
}

TEST(CEncodingWriter, WritesTheMarkOnceWhenAsked)
{
    EXPECT_EQ(Write(TextEncoding::Utf8, "hi", true, 1), "\xEF\xBB\xBFhi");
    EXPECT_EQ(Write(TextEncoding::Utf8, "hi", false), "hi");
    EXPECT_EQ(Write(TextEncoding::Utf16Le, "h", true), "\xFF\xFEh\0"s);
    EXPECT_EQ(Write(TextEncoding::Utf16Be, "h", true), "\xFE\xFF\0h"s);
    EXPECT_EQ(Write(TextEncoding::Ansi, "h", true), "h");
    // A file that held only its mark keeps it.
    EXPECT_EQ(Write(TextEncoding::Utf8, "", true), "\xEF\xBB\xBF");
}

TEST(CEncodingWriter, CountsTextBytesWithoutTheMark)
{
    std::string out;
    StringByteSink sink(&out);
    CEncodingWriter writer;
    writer.Init(TextEncoding::Utf16Le, true);
    writer.SetSink(&sink);
    ASSERT_TRUE(writer.Write("ab", 2));
    // Two characters give 4 bytes, while the sink already holds 6 with the two-byte mark, before
    // any Close.
    EXPECT_EQ(writer.GetBytesWritten(), 4u);
    EXPECT_EQ(out.size(), 6u);
}

TEST(CEncodingWriter, WithoutSinkFails)
{
    CEncodingWriter writer;
    writer.Init(TextEncoding::Utf8, false);
    EXPECT_FALSE(writer.Write("a", 1));
    EXPECT_EQ(writer.GetError(), WriteError::NoSink);
}

// A byte without a Windows-1252 character, such as 81, is kept as the code of the same value.
// Without that, opening and saving a file could change it.
TEST(AnsiConversion, EveryByteRoundTripsAtEverySplit)
{
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    const std::string utf8 = Read(TextEncoding::Ansi, bytes);
    EXPECT_EQ(Read(TextEncoding::Ansi, "\x80\x81"), "\xE2\x82\xAC\xC2\x81");  // euro sign; undefined byte kept
    for (std::size_t split = 0; split <= utf8.size(); split += 1) {
        SCOPED_TRACE(split);
        EXPECT_EQ(Write(TextEncoding::Ansi, utf8, false, split), bytes);
    }
}

TEST(AnsiConversion, UnmappableCharacterRefusesWithLineAndColumn)
{
    const struct {
        const char* name;
        std::string utf8;
        // A split of 99 lies past the end and is clamped below, so the whole text goes into the
        // first Write.
        std::size_t split;
        int line;
        // Columns count characters from 1: after the CR LF, C3 A9 and the euro sign take five
        // bytes, yet the emoji is at column 3. CR, LF and CR LF each end one line, and a CR LF cut
        // between the blocks must still count once.
        int column;
    } cases[] = {
        {"first line", "ab\xF0\x9F\x98\x80", 99, 1, 3},
        {"after CR LF", "x\r\n\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 99, 2, 3},
        {"after CR and LF alone", "a\rb\nc\xCE\xA9", 99, 3, 2},
        {"CR LF split by the block", "x\r\nyz\xCE\xA9", 2, 2, 3},
        {"emoji split by the block", "abc\xF0\x9F\x98\x80", 5, 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        StringByteSink sink(&out);
        CEncodingWriter writer;
        writer.Init(TextEncoding::Ansi, true);
        writer.SetSink(&sink);
        const std::size_t split = std::min(c.split, c.utf8.size());
        // The chain stops at the first failure, so the getters report the error of the call that
        // failed.
        const bool ok = writer.Write(c.utf8.data(), split) &&
                        writer.Write(c.utf8.data() + split, c.utf8.size() - split) && writer.Close();
        EXPECT_FALSE(ok);
        EXPECT_EQ(writer.GetError(), WriteError::Unmappable);
        EXPECT_EQ(writer.GetErrorLine(), c.line);
        EXPECT_EQ(writer.GetErrorColumn(), c.column);
        EXPECT_EQ(out.find('?'), std::string::npos);
    }
}

}  // namespace
}  // namespace editor
