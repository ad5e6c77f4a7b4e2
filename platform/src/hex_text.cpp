/// @file Hexadecimal text conversions.
#include "platform/hex_text.h"

namespace platform {

// Converts between hexadecimal text and numbers or bytes. HexDigitValue returns -1 for a character
// that is no digit, which makes HexToUInt stop there and HexTextToBytes reject the whole text
// unless the character is a blank.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::uint32_t HexToUInt(std::string_view text)
{
    std::size_t pos = 0;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        pos = 2;
    std::uint32_t value = 0;
    for (; pos < text.size(); ++pos) {
        const int d = HexDigitValue(text[pos]);
        if (d < 0)
            break;
        // "0x1F" gives 1, then 1 * 16 + 15 = 31. Beyond eight digits the upper ones are shifted
        // out.
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    return value;
}

std::optional<std::vector<std::uint8_t>> HexTextToBytes(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    // Holds the first digit of a pair, or -1 between pairs. Blanks do not reset it, so "1 F" is
    // the one byte 0x1F.
    int high = -1;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        const int d = HexDigitValue(c);
        if (d < 0)
            return std::nullopt;
        if (high < 0) {
            high = d;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + d));
            high = -1;
        }
    }
    // A digit is left without its partner.
    if (high >= 0)
        return std::nullopt;
    return bytes;
}

std::string BytesToHexText(const std::uint8_t* data, std::size_t count)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += ' ';
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 15];
    }
    return text;
}

}  // namespace platform
