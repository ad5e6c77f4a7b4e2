/// @file The editor control's search and replace over Scintilla's target search.
#include "editor/mfc_scintilla.h"

#include "app/settings/settings_store.h"
#include "editor/scintilla_messages.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace editor {

using namespace sci;

namespace {

// Messages and flags the shared message table does not list yet.
constexpr int kSciReplaceTargetRe = 2195;        // SCI_REPLACETARGETRE
constexpr int kSciGetLineSelStartPosition = 2424;  // SCI_GETLINESELSTARTPOSITION
constexpr int kSciGetLineSelEndPosition = 2425;    // SCI_GETLINESELENDPOSITION
constexpr int kSciMarkerAdd = 2043;                // SCI_MARKERADD
constexpr int kSciMarkerDelete = 2044;             // SCI_MARKERDELETE
constexpr int kSciMarkerGet = 2046;                // SCI_MARKERGET
constexpr int kSciGetSearchFlags = 2199;           // SCI_GETSEARCHFLAGS
constexpr int kSciGetCharacterPointer = 2520;      // SCI_GETCHARACTERPOINTER
constexpr int kFindWholeWord = 2;
constexpr int kFindMatchCase = 4;
constexpr int kFindRegExp = 0x200000;

/// The longest find text taken from a selection, in bytes.
constexpr intptr_t kMaxFindTextBytes = 99;

constexpr char kFindSection[] = "FindReplace";
constexpr char kLastSelectedKey[] = "LastSelectedValue";

/// The length of text cut to at most `limit` bytes without splitting a UTF-8 sequence.
size_t Utf8CutLength(const std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    size_t cut = limit;
    // Step back over continuation bytes to the lead byte of the cut character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

/// True when the text holds a byte that case folding could change (any
/// letter, any byte of a non-ASCII character).
bool HasLetters(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x80 || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
    });
}

}  // namespace

int CMFCScintilla::SearchFlagsFor(bool matchCase, bool wholeWord, bool regExp)
{
    return (matchCase ? kFindMatchCase : 0) | (wholeWord ? kFindWholeWord : 0) | (regExp ? kFindRegExp : 0);
}

