/// @file The editor control's search and replace over Scintilla's target search.
#include "editor/mfc_scintilla.h"

#include "settings/settings_store.h"
#include "editor/bulk_edit.h"
#include "editor/marker_undo.h"
#include "editor/piece_replacer.h"
#include "editor/scintilla_messages.h"
#include "editor/selection_pieces.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace editor {

using namespace sci;

namespace {

constexpr int kFindWholeWord = 2;
constexpr int kFindMatchCase = 4;
constexpr int kFindRegExp = 0x200000;

/// New text put in place per replacement when Replace All scans the text
/// itself: small enough to stay in memory the process already has, big
/// enough that the control's work per change does not count.
constexpr size_t kReplacePieceBytes = size_t(1) << 20;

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

bool IsAscii(const char* data, size_t length)
{
    // Eight bytes at a time: a 20 MB text is checked before each caseless scan.
    std::uint64_t any = 0;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        any |= word;
    }
    for (; i < length; ++i)
        any |= static_cast<unsigned char>(data[i]);
    return (any & 0x8080808080808080ull) == 0;
}

/// The LF bytes in data, eight bytes at a time.
intptr_t CountLineFeeds(const char* data, size_t length)
{
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    constexpr std::uint64_t kLineFeeds = 0x0A0A0A0A0A0A0A0Aull;
    constexpr std::uint64_t kLanes16 = 0x00FF00FF00FF00FFull;
    intptr_t count = 0;
    size_t i = 0;
    while (i + 8 <= length) {
        // Per byte lane: 1 where the byte is LF; at most 255 words per lane sum.
        std::uint64_t lanes = 0;
        for (size_t words = std::min((length - i) / 8, size_t(255)); words > 0; --words, i += 8) {
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            const std::uint64_t x = word ^ kLineFeeds;
            lanes += (~(((x & ~kHigh) + ~kHigh) | x) & kHigh) >> 7;
        }
        const std::uint64_t pairs = (lanes & kLanes16) + ((lanes >> 8) & kLanes16);
        count += intptr_t((pairs * 0x0001000100010001ull) >> 48);
    }
    for (; i < length; ++i)
        count += data[i] == '\n';
    return count;
}

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

/// A byte scanner that finds what Scintilla's plain (not regular-expression,
/// not whole-word) search finds: exact bytes for a case-sensitive search or
/// a text without letters; ASCII letters without case when both the text and
/// the searched part of the document are ASCII (then no character folds into
/// another). Null when neither holds and Scintilla has to search.
struct ByteScanner {
    std::string needle;  ///< lower-cased when caseless
    bool caseless = false;

    const char* Find(const char* from, const char* end) const
    {
        const size_t n = needle.size();
        if (!caseless)
            return static_cast<const char*>(memmem(from, size_t(end - from), needle.data(), n));
        // The first byte in either case from two memchr streams that a walk
        // keeps from call to call (each runs over the text once, however many
        // candidates there are); the rest compared without case.
        const char first = needle[0];
        const char firstUpper = first >= 'a' && first <= 'z' ? char(first - 'a' + 'A') : first;
        if (end != m_end) {
            Forget();
            m_end = end;
        }
        for (const char* p = from; size_t(end - p) >= n;) {
            if (!m_lower || m_lower < p)
                m_lower = Next(p, end, first);
            if (first == firstUpper)
                m_upper = end;
            else if (!m_upper || m_upper < p)
                m_upper = Next(p, end, firstUpper);
            p = std::min(m_lower, m_upper);
            if (size_t(end - p) < n)
                return nullptr;
            size_t i = 1;
            while (i < n && AsciiLower(p[i]) == needle[i])
                ++i;
            if (i == n)
                return p;
            ++p;
        }
        return nullptr;
    }

    /// Drops what the streams found: the text they ran over changed.
    void Forget() const { m_lower = m_upper = m_end = nullptr; }

    static const char* Next(const char* from, const char* end, char c)
    {
        const void* hit = std::memchr(from, c, size_t(end - from));
        return hit ? static_cast<const char*>(hit) : end;
    }

