/// @file CCommentScanner: the comment ranges of a text copy.
#include "editor/funclist/comment_scanner.h"

#include "editor/funclist/text_copy_search.h"

#include <algorithm>

namespace editor {

namespace {
// Comments are always matched without regard to case.
constexpr int kCommentFlags =
    CTextCopySearch::kFindRegExp | CTextCopySearch::kFindPosix | CTextCopySearch::kFindWholeWord;
}  // namespace

void CCommentScanner::Clear()
{
    m_ranges.clear();
    m_definitions.clear();
}

intptr_t CCommentScanner::SearchFrom(const std::string& expression, intptr_t from)
{
    m_editor->SetTargetStart(from);
    m_editor->SetTargetEnd(m_editor->GetLength());
    return m_editor->SearchInTarget(expression);
}

void CCommentScanner::Scan(const std::atomic<bool>* stop)
{
    m_ranges.clear();
    if (!m_editor || m_definitions.empty() || m_editor->GetLength() == 0)
        return;
    m_editor->SetSearchFlags(kCommentFlags);
    for (CommentDef& def : m_definitions)
        def.next = SearchFrom(def.start, 0);
    // Definitions in order of their next occurrence, none last; equal ones
    // keep the order in which the language adds them.
    std::vector<CommentDef*> order;
    for (CommentDef& def : m_definitions)
        order.push_back(&def);
    intptr_t lastEnd = 0;
    while (!(stop && stop->load(std::memory_order_relaxed))) {
        std::stable_sort(order.begin(), order.end(), [](const CommentDef* a, const CommentDef* b) {
            if (a->next == -1 || b->next == -1)
                return b->next == -1 && a->next != -1;
            return a->next < b->next;
        });
        CommentDef& def = *order.front();
        if (def.next == -1)
            break;
        const intptr_t previous = def.next;
        if (def.next >= lastEnd) {
            const intptr_t start = def.next;
            intptr_t end;
            if (!def.end.empty()) {
                end = SearchFrom(def.end, start + 1) != -1 ? m_editor->GetTargetEnd() : m_editor->GetLength();
            } else {
                end = m_editor->GetLineEndPosition(m_editor->LineFromPosition(start));
            }
            m_ranges.emplace_back(start, end);
            lastEnd = end;
        }
        // Always move on, also past a comment that ended where it started.
        def.next = SearchFrom(def.start, lastEnd > previous ? lastEnd : previous + 1);
    }
}

bool CCommentScanner::IsRangeInComment(intptr_t start, intptr_t end) const
{
    // Ranges are ordered and disjoint: only the last one starting at or
    // before `start` can hold the pair.
    auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), start,
                               [](intptr_t value, const Range& r) { return value < r.first; });
    if (it == m_ranges.begin())
        return false;
    --it;
    return it->first <= start && it->second >= end;
}

}  // namespace editor
