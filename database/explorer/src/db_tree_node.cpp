/// @file Node-kind sets of the explorer.
#include "database_explorer/db_tree_node.h"

#include <initializer_list>

namespace database_explorer {

namespace {
// Tells from fixed sets of kind numbers whether a node can expand, has a context menu or can be
// dragged. A number outside the set asked about, negative ones included, gives false.
bool In(int kind, std::initializer_list<int> kinds)
{
    for (int k : kinds)
        if (k == kind)
            return true;
    return false;
}
}  // namespace

bool IsExpandableKind(int kind)
{
    return In(kind, {0, 1, 2, 3, 4, 6, 7, 8, 10, 12, 13, 14, 19, 20, 22, 23, 24, 25, 26, 28, 29, 30, 32, 34});
}

bool HasContextMenuKind(int kind)
{
    // The gaps are 5, 11, 16, 18, 21 and 31, which get no menu.
    return (kind >= 0 && kind <= 4) || (kind >= 6 && kind <= 10) || (kind >= 12 && kind <= 15) || kind == 17 ||
           kind == 19 || kind == 20 || (kind >= 22 && kind <= 30) || (kind >= 32 && kind <= 35);
}

bool IsDraggableKind(int kind) { return In(kind, {2, 3, 5, 7, 9, 12, 18, 20, 23, 25, 26, 29, 31, 33, 35}); }

}  // namespace database_explorer
