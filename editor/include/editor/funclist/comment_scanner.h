/// @file CCommentScanner: the comment ranges of a text copy, found with a language's comment definitions.
#pragma once

#include "editor/funclist/function_definitions.h"

#include <atomic>
#include <utility>
#include <vector>

namespace editor {

class CTextCopySearch;

/// Finds the ranges of a text that comments (and, for some languages,
/// quoted strings) cover, and answers whether a found signature or opening
/// lies inside one. Uses the parser's search object; one thread.
class CCommentScanner {
public:
    using Range = std::pair<intptr_t, intptr_t>;

    void SetEditor(CTextCopySearch* editor) { m_editor = editor; }
    void SetDefinitions(std::vector<CommentDef> definitions) { m_definitions = std::move(definitions); }
    /// Drops the ranges and the definitions.
    void Clear();

    /// Finds the ranges: in order of start, never overlapping; a comment
    /// starting inside another is skipped. Stops early when `stop` is set.
    void Scan(const std::atomic<bool>* stop = nullptr);
    /// Some range holds the whole of [start, end].
    bool IsRangeInComment(intptr_t start, intptr_t end) const;
    bool IsEntryInComment(const FunctionEntry& entry) const { return IsRangeInComment(entry.matchStart, entry.matchEnd); }

    const std::vector<Range>& GetRanges() const { return m_ranges; }

private:
    intptr_t SearchFrom(const std::string& expression, intptr_t from);

    CTextCopySearch* m_editor = nullptr;
    std::vector<Range> m_ranges;
    std::vector<CommentDef> m_definitions;
};

}  // namespace editor
