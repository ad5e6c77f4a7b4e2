/// @file Tests of the load and save pipeline on real files: round trips, block cuts, large-file modes, line endings.
#include "editor/text/text_file.h"

#include "platform/atomic_file.h"
#include "platform/testing/test_env.h"
#include "platform/text.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace editor {
namespace {

using std::string_literals::operator""s;

// Runs texts through the loader and the saver on real files and compares the bytes. LoadTextFile
// turns a file into UTF-8 in a StringTextSink, and in the round trips that text feeds a
// StringTextSource for SaveTextFile. Fixtures come from MakeFixture, Encode or literals, and
// sparse files stand in for huge ones. LineEndingScanner and LineLengthWatch are also fed
// directly, since their results must not depend on where a block ends. Large texts are compared
// with == inside EXPECT_TRUE, which keeps a failure from printing them.
std::string ReadFile(const std::string& path)
{
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes)) << path;
    return bytes;
}

std::string Encode(TextEncoding encoding, const std::string& utf8, bool bom)
{
    std::string out;
    StringByteSink sink(&out);
    CEncodingWriter writer;
    writer.Init(encoding, bom);
    writer.SetSink(&sink);
    EXPECT_TRUE(writer.Write(utf8.data(), utf8.size()));
    EXPECT_TRUE(writer.Close());
    return out;
}

// partOf names the file the document was loaded from in part; saving to that file is then refused,
// while saving elsewhere goes through.
SaveRequest Save(const std::string& path, TextEncoding encoding, bool writeBom, const std::string& partOf = "")
{
    SaveRequest request;
    request.path = path;
    request.encoding = encoding;
    request.writeBom = writeBom;
    request.partlyLoadedFrom = partOf;
    return request;
}

struct EncodingCase {
    const char* name;
    TextEncoding encoding;
    bool bom;
};

const EncodingCase kEncodings[] = {
    {"UTF-8", TextEncoding::Utf8, false},
    {"UTF-8 with mark", TextEncoding::Utf8, true},
    {"UTF-16LE", TextEncoding::Utf16Le, false},
    {"UTF-16LE with mark", TextEncoding::Utf16Le, true},
    {"UTF-16BE", TextEncoding::Utf16Be, false},
    {"UTF-16BE with mark", TextEncoding::Utf16Be, true},
    {"Ansi", TextEncoding::Ansi, false},
};

const struct {
    const char* name;
    const char* eol;
    LineEnding mode;
} kLineEndings[] = {
    {"CRLF", "\r\n", LineEnding::CrLf},
    {"LF", "\n", LineEnding::Lf},
    {"CR", "\r", LineEnding::Cr},
};

// A file of several blocks: UTF fixtures hold characters beyond U+FFFF,
// Ansi fixtures every byte value.
std::string MakeFixture(const EncodingCase& e, const char* eol)
{
    if (e.encoding == TextEncoding::Ansi) {
        // This line must come first: the bytes after it contain a bare LF and CR of their own, and
        // the line ending is taken from the first line end found.
        std::string bytes = "first line"s + eol;
        std::string all;
        for (int b = 0; b < 256; ++b)
            all += static_cast<char>(b);
        // With LF this adds 2000 * 257 = 514000 bytes.
        for (int i = 0; i < 2000; ++i)
            bytes += all + eol;
        return bytes;
    }
    std::string utf8 = "first line"s + eol;
    // A line has 28 bytes of UTF-8 before its end, so with LF 12000 lines make 348000 bytes. In
    // UTF-16 it has 21 units, as the two characters beyond U+FFFF take a surrogate pair each,
    // which gives 528000 bytes with LF.
    for (int i = 0; i < 12000; ++i)
        utf8 += "h\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x98\x80\xF0\x9D\x84\x9E tab\there"s + eol;
    return Encode(e.encoding, utf8, e.bom);
}

