/// @file Colour value conversions and the system colours of the editor.
#include "editor/colour.h"

#include <wx/colour.h>
#include <wx/settings.h>

namespace editor {

// Converts between wx colours and packed integers with red in the lowest byte, then green, then
// blue, and delivers the desktop's window, text and button colours in that form. HTML colour text
// that cannot be parsed becomes the window background.
wxColour ToWxColour(ColourRef colour)
{
    return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

ColourRef FromWxColour(const wxColour& colour)
{
    // An invalid wxColour has no components to read; it becomes 0, which is black.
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

ColourRef ParseHtmlColour(const std::string& text)
{
    return platform::ParseHtmlColourText(text).value_or(SystemWindowColour());
}

}  // namespace editor
