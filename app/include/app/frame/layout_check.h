/// @file Checks of a stored docking layout before it is applied.
#pragma once

#include <string>
#include <vector>

/// True when names holds each of expected exactly once and nothing else.
bool LayoutNamesExactly(const std::vector<std::string>& names, const std::vector<std::string>& expected);
/// True when the wxAUI perspective has the named pane and does not mark it
/// hidden (a hidden document area could never be shown again).
bool PerspectiveShowsPane(const std::string& perspective, const std::string& name);
/// The perspective without the named pane's entry (toolbar panes are kept
/// with the command bars, not with the panes' layout).
std::string PerspectiveWithoutPane(const std::string& perspective, const std::string& name);
/// True when a pane's stored text ("key=value;" pairs as wxAUI writes one
/// pane) names this pane and has only keys wxAUI knows, numbers where it
/// expects numbers and the top or bottom side or the floating state (the
/// horizontal bars' places).
bool PaneInfoTextIsSound(const std::string& text, const std::string& name);