TEST(TextFile, OpenThenSaveIsByteExact)
{
    platform::testing::TempDir dir;
    for (const EncodingCase& e : kEncodings) {
        for (const auto& eol : kLineEndings) {
            SCOPED_TRACE(std::string(e.name) + " " + eol.name);
            const std::string original = MakeFixture(e, eol.eol);
            const std::string path = dir.Write("fixture.txt", original);

            LoadRequest request;
            request.path = path;
            // Detection cannot see UTF-16 without a mark: the request names it.
            if ((e.encoding == TextEncoding::Utf16Le || e.encoding == TextEncoding::Utf16Be) && !e.bom)
                request.encoding = {e.encoding, GetBomLength(e.encoding), false};
            StringTextSink sink;
            const LoadResult loaded = LoadTextFile(request, sink);
            ASSERT_TRUE(loaded.ok) << loaded.errorText;
            EXPECT_EQ(loaded.encoding.encoding, e.encoding);
            EXPECT_EQ(loaded.encoding.hasBom, e.bom);
            EXPECT_EQ(loaded.lineEnding, eol.mode);
            // With a single block nothing would be cut at a block end, and the test would not show
            // that characters and line ends survive the cut.
            EXPECT_GE(sink.Blocks(), 2);
            EXPECT_TRUE(platform::IsValidUtf8(sink.Text()));

            SaveRequest save;
            save.path = path;
            // The save uses what the load reported and not the case's own values, so the report
            // has to be enough to rebuild the file.
            save.encoding = loaded.encoding.encoding;
            save.writeBom = loaded.encoding.hasBom;
            StringTextSource source(sink.Text());
            const SaveResult saved = SaveTextFile(save, source);
            ASSERT_TRUE(saved.ok) << saved.reason;
            EXPECT_FALSE(saved.inPlace);
            EXPECT_TRUE(ReadFile(path) == original);
        }
    }
}

TEST(TextFile, SwitchingTheMarkChangesOnlyTheMark)
{
    platform::testing::TempDir dir;
    // The literal is split because c, a and f are hex digits: joined, the escape for BF would run
    // on into them.
    const std::string path = dir.Write("bom.txt", "\xEF\xBB\xBF" "caf\xC3\xA9\n");
    StringTextSink sink;
    ASSERT_TRUE(LoadTextFile({path}, sink).ok);
    EXPECT_EQ(sink.Text(), "caf\xC3\xA9\n");
    StringTextSource source(sink.Text());
    ASSERT_TRUE(SaveTextFile(Save(path, TextEncoding::Utf8, false), source).ok);
    EXPECT_EQ(ReadFile(path), "caf\xC3\xA9\n");
    // An Ansi document switched to UTF-8 with the mark on.
    const std::string ansi = dir.Write("ansi.txt", "caf\xE9\n");
    // The sink is used again, so a load has to replace the text of the one before and not add to
    // it.
    ASSERT_TRUE(LoadTextFile({ansi}, sink).ok);
    StringTextSource text(sink.Text());
    ASSERT_TRUE(SaveTextFile(Save(ansi, TextEncoding::Utf8, true), text).ok);
    EXPECT_EQ(ReadFile(ansi), "\xEF\xBB\xBF" "caf\xC3\xA9\n");
}

TEST(TextFile, CodesWithoutConversionKeepTheirBytes)
{
    platform::testing::TempDir dir;
    // The UTF-32LE mark begins with FF FE, which is the whole UTF-16LE mark, so detection has to
    // tell the longer one apart. The s suffix keeps the zero bytes, which would end a plain C
    // string.
    const std::string original = "\xFF\xFE\0\0h\0\0\0\n\0\0\0"s;
    const std::string path = dir.Write("utf32.txt", original);
    StringTextSink sink;
    const LoadResult loaded = LoadTextFile({path}, sink);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.encoding, (EncodingInfo{TextEncoding::Utf32Le, 4, true}));
    StringTextSource source(sink.Text());
    ASSERT_TRUE(SaveTextFile(Save(path, loaded.encoding.encoding, loaded.encoding.hasBom), source).ok);
    EXPECT_EQ(ReadFile(path), original);
}

