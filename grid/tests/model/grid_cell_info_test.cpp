/// @file Tests of the cell record: display text, locale parsing, type changes, copy, merge and originals.
#include "grid/grid_cell_info.h"
#include "grid/grid_locale.h"

#include <gtest/gtest.h>

using namespace grid;

namespace {

// The members are thousands separator, decimal mark, currency sign and date order, in that order.
// Swapping the first two turns "1,234.5" into a different number without any compile error.
GridLocale CLocale() { return GridLocale{",", ".", "$", DateOrder::MonthDayYear}; }
// The currency sign is spelled as escaped bytes, and the parsing tests repeat the same bytes in
// their input, so the two must stay identical.
GridLocale GermanLocale() { return GridLocale{".", ",", "\xE2\x82\xAC", DateOrder::DayMonthYear}; }
GridLocale IsoLocale() { return GridLocale{" ", ".", "kr", DateOrder::YearMonthDay}; }

/// Puts the conventions back for the next test.
struct LocaleScope {
    // The conventions are shared state that parsing and formatting read later, so the scope object
    // has to live until the last check of a test. The destructor sets CLocale() and not the value
    // found on entry, so an inner scope would not bring back an outer one.
    explicit LocaleScope(const GridLocale& l) { SetGridLocale(l); }
    ~LocaleScope() { SetGridLocale(CLocale()); }
};

// A missing text becomes a visible marker, so a failed comparison prints it where dereferencing
// null would crash. Tests about the null result itself call GetText directly.
std::string TextOf(CGridCellInfo& cell)
{
    const std::string* t = cell.GetText();
    return t ? *t : std::string("<null>");
}

}  // namespace

TEST(CGridCellInfo, NewRecordHoldsDefaultsAndNoText)
{
    CGridCellInfo cell;
    // Written out as a number, so a change of the default bits fails here even when the named
    // constant changes along with them.
    EXPECT_EQ(cell.GetPropertyMask(), 0x8008788u);
    EXPECT_EQ(cell.GetText(), nullptr);
    EXPECT_EQ(cell.GetDataType(), kTypeText);
    EXPECT_EQ(cell.GetAlignment(), kAlignLeft);
    EXPECT_EQ(cell.GetCellType(), 0);
    EXPECT_EQ(cell.GetFont(), nullptr);
    EXPECT_EQ(cell.GetNumber(), 0.0);
    EXPECT_TRUE(cell.GetVisualStyleFlag());
}

