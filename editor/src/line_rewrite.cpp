/// @file One replacement for an edit of many lines, markers kept on their lines.
#include "editor/line_rewrite.h"

#include "editor/bulk_edit.h"
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_messages.h"

#include <utility>
#include <vector>

namespace editor {

// Builds the new text of lines first to last in memory, handing the callback each line without its
// end-of-line bytes, then swaps the whole range in one replacement. This function leaves the
// document alone until that replacement, so positions taken in the loop stay valid as offsets from
// base. False means nothing was edited: the range was bad or the result came out identical.
bool RewriteLines(CMFCScintilla& editor, intptr_t first, intptr_t last,
                  const std::function<void(intptr_t index, std::string_view line, std::string& out)>& rewrite)
{
    if (first < 0 || last < first)
        return false;
    const intptr_t base = editor.PositionFromLine(first);
    const intptr_t end = editor.GetLineEndPosition(last);
    // The extra byte holds the NUL that Scintilla writes after the text; it is cut off again
    // below.
    std::string all(size_t(end - base + 1), '\0');
    editor.GetTextRange(base, end, all.data());
    all.resize(size_t(end - base));
    const std::string_view text(all);

    std::string result;
    result.reserve(all.size() + all.size() / 8);
    for (intptr_t line = first; line <= last; ++line) {
        const size_t ls = size_t(editor.PositionFromLine(line) - base);
        const size_t le = size_t(editor.GetLineEndPosition(line) - base);
        // The bytes from le to next are the line's own end, copied as they are, so mixed line ends
        // survive. The last line has none in the range.
        const size_t next = line < last ? size_t(editor.PositionFromLine(line + 1) - base) : le;
        rewrite(line - first, text.substr(ls, le - ls), result);
        result.append(text.substr(le, next - le));
    }
    if (result == all)
        return false;

    // One replacement over several lines would merge their markers onto the
    // first line: they are noted and put back on their own lines.
    std::vector<std::pair<intptr_t, int>> markers;
    // The markers have to be read before the replacement, which moves them.
    for (intptr_t line = first; line <= last; ++line)
        if (const int mask = int(editor.SendDirect(sci::SCI_MARKERGET, uintptr_t(line))))
            markers.emplace_back(line, mask);

    const CBulkEdit bulk(editor);
    editor.SetTargetStart(base);
    editor.SetTargetEnd(end);
    editor.SendDirect(sci::SCI_REPLACETARGET, result.size(), intptr_t(result.data()));
    if (!markers.empty() || editor.SendDirect(sci::SCI_MARKERGET, uintptr_t(first))) {
        for (const intptr_t line : {first, last}) {
            const int merged = int(editor.SendDirect(sci::SCI_MARKERGET, uintptr_t(line)));
            for (int marker = 0; marker < 32; ++marker)
                if (merged & (1 << marker))
                    editor.SendDirect(sci::SCI_MARKERDELETE, uintptr_t(line), marker);
        }
        for (const auto& [line, mask] : markers)
            editor.SendDirect(sci::SCI_MARKERADDSET, uintptr_t(line), mask);
    }
    return true;
}

}  // namespace editor