TEST(TextFile, LineEndingComesFromTheFirstLine)
{
    const struct {
        const char* text;
        std::optional<LineEnding> mode;
    } cases[] = {
        {"a\nb\r\nc\r\n", LineEnding::Lf},
        {"a\r\nb\nc\n", LineEnding::CrLf},
        {"a\rb\r\n", LineEnding::Cr},
        {"abc\r", LineEnding::Cr},
        {"\r\n", LineEnding::CrLf},
        {"no line end", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string text = c.text;
        // The splits at 0 and at size() give an empty block. In the second case split 2 parts CR
        // from LF, so the scanner may not settle on CR before it sees the next byte; yet a CR that
        // ends the text, as in the fourth case, must still count as CR.
        for (std::size_t split = 0; split <= text.size(); ++split) {
            SCOPED_TRACE(text + " split " + std::to_string(split));
            LineEndingScanner scanner;
            scanner.Feed(text.data(), split);
            scanner.Feed(text.data() + split, text.size() - split);
            EXPECT_EQ(scanner.Result(), c.mode);
        }
    }
}

TEST(TextFile, LargeFileModesKeepTheirPart)
{
    platform::testing::TempDir dir;
    std::string big;
    for (int i = 0; big.size() < 3000000; ++i)
        big += "line " + std::to_string(i) + "\n";
    big.resize(3000000);
    const std::string bigPath = dir.Write("big.txt", big);
    const std::string exact = dir.Write("exact.txt", big.substr(0, 1024000));

    StringTextSink sink;
    LoadResult last = LoadTextFile({bigPath, {TextEncoding::Ansi, 0, false}, LargeFileMode::Last}, sink);
    ASSERT_TRUE(last.ok);
    EXPECT_TRUE(last.partlyLoaded);
    EXPECT_TRUE(sink.Text() == big.substr(3000000 - 1024000));

    LoadResult first = LoadTextFile({bigPath, {TextEncoding::Ansi, 0, false}, LargeFileMode::First}, sink);
    ASSERT_TRUE(first.ok);
    EXPECT_TRUE(first.partlyLoaded);
    // The first part may run past 1024000 bytes by less than one block, which lets the loader stop
    // at a block end. The last part above is exact and may begin inside a line.
    EXPECT_GE(sink.Text().size(), 1024000u);
    EXPECT_LT(sink.Text().size(), 1024000u + kTextBlockSize);
    EXPECT_TRUE(big.compare(0, sink.Text().size(), sink.Text()) == 0);

    // A file of exactly the part size counts as whole in each mode. Were partlyLoaded set here, a
    // complete document would be treated as a fragment.
    for (LargeFileMode mode : {LargeFileMode::Whole, LargeFileMode::First, LargeFileMode::Last}) {
        SCOPED_TRACE(static_cast<int>(mode));
        LoadResult whole = LoadTextFile({exact, {TextEncoding::Ansi, 0, false}, mode}, sink);
        EXPECT_FALSE(whole.partlyLoaded);
        EXPECT_TRUE(sink.Text() == big.substr(0, 1024000));
    }
}

TEST(TextFile, AnAsciiStartIsDecidedByTheBytesTheLoadReads)
{
    // The first 1024 bytes are ASCII: UTF-8 or Ansi follows from what the
    // load itself reads, in every block, also when the verdict comes late.
    const std::string head(3000, 'a');
    const std::string filler = [] {
        std::string text;
        while (text.size() < 600000)
            text += "filler line\n";
        return text;
    }();
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        std::string text;
    } cases[] = {
        {"UTF-8 late", head + filler + "caf\xC3\xA9\n", TextEncoding::Utf8, head + filler + "caf\xC3\xA9\n"},
        {"Ansi late, ASCII before", head + filler + "caf\xE9\n", TextEncoding::Ansi, head + filler + "caf\xC3\xA9\n"},
        {"UTF-8 first, then a byte that is not", head + "\xC3\xA9 " + filler + "\xE9\n", TextEncoding::Ansi,
         head + "\xC3\x83\xC2\xA9 " + filler + "\xC3\xA9\n"},
        {"character cut by the end", head + filler + "\xE2\x82", TextEncoding::Ansi,
         head + filler + "\xC3\xA2\xE2\x80\x9A"},
        {"ASCII only", head + filler, TextEncoding::Utf8, head + filler},
    };
    platform::testing::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("late.txt", c.bytes);
        StringTextSink sink;
        const LoadResult r = LoadTextFile({path}, sink);
        ASSERT_TRUE(r.ok) << r.errorText;
        EXPECT_EQ(r.encoding, (EncodingInfo{c.encoding, 0, false}));
        // An Ansi verdict covers the whole text, also what was read before it. In the third case
        // C3 A9 is a valid UTF-8 character at first, but the lone E9 near the end makes the file
        // Ansi, so the two bytes must come out as two characters, C3 83 and C2 A9.
        EXPECT_TRUE(sink.Text() == c.text);
        EXPECT_EQ(r.lineEnding, LineEnding::Lf);
    }

    // A large-file part decides over that part alone; the last part may
    // start inside a character.
    std::string tail;
    // 122223 lines of 9 bytes make 1100007, so the last 1024000 bytes lie wholly in tail and miss
    // the E9 before it. They begin 76007 bytes into tail, at the third byte of a euro sign, and
    // that lone AC must not tip the verdict to Ansi.
    while (tail.size() < 1100000)
        tail += "\xE2\x82\xAC euro\n";
    const std::string path = dir.Write("tail.txt", head + filler + "\xE9\n" + tail);
    StringTextSink sink;
    const LoadResult last = LoadTextFile({path, {TextEncoding::Auto, 0, false}, LargeFileMode::Last}, sink);
    ASSERT_TRUE(last.ok);
    EXPECT_EQ(last.encoding.encoding, TextEncoding::Utf8);
    // The first part does reach the E9, which stands at offset 603000.
    const LoadResult first = LoadTextFile({path, {TextEncoding::Auto, 0, false}, LargeFileMode::First}, sink);
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.encoding.encoding, TextEncoding::Ansi);
}