TEST(CGridCellInfo, NumberDisplayText)
{
    LocaleScope scope(CLocale());
    struct Case {
        double value;
        int decimals;  // -1: not given
        const char* expected;
    } cases[] = {
        {0, -1, "0"},
        {0.5, -1, ".5"},
        {-0.5, -1, "-0.5"},
        {10, -1, "10"},
        {100, -1, "100"},
        {100.25, -1, "100.25"},
        {0.1, -1, ".1"},  // shortest digits that read back, not the binary expansion
        {1234567.125, -1, "1234567.125"},
        {5, 2, "5.00"},
        {2.6, 0, "3"},
        {-1.005, 1, "-1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " decimals " << c.decimals);
        CGridCellInfo cell;
        cell.SetNumber(c.value);
        // Zero decimals and no decimals are different requests. Without the call 2.6 would keep
        // its fraction, with SetDecimals(0) it becomes "3".
        if (c.decimals >= 0)
            cell.SetDecimals(c.decimals);
        EXPECT_EQ(TextOf(cell), c.expected);
        EXPECT_EQ(cell.GetTextLength(), static_cast<int>(std::string(c.expected).size()));
    }
}

TEST(CGridCellInfo, HugeNumberPrintsWhole)
{
    CGridCellInfo cell;
    cell.SetNumber(1e300);
    const std::string text = TextOf(cell);
    // 1e300 is a one followed by 300 zeros in decimal notation, hence 301 characters. Two decimals
    // add the point and two digits, which makes 304, so formatting can't rely on a small fixed
    // buffer.
    EXPECT_EQ(text.size(), 301u);
    // Comparing two digits is enough to rule out an exponent form such as "1e+300", without
    // depending on the digits far behind.
    EXPECT_EQ(text.substr(0, 2), "10");
    cell.SetDecimals(2);
    EXPECT_EQ(TextOf(cell).size(), 304u);
}

TEST(CGridCellInfo, TextBoolAndEmptyText)
{
    CGridCellInfo cell;
    cell.SetText("abc");
    EXPECT_EQ(TextOf(cell), "abc");
    EXPECT_TRUE(cell.IsPropertySet(kPropValue | kPropDataType));
    // Setting an empty text takes the value away: the value bit goes off and GetText returns null,
    // not a pointer to an empty string.
    cell.SetText("");
    EXPECT_EQ(cell.GetText(), nullptr);
    EXPECT_FALSE(cell.IsPropertySet(kPropValue));

    cell.SetBool(true);
    EXPECT_EQ(TextOf(cell), "1");
    EXPECT_EQ(cell.GetNumber(), 1.0);
    EXPECT_EQ(cell.GetDataType(), kTypeBool);
}

TEST(CGridCellInfo, ParseLocaleNumberUnderConventions)
{
    struct Case {
        const char* name;
        GridLocale locale;
        const char* text;
        double expected;
    } cases[] = {
        {"C", CLocale(), "1,234.5", 1234.5},
        {"C currency", CLocale(), "$12.75", 12.75},
        {"C trailing junk", CLocale(), "42abc", 42.0},
        {"C no number", CLocale(), "abc", 0.0},
        {"de_DE", GermanLocale(), "1.234,5", 1234.5},
        {"de_DE currency", GermanLocale(), "3,25 \xE2\x82\xAC", 3.25},
        {"de_DE negative", GermanLocale(), "-0,5", -0.5},
        {"blank thousands", IsoLocale(), "1 000 000.25", 1000000.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocaleScope scope(c.locale);
        // The start value differs from every expected result, so a call that returns without
        // writing is noticed, above all for "abc", where 0.0 is expected.
        double v = -1;
        // The result is 0 even for "abc", so it doesn't tell a caller whether a number was found.
        // Parsing stops at the first character that can't belong to the number: "42abc" gives 42.
        EXPECT_EQ(CGridCellInfo::ParseLocaleNumber(c.text, &v), 0);
        EXPECT_DOUBLE_EQ(v, c.expected);
    }
}

// Input with the year in front is read the same way under each convention, while "3/5/2024" and
// "05.03.2024" both mean 5 March because the locale decides the order. Output has two-digit fields
// joined by dashes and a 24-hour clock.
TEST(CGridCellInfo, DateTextFollowsLocaleOrder)
{
    struct Case {
        const char* name;
        GridLocale locale;
        const char* input;
        const char* expected;
    } cases[] = {
        {"month first, ISO input", CLocale(), "2024-03-05 07:08:09", "03-05-2024 07:08:09"},
        {"month first, local input", CLocale(), "3/5/2024 7:08:09 AM", "03-05-2024 07:08:09"},
        {"day first, ISO input", GermanLocale(), "2024-03-05T07:08:09", "05-03-2024 07:08:09"},
        {"day first, local input", GermanLocale(), "05.03.2024 07:08:09", "05-03-2024 07:08:09"},
        {"year first", IsoLocale(), "2024-03-05 07:08:09", "2024-03-05 07:08:09"},
        {"date only", CLocale(), "2024-03-05", "03-05-2024 00:00:00"},
        {"pm", CLocale(), "12/31/1999 11:59 PM", "12-31-1999 23:59:00"},
        {"not a date", CLocale(), "tomorrow", "tomorrow"},
        {"no such day", CLocale(), "2/30/2024", "2/30/2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocaleScope scope(c.locale);
        CGridCellInfo cell;
        cell.SetText(c.input);
        // The text is turned into a date by this type change, under the conventions in force now.
        // When that fails the text stays as typed: "2/30/2024" is not rolled over into March.
        cell.SetDataType(kTypeDateTime);
        EXPECT_EQ(TextOf(cell), c.expected);
        EXPECT_EQ(TextOf(cell), c.expected) << "formatting the cached text again changes nothing";
    }
}

TEST(CGridCellInfo, DateValueIsOleDays)
{
    LocaleScope scope(CLocale());
    CGridCellInfo cell;
    cell.SetText("1899-12-31 12:00:00");
    cell.SetDataType(kTypeDateTime);
    // Day 0 is 30 December 1899 and the fraction is the part of the day gone by, so noon on the
    // 31st is 1 + 12/24 = 1.5.
    EXPECT_DOUBLE_EQ(cell.GetNumber(), 1.5);
    cell.SetText("2024-03-05");
    cell.SetDataType(kTypeDateTime);
    EXPECT_DOUBLE_EQ(cell.GetNumber(), 45356.0);
    auto back = FromOleDate(45356.75);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->year, 2024);
    EXPECT_EQ(back->month, 3);
    EXPECT_EQ(back->day, 5);
    // The fraction .75 is three quarters of a day, 0.75 * 24 = 18 hours.
    EXPECT_EQ(back->hour, 18);
}

TEST(CGridCellInfo, TypeChangesConvertTheValue)
{
    LocaleScope scope(CLocale());
    CGridCellInfo number;
    number.SetNumber(12.5);
    number.SetDataType(kTypeCurrency);
    // Currency shows two decimals and adds no currency sign of its own.
    EXPECT_EQ(TextOf(number), "12.50");
    EXPECT_DOUBLE_EQ(number.GetNumber(), 12.5);

    CGridCellInfo text;
    text.SetText("$1,234.56789");
    text.SetDataType(kTypeCurrency);
    EXPECT_DOUBLE_EQ(text.GetNumber(), 1234.5679);  // four decimal places kept
    // The conversion rounds the value but leaves the typed text for display, so text and number
    // may differ in precision. Converting to a plain number below does rewrite the text and drops
    // the separator.
    EXPECT_EQ(TextOf(text), "$1,234.56789");

    CGridCellInfo toNumber;
    toNumber.SetText("1,000.25");
    toNumber.SetDataType(kTypeNumber);
    EXPECT_DOUBLE_EQ(toNumber.GetNumber(), 1000.25);
    EXPECT_EQ(TextOf(toNumber), "1000.25");

    CGridCellInfo same;
    same.SetNumber(3);
    same.SetDataType(kTypeNumber);
    EXPECT_EQ(TextOf(same), "3");
}

// The expected amounts are whole ten-thousandths of a unit: 1,000,000.00 * 10000 = 10000000000,
// and parentheses mean negative. -0.00005 is half a step and rounds away from zero to -1.
TEST(CGridCellInfo, CurrencyParsing)
{
    struct Case {
        const char* text;
        GridLocale locale;
        std::optional<GridCurrency> expected;
    } cases[] = {
        {"$1,000,000.00", CLocale(), 10000000000},
        {"(12.5)", CLocale(), -125000},
        {"-0.00005", CLocale(), -1},
        {"1.234,5 \xE2\x82\xAC", GermanLocale(), 12345000},
        {"none", CLocale(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The locale is passed in here, so this test needs no LocaleScope.
        EXPECT_EQ(ParseGridCurrency(c.text, c.locale), c.expected);
    }
}

TEST(CGridCellInfo, CopyReplacesAndMergeKeeps)
{
    // A made-up address that is compared but never followed. Copying and merging must treat the
    // font as a plain pointer, since reading through it would crash.
    CGridFont* font = reinterpret_cast<CGridFont*>(0x10);
    CGridCellInfo source;
    source.SetText("src");
    CGridCellInfo dest;
    dest.SetFont(font);
    dest.SetUserValue(7);

    // Merging goes into a copy, because the replace further down needs dest with its font and user
    // value still set.
    CGridCellInfo merged = dest;
    source.MergeTo(merged);
    EXPECT_EQ(merged.GetFont(), font);
    EXPECT_EQ(merged.GetUserValue(), 7);
    EXPECT_EQ(TextOf(merged), "src");

    source.CopyTo(dest);
    EXPECT_EQ(dest.GetFont(), nullptr) << "the font bit is cleared by a replace";
    // The source never had a user value, so a replace brings back the default of -1, where the
    // merge above kept 7.
    EXPECT_EQ(dest.GetUserValue(), -1);
    EXPECT_EQ(dest.GetPropertyMask(), source.GetPropertyMask());
    EXPECT_EQ(TextOf(dest), "src");
}

TEST(CGridCellInfo, ExtraDataIsSharedAndSurvivesMerge)
{
    CGridCellInfo owner;
    owner.SetExtraData({1, 2, 3});
    CGridCellInfo copy;
    copy.CopyFrom(owner);
    ASSERT_TRUE(copy.GetExtraData());
    EXPECT_EQ(copy.GetExtraData().get(), owner.GetExtraData().get());
    owner.FreeExtras();
    EXPECT_EQ(owner.GetExtraData(), nullptr);
    ASSERT_TRUE(copy.GetExtraData()) << "freeing one holder leaves the copy intact";
    EXPECT_EQ(copy.GetExtraData()->size(), 3u);

    CGridCellInfo style;
    style.SetBackColor(0x123456);
    style.MergeTo(copy);
    EXPECT_TRUE(copy.GetExtraData()) << "a merge without extra data keeps the destination's";
}

TEST(CGridCellInfo, RestoreOriginalTwice)
{
    CGridCellInfo cell;
    cell.SetText("first");
    cell.SetBackColor(0x00FF00);
    cell.SaveOriginal();
    cell.SetText("changed");
    // The snapshot was taken without a font, so restoring has to remove this one as well as put
    // the old text back.
    cell.SetFont(reinterpret_cast<CGridFont*>(0x20));

    CGridCellInfo stored = cell;  // a data source's copy shares the snapshot
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        cell.RestoreOriginal();
        EXPECT_EQ(TextOf(cell), "first");
        EXPECT_EQ(cell.GetBackColor(), 0x00FF00u);
        EXPECT_EQ(cell.GetFont(), nullptr);
        EXPECT_TRUE(cell.HasOriginal());
        // Leaves the cell changed for the second round, which would otherwise pass even if the
        // first restore had used up the snapshot.
        cell.SetText("again");
    }
    // This drops the cell's own hold on the snapshot. The stored copy must still be able to
    // restore from it.
    cell.FreeExtras();
    stored.RestoreOriginal();
    EXPECT_EQ(TextOf(stored), "first");
}

TEST(CGridCellInfo, ResetClearsWhatConstructionClears)
{
    CGridCellInfo cell;
    cell.SetText("x");
    cell.SetCellType(2);
    cell.SetJoin(true, 1, 1);
    cell.SetBorderStyle(kBorderRaised);
    cell.SetExtraData({9});
    cell.Reset();
    EXPECT_EQ(cell.GetPropertyMask(), kDefaultPropertyMask);
    EXPECT_EQ(cell.GetText(), nullptr);
    // The fives match none of the defaults expected below, so values that were not written show
    // up.
    int origin = 5, c = 5, r = 5;
    EXPECT_EQ(cell.GetJoin(&origin, &c, &r), 1);
    // After Reset the join bit is off and GetJoin refuses with 1. Turning the bit on by hand makes
    // the fields behind it readable, which shows that Reset cleared them too and didn't just hide
    // them.
    cell.SetPropertyMask(kPropJoin);
    EXPECT_EQ(cell.GetJoin(&origin, &c, &r), 0);
    EXPECT_EQ(origin, 0);
    EXPECT_EQ(c, -1);
    EXPECT_EQ(r, -1);
}

TEST(GridLocale, SystemLocaleConventions)
{
    auto c = GridLocaleFromSystem("C");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->decimal, ".");
    EXPECT_EQ(c->dateOrder, DateOrder::MonthDayYear);  // %m/%d/%y
    // An unknown name gives an empty result, not a fallback to "C", so callers have to test it
    // before use.
    EXPECT_FALSE(GridLocaleFromSystem("xx_NOPE.UTF-8"));
    // Installed locales are checked when present; the build machine may have only C.
    if (auto de = GridLocaleFromSystem("de_DE.UTF-8")) {
        EXPECT_EQ(de->decimal, ",");
        EXPECT_EQ(de->thousands, ".");
        EXPECT_EQ(de->dateOrder, DateOrder::DayMonthYear);
    }
    if (auto us = GridLocaleFromSystem("en_US.UTF-8")) {
        EXPECT_EQ(us->thousands, ",");
        EXPECT_EQ(us->currency, "$");
        EXPECT_EQ(us->dateOrder, DateOrder::MonthDayYear);
    }
}
