/// @file Edits of many lines made as one replacement of their whole range.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace editor {

class CMFCScintilla;

/// Builds the new text of lines first..last and puts it in place with one
/// replacement (SCI_REPLACETARGET) inside a bulk edit, so a command over
/// 100,000 lines costs one change instead of 100,000. rewrite gets each
/// line's index (from 0), its text without the line end, and appends the new
/// text to out; the line ends stay as they were. Markers (bookmarks) stay on
/// their lines. Returns false and changes nothing when no line changed.
bool RewriteLines(CMFCScintilla& editor, intptr_t first, intptr_t last,
                  const std::function<void(intptr_t index, std::string_view line, std::string& out)>& rewrite);

}  // namespace editor
