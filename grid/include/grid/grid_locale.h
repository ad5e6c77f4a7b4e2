/// @file The user's number, currency and date conventions as the grid reads them, behind a seam tests set.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace grid {

/// Order of day, month and year in the locale's short numeric date.
enum class DateOrder { MonthDayYear = 0, DayMonthYear = 1, YearMonthDay = 2 };

/// The conventions the cell record uses to parse and show values.
struct GridLocale {
    std::string thousands = ",";  ///< thousands separator (may be empty)
    std::string decimal = ".";    ///< decimal separator
    std::string currency = "$";   ///< currency symbol
    DateOrder dateOrder = DateOrder::MonthDayYear;
};

/// The conventions in force (a snapshot that stays valid while held, from
/// any thread). Until SetGridLocale is called they come from the C library's
/// locale named by the environment (LC_ALL, LC_NUMERIC, ...).
std::shared_ptr<const GridLocale> GetGridLocale();
/// Replace the conventions in force (tests, or the application after a change).
void SetGridLocale(const GridLocale& locale);
/// Read the conventions of a C library locale by name ("" = the environment's).
/// Empty when the locale is not installed.
std::optional<GridLocale> GridLocaleFromSystem(const std::string& name);

/// A date and time broken into fields.
struct GridDateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

/// Parse a date (ISO year-month-day, or three numbers in the locale's order
/// separated by '/', '-' or '.') with an optional time (h:mm[:ss] [AM|PM]).
/// Surrounding blanks are allowed; anything else fails.
std::optional<GridDateTime> ParseGridDate(std::string_view text, const GridLocale& locale);
/// A date and time as the grid shows it: the date in the locale's order,
/// fields joined by '-', the year with at least four digits, then "hh:mm:ss"
/// ("02-29-2024 13:05:00"); `afterSeconds` (a fraction of a second, a zone)
/// follows the seconds unchanged.
std::string FormatGridDate(const GridDateTime& dt, DateOrder order, std::string_view afterSeconds = {});
/// Days since 1899-12-30 with the time as the fraction (the OLE date).
double ToOleDate(const GridDateTime& dt);
/// Back from an OLE date, rounded to the second. Empty outside years 100..9999.
std::optional<GridDateTime> FromOleDate(double oleDate);

/// A currency amount: ten-thousandths of the unit, as an integer.
using GridCurrency = std::int64_t;
/// Parse a currency amount in the locale's conventions: separators and the
/// currency symbol are dropped, a leading '-' or surrounding parentheses make
/// it negative, digits past the fourth decimal round. Empty when there is no number.
std::optional<GridCurrency> ParseGridCurrency(std::string_view text, const GridLocale& locale);

}  // namespace grid
