/// @file Checked formatting of resource strings.
#include "platform/text_format.h"

#include <gmock/gmock.h>

namespace {

// Gives FormatText and PlaceholderSignature printf-style templates, expecting a result only when
// the template is accepted and its arguments match in kind and number, and nullopt otherwise.
TEST(FormatText, FormatsLikePrintfWhenArgumentsMatch)
{
    EXPECT_EQ(platform::FormatText("%s (%d): %s", {"a.txt", 12, "line"}), "a.txt (12): line");
    EXPECT_EQ(platform::FormatText("#%0.2X%0.2X%0.2X", {1, 2, 255}), "#0102FF");
    // 12.25 is exact in binary, so the tie rounds to the even digit, 12.2, and width 5 adds one
    // leading space.
    EXPECT_EQ(platform::FormatText("%5.1f%%", {12.25}), " 12.2%");
    EXPECT_EQ(platform::FormatText("%ld/%lu", {-3L, 4UL}), "-3/4");
}

TEST(FormatText, RefusesMismatchedArguments)
{
    EXPECT_EQ(platform::FormatText("%s", {1}), std::nullopt);
    EXPECT_EQ(platform::FormatText("%d", {"x"}), std::nullopt);
    EXPECT_EQ(platform::FormatText("%s %s", {"only one"}), std::nullopt);
    EXPECT_EQ(platform::FormatText("none", {"extra"}), std::nullopt);
    EXPECT_EQ(platform::FormatText("%n", {1}), std::nullopt);
}

TEST(PlaceholderSignature, NamesTheKindOfEachConversion)
{
    // %% takes no argument and adds no letter; %d, %ld and %x all count as d.
    EXPECT_EQ(platform::PlaceholderSignature("%s (%d,%ld): %% %x %5.2f"), "sddd" "f");
    EXPECT_EQ(platform::PlaceholderSignature("%*d"), std::nullopt);
}

}  // namespace
