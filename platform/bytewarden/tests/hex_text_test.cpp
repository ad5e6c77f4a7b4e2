/// @file Hex-digit text to bytes and back.
#include "bytewarden/hex_text.h"

#include <gmock/gmock.h>

namespace {

using bytewarden::BytesToHexText;
using bytewarden::HexTextToBytes;
using Bytes = std::vector<std::uint8_t>;

TEST(HexText, BytesBecomeUpperCasePairsSeparatedByBlanks)
{
    const Bytes bytes{0x00, 0x4a, 0xff};
    EXPECT_EQ(BytesToHexText(bytes.data(), bytes.size()), "00 4A FF");
    EXPECT_EQ(BytesToHexText(nullptr, 0), "");
}

TEST(HexText, ReadsDigitPairsAndRejectsAnythingElse)
{
    struct Case {
        const char* text;
        std::optional<Bytes> bytes;
    } cases[] = {
        {"4A 6f", Bytes{0x4a, 0x6f}},
        {"4a6F", Bytes{0x4a, 0x6f}},
        {" \t00\r\nff ", Bytes{0x00, 0xff}},
        {"4 A", Bytes{0x4a}},  // blanks are skipped, even inside a pair
        {"", Bytes{}},
        {"   ", Bytes{}},
        {"4A 6", std::nullopt},  // a digit without its pair
        {"4G", std::nullopt},
        {"0x41", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HexTextToBytes(c.text), c.bytes);
    }
}

}  // namespace
