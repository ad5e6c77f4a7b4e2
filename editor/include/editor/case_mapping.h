/// @file Letter case of UTF-8 text by Unicode's simple case mapping.
#pragma once

#include <string>
#include <string_view>

namespace editor {

/// Every letter of the UTF-8 text mapped to upper (or lower) case one by one,
/// by Unicode's simple case mapping: one character stays one character (ß
/// stays ß, ǆ becomes Ǆ, İ becomes i), so the byte length can change but the
/// character count cannot. Bytes that are no valid UTF-8 pass unchanged.
std::string MapLetterCase(std::string_view utf8, bool upper);

}  // namespace editor
