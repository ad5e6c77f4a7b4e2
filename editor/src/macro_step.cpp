/// @file The message tables of macros: which carry a text, which may be played.
#include "editor/macro_step.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace editor {

namespace {

constexpr int kTextMessages[] = {2001, 2002, 2003, 2056, 2073, 2077, 2170, 2181,
                                 2194, 2195, 2197, 2276, 2282, 2367, 2368, 2443};

/// What Scintilla reports to a macro recorder (its macro-record list), sorted.
/// Undo, redo, zoom and the new-line command are not among them: a new line
/// arrives as the text it inserts.
constexpr int kPlayableMessages[] = {
    2001,  // ADDTEXT
    2003,  // INSERTTEXT
    2004,  // CLEARALL
    2013,  // SELECTALL
    2024,  // GOTOLINE
    2025,  // GOTOPOS
    2170,  // REPLACESEL
    2177, 2178, 2179, 2180,  // CUT, COPY, PASTE, CLEAR
    2282,  // APPENDTEXT
    // Caret and selection moves, overtype, cancel, delete, tab, form feed, home.
    2300, 2301, 2302, 2303, 2304, 2305, 2306, 2307, 2308, 2309, 2310, 2311, 2312,
    2313, 2314, 2315, 2316, 2317, 2318, 2319, 2320, 2321, 2322, 2323, 2324, 2325,
    2326, 2327, 2328, 2330, 2331, 2332,
    2335, 2336, 2337, 2338, 2339, 2340, 2341, 2342, 2343, 2344, 2345, 2346, 2347, 2348, 2349,
    2366, 2367, 2368,  // SEARCHANCHOR, SEARCHNEXT, SEARCHPREV
    2390, 2391, 2392, 2393, 2395, 2396,
    2404,  // LINEDUPLICATE
    2413, 2414, 2415, 2416,
    2422,  // SETSELECTIONMODE
    2426, 2427, 2428, 2429, 2430, 2431, 2432, 2433, 2434, 2435, 2436, 2437, 2438,
    2439, 2440, 2441, 2442,
    2450, 2451, 2452, 2453, 2454, 2455,
    2469,  // SELECTIONDUPLICATE
    2518,  // DELWORDRIGHTEND
    2519,  // COPYALLOWLINE
    2619, 2620, 2621, 2628, 2629, 2652, 2653,
};

static_assert(std::is_sorted(std::begin(kTextMessages), std::end(kTextMessages)));
static_assert(std::is_sorted(std::begin(kPlayableMessages), std::end(kPlayableMessages)));

template <std::size_t N>
bool In(const int (&table)[N], int message)
{
    return std::binary_search(std::begin(table), std::end(table), message);
}

}  // namespace

bool IsMacroTextMessage(int message) { return In(kTextMessages, message); }

bool IsMacroPlayableMessage(int message) { return In(kPlayableMessages, message); }

bool IsMacroLengthMessage(int message) { return message == 2001 || message == 2282; }

std::string MacroTextAt(int message, uintptr_t wParam, intptr_t lParam)
{
    const char* text = reinterpret_cast<const char*>(lParam);
    if (!text)
        return {};
    if (IsMacroLengthMessage(message))
        return std::string(text, std::size_t(wParam));
    return std::string(text);
}

}  // namespace editor