TEST(TextFile, AFileTooLargeForTheEditorIsNotRead)
{
    // Sparse files: a text block, then a hole. The editor holds less than
    // 2 GiB; UTF-16 grows by half on its way to UTF-8.
    platform::testing::TempDir dir;
    // The limit applies to the size as UTF-8. A 2-byte UTF-16 unit can take 3 bytes there, so 1.5
    // GiB may grow to 2.25 GiB and is refused, while 1 GiB grows to at most 1.5 GiB and fits.
    struct Case {
        const char* name;
        std::string head;
        off_t size;
        bool fits;
        const char* sizeText;
    } cases[] = {
        {"2 GiB of text", "some text\n", off_t(1) << 31, false, "2.0 GiB, 2,147,483,648 bytes"},
        {"UTF-16 of 1.5 GiB", "\xFF\xFEh\0i\0"s, off_t(3) << 29, false, "1.5 GiB, 1,610,612,736 bytes"},
        {"UTF-16 of 1 GiB", "\xFF\xFEh\0i\0"s, off_t(1) << 30, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("big.txt", c.head);
        ASSERT_EQ(::truncate(path.c_str(), c.size), 0);
        StringTextSink sink;
        if (c.fits) {
            // Only the limit is asked here: a part of the file shows it passes.
            const LoadResult part = LoadTextFile({path, {TextEncoding::Auto, 0, false}, LargeFileMode::First}, sink);
            EXPECT_TRUE(part.ok);
            EXPECT_TRUE(FitsInEditor(EditorBytesAtMost(part.encoding.encoding, part.fileSize)));
            continue;
        }
        const LoadResult r = LoadTextFile({path}, sink);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.tooLarge);
        // No bytes and no blocks: the refusal has to come from the file's size, before any text
        // goes to the sink.
        EXPECT_EQ(r.bytesRead, 0u);
        EXPECT_EQ(sink.Blocks(), 0);
        EXPECT_NE(r.errorText.find(path), std::string::npos) << r.errorText;
        EXPECT_NE(r.errorText.find(c.sizeText), std::string::npos) << r.errorText;
        // Its parts still open.
        for (LargeFileMode mode : {LargeFileMode::First, LargeFileMode::Last}) {
            const LoadResult part = LoadTextFile({path, {TextEncoding::Auto, 0, false}, mode}, sink);
            EXPECT_TRUE(part.ok);
            EXPECT_TRUE(part.partlyLoaded);
        }
    }
}

