/// @file Wildcard test of file names against one mask.
#pragma once

namespace seekwell {

/// True when `name` matches `mask`: "?" is any one character, "*" any run
/// (also empty); every other character must be equal (case-sensitive).
bool WildCmp(const char16_t* mask, const char16_t* name);

}  // namespace seekwell