std::string CMFCScintilla::ExpandLineEndMarker(const std::string& text, int eolMode)
{
    const char* lineEnd = eolMode == 0 ? "\r\n" : eolMode == 1 ? "\r" : "\n";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '^' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += lineEnd;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string CMFCScintilla::GetFindText(bool useStored, app::CSettingsStore& store)
{
    intptr_t start = GetSelectionStart();
    intptr_t end = GetSelectionEnd();
    std::string text;
    if (start != end) {
        if (SelectionIsRectangle()) {
            const intptr_t line = LineFromPosition(start);
            start = Query(kSciGetLineSelStartPosition, uintptr_t(line));
            end = Query(kSciGetLineSelEndPosition, uintptr_t(line));
        }
        if (start >= 0 && end > start) {
            // Read one character beyond the limit so that the cut can see
            // whether the 100th byte starts a new character.
            const intptr_t readEnd = std::min(end, start + kMaxFindTextBytes + 1);
            std::string buffer(size_t(readEnd - start + 1), '\0');
            GetTextRange(start, readEnd, buffer.data());
            buffer.resize(size_t(readEnd - start));
            buffer.resize(Utf8CutLength(buffer, size_t(kMaxFindTextBytes)));
            text = std::move(buffer);
        }
    }
    if (!text.empty())
        store.WriteString(kFindSection, kLastSelectedKey, text);
    else if (useStored)
        text = store.GetString(kFindSection, kLastSelectedKey);
    return text;
}

intptr_t CMFCScintilla::FindNext(const std::string& text, bool backward, bool wrap)
{
    const intptr_t length = GetLength();
    const char* data = text.c_str();
    const auto size = intptr_t(text.size());
    intptr_t pos = backward ? SearchInRange(data, size, GetSelectionStart(), 0)
                            : SearchInRange(data, size, GetSelectionEnd(), length);
    if (pos < 0 && wrap)
        pos = backward ? SearchInRange(data, size, length, 0) : SearchInRange(data, size, 0, length);
    if (pos < 0)
        return -1;
    const intptr_t matchStart = GetTargetStart();
    const intptr_t matchEnd = GetTargetEnd();
    EnsureRangeVisible(matchStart, matchEnd);
    SetSel(matchStart, matchEnd);
    return pos;
}

bool CMFCScintilla::SelectionIsMatch(const std::string& text)
{
    const intptr_t start = GetSelectionStart();
    const intptr_t end = GetSelectionEnd();
    if (text.empty())
        return false;
    const intptr_t pos = SearchInRange(text.c_str(), intptr_t(text.size()), start, end);
    return pos == start && GetTargetEnd() == end;
}

intptr_t CMFCScintilla::Replace(const std::string& find, const std::string& replace, bool regex, intptr_t current)
{
    // Only a selection that is still a match is replaced: after the user
    // moved the caret or selected something else, Replace just finds.
    if (current != -1 && HasSelection() && SelectionIsMatch(find)) {
        const intptr_t start = GetSelectionStart();
        // SelectionIsMatch left the target on the match, which the regular
        // expression replacement needs for its tagged groups.
        const intptr_t newLength =
            SendDirect(regex ? kSciReplaceTargetRe : SCI_REPLACETARGET, replace.size(), intptr_t(replace.c_str()));
        SetSel(start, start + newLength);
    }
    return FindNext(find, false, true);
}

intptr_t CMFCScintilla::ReplaceNext(const std::string& find, const std::string& replace, bool regex,
                                    intptr_t lastMatch)
{
    const int eolMode = GetEOLMode();
    return Replace(ExpandLineEndMarker(find, eolMode), ExpandLineEndMarker(replace, eolMode), regex, lastMatch);
}

intptr_t CMFCScintilla::ReplaceAll(const std::string& find, const std::string& replace, bool inSelection,
                                   bool regex)
{
    intptr_t rangeStart = 0;
    intptr_t rangeEnd = GetLength();
    bool rectangular = false;
    if (inSelection) {
        rangeStart = GetSelectionStart();
        rangeEnd = GetSelectionEnd();
        if (rangeStart == rangeEnd)
            return -2;
        rectangular = Query(SCI_GETSELECTIONMODE) == 1;
    }

    const char* data = find.c_str();
    const auto size = intptr_t(find.size());
    // The next match from `from` on, -1 when there is none before the range
    // end. An empty match at the range end counts only when it is not a line
    // start: a line that starts there lies outside the range (or is the
    // empty last line).
    auto searchFrom = [&](intptr_t from) -> intptr_t {
        if (from >= rangeEnd)
            return -1;
        const intptr_t found = SearchInRange(data, size, from, rangeEnd);
        if (found >= rangeEnd && PositionFromLine(LineFromPosition(found)) == found)
            return -1;
        return found;
    };
    intptr_t pos = SearchInRange(data, size, rangeStart, rangeEnd);
    if (regex && find == "^") {
        // The regular expression does not match a line start at the range
        // start itself; that start is the first match.
        SetTargetStart(rangeStart);
        SetTargetEnd(rangeStart);
        pos = rangeStart;
    }
    if (pos < 0 || pos > rangeEnd)
        return 0;

    // When a replacement cannot change what the search finds next (no word
    // boundaries, no tagged groups, no block selection), the matches are
    // collected first and the text between the first and the last is
    // replaced at once: one change instead of one per match, which on a big
    // file is what makes replace all fast. The matches and the resulting
    // text are the same as replacing them one by one.
    const bool wholeWord = (Query(kSciGetSearchFlags) & kFindWholeWord) != 0;
    const bool literal =
        !regex || (find.find('\\') == std::string::npos && replace.find('\\') == std::string::npos);
    if (!rectangular && !wholeWord && literal) {
        std::vector<std::pair<intptr_t, intptr_t>> matches;
        const bool matchCase = (Query(kSciGetSearchFlags) & kFindMatchCase) != 0;
        if (!regex && (matchCase || !HasLetters(find))) {
            // A plain byte comparison finds exactly what Scintilla's
            // case-sensitive search finds (and, for text without letters,
            // what its case-insensitive one finds), without the set-up that
            // each Scintilla search call pays.
            const char* text = reinterpret_cast<const char*>(Query(kSciGetCharacterPointer));
            const char* end = text + rangeEnd;
            for (const char* at = text + pos; at && at + size <= end;) {
                at = static_cast<const char*>(memmem(at, size_t(end - at), data, size_t(size)));
                if (!at)
                    break;
                matches.emplace_back(at - text, at - text + size);
                at += size;
            }
            pos = -1;
        }
        while (pos >= 0) {
            const intptr_t start = GetTargetStart();
            const intptr_t end = GetTargetEnd();
            matches.emplace_back(start, end);
            const intptr_t next = end;
            pos = searchFrom(next);
            if (start == end && pos == next && GetTargetEnd() == pos)
                pos = searchFrom(PositionAfter(next));
        }
        const intptr_t first = matches.front().first;
        const intptr_t last = matches.back().second;
        std::string original(size_t(last - first + 1), '\0');
        GetTextRange(first, last, original.data());
        std::string result;
        result.reserve(original.size() + matches.size() * replace.size());
        intptr_t copied = first;
        for (const auto& [start, end] : matches) {
            result.append(original, size_t(copied - first), size_t(start - copied));
            result += replace;
            copied = end;
        }
        BeginUndoAction();
        SetTargetStart(first);
        SetTargetEnd(last);
        SendDirect(SCI_REPLACETARGET, result.size(), intptr_t(result.data()));
        rangeEnd += intptr_t(result.size()) - (last - first);
        const intptr_t next = first + intptr_t(result.size());
        if (inSelection)
            SetSel(rangeStart, rangeEnd);
        else
            SetSel(next, next);
        EndUndoAction();
        return intptr_t(matches.size());
    }

    intptr_t count = 0;
    intptr_t next = pos;
    BeginUndoAction();
    while (pos >= 0) {
        const intptr_t matchLength = GetTargetEnd() - GetTargetStart();
        if (rectangular) {
            const intptr_t line = LineFromPosition(pos);
            const intptr_t pieceStart = Query(kSciGetLineSelStartPosition, uintptr_t(line));
            const intptr_t pieceEnd = Query(kSciGetLineSelEndPosition, uintptr_t(line));
            if (pieceStart == -1 || pieceStart > pos || pos + matchLength > pieceEnd) {
                pos = pos + 1 < rangeEnd ? SearchInRange(data, size, pos + 1, rangeEnd) : -1;
                continue;
            }
        }
        const intptr_t reported =
            SendDirect(regex ? kSciReplaceTargetRe : SCI_REPLACETARGET, replace.size(), intptr_t(replace.c_str()));
        const intptr_t newLength = regex ? reported : intptr_t(replace.size());
        rangeEnd += newLength - matchLength;
        next = pos + newLength;
        pos = searchFrom(next);
        // An empty match ("^", "$") must not be found again where the last
        // one was: then the search steps one character on. Stepping always
        // (even behind a line end) would skip the next line when it is empty;
        // a search that starts at a line end already goes on from the next line.
        if (matchLength == 0 && pos == next && GetTargetEnd() == pos) {
            next = PositionAfter(next);
            pos = searchFrom(next);
        }
        ++count;
    }
    if (inSelection)
        SetSel(rangeStart, rangeEnd);
    else
        SetSel(next, next);
    EndUndoAction();
    return count;
}

intptr_t CMFCScintilla::ForEachMatch(const std::string& text,
                                     const std::function<void(intptr_t start, intptr_t end)>& onMatch)
{
    if (text.empty())
        return 0;
    constexpr int kSciGetAnchor = 2009;  // SCI_GETANCHOR
    const intptr_t anchor = Query(kSciGetAnchor);
    const intptr_t caret = GetCurrentPos();
    const intptr_t length = GetLength();
    SetSel(caret, caret);
    intptr_t count = 0;
    intptr_t first = -1;
    intptr_t previous = -1;
    intptr_t stepped = -1;
    // Every position can start at most one match: the bound only guards
    // against a search that keeps answering the same empty match.
    for (intptr_t guard = 0; guard <= length + 1; ++guard) {
        const intptr_t pos = FindNext(text, false, true);
        if (pos < 0)
            break;
        const intptr_t end = GetSelectionEnd();
        if (pos == previous && end == pos) {
            // An empty match found again: step over it (once).
            if (stepped == pos)
                break;
            stepped = pos;
            const intptr_t after = PositionAfter(pos);
            if (after == pos)
                SetSel(0, 0);
            else
                SetSel(after, after);
            continue;
        }
        if (pos == first)
            break;
        if (first < 0)
            first = pos;
        previous = pos;
        onMatch(pos, end);
        ++count;
    }
    SetSel(anchor, caret);
    return count;
}

bool CMFCScintilla::BookmarkAllMatches(const std::string& text)
{
    constexpr int kBookmarkMarker = 1;
    const intptr_t count = ForEachMatch(text, [this](intptr_t start, intptr_t) {
        const intptr_t line = LineFromPosition(start);
        if (Query(kSciMarkerGet, uintptr_t(line)) & (1 << kBookmarkMarker))
            SendDirect(kSciMarkerDelete, uintptr_t(line), kBookmarkMarker);
        else
            SendDirect(kSciMarkerAdd, uintptr_t(line), kBookmarkMarker);
    });
    return count > 0;
}

void CMFCScintilla::ReplaceSelection(const std::string& text)
{
    if (!HasSelection())
        return;
    SendDirect(SCI_TARGETFROMSELECTION);
    SendDirect(SCI_REPLACETARGET, text.size(), intptr_t(text.c_str()));
}

}  // namespace editor