TEST(LineLengthWatch, FindsTheFirstLineOverItsLimitAcrossBlocks)
{
    // A limit of 5 bytes; the text comes in the blocks given.
    struct Case {
        const char* name;
        std::vector<std::string> blocks;
        std::uint64_t longLine;
    } cases[] = {
        {"lines at the limit", {"12345\n1234", "5\r\n12345\r12345"}, 0},
        {"a line over the limit inside a block", {"1\n123456\n"}, 2},
        {"a line made of several blocks", {"ab\r\n123", "4", "56"}, 2},
        {"CR, LF and CR LF each end one line, also across blocks", {"\r\r\n\n\r", "\n123456"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineLengthWatch watch(5);
        bool fed = true;
        // Feed stands before && so that later blocks are still fed after one has returned false.
        for (const std::string& block : c.blocks)
            fed = watch.Feed(block.data(), block.size()) && fed;
        EXPECT_EQ(watch.LongLine(), c.longLine);
        EXPECT_EQ(fed, c.longLine == 0);
    }
}

TEST(TextFile, ALineLongerThanTheEditorShowsIsRefusedWhileTheFileIsRead)
{
    platform::testing::TempDir dir;
    const std::string line(kMaxLineBytes, 'x');
    StringTextSink sink;

    const std::string fits = dir.Write("fits.txt", "short\n" + line + "\r\nend");
    const LoadResult loaded = LoadTextFile({fits}, sink);
    ASSERT_TRUE(loaded.ok) << loaded.errorText;
    // The 11 are 6 bytes of the first line with its LF, 2 of CR LF and 3 of the last line. The CR
    // LF doesn't count towards the limit of the long line.
    EXPECT_EQ(sink.Text().size(), kMaxLineBytes + 11);

    const std::string longer = dir.Write("longer.txt", "short\n" + line + "x\n");
    const LoadResult refused = LoadTextFile({longer}, sink);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.lineTooLong);
    EXPECT_FALSE(refused.tooLarge);
    EXPECT_EQ(refused.longLine, 2u);
    EXPECT_NE(refused.errorText.find(longer), std::string::npos) << refused.errorText;
    EXPECT_NE(refused.errorText.find("Line 2 "), std::string::npos) << refused.errorText;
    EXPECT_LE(sink.Text().size(), kMaxLineBytes + 6) << "the editor gets no byte past the limit";
    // Its parts still open.
    for (LargeFileMode mode : {LargeFileMode::First, LargeFileMode::Last}) {
        const LoadResult part = LoadTextFile({longer, {TextEncoding::Auto, 0, false}, mode}, sink);
        EXPECT_TRUE(part.ok);
        EXPECT_TRUE(part.partlyLoaded);
    }

    // A gigabyte of one line (a text, then a hole of zero bytes) is refused
    // after the limit's worth of it, not read to its end first.
    const std::string huge = dir.Write("huge.txt", "var a = 1;");
    ASSERT_EQ(::truncate(huge.c_str(), off_t(1) << 30), 0);
    // The counter covers the whole process, so the difference is what counts. Twice the limit
    // leaves room for reads beyond the refused line.
    const std::uint64_t before = platform::testing::BytesReadByThisProcess();
    const LoadResult hugeResult = LoadTextFile({huge, {TextEncoding::Utf8, 0, false}}, sink);
    EXPECT_TRUE(hugeResult.lineTooLong);
    EXPECT_EQ(hugeResult.longLine, 1u);
    EXPECT_LT(platform::testing::BytesReadByThisProcess() - before, 2 * kMaxLineBytes);
}

TEST(TextFile, LastPartOfUtf16StartsOnAWholeUnit)
{
    platform::testing::TempDir dir;
    std::string utf8;
    while (utf8.size() < 1100000)
        utf8 += "\xF0\x9F\x98\x80 x\n";
    // 157143 lines of 10 bytes, the 2-byte mark and z make 1571433 bytes. The last 1024000 would
    // begin at the odd offset 547433, in the middle of a unit, so the load starts one byte later
    // and reads 1023999. That leaves z without a partner at the end.
    const std::string bytes = Encode(TextEncoding::Utf16Le, utf8, true) + "z"s;  // odd size
    const std::string path = dir.Write("big16.txt", bytes);
    StringTextSink sink;
    const LoadResult r = LoadTextFile({path, {TextEncoding::Auto, 0, false}, LargeFileMode::Last}, sink);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.encoding.encoding, TextEncoding::Utf16Le);
    EXPECT_EQ(r.bytesRead, 1024000u - 1);
    EXPECT_TRUE(r.trailingByte);
    // The part begins with the low surrogate of an emoji cut in two; substr(4) skips three bytes
    // for it and one for the space after it.
    EXPECT_TRUE(platform::IsValidUtf8(sink.Text().substr(4)));  // may start on a low surrogate
}

