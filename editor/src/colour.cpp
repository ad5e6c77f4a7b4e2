/// @file Colour value conversions and the system colours of the editor.
#include "editor/colour.h"

#include <cstdio>
#include <cstdlib>
#include <wx/colour.h>
#include <wx/settings.h>

namespace editor {

wxColour ToWxColour(ColourRef colour)
{
    return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

ColourRef FromWxColour(const wxColour& colour)
{
    if (!colour.IsOk())
        return 0;
    return ColourRef(colour.Red()) | (ColourRef(colour.Green()) << 8) | (ColourRef(colour.Blue()) << 16);
}

ColourRef SystemWindowColour()
{
    return FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
}

ColourRef SystemWindowTextColour()
{
    return FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
}

ColourRef SystemButtonFaceColour()
{
    return FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
}

namespace {
unsigned HexPair(const std::string& text, size_t at)
{
    const std::string pair = text.substr(at, 2);
    return unsigned(std::strtoul(pair.c_str(), nullptr, 16)) & 0xFF;
}
}  // namespace

ColourRef ParseHtmlColour(const std::string& text)
{
    if (text.size() < 7)
        return SystemWindowColour();
    return HexPair(text, 1) | (HexPair(text, 3) << 8) | (HexPair(text, 5) << 16);
}

std::string FormatHtmlColour(ColourRef colour)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    return buffer;
}

}  // namespace editor
