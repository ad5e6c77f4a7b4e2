/// @file Drawing resources cells point at: shared holders of a wx font, pen and bitmap, and colour conversion.
#pragma once

#include "grid/grid_types.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/pen.h>

namespace grid {

/// The one conversion from a 0x00BBGGRR value to a wx colour.
inline wxColour ToWxColour(GridColor c) { return wxColour(GridColorRed(c), GridColorGreen(c), GridColorBlue(c)); }
inline GridColor FromWxColour(const wxColour& c) { return MakeGridColor(c.Red(), c.Green(), c.Blue()); }

/// A font cells name by pointer; replacing m_font reaches every such cell.
class CGridFont {
public:
    CGridFont() = default;
    explicit CGridFont(const wxFont& font) : m_font(font) {}
    wxFont m_font;
};

/// A border pen cells name by pointer.
class CGridPen {
public:
    CGridPen() = default;
    explicit CGridPen(const wxPen& pen) : m_pen(pen) {}
    wxPen m_pen;
};

/// A bitmap drawn at the left of a cell.
class CGridBitmap {
public:
    CGridBitmap() = default;
    explicit CGridBitmap(const wxBitmap& bitmap) : m_bitmap(bitmap) {}
    wxBitmap m_bitmap;
};

}  // namespace grid
