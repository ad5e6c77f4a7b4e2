/// @file Wildcard matching with backtracking to the last "*".
#include "wild_cmp.h"

namespace seekwell {

bool WildCmp(const char16_t* mask, const char16_t* name)
{
    // Up to the first "*" the mask must match character by character.
    while (*name && *mask != u'*') {
        if (*mask != *name && *mask != u'?')
            return false;
        ++mask;
        ++name;
    }
    const char16_t* afterStar = nullptr;  // mask position after the last "*"
    const char16_t* retry = nullptr;      // name position to retry from
    while (*name) {
        if (*mask == u'*') {
            if (!*++mask)
                return true;  // a final "*" takes the rest
            afterStar = mask;
            retry = name + 1;
        } else if (*mask == *name || *mask == u'?') {
            ++mask;
            ++name;
        } else {
            mask = afterStar;
            name = retry++;
        }
    }
    while (*mask == u'*')
        ++mask;
    return !*mask;
}

}  // namespace seekwell
