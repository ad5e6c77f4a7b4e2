/// @file The find walk of the data sources: cell by cell from a position, wrapping.
#include "grid/grid_data_source.h"

#include <algorithm>

namespace grid {

namespace {

// Searches cells for a text, one at a time, from the neighbour of a given position and wrapping
// round at the ends. FindNextCell gets each cell's text from the textAt callback and compares it,
// with both sides passed through UpperAscii when case is ignored. A hit returns 0 and moves the
// position; otherwise the result is 1 and the position stays as it was.
std::string UpperAscii(std::string s)
{
    // ASCII case folding, the same under every process locale; bytes of
    // multibyte UTF-8 characters stay as they are.
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

int CGridDataSource::FindNextCell(int cols, long rows, const std::string& text, int* col, long* row, int flags,
                                  const std::function<bool(long row, int col, std::string& text)>& textAt)
{
    if (!col || !row || cols <= 0 || rows <= 0)
        return 1;
    const bool ignoreCase = (flags & kFindIgnoreCase) != 0;
    const std::string folded = ignoreCase ? UpperAscii(text) : text;
    auto matches = [&](long r, int c) {
        std::string shown;
        if (!textAt(r, c, shown))
            return false;
        if (ignoreCase)
            shown = UpperAscii(std::move(shown));
        if (flags & kFindPartial)
            return shown.find(folded) != std::string::npos;
        // Without kFindPartial the whole cell text must be equal, and an empty cell does not
        // match.
        return !shown.empty() && shown == folded;
    };
    const bool back = (flags & kFindBackwards) != 0;
    const bool all = (flags & kFindAllColumns) != 0;
    int c = *col;
    long r = *row;
    // One step before the first test.
    if (all) {
        c += back ? -1 : 1;
        if (!back && c >= cols) {
            c = 0;
            ++r;
        } else if (back && c < 0) {
            c = cols - 1;
            --r;
        }
    } else {
        r += back ? -1 : 1;
    }
    if (r >= rows || r < 0)
        r = back ? rows - 1 : 0;
    if (!all && (c < 0 || c >= cols))
        return 1;
    c = std::clamp(c, 0, cols - 1);

    // One pass more than there are rows: across all columns, the first pass may cover only part of
    // its row, and the last one comes back for the rest. With 3 rows and a first pass in row 1,
    // the order is 1, 2, 0, 1.
    for (long n = 0; n <= rows; ++n) {
        if (all) {
            for (int cc = c; back ? cc >= 0 : cc < cols; cc += back ? -1 : 1) {
                if (matches(r, cc)) {
                    *col = cc;
                    *row = r;
                    return 0;
                }
            }
        } else if (matches(r, c)) {
            *row = r;
            return 0;
        }
        r += back ? -1 : 1;
        if (r >= rows)
            r = 0;
        else if (r < 0)
            r = rows - 1;
        // Only the first pass begins in mid-row; later ones start from the edge of the row.
        if (all)
            c = back ? cols - 1 : 0;
    }
    return 1;
}

}  // namespace grid
