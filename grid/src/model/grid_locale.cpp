/// @file Locale conventions from the C library, our own date parser and the currency parser.
#include "grid/grid_locale.h"

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <langinfo.h>
#include <locale.h>
#include <mutex>

namespace grid {

namespace {

// Holds one process-wide set of number and date conventions, and converts dates and currency
// amounts between text and numeric values. GetGridLocale fills the shared object on first use
// through GridLocaleFromSystem, and SetGridLocale replaces it. The parsers take the conventions as
// an argument and touch no shared state, so a caller fetches a snapshot once and passes it on.
// GridDateTime is the middle form: ParseGridDate and FromOleDate produce it, FormatGridDate and
// ToOleDate consume it. Input that cannot be read or is out of range comes back as an empty
// optional.
std::mutex g_localeMutex;
std::shared_ptr<const GridLocale> g_locale;  // guarded by g_localeMutex

// Walks the conversion specifiers, passing over those that say nothing about order, such as a
// weekday. "%a %d %b %Y" skips %a and returns DayMonthYear at %d. A format without a deciding
// specifier falls back to MonthDayYear.
DateOrder OrderFromFormat(std::string_view fmt)
{
    // The first of day, month or year in the locale's date format decides.
    for (std::size_t i = 0; i + 1 < fmt.size(); ++i) {
        if (fmt[i] != '%')
            continue;
        std::size_t j = i + 1;
        // Flags and modifiers may stand between '%' and the letter, so "%-d" and "%Ey" must still
        // be seen as day and year.
        while (j < fmt.size() && (fmt[j] == 'E' || fmt[j] == 'O' || fmt[j] == '-' || fmt[j] == '_' || fmt[j] == '0'))
            ++j;
        if (j >= fmt.size())
            break;
        switch (fmt[j]) {
        case 'd': case 'e': return DateOrder::DayMonthYear;
        case 'm': case 'b': case 'B': case 'h': case 'D': return DateOrder::MonthDayYear;
        case 'y': case 'Y': case 'F': case 'C': return DateOrder::YearMonthDay;
        default: break;
        }
        i = j;
    }
    return DateOrder::MonthDayYear;
}

// Years are counted from March, which puts the leap day last, so January and February belong to
// the year before. For 1970-01-01 the year becomes 1969, era 4, yoe 369, doy 306 and doe 135080,
// and 4 * 146097 + 135080 - 719468 is 0.
int DaysFromCivil(int y, int m, int d)
{
    // Days since 1970-01-01 in the proleptic Gregorian calendar.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same March-based year; the last step moves January and
// February back into the next civil year.
void CivilFromDays(long long z, int& y, int& m, int& d)
{
    z += 719468;
    // Division truncates toward zero, so negative values are shifted first to get the floor and
    // keep doe within 0..146096.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month indexes the table directly, so it must already be within 1..12.
int DaysInMonth(int y, int m)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

constexpr int kOleEpochFromUnix = 25569;  // 1899-12-30 .. 1970-01-01

class Scanner {
public:
    explicit Scanner(std::string_view s) : m_s(s) {}
    void SkipBlanks()
    {
        while (m_pos < m_s.size() && (m_s[m_pos] == ' ' || m_s[m_pos] == '\t'))
            ++m_pos;
    }
    // Consumes the whole run of digits even when it then reports failure. Accumulation stops after
    // nine digits so the value cannot overflow, while the count goes on; runs longer than four
    // digits are refused.
    bool Number(int& value, int& digits)
    {
        digits = 0;
        long long v = 0;
        while (m_pos < m_s.size() && std::isdigit(static_cast<unsigned char>(m_s[m_pos]))) {
            if (digits < 9)
                v = v * 10 + (m_s[m_pos] - '0');
            ++digits;
            ++m_pos;
        }
        value = static_cast<int>(v);
        return digits > 0 && digits <= 4;
    }
    bool Take(char c)
    {
        if (m_pos < m_s.size() && m_s[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    char Peek() const { return m_pos < m_s.size() ? m_s[m_pos] : '\0'; }
    bool AtEnd() const { return m_pos >= m_s.size(); }
    std::string_view Rest() const { return m_s.substr(m_pos); }
    void Advance(std::size_t n) { m_pos += n; }

private:
    std::string_view m_s;
    std::size_t m_pos = 0;
};

// Folds the input but not the word, so the word must be given in capitals. Nothing is consumed on
// a mismatch.
bool TakeNoCase(Scanner& sc, std::string_view word)
{
    const std::string_view rest = sc.Rest();
    if (rest.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(rest[i])) != word[i])
            return false;
    sc.Advance(word.size());
    return true;
}

}  // namespace

// The first load runs under the lock, so concurrent first callers share one object. The returned
// pointer keeps its snapshot alive after SetGridLocale installs another.
std::shared_ptr<const GridLocale> GetGridLocale()
{
    std::lock_guard lock(g_localeMutex);
    if (!g_locale)
        g_locale = std::make_shared<const GridLocale>(GridLocaleFromSystem("").value_or(GridLocale{}));
    return g_locale;
}

void SetGridLocale(const GridLocale& locale)
{
    auto fresh = std::make_shared<const GridLocale>(locale);
    std::lock_guard lock(g_localeMutex);
    g_locale = std::move(fresh);
}

std::optional<GridLocale> GridLocaleFromSystem(const std::string& name)
{
    // A separate locale object leaves the process's own locale untouched. The strings read from it
    // must be copied before freelocale.
    locale_t loc = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0))
        return std::nullopt;
    GridLocale out;
    out.thousands = std::string_view(nl_langinfo_l(THOUSEP, loc));
    out.decimal = std::string_view(nl_langinfo_l(RADIXCHAR, loc));
    // ParseGridCurrency ignores empty separators, so without this default it could not recognise a
    // fraction.
    if (out.decimal.empty())
        out.decimal.assign(1, '.');
    // CRNCYSTR starts with '-', '+' or '.' telling where the symbol goes.
    std::string_view cur(nl_langinfo_l(CRNCYSTR, loc));
    if (!cur.empty() && (cur[0] == '-' || cur[0] == '+' || cur[0] == '.'))
        cur.remove_prefix(1);
    out.currency = cur;
    out.dateOrder = OrderFromFormat(nl_langinfo_l(D_FMT, loc));
    freelocale(loc);
    return out;
}

std::optional<GridDateTime> ParseGridDate(std::string_view text, const GridLocale& locale)
{
    Scanner sc(text);
    sc.SkipBlanks();
    int n[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    if (!sc.Number(n[0], digits[0]))
        return std::nullopt;
    const char sep = sc.Peek();
    if (sep != '/' && sep != '-' && sep != '.')
        return std::nullopt;
    sc.Take(sep);
    // Both separators must be the same character: "3/4/2025" passes and "3/4-2025" does not.
    if (!sc.Number(n[1], digits[1]) || !sc.Take(sep) || !sc.Number(n[2], digits[2]))
        return std::nullopt;

    GridDateTime dt;
    int yearDigits = 0;
    if (digits[0] == 4) {
        // A four-digit first field is the ISO year-month-day order everywhere.
        dt.year = n[0]; dt.month = n[1]; dt.day = n[2]; yearDigits = 4;
    } else {
        switch (locale.dateOrder) {
        case DateOrder::MonthDayYear: dt.month = n[0]; dt.day = n[1]; dt.year = n[2]; yearDigits = digits[2]; break;
        case DateOrder::DayMonthYear: dt.day = n[0]; dt.month = n[1]; dt.year = n[2]; yearDigits = digits[2]; break;
        case DateOrder::YearMonthDay: dt.year = n[0]; dt.month = n[1]; dt.day = n[2]; yearDigits = digits[0]; break;
        }
    }
    // Years 0 to 29 become 2000 to 2029, and 30 to 99 become 1930 to 1999.
    if (yearDigits <= 2)
        dt.year += dt.year < 30 ? 2000 : 1900;  // the two-digit year window of OLE dates
    // The month is tested before DaysInMonth uses it as an index; the year is already final, so 29
    // February is judged correctly.
    if (dt.year < 100 || dt.month < 1 || dt.month > 12 || dt.day < 1 || dt.day > DaysInMonth(dt.year, dt.month))
        return std::nullopt;

    // Optional time, after blanks or an ISO 'T'.
    const bool hadGap = sc.Peek() == ' ' || sc.Peek() == '\t';
    sc.SkipBlanks();
    if (!sc.AtEnd()) {
        if (!hadGap && !sc.Take('T'))
            return std::nullopt;
        int d = 0;
        if (!sc.Number(dt.hour, d) || d > 2 || !sc.Take(':') || !sc.Number(dt.minute, d) || d != 2)
            return std::nullopt;
        // Seconds are optional, but once a second colon is read exactly two digits must follow.
        if (sc.Take(':') && (!sc.Number(dt.second, d) || d != 2))
            return std::nullopt;
        sc.SkipBlanks();
        bool pm = false;
        bool ampm = false;
        if (TakeNoCase(sc, "PM")) { pm = true; ampm = true; }
        else if (TakeNoCase(sc, "AM")) { ampm = true; }
        if (ampm) {
            if (dt.hour < 1 || dt.hour > 12)
                return std::nullopt;
            // The remainder maps hour 12 to 0 first, so 12 AM gives 0, 12 PM gives 12 and 3 PM
            // gives 15.
            dt.hour = dt.hour % 12 + (pm ? 12 : 0);
        }
        sc.SkipBlanks();
        if (!sc.AtEnd() || dt.hour > 23 || dt.minute > 59 || dt.second > 59)
            return std::nullopt;
    }
    return dt;
}

std::string FormatGridDate(const GridDateTime& dt, DateOrder order, std::string_view afterSeconds)
{
    // Six ints of at most 11 characters, five separators and the terminator need 72 bytes, so the
    // output is not cut even for unchecked fields.
    char buf[96];
    switch (order) {
    case DateOrder::MonthDayYear:
        std::snprintf(buf, sizeof buf, "%02d-%02d-%04d %02d:%02d:%02d", dt.month, dt.day, dt.year, dt.hour, dt.minute,
                      dt.second);
        break;
    case DateOrder::DayMonthYear:
        std::snprintf(buf, sizeof buf, "%02d-%02d-%04d %02d:%02d:%02d", dt.day, dt.month, dt.year, dt.hour, dt.minute,
                      dt.second);
        break;
    case DateOrder::YearMonthDay:
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", dt.year, dt.month, dt.day, dt.hour, dt.minute,
                      dt.second);
        break;
    }
    std::string out(buf);
    out.append(afterSeconds);
    return out;
}

// Midnight on 1970-01-01 gives 25569, and 06:00 on 1899-12-29 gives -1.25: day -1 with a quarter
// day taken away. The fields are not checked here.
double ToOleDate(const GridDateTime& dt)
{
    const double days = DaysFromCivil(dt.year, dt.month, dt.day) + kOleEpochFromUnix;
    const double frac = (dt.hour * 3600 + dt.minute * 60 + dt.second) / 86400.0;
    // OLE dates before the epoch keep the time as a positive fraction of a negative day.
    return days >= 0 ? days + frac : days - frac;
}

std::optional<GridDateTime> FromOleDate(double oleDate)
{
    // NaN would pass both comparisons, hence the finite test. The limits are 0100-01-01, the
    // parser's earliest year, and 10000-01-01, which is excluded.
    if (!std::isfinite(oleDate) || oleDate < -657434.0 || oleDate >= 2958466.0)
        return std::nullopt;
    // Truncation, not floor, matches the encoding of negative dates: -1.25 splits into day -1 and
    // 0.25, which is 06:00.
    double day = std::trunc(oleDate);
    double frac = std::fabs(oleDate - day);
    // Rounding hides the error of the binary fraction but can reach a full day: 1.999999 gives
    // 86400 seconds, carried below to day 2 at 00:00:00.
    long long secs = std::llround(frac * 86400.0);
    if (secs >= 86400) {
        secs -= 86400;
        day += oleDate >= 0 ? 1 : -1;
    }
    GridDateTime dt;
    CivilFromDays(static_cast<long long>(day) - kOleEpochFromUnix, dt.year, dt.month, dt.day);
    dt.hour = static_cast<int>(secs / 3600);
    dt.minute = static_cast<int>(secs / 60 % 60);
    dt.second = static_cast<int>(secs % 60);
    return dt;
}

// Returns the amount in ten-thousandths, built from integers so no binary rounding enters.
// "-1,234.56789" with ',' and '.' gives whole 1234, frac 5678 and a round-up, so -12345679.
std::optional<GridCurrency> ParseGridCurrency(std::string_view text, const GridLocale& locale)
{
    bool negative = false;
    bool any = false;
    GridCurrency whole = 0;
    int fracDigits = 0;
    GridCurrency frac = 0;
    bool roundUp = false;
    bool inFraction = false;
    std::size_t i = 0;
    // An empty string must not match, or the loop would advance by zero and not end.
    auto startsWith = [&](const std::string& s) { return !s.empty() && text.substr(i, s.size()) == s; };
    while (i < text.size()) {
        const char c = text[i];
        // Separators count only before the fraction starts, so "1.2.3" stops at the second point
        // and gives 12000.
        if (startsWith(locale.decimal) && !inFraction) {
            inFraction = true;
            i += locale.decimal.size();
        } else if (startsWith(locale.thousands) && !inFraction) {
            i += locale.thousands.size();
        } else if (startsWith(locale.currency)) {
            i += locale.currency.size();
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            any = true;
            if (!inFraction) {
                // Leaves room for one more digit, the scaling by 10000 and the round-up: whole can
                // reach 922337203685469 at most.
                if (whole > (INT64_MAX / 10000 - 9) / 10)
                    return std::nullopt;  // beyond what ten-thousandths can hold
                whole = whole * 10 + (c - '0');
            } else if (fracDigits < 4) {
                frac = frac * 10 + (c - '0');
                ++fracDigits;
            } else if (fracDigits == 4) {
                // The fifth decimal alone decides the rounding; moving the count to 5 makes later
                // digits ignored.
                roundUp = c >= '5';
                ++fracDigits;
            }
            ++i;
        } else if ((c == '-' || c == '(') && !any) {
            // A sign counts only before the first digit, so "(12.50)" gives -125000, while a later
            // '-' ends the scan.
            negative = true;
            ++i;
        } else if (c == ' ' || c == '+' || c == ')' || static_cast<unsigned char>(c) == 0xC2 ||
                   static_cast<unsigned char>(c) == 0xA0) {
            ++i;  // blanks, including a UTF-8 no-break space some locales group with
        } else {
            // Unknown text ends the scan but keeps what was read: "12 abc" gives 120000.
            break;
        }
    }
    if (!any)
        return std::nullopt;
    // Scales a short fraction to four places: "1.5" has frac 5, which becomes 5000.
    for (int d = fracDigits < 4 ? fracDigits : 4; d < 4; ++d)
        frac *= 10;
    GridCurrency value = whole * 10000 + frac + (roundUp ? 1 : 0);
    return negative ? -value : value;
}

}  // namespace grid
