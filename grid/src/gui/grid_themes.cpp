/// @file GridThemes: every entry answers at once while the switch is off, which is always.
#include "grid/grid_themes.h"

namespace grid {

namespace {
// Never set: the grid always draws the classic way.
constexpr bool kThemesEnabled = false;
}  // namespace

bool GridThemes::IsThemed() { return kThemesEnabled; }

int GridThemes::ElementState(bool first, bool second)
{
    if (first && second)
        return 6;
    if (first)
        return 4;
    if (second)
        return 2;
    return 1;
}

bool GridThemes::DrawBackground(wxWindow*, wxDC&, int, int, const GridRect&, const GridRect*) { return false; }
bool GridThemes::DrawText(wxWindow*, wxDC&, int, int, const std::string&, int, const GridRect&) { return false; }
bool GridThemes::DrawEdge(wxWindow*, wxDC&, int, int, const GridRect&, int, int, GridRect*) { return false; }

void CloseGridThemes() {}

}  // namespace grid
