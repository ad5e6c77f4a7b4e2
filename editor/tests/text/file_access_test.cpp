/// @file Tests of block reading: cuts before whitespace, whole UTF-16 units and pairs.
#include "editor/text/file_access.h"

#include "platform/testing/test_env.h"
#include "platform/text.h"

#include <gtest/gtest.h>
#include <vector>

namespace editor {
namespace {

using std::string_literals::operator""s;

// Reads a file to its end in blocks of at most size bytes. The loop stops when ReadBlock returns
// false, and the GetError check afterwards makes sure that this was the end and not a failure.
std::vector<std::string> ReadBlocks(const std::string& path, TextEncoding encoding, std::size_t size = 262144)
{
    CFileAccess file;
    EXPECT_TRUE(file.OpenForRead(path));
    // One byte more than a block, for the zero that ReadBlock puts behind the text.
    std::vector<char> buffer(size + 1);
    std::vector<std::string> blocks;
    while (file.ReadBlock(buffer.data(), size, encoding)) {
        EXPECT_EQ(buffer[file.GetBlockLength()], 0);
        // The length is passed along because UTF-16 blocks contain zero bytes of their own.
        blocks.emplace_back(buffer.data(), file.GetBlockLength());
    }
    EXPECT_EQ(file.GetError(), 0);
    return blocks;
}

std::string Join(const std::vector<std::string>& blocks)
{
    std::string all;
    for (const auto& b : blocks)
        all += b;
    return all;
}

TEST(CFileAccess, CutsUtf8BlocksBeforeWhitespace)
{
    platform::testing::TempDir dir;
    std::string text;
    // Each round adds 15 bytes, so 40000 rounds give exactly 600000 and no character is cut at the
    // end. With at most 262144 bytes a block, that takes three.
    while (text.size() < 600000)
        text += "gr\xC3\xBC\xC3\x9F " "\xE2\x82\xAC\xE2\x82\xAC\r\n";
    text.resize(600000);
    const std::string path = dir.Write("words.txt", text);
    const auto blocks = ReadBlocks(path, TextEncoding::Utf8);
    ASSERT_EQ(blocks.size(), 3u);
    // Compared with == so that a failure does not print 600000 bytes.
    EXPECT_TRUE(Join(blocks) == text);
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(std::string(" \r\n").find(blocks[i][0]), std::string::npos);
        EXPECT_TRUE(platform::IsValidUtf8(blocks[i - 1]));
    }
}

TEST(CFileAccess, WholeBlockWhenNoWhitespace)
{
    platform::testing::TempDir dir;
    const std::string path = dir.Write("solid.txt", std::string(10, 'x') + " " + std::string(20, 'y'));
    // The first byte is never a cut point, so a block of whitespace still moves on.
    const auto blocks = ReadBlocks(path, TextEncoding::Ansi, 8);
    // The first 8 bytes have no whitespace and go out whole. The next 8, "xx yyyyy", are cut
    // before the space. The block after that starts with the space and is taken whole, and the 13
    // remaining y bytes follow.
    ASSERT_GE(blocks.size(), 4u);
    EXPECT_EQ(blocks[0], "xxxxxxxx");
    EXPECT_EQ(blocks[1], "xx");
    EXPECT_EQ(blocks[2], " yyyyyyy");
    EXPECT_EQ(Join(blocks), std::string(10, 'x') + " " + std::string(20, 'y'));
}

TEST(CFileAccess, CutsUtf16OnWholeUnitsAndPairs)
{
    platform::testing::TempDir dir;
    // Little endian, with a mark: U+0A20 holds the byte 0x20 and U+200A the
    // byte 0x0A, which must not be taken for a space or LF; emoji pairs without
    // whitespace test the pair rule.
    std::u16string text = u"\uFEFF";
    while (text.size() < 200000)
        text += u"\u0A20\u200A\U0001F600\U0001F600\U0001F600 \u0D0A\n";
    std::string bytes;
    for (char16_t u : text)
        bytes += static_cast<char>(u & 0xFF), bytes += static_cast<char>(u >> 8);
    std::u16string pairsOnly;
    while (pairsOnly.size() < 1000)
        pairsOnly += u"\U0001F600";
    std::string pairBytes;
    for (char16_t u : pairsOnly)
        pairBytes += static_cast<char>(u & 0xFF), pairBytes += static_cast<char>(u >> 8);

    const struct {
        const char* name;
        std::string bytes;
        // An emoji pair takes 4 bytes, so 102 bytes hold 25 pairs and half of another, and the
        // block has to end at 100. An odd size such as 103 also cuts inside a unit.
        std::size_t blockSize;
    } cases[] = {
        {"mixed text", bytes, 262144},
        {"mixed text, odd block size", bytes, 1001},
        {"pairs only, cut inside a pair", pairBytes, 102},
        {"pairs only, odd block size", pairBytes, 103},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("utf16.txt", c.bytes);
        const auto blocks = ReadBlocks(path, TextEncoding::Utf16Le, c.blockSize);
        ASSERT_GT(blocks.size(), 1u);
        EXPECT_TRUE(Join(blocks) == c.bytes);
        std::size_t offset = 0;
        for (const std::string& b : blocks) {
            offset += b.size();
            // The last block ends where the file does, so there is no cut to check.
            if (offset == c.bytes.size())
                break;
            ASSERT_EQ(offset % 2, 0u);
            // Joins the last two bytes, low byte first. A value from D800 to DBFF opens a pair
            // whose second half would then stand in the next block.
            const unsigned last = static_cast<unsigned char>(b[b.size() - 2]) |
                                  static_cast<unsigned char>(b[b.size() - 1]) << 8;
            EXPECT_FALSE(last >= 0xD800 && last <= 0xDBFF) << "block ends inside a pair at " << offset;
        }
    }
}

TEST(CFileAccess, BusyFileIsRetriedUpToTheLimit)
{
    platform::testing::TempDir dir;
    const struct {
        const char* name;
        int error;
        int failures;
        bool opens;
        int attempts;
    } cases[] = {
        {"19 busy answers", EBUSY, 19, true, 20},
        {"20 busy answers", EBUSY, 20, false, 20},
        {"text file busy", ETXTBSY, 3, true, 4},
        {"other errors end at once", EACCES, 5, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int attempts = 0;
        std::vector<int> sleeps;
        FileOps ops = FileOps::System();
        const auto realOpen = ops.open;
        // Fails the given number of times with the given errno, then passes on to the real open:
        // after 19 failures, attempt 20 succeeds. With 20 failures the limit is reached first.
        ops.open = [&](const char* path, int flags, mode_t mode) {
            if (++attempts <= c.failures) {
                errno = c.error;
                return -1;
            }
            return realOpen(path, flags, mode);
        };
        ops.sleep = [&](int ms) { sleeps.push_back(ms); };
        CFileAccess file(ops);
        EXPECT_EQ(file.CreateForWrite(dir.File("busy.txt")), c.opens);
        EXPECT_EQ(attempts, c.attempts);
        // A wait of 50 ms stands between two attempts and none after the last, so 20 attempts make
        // 19 waits and a single attempt makes none. The waits are recorded, not slept.
        EXPECT_EQ(sleeps, std::vector<int>(static_cast<std::size_t>(c.attempts - 1), 50));
        if (!c.opens) {
            EXPECT_EQ(file.GetError(), c.error);
        }
    }
}

}  // namespace
}  // namespace editor