TEST(TextFile, PartlyLoadedDocumentRefusesPlainSave)
{
    platform::testing::TempDir dir;
    const std::string original(1500000, 'x');
    const std::string path = dir.Write("part.txt", original);
    ASSERT_EQ(::symlink(path.c_str(), dir.File("link.txt").c_str()), 0);
    StringTextSource part("only the part");
    // The link has another path but leads to the same file, so comparing the names as given would
    // let the fragment overwrite the full text.
    for (const std::string& target : {path, dir.File("link.txt")}) {
        SCOPED_TRACE(target);
        const SaveRequest save = Save(target, TextEncoding::Ansi, false, path);
        const SaveResult r = SaveTextFile(save, part);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.reason.find("Save As"), std::string::npos);
        EXPECT_TRUE(ReadFile(path) == original);
    }
    const SaveRequest saveAs = Save(dir.File("other.txt"), TextEncoding::Ansi, false, path);
    EXPECT_TRUE(SaveTextFile(saveAs, part).ok);
    EXPECT_EQ(ReadFile(dir.File("other.txt")), "only the part");
}

TEST(TextFile, OpenFailureNamesTheSystemErrorAndPath)
{
    platform::testing::TempDir dir;
    StringTextSink sink;
    const LoadResult missing = LoadTextFile({dir.File("missing.txt")}, sink);
    EXPECT_FALSE(missing.ok);
    // Built with strerror, because the wording depends on the C library and the locale.
    EXPECT_EQ(missing.errorText, std::string(std::strerror(ENOENT)) + "\n\n" + dir.File("missing.txt"));
    EXPECT_FALSE(LoadTextFile({dir.Path()}, sink).ok);
    // A device would never end: only regular files are read.
    const LoadResult device = LoadTextFile({"/dev/zero"}, sink);
    EXPECT_FALSE(device.ok);
    EXPECT_EQ(device.errorText, "It is not a regular file.\n\n/dev/zero");
}

TEST(TextFile, ReadOnlyAttributeIsReported)
{
    platform::testing::TempDir dir;
    const std::string path = dir.Write("ro.txt", "text");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    StringTextSink sink;
    const LoadResult r = LoadTextFile({path}, sink);
    ASSERT_TRUE(r.ok);
    // Reading needs no write permission, so the load succeeds and the flag alone tells. Root may
    // write the file despite 0444, so in a run as root the flag has to follow the mode bits.
    EXPECT_TRUE(r.readOnly);
}

}  // namespace
}  // namespace editor
