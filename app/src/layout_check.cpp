/// @file Checks of a stored docking layout before it is applied.
#include "app/layout_check.h"

#include <algorithm>
#include <cstdlib>

bool LayoutNamesExactly(const std::vector<std::string>& names, const std::vector<std::string>& expected)
{
    if (names.size() != expected.size())
        return false;
    return std::all_of(expected.begin(), expected.end(),
                       [&](const std::string& name) { return std::count(names.begin(), names.end(), name) == 1; });
}

bool PerspectiveShowsPane(const std::string& perspective, const std::string& name)
{
    // A pane's entry is "name=...;caption=...;state=N;..." up to the next "|".
    const std::string key = "name=" + name + ";";
    std::size_t pos = perspective.find(key);
    while (pos != std::string::npos && pos > 0 && perspective[pos - 1] != '|')
        pos = perspective.find(key, pos + 1);
    if (pos == std::string::npos)
        return false;
    const std::size_t end = perspective.find('|', pos);
    const std::string entry = perspective.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    const std::size_t state = entry.find(";state=");
    if (state == std::string::npos)
        return true;
    // wxAuiPaneInfo's state bit 2 (optionHidden) hides the pane.
    const unsigned long bits = std::strtoul(entry.c_str() + state + 7, nullptr, 10);
    return (bits & 2u) == 0;
}
