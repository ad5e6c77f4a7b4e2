/// @file UTF conversions and the Ansi charset.
#include "platform/text.h"

#include <gmock/gmock.h>

namespace {

// Feeds literal bytes and text through the Ansi charset and the UTF-8/UTF-16 conversions and
// compares the exact results. The tests that name no charset rely on the current one being
// windows-1252; no test here switches it, and one checks that a refused name leaves it in place.
TEST(AnsiCharset, EveryByteRoundTripsThroughUtf8)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    auto cs = platform::GetAnsiCharset();
    const std::string utf8 = cs->Decode(all);
    EXPECT_TRUE(platform::IsValidUtf8(utf8));
    std::string back;
    ASSERT_TRUE(cs->Encode(utf8, back));
    EXPECT_EQ(back, all);
}

TEST(AnsiCharset, DecodesWindows1252)
{
    struct Case { unsigned char byte; const char* utf8; };
    // Windows-1252 assigns no character to 0x81, 0x8D, 0x8F, 0x90 and 0x9D. They must decode to
    // the control characters of the same value, or the round trip of all 256 bytes would lose
    // them.
    const Case cases[] = {
        {0x80, "\u20AC"}, {0x81, "\u0081"}, {0x8D, "\u008D"}, {0x8F, "\u008F"}, {0x90, "\u0090"},
        {0x9D, "\u009D"}, {0x93, "\u201C"}, {0xE9, "\u00E9"}, {0xFF, "\u00FF"}, {0x41, "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(platform::AnsiToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8);
    }
}

TEST(AnsiCharset, ReportsTheFirstCharacterItCannotHold)
{
    std::string out;
    platform::UnmappableChar bad;
    EXPECT_FALSE(platform::Utf8ToAnsi("ab\u00E9\U0001F600c", out, &bad));
    // The offset counts UTF-8 bytes, not characters: a and b take one each and U+00E9 two, so the
    // refused character starts at 4.
    EXPECT_EQ(bad.byteOffset, 4u);
    EXPECT_EQ(bad.codePoint, 0x1F600u);
    EXPECT_FALSE(platform::Utf8ToAnsi("\u4E2D", out, &bad));
    EXPECT_EQ(bad.codePoint, 0x4E2Du);
}

TEST(AnsiCharset, OtherCharsetsComeFromIconvAndUnknownNamesAreRefused)
{
    auto latin2 = platform::MakeAnsiCharset("ISO-8859-2");
    ASSERT_NE(latin2, nullptr);
    EXPECT_EQ(latin2->Decode("\xB1"), "\u0105");  // a with ogonek
    std::string out;
    EXPECT_TRUE(latin2->Encode("\u0105z", out));
    EXPECT_EQ(out, "\xB1z");
    EXPECT_FALSE(latin2->Encode("\u20AC", out));
    EXPECT_EQ(platform::MakeAnsiCharset("no-such-charset"), nullptr);
    EXPECT_FALSE(platform::SetAnsiCharset("no-such-charset"));
    EXPECT_EQ(platform::GetAnsiCharset()->Name(), "windows-1252");
}

TEST(Utf, ConvertsBetweenUtf8AndUtf16)
{
    const std::string text = "a\u00E9\u4E2D\U0001F600";
    const std::u16string wide = platform::Utf8ToUtf16(text);
    // U+1F600 needs a surrogate pair, so these four characters make five UTF-16 units.
    EXPECT_EQ(wide, u"a\u00E9\u4E2D\U0001F600");
    EXPECT_EQ(platform::Utf16ToUtf8(wide), text);
    // Broken input becomes U+FFFD instead of being dropped.
    EXPECT_EQ(platform::Utf8ToUtf16("a\xFFz"), u"a\uFFFDz");
    EXPECT_EQ(platform::Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\uFFFD");
}

TEST(Utf, ValidatesUtf8)
{
    EXPECT_TRUE(platform::IsValidUtf8("plain \u00E9 \uFFFD"));
    EXPECT_FALSE(platform::IsValidUtf8("\xC0\xAF"));      // overlong
    EXPECT_FALSE(platform::IsValidUtf8("\xED\xA0\x80"));  // surrogate
    // 0xE9 opens a three-byte sequence, but t is no continuation byte.
    EXPECT_FALSE(platform::IsValidUtf8("\xE9t\xE9"));     // Latin-1
}

}  // namespace
