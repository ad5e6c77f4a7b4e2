/// @file Colour texts.
#include "platform/colour.h"

#include "platform/hex_text.h"

#include <cstdio>

namespace platform {

// Converts colours to and from "#RRGGBB" text, lowest byte first: 0x0000FF is written as
// "#FF0000".
std::string FormatHtmlColour(ColourRef colour)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    return buffer;
}

std::optional<ColourRef> ParseHtmlColourText(std::string_view text)
{
    // Only positions 1 to 6 are read; longer text is accepted.
    if (text.size() < 7)
        return std::nullopt;
    return MakeColour(HexToUInt(text.substr(1, 2)), HexToUInt(text.substr(3, 2)), HexToUInt(text.substr(5, 2)));
}

}  // namespace platform
