/// @file Checked printf-style formatter.
#include "platform/text_format.h"

#include <cstdio>
#include <vector>

namespace platform {

namespace {

// Formats printf-style text from typed arguments, checking each one before snprintf sees it.
// ParseConversion is the one parser behind both PlaceholderSignature, which reduces a format to
// its argument kinds, and FormatText, which prints, so both accept the same conversions.
// FormatText yields nothing at all, not a partial text, when a conversion is broken or the
// arguments do not match in kind or number.
struct Conversion {
    // Keeps flags, width and precision but not the letter, which FormatText appends: "%-5ld"
    // leaves "%-5" here and 'd' in conv.
    std::string flags;  // the whole "%...x" text with length modifiers removed
    char conv = 0;
    char kind = 0;
};

// Parses the conversion at fmt[pos] == '%'; pos ends after it. False on an
// unsupported or broken conversion.
bool ParseConversion(const std::string& fmt, std::size_t& pos, Conversion& conversion)
{
    conversion.flags.assign(1, '%');
    ++pos;
    while (pos < fmt.size() && std::string("-+ #0").find(fmt[pos]) != std::string::npos)
        conversion.flags += fmt[pos++];
    // A width or precision of '*' is not read here. It ends up as the conversion letter and is
    // rejected, so no conversion takes more than one argument.
    while (pos < fmt.size() && fmt[pos] >= '0' && fmt[pos] <= '9')
        conversion.flags += fmt[pos++];
    if (pos < fmt.size() && fmt[pos] == '.') {
        conversion.flags += fmt[pos++];
        while (pos < fmt.size() && fmt[pos] >= '0' && fmt[pos] <= '9')
            conversion.flags += fmt[pos++];
    }
    // Length modifiers are dropped because FormatText chooses the length from the type it really
    // passes.
    while (pos < fmt.size() && std::string("hlLqjzt").find(fmt[pos]) != std::string::npos)
        ++pos;
    if (pos >= fmt.size())
        return false;
    conversion.conv = fmt[pos++];
    switch (conversion.conv) {
    case 's': conversion.kind = 's'; break;
    // 'c' counts as an integer, so "%c" and "%d" have the same signature.
    case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': case 'c': conversion.kind = 'd'; break;
    case 'f': case 'e': case 'g': case 'E': case 'G': conversion.kind = 'f'; break;
    case '%': conversion.kind = '%'; break;
    default: return false;
    }
    return true;
}

}  // namespace

// Gives one letter for each argument in order: "%d of %s, 100%%" gives "ds". A broken format gives
// no value, which differs from the empty signature of a text without placeholders.
std::optional<std::string> PlaceholderSignature(const std::string& format)
{
    std::string sig;
    for (std::size_t pos = 0; pos < format.size();) {
        if (format[pos] != '%') {
            ++pos;
            continue;
        }
        Conversion conversion;
        if (!ParseConversion(format, pos, conversion))
            return std::nullopt;
        if (conversion.kind != '%')
            sig += conversion.kind;
    }
    return sig;
}

std::optional<std::string> FormatText(const std::string& format, std::initializer_list<FormatArg> args)
{
    std::string out;
    auto arg = args.begin();
    for (std::size_t pos = 0; pos < format.size();) {
        if (format[pos] != '%') {
            out += format[pos++];
            continue;
        }
        Conversion conversion;
        if (!ParseConversion(format, pos, conversion))
            return std::nullopt;
        if (conversion.kind == '%') {
            out += '%';
            continue;
        }
        // Too few arguments.
        if (arg == args.end())
            return std::nullopt;
        const auto& v = arg->Value();
        ++arg;
        std::vector<char> buf(64);
        auto print = [&](const std::string& f, auto value) {
            int n = std::snprintf(buf.data(), buf.size(), f.c_str(), value);
            // snprintf returns the full length without the terminator, so 63 characters fit the
            // first buffer while 64 need a second pass with 65 bytes.
            if (n >= static_cast<int>(buf.size())) {
                buf.resize(static_cast<std::size_t>(n) + 1);
                std::snprintf(buf.data(), buf.size(), f.c_str(), value);
            }
            if (n > 0)
                out.append(buf.data(), static_cast<std::size_t>(n));
        };
        switch (conversion.kind) {
        case 's':
            if (!std::holds_alternative<std::string>(v))
                return std::nullopt;
            // Passed as a C string, so the output ends at the first zero byte in the argument.
            print(conversion.flags + "s", std::get<std::string>(v).c_str());
            break;
        case 'd':
            // "%c" takes an int, so the value is narrowed and gets no "ll". The other letters get
            // "ll" to match the long long passed: "%5d" is printed as "%5lld".
            if (conversion.conv == 'c' && !std::holds_alternative<double>(v) && !std::holds_alternative<std::string>(v))
                print(conversion.flags + "c", static_cast<int>(std::holds_alternative<std::int64_t>(v)
                                                            ? std::get<std::int64_t>(v)
                                                            : static_cast<std::int64_t>(std::get<std::uint64_t>(v))));
            else if (std::holds_alternative<std::int64_t>(v))
                print(conversion.flags + "ll" + conversion.conv, static_cast<long long>(std::get<std::int64_t>(v)));
            else if (std::holds_alternative<std::uint64_t>(v))
                print(conversion.flags + "ll" + conversion.conv, static_cast<unsigned long long>(std::get<std::uint64_t>(v)));
            else
                return std::nullopt;
            break;
        case 'f':
            // Integers are not converted: "%f" with an integer argument fails.
            if (!std::holds_alternative<double>(v))
                return std::nullopt;
            print(conversion.flags + conversion.conv, std::get<double>(v));
            break;
        }
    }
    // Arguments left over are a mismatch too: "%d" with two arguments gives no value.
    if (arg != args.end())
        return std::nullopt;
    return out;
}

}  // namespace platform
