/// @file System colours for the grid: a table of current values, classic until the grid window fills it.
#include "grid/grid_types.h"

#include <atomic>

namespace grid {

namespace {

constexpr int kSysColorCount = 7;

std::atomic<GridColor> g_sysColors[kSysColorCount] = {
    MakeGridColor(0, 0, 0),        // WindowText
    MakeGridColor(255, 255, 255),  // Window
    MakeGridColor(255, 255, 255),  // HighlightText
    MakeGridColor(0, 120, 215),    // Highlight
    MakeGridColor(240, 240, 240),  // BtnFace
    MakeGridColor(255, 255, 255),  // BtnHighlight
    MakeGridColor(160, 160, 160),  // BtnShadow
};

}  // namespace

GridColor GetSysColor(SysColor which)
{
    const int i = static_cast<int>(which);
    return i >= 0 && i < kSysColorCount ? g_sysColors[i].load(std::memory_order_relaxed) : 0;
}

void SetSysColor(SysColor which, GridColor color)
{
    const int i = static_cast<int>(which);
    if (i >= 0 && i < kSysColorCount)
        g_sysColors[i].store(color, std::memory_order_relaxed);
}

}  // namespace grid
