/// @file GridThemes: the visual-style layer every grid drawing step asks first; it is never switched on.
#pragma once

#include "grid/grid_types.h"

#include <string>

class wxDC;
class wxWindow;

namespace grid {

/// Process-wide and inert: the enable switch starts off and nothing turns it
/// on, so every query answers "off" and every drawing call draws nothing and
/// leaves the device context alone. Callers then draw the classic way.
class GridThemes {
public:
    static bool IsThemed();
    /// State code of an element: 1 neither flag, 2 only the second, 4 only the first, 6 both.
    static int ElementState(bool first, bool second);
    static bool DrawBackground(wxWindow* window, wxDC& dc, int element, int state, const GridRect& rect, const GridRect* clip);
    static bool DrawText(wxWindow* window, wxDC& dc, int element, int state, const std::string& text, int flags, const GridRect& rect);
    static bool DrawEdge(wxWindow* window, wxDC& dc, int element, int state, const GridRect& rect, int borderStyle, int edgeFlags, GridRect* content);
};

/// Forget every cached visual-style handle (there never are any here).
void CloseGridThemes();

}  // namespace grid
