/// @file Windows colour values (0x00BBGGRR) to and from wx colours and "#RRGGBB" texts.
#pragma once

#include "platform/colour.h"

#include <cstdint>
#include <string>

class wxColour;

namespace editor {

/// A colour in the Windows order: red in the low byte, then green, then blue.
/// Scintilla takes colours in the same order, so these go to it unchanged.
using ColourRef = platform::ColourRef;

/// The wx colour of a colour value.
wxColour ToWxColour(ColourRef colour);
/// The colour value of a wx colour (alpha dropped).
ColourRef FromWxColour(const wxColour& colour);

/// System colours the editor uses, read from wxSystemSettings.
ColourRef SystemWindowColour();
ColourRef SystemWindowTextColour();
ColourRef SystemButtonFaceColour();

/// "#RRGGBB" to a colour value: characters 2-3, 4-5 and 6-7 read as
/// hexadecimal red, green and blue (the first character is not checked; a
/// pair that is not hexadecimal reads as its leading digits, none as 0). A
/// text shorter than 7 characters gives the system window colour.
ColourRef ParseHtmlColour(const std::string& text);
/// A colour value as "#RRGGBB" with upper-case digits.
using platform::FormatHtmlColour;

}  // namespace editor
