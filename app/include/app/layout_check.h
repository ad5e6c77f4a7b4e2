/// @file Checks of a stored docking layout before it is applied.
#pragma once

#include <string>
#include <vector>

/// True when names holds each of expected exactly once and nothing else.
bool LayoutNamesExactly(const std::vector<std::string>& names, const std::vector<std::string>& expected);
/// True when the wxAUI perspective has the named pane and does not mark it
/// hidden (a hidden document area could never be shown again).
bool PerspectiveShowsPane(const std::string& perspective, const std::string& name);
