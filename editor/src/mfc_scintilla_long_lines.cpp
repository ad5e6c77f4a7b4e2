/// @file The editor on documents with very long lines: caches kept, plain text in short runs.
///
/// The control lays a line out whole: every style run of it is measured by the
/// toolkit, piece by piece, and a change anywhere in the line lays it out
/// again. Its position cache answers a piece measured before, but only pieces
/// shorter than 30 bytes, and by default only about a thousand of them; a
/// run of one style is cut into pieces of about 100 bytes, which are never
/// kept. So a minified script of one line of megabytes was measured whole at
/// every keystroke (over a second), and plain text, all one style, always.
/// A long-line document gets a cache sized to the text, and plain text gets
/// runs of at most kRunBytes bytes (cut between words and the signs between
/// them) in two styles that look the same.
#include "editor/bulk_edit.h"
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_messages.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace editor {

using namespace sci;

namespace {

/// Runs longer than this would not be kept by the position cache (it keeps
/// pieces under 30 bytes).
constexpr std::size_t kRunBytes = 24;
/// Position cache entries: one per distinct measured piece, about one per 8
/// bytes of text; a 1.5 MB line has some 60,000 distinct ones. An entry
/// costs 16 bytes before it holds a piece.
constexpr intptr_t kMinCacheEntries = 200'000;
constexpr intptr_t kMaxCacheEntries = 2'000'000;
constexpr int kModInsertText = 0x1;

bool IsWordByte(unsigned char c)
{
    return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsContinuationByte(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

/// The styles of one long line of plain text: each stretch of word bytes
/// (UTF-8 sequences count as word bytes, so no character is split) and each
/// stretch of other bytes is cut into pieces of at most kRunBytes, cut before
/// a character start; pieces take turns between style 0 and the twin, word
/// stretches starting with style 0 and the others with the twin. A piece's
/// style depends on its own stretch only, so an edit leaves the styles of
/// the rest of the line, and with them the cached measures, as they were.
/// firstPiece is the turn of the piece text starts with when text goes on a
/// stretch begun before it (see StylePlainRuns); -1 when text starts one.
void CutShortRuns(const char* text, std::size_t length, std::string& styles, int firstPiece = -1)
{
    styles.assign(length, char(0));
    std::size_t start = 0;
    while (start < length) {
        const bool word = IsWordByte(static_cast<unsigned char>(text[start]));
        std::size_t end = start + 1;
        while (end < length && IsWordByte(static_cast<unsigned char>(text[end])) == word)
            ++end;
        int piece = start == 0 && firstPiece >= 0 ? firstPiece : word ? 0 : 1;
        for (std::size_t at = start; at < end; ++piece) {
            std::size_t cut = std::min(end, at + kRunBytes);
            while (cut < end && cut > at + 1 && IsContinuationByte(static_cast<unsigned char>(text[cut])))
                --cut;
            std::memset(&styles[at], (piece & 1) ? CMFCScintilla::kPlainTwinStyle : 0, cut - at);
            at = cut;
        }
        start = end;
    }
}

}  // namespace

void CMFCScintilla::WatchLineLengths()
{
    if (m_watchLineLengths)
        return;
    m_watchLineLengths = true;
    Bind(wxEVT_STC_MODIFIED, &CMFCScintilla::OnModifiedForLongLines, this);
    Bind(wxEVT_STC_STYLENEEDED, &CMFCScintilla::OnStyleNeeded, this);
    // A load, a reload or a Replace All reports no insertion while it runs.
    Bind(EVT_BULK_EDIT_DONE, [this](wxCommandEvent& event) {
        event.Skip();
        CheckAllLineLengths();
    });
    CheckAllLineLengths();
}

intptr_t CMFCScintilla::CountColumns(intptr_t lineStart, intptr_t pos) const
{
    const intptr_t length = pos - lineStart;
    const char* text = reinterpret_cast<const char*>(Query(SCI_GETRANGEPOINTER, uintptr_t(lineStart), length));
    const intptr_t tabWidth = std::max<intptr_t>(1, Query(SCI_GETTABWIDTH));
    intptr_t column = 0;
    for (intptr_t i = 0; i < length;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\t') {
            column = (column / tabWidth + 1) * tabWidth;
            ++i;
        } else if (c == '\r' || c == '\n') {
            break;
        } else if (c < 0x80) {
            ++column;
            ++i;
        } else {
            ++column;
            const intptr_t next = Query(SCI_POSITIONRELATIVE, uintptr_t(lineStart + i), 1) - lineStart;
            i = next > i ? next : i + 1;
        }
    }
    return column;
}

intptr_t CMFCScintilla::LineEndWithBreak(intptr_t line) const
{
    return line + 1 < GetLineCount() ? PositionFromLine(line + 1) : GetLength();
}

bool CMFCScintilla::HasLongLine(intptr_t first, intptr_t last) const
{
    // Lines that together are no longer than the limit hold no long line;
    // longer spans are halved, so a text of short lines costs about one look
    // per kLongLineBytes of it.
    if (LineEndWithBreak(last) - PositionFromLine(first) <= kLongLineBytes)
        return false;
    if (first == last)
        return true;
    const intptr_t middle = first + (last - first) / 2;
    return HasLongLine(first, middle) || HasLongLine(middle + 1, last);
}

void CMFCScintilla::CheckAllLineLengths()
{
    if (HasLongLine(0, GetLineCount() - 1))
        TuneForLongLines();
}

void CMFCScintilla::OnModifiedForLongLines(wxStyledTextEvent& event)
{
    event.Skip();
    if (event.GetEventObject() != this || !(event.GetModificationType() & kModInsertText))
        return;
    // Once tuned, only a big insertion may call for a bigger cache.
    if (m_longLines && event.GetLength() <= kLongLineBytes)
        return;
    const intptr_t first = LineFromPosition(event.GetPosition());
    if (m_tunePending || !HasLongLine(first, first + event.GetLinesAdded()))
        return;
    // Not inside the control's change notification: the tuning may change
    // the lexer and styles the text.
    m_tunePending = true;
    CallAfter([this] {
        m_tunePending = false;
        TuneForLongLines();
    });
}

void CMFCScintilla::TuneForLongLines()
{
    const bool wasTuned = m_longLines;
    const bool plainRunsBefore = m_plainText && GetLexer() == SCLEX_CONTAINER;
    m_longLines = true;
    const intptr_t entries = std::clamp(GetLength() / 8, kMinCacheEntries, kMaxCacheEntries);
    // A new size empties the cache: only a much bigger text changes it.
    if (entries > Query(SCI_GETPOSITIONCACHE) * 2)
        SendDirect(SCI_SETPOSITIONCACHE, uintptr_t(entries));
    SendDirect(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
    SendDirect(SCI_SETIDLESTYLING, SC_IDLESTYLING_AFTERVISIBLE);
    if (m_plainText && GetLexer() != SCLEX_CONTAINER)
        UsePlainRuns();
    // The lines that show are styled now: measured before their styles (as
    // putting the caret on the first line after a load does), a long line
    // would be measured twice, once without the short runs the cache keeps.
    const intptr_t lastShown =
        std::min(GetLineCount() - 1, Query(SCI_DOCLINEFROMVISIBLE, uintptr_t(GetFirstVisibleLine() + LinesOnScreen())));
    const intptr_t endStyled = Query(SCI_GETENDSTYLED);
    const intptr_t styledLine = LineFromPosition(endStyled);
    if (styledLine > lastShown)
        return;
    // Tuned before, plain runs go on from where the styles end (the control
    // takes the position given as changed): a tool appending to a line of
    // megabytes would otherwise have the whole line styled again per batch.
    const intptr_t from = wasTuned && plainRunsBefore ? endStyled : PositionFromLine(styledLine);
    SendDirect(SCI_COLOURISE, uintptr_t(from), LineEndWithBreak(lastShown));
}

void CMFCScintilla::UsePlainRuns()
{
    SendDirect(SCI_SETLEXER, SCLEX_CONTAINER);
    for (const auto& [get, set] : {std::pair{SCI_STYLEGETFORE, SCI_STYLESETFORE}, {SCI_STYLEGETBACK, SCI_STYLESETBACK},
                                   {SCI_STYLEGETBOLD, SCI_STYLESETBOLD}, {SCI_STYLEGETITALIC, SCI_STYLESETITALIC},
                                   {SCI_STYLEGETUNDERLINE, SCI_STYLESETUNDERLINE},
                                   {SCI_STYLEGETEOLFILLED, SCI_STYLESETEOLFILLED}})
        SendDirect(set, kPlainTwinStyle, Query(get, 0));
}

void CMFCScintilla::OnStyleNeeded(wxStyledTextEvent& event)
{
    if (event.GetEventObject() != this || !m_longLines || !m_plainText) {
        event.Skip();
        return;
    }
    StylePlainRuns(event.GetPosition());
}

intptr_t CMFCScintilla::PlainRunsResumeAt(intptr_t endStyled, int& piece) const
{
    const intptr_t line = LineFromPosition(endStyled);
    const intptr_t lineStart = PositionFromLine(line);
    // The styled part alone is longer than the limit, so it was styled as a
    // long line, and the line still is one.
    if (endStyled - lineStart <= kLongLineBytes)
        return -1;
    // The last piece styled starts after the nearest change of style or of
    // kind of byte; pieces are no longer than kRunBytes. It is cut again,
    // with its turn: the cut may depend on what follows it.
    const intptr_t back = std::min<intptr_t>(endStyled - lineStart, intptr_t(kRunBytes) + 1);
    const char* text = reinterpret_cast<const char*>(Query(SCI_GETRANGEPOINTER, uintptr_t(endStyled - back), back));
    const int style = int(Query(SCI_GETSTYLEAT, uintptr_t(endStyled - 1)));
    const bool word = IsWordByte(static_cast<unsigned char>(text[back - 1]));
    if (style != 0 && style != kPlainTwinStyle)
        return -1;
    intptr_t start = endStyled - 1;
    while (start > endStyled - back && int(Query(SCI_GETSTYLEAT, uintptr_t(start - 1))) == style &&
           IsWordByte(static_cast<unsigned char>(text[start - 1 - (endStyled - back)])) == word)
        --start;
    if (endStyled - start > intptr_t(kRunBytes))
        return -1;  // not styled in short runs
    piece = style == kPlainTwinStyle ? 1 : 0;
    return start;
}

void CMFCScintilla::StylePlainRuns(intptr_t end)
{
    const intptr_t endStyled = Query(SCI_GETENDSTYLED);
    const intptr_t first = LineFromPosition(endStyled);
    const intptr_t last = LineFromPosition(std::max(end - 1, PositionFromLine(first)));
    int resumePiece = -1;
    const intptr_t resume = HasLongLine(first, first) ? PlainRunsResumeAt(endStyled, resumePiece) : -1;
    SendDirect(SCI_STARTSTYLING, uintptr_t(resume >= 0 ? resume : PositionFromLine(first)));
    intptr_t shortBytes = 0;  // short lines not styled yet, all in style 0
    std::string styles;
    auto flushShort = [&] {
        if (shortBytes > 0)
            SendDirect(SCI_SETSTYLING, uintptr_t(shortBytes), 0);
        shortBytes = 0;
    };
    // Halved as HasLongLine halves: lines that together are no longer than
    // the limit go in one style-0 stretch.
    auto span = [&](auto& self, intptr_t from, intptr_t to) -> void {
        const intptr_t start = PositionFromLine(from);
        const intptr_t stop = LineEndWithBreak(to);
        if (stop - start <= kLongLineBytes) {
            shortBytes += stop - start;
        } else if (from == to) {
            flushShort();
            // The line styles were cut off at resume go on from there.
            const intptr_t at = from == first && resume >= 0 ? resume : start;
            const char* text = reinterpret_cast<const char*>(Query(SCI_GETRANGEPOINTER, uintptr_t(at), stop - at));
            CutShortRuns(text, std::size_t(stop - at), styles, at == start ? -1 : resumePiece);
            SendDirect(SCI_SETSTYLINGEX, uintptr_t(stop - at), intptr_t(styles.data()));
        } else {
            const intptr_t middle = from + (to - from) / 2;
            self(self, from, middle);
            self(self, middle + 1, to);
        }
    };
    span(span, first, last);
    flushShort();
}

}  // namespace editor
