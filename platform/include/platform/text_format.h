/// @file Checked printf-style formatting of resource strings.
///
/// Strings loaded by id are never handed to printf: their placeholders are
/// declared beside them and checked at load, and FormatText checks each
/// argument against its conversion at run time.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <variant>

namespace platform {

/// One argument for FormatText.
class FormatArg {
public:
    FormatArg(int v) : m_value(static_cast<std::int64_t>(v)) {}
    FormatArg(long v) : m_value(static_cast<std::int64_t>(v)) {}
    FormatArg(long long v) : m_value(static_cast<std::int64_t>(v)) {}
    FormatArg(unsigned v) : m_value(static_cast<std::uint64_t>(v)) {}
    FormatArg(unsigned long v) : m_value(static_cast<std::uint64_t>(v)) {}
    FormatArg(unsigned long long v) : m_value(static_cast<std::uint64_t>(v)) {}
    FormatArg(double v) : m_value(v) {}
    FormatArg(const char* v) : m_value(std::string(v ? v : "")) {}
    FormatArg(std::string v) : m_value(std::move(v)) {}
    const auto& Value() const { return m_value; }

private:
    std::variant<std::int64_t, std::uint64_t, double, std::string> m_value;
};

/// The kinds of a printf format's conversions in order: 's' text, 'd' any
/// integer conversion (d i u x X o c), 'f' floating (f e g E G); so
/// "%s (%d,%ld): %%" gives "sdd". nullopt when the format
/// holds a conversion this formatter does not support (%n, %p, '*' widths).
std::optional<std::string> PlaceholderSignature(const std::string& format);

/// printf-style formatting with flags, width and precision for s, d, i, u,
/// x, X, o, c, f, e, g and %%. nullopt when the arguments do not match the
/// conversions in number or kind.
std::optional<std::string> FormatText(const std::string& format, std::initializer_list<FormatArg> args);

}  // namespace platform
