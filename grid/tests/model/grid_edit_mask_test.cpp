/// @file Tests of the input mask: templates, merging a text into the mask, checking typed keys.
#include "grid/grid_edit_mask.h"

#include <gtest/gtest.h>

using grid::CGridEditMask;

TEST(GridEditMask, TemplatesMarkLiteralsAndEscapes)
{
    CGridEditMask mask;
    // The compiler turns the doubled backslash into one, so the mask has five characters. The
    // backslash makes the 0 after it a literal instead of a digit position.
    mask.SetMask(L"\\0L-#");
    EXPECT_TRUE(mask.IsActive());
    EXPECT_EQ(mask.Positions(), 4) << "the backslash takes no position";
    // The two templates complete each other: at each position one holds a character and the other
    // kOther. An index therefore means the same place in both.
    EXPECT_EQ(mask.KindTemplate(), std::wstring({CGridEditMask::kOther, L'L', CGridEditMask::kOther, L'#'}));
    EXPECT_EQ(mask.LiteralTemplate(), std::wstring({L'0', CGridEditMask::kOther, L'-', CGridEditMask::kOther}));
    mask.SetMask(L"");
    EXPECT_FALSE(mask.IsActive());
}

// '9' is a digit or a blank, and '#' takes a sign as well. The last row is a letter that names no
// class: it accepts nothing, not even itself.
TEST(GridEditMask, CharacterClasses)
{
    struct Row {
        wchar_t kind;
        const wchar_t* accepted;
        const wchar_t* refused;
    } rows[] = {
        {L'0', L"09", L" a+-"},
        {L'9', L"5 ", L"a+"},
        {L'#', L"5 +-", L"a."},
        {L'L', L"aZ", L"1 _"},
        {L'?', L"a ", L"1"},
        {L'A', L"a1", L" _"},
        {L'a', L"a1 ", L"_-"},
        {L'&', L"a1 _~\u00e9", L"\t\x7f"},
        {L'C', L"!", L"\n"},
        {L'x', L"", L"x1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(1, static_cast<char>(r.kind)));
        // The character code is printed on failure, because some of the tested characters are
        // control characters and would be unreadable.
        for (const wchar_t* c = r.accepted; *c; ++c)
            EXPECT_TRUE(CGridEditMask::Accepts(r.kind, *c)) << static_cast<int>(*c);
        for (const wchar_t* c = r.refused; *c; ++c)
            EXPECT_FALSE(CGridEditMask::Accepts(r.kind, *c)) << static_cast<int>(*c);
    }
}

// For "12ab34" the letters are skipped, 3 fills the third place, and the dash is added because the
// 4 still follows: "123-4". A dash already in the text is matched with the mask's own and not
// doubled. In the escaped mask the leading 0 is supplied by the mask, so "55" becomes "055".
TEST(GridEditMask, FormatTextMergesIntoTheMask)
{
    struct Row {
        const wchar_t* mask;
        const wchar_t* text;
        const wchar_t* expected;
    } rows[] = {
        {L"000-0000", L"1234567", L"123-4567"},
        {L"000-0000", L"123-4567", L"123-4567"},
        {L"000-0000", L"12ab34", L"123-4"},      // letters dropped, no trailing literal
        {L"000-0000", L"123", L"123"},           // literals after the last input are not added
        {L"000-0000", L"abc", L""},
        {L"000-0000", L"123456789", L"123-4567"},  // nothing past the last position
        {L"\\000", L"55", L"055"},
        {L"(000) 000-0000", L"5551234567", L"(555) 123-4567"},
        {L"LL-00", L"ab12", L"ab-12"},
        {L"", L"free text", L"free text"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::wstring(r.mask) + L" / " + r.text);
        CGridEditMask mask;
        mask.SetMask(r.mask);
        EXPECT_EQ(mask.FormatText(r.text), r.expected);
    }
}

TEST(GridEditMask, ValidateKeyDecidesOnACopyAndTypesEveryLiteral)
{
    struct Row {
        const wchar_t* mask;
        const wchar_t* text;
        // The selection is half open: 0 to 8 covers all of "123-4567", and equal values are a
        // caret without selection.
        long selStart, selEnd;
        wchar_t key;
        bool accept;
        const wchar_t* literals;
    } rows[] = {
        {L"000-0000", L"123", 3, 3, L'4', true, L"-"},
        {L"000-0000", L"12", 2, 2, L'3', true, L""},
        {L"000-0000", L"", 0, 0, L'a', false, L""},
        {L"000-0000", L"123-4567", 8, 8, L'8', false, L""},  // past the last position
        {L"000-0000", L"123-4567", 0, 8, L'x', false, L""},  // refused: the selection is not touched
        {L"000-0000", L"123-4567", 0, 8, L'9', true, L""},   // accepted over the whole selection
        {L"000-0000", L"123", 3, 3, L'\b', true, L""},       // not printable: always through
        {L"(000) 000-0000", L"", 0, 0, L'5', true, L"("},
        {L"(000) 000-0000", L"(555", 4, 4, L'1', true, L") "},  // the whole run of literals
        {L"(000) 000-0000", L"(555", 4, 4, L'x', false, L""},
        {L"00)", L"12", 2, 2, L'3', true, L")"},  // past the last position after the literal
        {L"", L"abc", 3, 3, L'x', true, L""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::wstring(r.mask) + L" / " + r.text + L" + " + r.key);
        CGridEditMask mask;
        mask.SetMask(r.mask);
        // The result lists the literals that must be typed before the key. With "(555" and 1 these
        // are ")" and a blank. Accepting can also mean that the literal alone fits: in "00)" no
        // place is left for the 3 after it.
        const CGridEditMask::KeyCheck check = mask.ValidateKey(r.text, r.selStart, r.selEnd, r.key);
        EXPECT_EQ(check.accept, r.accept);
        // A refused key comes with no literals, so the caller has nothing to type and the text
        // stays unchanged.
        EXPECT_EQ(check.literals, r.literals);
    }
}
