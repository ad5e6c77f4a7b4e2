/// @file File paths as UTF-16 and back: every name returns byte for byte, in the form wx strings give it.
#include "platform/native_path.h"
#include "platform/text.h"

#include <gtest/gtest.h>

namespace {

TEST(PathToUtf16, EveryNameReturnsByteForByteAndReadsAsWxShowsIt)
{
    const struct Case {
        const char* name;
        std::string bytes;
        bool shownAsWx = true;  ///< wx reads an encoded surrogate or a code point past U+10FFFF as one character
    } cases[] = {
        {"ascii", "/tmp/plain.txt"},
        {"utf-8", "/tmp/caf\xC3\xA9/\xE2\x82\xAC \xF0\x9F\x98\x80.txt"},
        {"latin-1 byte", "/tmp/caf\xE9.txt"},
        {"lead byte before a dot", "/tmp/na\xEFve.txt"},
        {"cut sequence at the end", "/tmp/x\xE2\x82"},
        {"stray continuation bytes", "/tmp/\x80\xBF"},
        {"overlong slash", "/tmp/a\xC0\xAF" "b"},
        {"encoded surrogate", "/tmp/\xED\xA0\x80", false},
        {"beyond U+10FFFF", "/tmp/\xF4\x90\x80\x80", false},
        {"a real U+FFFD", "/tmp/\xEF\xBF\xBD"},
        {"bytes 0xFE 0xFF", "/tmp/\xFE\xFF"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string wide = platform::PathToUtf16(c.bytes);
        EXPECT_EQ(platform::PathFromUtf16(wide), c.bytes);
        // Shown as wx shows the same name (titles, tabs, the clipboard).
        const std::string shown = platform::Utf16ToUtf8(wide);
        if (c.shownAsWx) {
            EXPECT_EQ(wxString::FromUTF8(shown), platform::PathToWx(c.bytes));
        }
        if (platform::IsValidUtf8(c.bytes))
            EXPECT_EQ(wide, platform::Utf8ToUtf16(c.bytes));
        else
            EXPECT_EQ(wide.find(u'\uFFFD'), std::u16string::npos);
    }
}

// A well-formed name in the plane that stands for bytes goes byte by byte,
// so that it is never taken for the one-byte name it would look like.
TEST(PathToUtf16, ANameInTheBytePlaneIsNotTakenForAnother)
{
    const std::string plane = "a\xF4\x80\x83\xA9";  // U+1000E9, well-formed
    const std::string latin = "a\xE9";
    EXPECT_NE(platform::PathToUtf16(plane), platform::PathToUtf16(latin));
    EXPECT_EQ(platform::PathFromUtf16(platform::PathToUtf16(plane)), plane);
    EXPECT_EQ(platform::PathFromUtf16(platform::PathToUtf16(latin)), latin);
}

}  // namespace