    mutable const char* m_lower = nullptr;
    mutable const char* m_upper = nullptr;
    mutable const char* m_end = nullptr;
};

std::optional<ByteScanner> MakeByteScanner(const std::string& text, int flags, const char* document, intptr_t length)
{
    if (text.empty() || (flags & kFindRegExp) || (flags & kFindWholeWord))
        return std::nullopt;
    if ((flags & kFindMatchCase) || !HasLetters(text))
        return ByteScanner{text, false};
    if (!IsAscii(text.data(), text.size()) || !IsAscii(document, size_t(length)))
        return std::nullopt;
    ByteScanner scanner{text, true};
    for (char& c : scanner.needle)
        c = AsciiLower(c);
    return scanner;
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
            start = Query(SCI_GETLINESELSTARTPOSITION, uintptr_t(line));
            end = Query(SCI_GETLINESELENDPOSITION, uintptr_t(line));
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
    const CSearchRun run(*this);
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
    const CSearchRun run(*this);
    const intptr_t start = GetSelectionStart();
    const intptr_t end = GetSelectionEnd();
    if (text.empty())
        return false;
    if (start == end) {
        // An empty selection is a match when an empty match ("^", "$") lies
        // at the caret. A search that starts at a line end (or on an empty
        // line) goes on from the next line, so the walk starts at the end
        // of the line before the caret's.
        std::vector<std::pair<intptr_t, intptr_t>> found;
        const intptr_t lineStart = PositionFromLine(LineFromPosition(start));
        WalkMatches(text, lineStart > 0 ? PositionBefore(lineStart) : 0, start + 1, found);
        const bool hit = std::any_of(found.begin(), found.end(),
                                     [start](const auto& m) { return m.first == start && m.second == start; });
        SetTargetStart(start);
        SetTargetEnd(start);
        return hit;
    }
    const intptr_t pos = SearchInRange(text.c_str(), intptr_t(text.size()), start, end);
    return pos == start && GetTargetEnd() == end;
}

