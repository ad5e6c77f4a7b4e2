/// @file Small value types shared by the grid model and the grid window: colours, rectangles, system colours.
#pragma once

#include <cstdint>

namespace grid {

/// A colour as 0x00BBGGRR, the form cells, data sources and settings keep.
using GridColor = std::uint32_t;

constexpr GridColor MakeGridColor(int r, int g, int b)
{
    return static_cast<GridColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GridColorRed(GridColor c) { return static_cast<int>(c & 0xFF); }
constexpr int GridColorGreen(GridColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GridColorBlue(GridColor c) { return static_cast<int>((c >> 16) & 0xFF); }

/// The system colours the grid reads at the moment of use.
enum class SysColor { WindowText, Window, HighlightText, Highlight, BtnFace, BtnHighlight, BtnShadow };

/// Current value of a system colour: classic values until the grid window
/// stores the toolkit's (on the main thread, at start and when they change).
/// Reading never calls the toolkit, so any thread may make cell records.
GridColor GetSysColor(SysColor which);
/// Store the current value of a system colour.
void SetSysColor(SysColor which, GridColor color);

/// A rectangle in pixels; right and bottom are exclusive.
struct GridRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    friend bool operator==(const GridRect&, const GridRect&) = default;
};

/// Opaque drawing resources. The grid window defines them as shared holders
/// around toolkit objects; cells only point at them, so re-creating a font in
/// its holder reaches every cell that names it.
class CGridFont;
class CGridPen;
class CGridBitmap;

}  // namespace grid
