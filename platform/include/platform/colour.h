/// @file Colour values in the program's order (0x00BBGGRR) and their "#RRGGBB" texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Red in the low byte, then green, then blue: the order Scintilla and the
/// stored settings use.
using ColourRef = std::uint32_t;

constexpr ColourRef MakeColour(unsigned r, unsigned g, unsigned b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

/// "#RRGGBB" with upper-case digits.
std::string FormatHtmlColour(ColourRef colour);
/// Characters 2-3, 4-5 and 6-7 of a "#RRGGBB" text read with HexToUInt as
/// red, green and blue (the first character is not checked). nullopt for a
/// text shorter than 7 characters: the caller substitutes its window colour.
std::optional<ColourRef> ParseHtmlColourText(std::string_view text);

}  // namespace platform
