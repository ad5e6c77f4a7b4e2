/// @file GUID text and the shared interface ids.
#include "platform/com.h"

#include "platform/hex_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform::com {

// Compares GUIDs, converts them to and from braced hexadecimal text, and turns errno values into
// HRESULTs.
bool operator==(const GUID& a, const GUID& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

HRESULT FromErrno(int error)
{
    if (error == EACCES || error == EPERM || error == EROFS)
        return E_ACCESSDENIED;
    // Zero or a negative number is no errno value, so it becomes the general failure and not a
    // code ending in 0000.
    if (error <= 0)
        return E_FAIL;
    // The number stays in the low 16 bits: ENOENT (2) gives 0x80070002.
    return HRESULT(0x80070000u | (unsigned(error) & 0xFFFFu));
}

std::string GuidToString(const GUID& g)
{
    // The text takes 38 characters and a terminating zero.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(g.Data1),
                  unsigned(g.Data2), unsigned(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                  g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}


std::optional<GUID> GuidFromString(std::string_view text)
{
    // {8-4-4-4-12}
    if (text.size() != 38 || text.front() != '{' || text.back() != '}')
        return std::nullopt;
    std::string hex;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        // The brace is at 0 and eight digits fill 1 to 8, so the first dash is at 9; each group of
        // four moves the next one on by five.
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash) {
            if (text[i] != '-')
                return std::nullopt;
            continue;
        }
        if (HexDigitValue(text[i]) < 0)
            return std::nullopt;
        hex += text[i];
    }
    // Reads `n` digits, highest first. The loop above left exactly 32 checked digits in `hex`, so
    // no digit value is negative here.
    auto take = [&](std::size_t at, std::size_t n) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < n; ++i)
            v = v << 4 | std::uint32_t(HexDigitValue(hex[at + i]));
        return v;
    };
    GUID g;
    g.Data1 = take(0, 8);
    g.Data2 = std::uint16_t(take(8, 4));
    g.Data3 = std::uint16_t(take(12, 4));
    for (std::size_t i = 0; i < 8; ++i)
        g.Data4[i] = std::uint8_t(take(16 + 2 * i, 2));
    return g;
}

}  // namespace platform::com
