/// @file Hex-digit text conversions.
#include "bytewarden/hex_text.h"

namespace bytewarden {

namespace {
int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string BytesToHexText(const std::uint8_t* data, std::size_t count)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // Each byte takes two digits and one separator, so this is one character more than the result
    // needs.
    text.reserve(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += ' ';
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 15];
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> HexTextToBytes(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    // -1 means that no digit waits for its partner. Whitespace is skipped even inside a pair, so
    // "4 1" gives the one byte 0x41.
    int high = -1;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        const int d = DigitValue(c);
        if (d < 0)
            return std::nullopt;
        if (high < 0) {
            high = d;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + d));
            high = -1;
        }
    }
    // An odd number of digits fails the whole text, while empty or blank text succeeds with no
    // bytes.
    if (high >= 0)
        return std::nullopt;
    return bytes;
}

}  // namespace bytewarden