intptr_t CMFCScintilla::Replace(const std::string& find, const std::string& replace, bool regex, intptr_t current)
{
    const CSearchRun run(*this);
    // Only a selection that is still a match is replaced: after the user
    // moved the caret or selected something else, Replace just finds.
    if (current != -1 && SelectionIsMatch(find)) {
        // The search for the next match is made on the unchanged text first:
        // one that stops, stops before the replacement.
        const char* data = find.c_str();
        const auto size = intptr_t(find.size());
        if (regex && SearchInRange(data, size, GetSelectionEnd(), GetLength()) < 0)
            SearchInRange(data, size, 0, GetLength());
        if (m_searchFault.kind != SearchFault::None || (regex && !SelectionIsMatch(find)))
            return -1;
        const intptr_t start = GetSelectionStart();
        const bool emptyMatch = GetSelectionEnd() == start;
        // SelectionIsMatch left the target on the match, which the regular
        // expression replacement needs for its tagged groups.
        const intptr_t newLength = ReplaceTargetMatch(replace, regex);
        SetSel(start, start + newLength);
        // An empty match found again right behind its replacement (the line
        // end after "$" -> ";") is the same match: the search steps on.
        const intptr_t behind = start + newLength;
        if (emptyMatch && SearchInRange(find.c_str(), intptr_t(find.size()), behind, GetLength()) == behind &&
            GetTargetEnd() == behind) {
            const intptr_t after = PositionAfter(behind);
            if (after == behind)
                SetSel(0, 0);
            else
                SetSel(after, after);
        }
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
    const CSearchRun run(*this);
    intptr_t rangeStart = 0;
    intptr_t rangeEnd = GetLength();
    bool rectangular = false;
    // A block's pieces (or several ranges, as a replace in a block leaves
    // them) are followed through the replacements and selected again.
    std::optional<CSelectionPieces> block;
    if (inSelection) {
        block.emplace(*this);
        rangeStart = block->Start();
        rangeEnd = block->End();
        if (rangeStart == rangeEnd)
            return -2;
        rectangular = block->IsBlock();
    }
    // A regular expression walks the unchanged text first: one that is
    // invalid or too complex for it stops before anything changes.
    if (regex && !SearchesComplete(find, rangeStart, rangeEnd))
        return kSearchStopped;

    const char* data = find.c_str();
    const auto size = intptr_t(find.size());
    // In a block a match that does not lie inside its line's piece is
    // skipped: the next search starts one character behind its start.
    auto outsidePiece = [&](intptr_t start, intptr_t length) {
        const intptr_t line = LineFromPosition(start);
        const intptr_t pieceStart = Query(SCI_GETLINESELSTARTPOSITION, uintptr_t(line));
        const intptr_t pieceEnd = Query(SCI_GETLINESELENDPOSITION, uintptr_t(line));
        return pieceStart == -1 || pieceStart > start || start + length > pieceEnd;
    };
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
    // The searches behind a skipped match start inside it, where the walk
    // above never looked: in a block they are all made once on the
    // unchanged text, so that a search that stops there stops before the
    // first replacement.
    if (regex && rectangular) {
        for (intptr_t at = SearchInRange(data, size, rangeStart, rangeEnd); at >= 0 && at <= rangeEnd;) {
            const intptr_t end = GetTargetEnd();
            if (outsidePiece(at, end - at)) {
                at = at + 1 < rangeEnd ? SearchInRange(data, size, at + 1, rangeEnd) : -1;
                continue;
            }
            const intptr_t start = at;
            at = searchFrom(end);
            if (start == end && at == end && GetTargetEnd() == at)
                at = searchFrom(PositionAfter(end));
        }
        if (m_searchFault.kind != SearchFault::None)
            return kSearchStopped;
    }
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
    // The edit runs from the first match's line to the range end's; its
    // bookmarks stay on their lines through undo and redo too. Opened just
    // before the first change, so that a search without a replacement
    // leaves no undo step.
    std::optional<CMarkerUndo> marks;
    const intptr_t firstLine = LineFromPosition(pos);
    auto markersKept = [&] {
        if (!marks)
            marks.emplace(*this, firstLine, LineFromPosition(rangeEnd));
    };

    // Each match is searched for behind the previous replacement. When a
    // replacement cannot change what the search finds next, the matches of
    // the unchanged text are the same: they are collected first and the text
    // between the first and the last is replaced at once, one change instead
    // of one per match. That holds when nothing looks before the search
    // start: no whole-word test, no line-start anchor ("^", which a removed
    // or inserted text can move to a new match), no escapes (word
    // boundaries, tagged groups in the replacement), no block selection.
    const bool wholeWord = (Query(SCI_GETSEARCHFLAGS) & kFindWholeWord) != 0;
    const bool literal = !regex || (find.find('\\') == std::string::npos && find.find('^') == std::string::npos &&
                                    replace.find('\\') == std::string::npos);
    if (!rectangular && !wholeWord && literal) {
        // The new text is built straight from Scintilla's buffer (no copy of
        // the range, no list of matches: on a big file the memory they take
        // costs more than the search).
        const char* text = reinterpret_cast<const char*>(Query(SCI_GETCHARACTERPOINTER));
        const std::optional<ByteScanner> scanner =
            regex ? std::nullopt : MakeByteScanner(find, int(Query(SCI_GETSEARCHFLAGS)), text + rangeStart, rangeEnd - rangeStart);
        const bool lineEnds = !scanner && regex && find == "$" && !inSelection && Query(SCI_GETLINEENDTYPESACTIVE) == 0;
        // Scans of our own put the new text in place piece by piece as they
        // go; Scintilla's search needs the unchanged document to the end.
        markersKept();
        CPieceReplacer pieces(*this, replace, rangeEnd, scanner || lineEnds ? kReplacePieceBytes : 0);
        auto textAt = [&pieces](intptr_t position) { return pieces.Text() + (position - pieces.Origin()); };
        if (scanner) {
            // A byte scan finds exactly what Scintilla's search finds here,
            // without the set-up that each Scintilla search call pays.
            for (intptr_t at = pos, origin = pieces.Origin(); at + size <= rangeEnd;) {
                if (pieces.Origin() != origin) {
                    origin = pieces.Origin();
                    scanner->Forget();  // a piece went in: the text moved
                }
                const char* from = textAt(at);
                const char* hit = scanner->Find(from, from + (rangeEnd - at));
                if (!hit)
                    break;
                const intptr_t start = at + (hit - from);
                pieces.Take(start, start + size);
                at = start + size;
            }
            pos = -1;
        } else if (lineEnds) {
            // Every line end of the document: found by a scan for CR and LF
            // instead of one regular-expression search per line. The matches
            // are those of the search loop below: every line's end from the
            // first match on, the empty last line behind a final line end
            // excepted (unless it is the first match).
            intptr_t at = pos;
            if (at < rangeEnd) {
                const char* p = textAt(at);
                at += (*p == '\r' && at + 1 < rangeEnd && p[1] == '\n') ? 2 : 1;
            }
            pieces.Take(pos, pos);
            const bool anyCr = at < rangeEnd && std::memchr(textAt(at), '\r', size_t(rangeEnd - at)) != nullptr;
            while (at < rangeEnd) {
                // Valid until the next Take.
                const char* from = textAt(at);
                const char* end = from + (rangeEnd - at);
                const char* stop = from;
                if (anyCr) {
                    while (stop < end && *stop != '\n' && *stop != '\r')
                        ++stop;
                } else {
                    stop = static_cast<const char*>(std::memchr(from, '\n', size_t(end - from)));
                    if (!stop)
                        stop = end;
                }
                // The empty last line behind the document's final line end is no match.
                if (stop == end && stop == from)
                    break;
                const intptr_t match = at + (stop - from);
                at = stop == end ? rangeEnd : match + ((*stop == '\r' && stop + 1 < end && stop[1] == '\n') ? 2 : 1);
                pieces.Take(match, match);
            }
            pos = -1;
        } else {
            pieces.Reserve(size_t(rangeEnd - pos) + size_t(rangeEnd - pos) / 8);
        }
        // Scintilla's regular-expression search reads the buffer in place:
        // the pointer stays valid while nothing is changed.
        while (pos >= 0) {
            const intptr_t start = GetTargetStart();
            const intptr_t end = GetTargetEnd();
            pieces.Take(start, end);
            const intptr_t next = end;
            pos = searchFrom(next);
            if (start == end && pos == next && GetTargetEnd() == pos)
                pos = searchFrom(PositionAfter(next));
        }
        const intptr_t count = pieces.Finish();
        if (count == 0)
            return 0;
        rangeEnd += pieces.Growth();
        marks->SetLastLineAfter(LineFromPosition(rangeEnd));
        const intptr_t next = pieces.EndOfLastReplacement();
        if (inSelection)
            SelectQuietly(*this, rangeStart, rangeEnd);
        else
            SetSel(next, next);
        return count;
    }

    intptr_t count = 0;
    intptr_t next = pos;
    const CBulkEdit bulk(*this);
    while (pos >= 0) {
        const intptr_t matchLength = GetTargetEnd() - GetTargetStart();
        if (rectangular && outsidePiece(pos, matchLength)) {
            pos = pos + 1 < rangeEnd ? SearchInRange(data, size, pos + 1, rangeEnd) : -1;
            continue;
        }
        markersKept();
        const intptr_t newLength = ReplaceTargetMatch(replace, regex);
        if (rectangular)
            block->NoteReplacement(pos, matchLength, newLength);
        rangeEnd += newLength - matchLength;
        marks->SetLastLineAfter(LineFromPosition(rangeEnd));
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
    if (rectangular)
        block->Reselect();
    else if (inSelection)
        SelectQuietly(*this, rangeStart, rangeEnd);
    else
        SetSel(next, next);
    return count;
}

void CMFCScintilla::WalkMatches(const std::string& text, intptr_t from, intptr_t limit,
                                std::vector<std::pair<intptr_t, intptr_t>>& out)
{
    const intptr_t length = GetLength();
    const char* data = text.c_str();
    const auto size = intptr_t(text.size());
    const int flags = int(Query(SCI_GETSEARCHFLAGS));
    const char* all = (flags & kFindRegExp) ? nullptr : reinterpret_cast<const char*>(Query(SCI_GETCHARACTERPOINTER));
    // Only the text a match can touch has to be ASCII for a caseless scan.
    const std::optional<ByteScanner> scanner =
        all ? MakeByteScanner(text, flags, all + from, std::min(limit + size, length) - from) : std::nullopt;
    if (scanner) {
        // A byte scan finds what Scintilla's search finds here, without the
        // set-up each of its calls pays.
        const char* end = all + length;
        for (const char* at = all + from; at + size <= end;) {
            at = scanner->Find(at, end);
            if (!at || at - all >= limit)
                break;
            out.emplace_back(at - all, at - all + size);
            at += size;
        }
        return;
    }
    for (intptr_t pos = from; pos <= length;) {
        if (SearchInRange(data, size, pos, length) < 0)
            break;
        const intptr_t start = GetTargetStart();
        const intptr_t end = GetTargetEnd();
        if (start >= limit)
            break;
        // An empty match at the very end on a line start is the empty last line.
        if (start == end && start == length && length > 0 && PositionFromLine(LineFromPosition(start)) == start)
            break;
        out.emplace_back(start, end);
        if (end > start) {
            pos = end;
        } else {
            const intptr_t after = PositionAfter(end);
            if (after <= end)
                break;
            pos = after;
        }
    }
}

intptr_t CMFCScintilla::ForEachMatch(const std::string& text,
                                     const std::function<void(intptr_t start, intptr_t end)>& onMatch)
{
    if (text.empty())
        return 0;
    const CSearchRun run(*this);
    // Target searches only: selection, scroll position and folds stay as they are.
    const intptr_t caret = GetCurrentPos();
    const intptr_t targetStart = GetTargetStart();
    const intptr_t targetEnd = GetTargetEnd();
    std::vector<std::pair<intptr_t, intptr_t>> matches;
    WalkMatches(text, caret, GetLength() + 1, matches);
    // Wrapped round: the matches that start before the caret.
    if (caret > 0)
        WalkMatches(text, 0, caret, matches);
    SetTargetStart(targetStart);
    SetTargetEnd(targetEnd);
    if (m_searchFault.kind != SearchFault::None)
        return 0;  // stopped: no match is taken
    for (const auto& [start, end] : matches)
        onMatch(start, end);
    return intptr_t(matches.size());
}

bool CMFCScintilla::BookmarkAllMatches(const std::string& text)
{
    constexpr int kBookmarkMarker = 1;
    std::vector<intptr_t> lines;
    const intptr_t count = ForEachMatch(text, [&](intptr_t start, intptr_t) { lines.push_back(start); });
    // Each match toggles its line once: two matches on a line leave it as it was.
    std::sort(lines.begin(), lines.end());
    // Match starts to lines: where LF alone ends lines, by counting them
    // between the matches (one pass over the text instead of a question to
    // the control per match).
    const char* all = reinterpret_cast<const char*>(Query(SCI_GETCHARACTERPOINTER));
    const intptr_t length = GetLength();
    if (!lines.empty() && Query(SCI_GETLINEENDTYPESACTIVE) == 0 && !std::memchr(all, '\r', size_t(length))) {
        intptr_t line = 0;
        intptr_t counted = 0;
        for (intptr_t& at : lines) {
            line += CountLineFeeds(all + counted, size_t(at - counted));
            counted = at;
            at = line;
        }
    } else {
        for (intptr_t& at : lines)
            at = LineFromPosition(at);
    }
    const CBulkEdit bulk(*this, false);
    const CRepaintBatch repaint(*this);
    for (size_t i = 0; i < lines.size();) {
        size_t j = i;
        while (j < lines.size() && lines[j] == lines[i])
            ++j;
        if ((j - i) % 2 == 1) {
            const auto line = uintptr_t(lines[i]);
            if (Query(SCI_MARKERGET, line) & (1 << kBookmarkMarker))
                SendDirect(SCI_MARKERDELETE, line, kBookmarkMarker);
            else
                SendDirect(SCI_MARKERADD, line, kBookmarkMarker);
        }
        i = j;
    }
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
