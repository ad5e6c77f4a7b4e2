/// @file Checks of a stored docking layout before it is applied.
#include "app/frame/layout_check.h"

#include <algorithm>
#include <cstdlib>
#include <map>

// Order does not matter, but duplicates do: "a, a" against "a, b" has the right size and fails
// because "a" occurs twice. Equal sizes together with one match per expected name leave no room
// for strangers.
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
    // A match counts only at the start of an entry, so the same text inside a caption is passed
    // over.
    while (pos != std::string::npos && pos > 0 && perspective[pos - 1] != '|')
        pos = perspective.find(key, pos + 1);
    if (pos == std::string::npos)
        return false;
    const std::size_t end = perspective.find('|', pos);
    const std::string entry = perspective.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    const std::size_t state = entry.find(";state=");
    // An entry without a state carries no hidden bit and counts as shown.
    if (state == std::string::npos)
        return true;
    // wxAuiPaneInfo's state bit 2 (optionHidden) hides the pane.
    const unsigned long bits = std::strtoul(entry.c_str() + state + 7, nullptr, 10);
    // State 2044 has this bit clear and is shown; 2046 has it set and is hidden.
    return (bits & 2u) == 0;
}

// Copies the other entries unchanged with their bars: "a|name=x;s|b" without x becomes "a|b".
// Removing the last entry leaves the bar before it in place.
std::string PerspectiveWithoutPane(const std::string& perspective, const std::string& name)
{
    // Entries are separated by "|"; wxAUI escapes one inside a caption with a backslash.
    const std::string key = "name=" + name + ";";
    std::string out;
    std::size_t start = 0;
    while (start <= perspective.size()) {
        std::size_t end = start;
        while (end < perspective.size() && perspective[end] != '|')
            end += perspective[end] == '\\' ? 2 : 1;
        // A backslash skips two characters, so one at the very end carries the position past the
        // text; this brings it back before substr.
        end = std::min(end, perspective.size());
        const std::string entry = perspective.substr(start, end - start);
        if (entry.compare(0, key.size(), key) != 0)
            out += entry + (end < perspective.size() ? "|" : "");
        if (end >= perspective.size())
            break;
        start = end + 1;
    }
    return out;
}

// Splits the text into key and value pairs, then accepts only known keys with whole decimal
// numbers, apart from name and caption. The name must match, and dir and state must be present.
bool PaneInfoTextIsSound(const std::string& text, const std::string& name)
{
    std::map<std::string, std::string> values;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != ';')
            end += text[end] == '\\' ? 2 : 1;
        end = std::min(end, text.size());
        const std::string pair = text.substr(start, end - start);
        const std::size_t eq = pair.find('=');
        // emplace refuses a key already there, so a repeated key fails just like a field without
        // "=".
        if (eq == std::string::npos || !values.emplace(pair.substr(0, eq), pair.substr(eq + 1)).second)
            return false;
        start = end + 1;
    }
    static const char* const kNumbers[] = {"state", "dir",   "layer", "row",    "pos",    "prop",
                                           "bestw", "besth", "minw",  "minh",   "maxw",   "maxh",
                                           "floatx", "floaty", "floatw", "floath"};
    for (const auto& [key, value] : values) {
        if (key == "name" || key == "caption")
            continue;
        if (std::find_if(std::begin(kNumbers), std::end(kNumbers), [&](const char* k) { return key == k; }) ==
            std::end(kNumbers))
            return false;
        char* endp = nullptr;
        std::strtol(value.c_str(), &endp, 10);
        // The parse must reach the end, so "12x" fails. Empty text needs its own test because
        // strtol stops at its end as well.
        if (value.empty() || *endp != '\0')
            return false;
    }
    if (values["name"] != name || !values.count("dir") || !values.count("state"))
        return false;
    // A horizontal bar: docked at the top (1) or bottom (3), or floating (state bit 0).
    const long dir = std::strtol(values["dir"].c_str(), nullptr, 10);
    const unsigned long state = std::strtoul(values["state"].c_str(), nullptr, 10);
    // With dir 4, state 0 is refused and state 1 accepted, since the side does not matter while
    // floating.
    return dir == 1 || dir == 3 || (state & 1u) != 0;
}
