/// @file System colours for the grid: a fixed classic table unless the grid window installs a provider.
#include "grid/grid_types.h"

#include <mutex>

namespace grid {

namespace {
std::mutex g_sysColorMutex;
std::function<GridColor(SysColor)> g_sysColorProvider;

GridColor ClassicColor(SysColor which)
{
    switch (which) {
    case SysColor::WindowText: return MakeGridColor(0, 0, 0);
    case SysColor::Window: return MakeGridColor(255, 255, 255);
    case SysColor::HighlightText: return MakeGridColor(255, 255, 255);
    case SysColor::Highlight: return MakeGridColor(0, 120, 215);
    case SysColor::BtnFace: return MakeGridColor(240, 240, 240);
    case SysColor::BtnHighlight: return MakeGridColor(255, 255, 255);
    case SysColor::BtnShadow: return MakeGridColor(160, 160, 160);
    }
    return 0;
}
}  // namespace

GridColor GetSysColor(SysColor which)
{
    std::function<GridColor(SysColor)> provider;
    {
        std::lock_guard lock(g_sysColorMutex);
        provider = g_sysColorProvider;
    }
    return provider ? provider(which) : ClassicColor(which);
}

void SetSysColorProvider(std::function<GridColor(SysColor)> provider)
{
    std::lock_guard lock(g_sysColorMutex);
    g_sysColorProvider = std::move(provider);
}

}  // namespace grid
