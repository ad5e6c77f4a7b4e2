/// @file The editor control's target search: the bounded engine for regular expressions and folded plain text.
#include "editor/mfc_scintilla.h"

#include "editor/regex/document_regex.h"
#include "editor/scintilla_messages.h"

#include <algorithm>

namespace editor {

using namespace sci;

namespace {

// The search flags, as the editor sets them.
const int kFindWholeWord = CMFCScintilla::SearchFlagsFor(false, true, false);
const int kFindMatchCase = CMFCScintilla::SearchFlagsFor(true, false, false);
const int kFindRegExp = CMFCScintilla::SearchFlagsFor(false, false, true);

bool IsAsciiText(const char* text, intptr_t length)
{
    return std::all_of(text, text + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

CMFCScintilla::CSearchRun::CSearchRun(CMFCScintilla& editor) : m_editor(editor)
{
    if (m_editor.m_searchRuns++ == 0)
        m_editor.m_searchFault = SearchFault();
}

CMFCScintilla::CSearchRun::~CSearchRun() { --m_editor.m_searchRuns; }

intptr_t CMFCScintilla::SearchInRange(const char* text, intptr_t length, intptr_t start, intptr_t end)
{
    if (m_searchRuns == 0)
        m_searchFault = SearchFault();
    SetTargetStart(start);
    SetTargetEnd(end);
    const int flags = int(Query(SCI_GETSEARCHFLAGS));
    const bool regex = (flags & kFindRegExp) != 0;
    const bool matchCase = (flags & kFindMatchCase) != 0;
    // The control's plain search is exact, and folds ASCII letters (its
    // platform layer in wx folds nothing else): it serves where that is
    // all folding can do.
    if (!regex && (matchCase || IsAsciiText(text, length)))
        return SearchInTarget(text, length);
    if (m_searchFault.kind != SearchFault::None)
        return -1;  // the operation has stopped
    if (!m_regex)
        m_regex = std::make_unique<CDocumentRegex>();
    std::string reason;
    if (!m_regex->Prepare(std::string(text, size_t(length)), regex, matchCase, (flags & kFindWholeWord) != 0,
                          &reason)) {
        m_searchFault.kind = SearchFault::Invalid;
        m_searchFault.reason = reason;
        return -1;
    }
    const intptr_t documentLength = GetLength();
    const intptr_t low = std::clamp<intptr_t>(std::min(start, end), 0, documentLength);
    const intptr_t high = std::clamp<intptr_t>(std::max(start, end), 0, documentLength);
    CDocumentRegex::Piece piece;
    // The piece in place in the control's buffer: the gap moves out of it
    // (if it lies inside), nothing is copied.
    piece.text = reinterpret_cast<const char*>(Query(SCI_GETRANGEPOINTER, uintptr_t(low), high - low));
    piece.length = high - low;
    piece.startsLine = low == PositionFromLine(LineFromPosition(low));
    piece.endsLine = high >= GetLineEndPosition(LineFromPosition(high));
    if (!piece.text && piece.length == 0)
        piece.text = "";
    switch (m_regex->Find(piece, start > end)) {
    case SearchResult::TooComplex:
        m_searchFault.kind = SearchFault::TooComplex;
        m_searchFault.line = LineFromPosition(low + m_regex->FaultOffset()) + 1;
        return -1;
    case SearchResult::NotFound:
        return -1;
    case SearchResult::Found:
        break;
    }
    m_regexBase = low;
    m_regexLength = piece.length;
    SetTargetStart(low + m_regex->MatchStart());
    SetTargetEnd(low + m_regex->MatchEnd());
    return low + m_regex->MatchStart();
}

intptr_t CMFCScintilla::ReplaceTargetMatch(const std::string& text, bool regex)
{
    if (!regex || !m_regex || text.find('\\') == std::string::npos) {
        SendDirect(SCI_REPLACETARGET, text.size(), intptr_t(text.c_str()));
        return intptr_t(text.size());
    }
    // The groups lie in the piece of the last search; the text has not
    // changed since (the target is still that match).
    const intptr_t length = std::min(m_regexLength, GetLength() - m_regexBase);
    const char* piece = reinterpret_cast<const char*>(Query(SCI_GETRANGEPOINTER, uintptr_t(m_regexBase), length));
    const std::string expanded = m_regex->Substitute(piece, text);
    SendDirect(SCI_REPLACETARGET, expanded.size(), intptr_t(expanded.c_str()));
    return intptr_t(expanded.size());
}

bool CMFCScintilla::SearchesComplete(const std::string& find, intptr_t start, intptr_t end)
{
    const int flags = int(Query(SCI_GETSEARCHFLAGS));
    const bool matchCase = (flags & kFindMatchCase) != 0;
    if (m_searchFault.kind != SearchFault::None)
        return false;
    if (!m_regex)
        m_regex = std::make_unique<CDocumentRegex>();
    std::string reason;
    if (!m_regex->Prepare(find, true, matchCase, false, &reason)) {
        m_searchFault.kind = SearchFault::Invalid;
        m_searchFault.reason = reason;
        return false;
    }
    // One walk over the range in place, match after match, without a
    // question to the control per match.
    const intptr_t low = std::clamp<intptr_t>(std::min(start, end), 0, GetLength());
    const intptr_t high = std::clamp<intptr_t>(std::max(start, end), low, GetLength());
    const char* text = reinterpret_cast<const char*>(Query(SCI_GETRANGEPOINTER, uintptr_t(low), high - low));
    const intptr_t length = high - low;
    const bool startsLine = low == PositionFromLine(LineFromPosition(low));
    const bool endsLine = high >= GetLineEndPosition(LineFromPosition(high));
    if (!text)
        text = "";
    for (intptr_t from = 0; from <= length;) {
        CDocumentRegex::Piece piece;
        piece.text = text + from;
        piece.length = length - from;
        piece.startsLine = from == 0 ? startsLine : (text[from - 1] == '\n' || text[from - 1] == '\r');
        piece.endsLine = endsLine;
        const SearchResult result = m_regex->Find(piece, false);
        if (result == SearchResult::TooComplex) {
            m_searchFault.kind = SearchFault::TooComplex;
            m_searchFault.line = LineFromPosition(low + from + m_regex->FaultOffset()) + 1;
            return false;
        }
        if (result == SearchResult::NotFound)
            break;
        const intptr_t matchStart = from + m_regex->MatchStart();
        intptr_t next = from + m_regex->MatchEnd();
        if (next == matchStart) {
            // An empty match: the search goes on behind the next character.
            if (next >= length)
                break;
            ++next;
            while (next < length && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
                ++next;
        }
        from = next;
    }
    return true;
}

}  // namespace editor
