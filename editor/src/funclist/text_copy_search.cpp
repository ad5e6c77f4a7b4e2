/// @file CTextCopySearch: Scintilla's forward target search re-done over a text copy with PCRE2.
#include "editor/funclist/text_copy_search.h"

// Must stand before pcre2.h: it maps the generic function names to the 8-bit library and makes the
// code unit a byte. The patterns are compiled without UTF mode, so matching works on bytes, as the
// dialect's translation expects.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cctype>

namespace editor {

// One cached expression with what PCRE2 built from it. It owns both PCRE2 objects. `code` stays
// null for an expression that was refused, and FindRegex takes that as "no match". The match data
// is written by each search and reused, so one object must not be searched from two threads at
// once.
struct CTextCopySearch::Compiled {
    DialectPattern dialect;
    pcre2_code* code = nullptr;
    pcre2_match_data* match = nullptr;
    /// The bytes a match can start with, when PCRE2 knows them: lines
    /// without any are skipped without a match attempt.
    bool startBytesKnown = false;
    bool startBytes[256] = {};
    ~Compiled()
    {
        if (match)
            pcre2_match_data_free(match);
        if (code)
            pcre2_code_free(code);
    }
};

namespace {

bool IsTrailByte(unsigned char c)
{
    return c >= 0x80 && c < 0xC0;
}

// Length of the character a lead byte announces. ASCII, trail bytes, 0xC0, 0xC1 and values above
// 0xF4 give 1: they cannot begin a valid multi-byte character.
int BytesOfLead(unsigned char c)
{
    if (c >= 0xC2 && c <= 0xDF)
        return 2;
    if (c >= 0xE0 && c <= 0xEF)
        return 3;
    if (c >= 0xF0 && c <= 0xF4)
        return 4;
    return 1;
}

/// Whether bytes [0, width) form a character Scintilla accepts as valid UTF-8.
bool ValidUtf8(const unsigned char* us, int width)
{
    // Expects a width of 2 to 4 taken from BytesOfLead for us[0]. That is why two bytes need no
    // further test: the overlong leads 0xC0 and 0xC1 have already been given width 1.
    for (int b = 1; b < width; ++b)
        if (!IsTrailByte(us[b]))
            return false;
    if (width == 2)
        return true;
    if (width == 3) {
        if ((us[0] & 0xF) == 0 && (us[1] & 0x20) == 0)
            return false;  // overlong
        if (us[0] == 0xED && (us[1] & 0xF0) == 0xA0)
            return false;  // surrogate
        if (us[0] == 0xEF && us[1] == 0xBF && (us[2] == 0xBE || us[2] == 0xBF))
            return false;  // U+FFFE, U+FFFF
        if (us[0] == 0xEF && us[1] == 0xB7 && ((us[2] & 0xF0) == 0x90 || (us[2] & 0xF0) == 0xA0))
            return false;  // U+FDD0 .. U+FDEF
        return true;
    }
    if ((us[1] & 0xF) == 0xF && us[2] == 0xBF && (us[3] == 0xBE || us[3] == 0xBF))
        return false;  // *FFFE, *FFFF
    if (us[0] == 0xF4 && us[1] > 0x8F)
        return false;  // beyond U+10FFFF
    if (us[0] == 0xF0 && (us[1] & 0xF0) == 0x80)
        return false;  // overlong
    return true;
}

// Bytes above 0x7F pass unchanged, so FindPlain treats accented capital and small letters as
// different even when case is ignored.
char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

}  // namespace

CTextCopySearch::CTextCopySearch() : CTextCopySearch(std::string()) {}

CTextCopySearch::CTextCopySearch(std::string text)
{
    SetText(std::move(text));
}

CTextCopySearch::~CTextCopySearch() = default;

// Splits the text into lines at "\r\n", a lone '\r' or a lone '\n'. "a\r\nb\n" gives the starts 0,
// 3 and 5, the last being an empty line, and an empty text still has one line. The target and
// brace table belong to the old text and are reset. Compiled expressions do not depend on the text
// and are kept.
void CTextCopySearch::SetText(std::string text)
{
    m_text = std::move(text);
    m_lineStarts.assign(1, 0);
    const std::size_t n = m_text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = m_text[i];
        if (c == '\n') {
            m_lineStarts.push_back(intptr_t(i + 1));
        } else if (c == '\r') {
            // Steps onto the '\n' so that the pair counts as one line end, and the next line
            // starts behind both characters.
            if (i + 1 < n && m_text[i + 1] == '\n')
                ++i;
            m_lineStarts.push_back(intptr_t(i + 1));
        }
    }
    m_targetStart = m_targetEnd = 0;
    m_braceMatches.clear();
    m_braceMatchesReady = false;
}

int CTextCopySearch::LineFromPosition(intptr_t pos) const
{
    if (pos <= 0)
        return 0;
    auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), pos);
    return int(it - m_lineStarts.begin()) - 1;
}

intptr_t CTextCopySearch::PositionFromLine(int line) const
{
    if (line < 0)
        return -1;
    if (line < GetLineCount())
        return m_lineStarts[std::size_t(line)];
    // The line just after the last one is accepted and gives the text's length, so a caller can
    // use "start of the next line" as an end. Anything further gives -1.
    return line == GetLineCount() ? GetLength() : -1;
}

intptr_t CTextCopySearch::GetLineEndPosition(int line) const
{
    if (line < 0)
        line = 0;
    if (line + 1 >= GetLineCount())
        return GetLength();
    const intptr_t start = m_lineStarts[std::size_t(line)];
    intptr_t end = m_lineStarts[std::size_t(line) + 1];
    if (end > start && m_text[std::size_t(end - 1)] == '\n') {
        --end;
        if (end > start && m_text[std::size_t(end - 1)] == '\r')
            --end;
    } else if (end > start && m_text[std::size_t(end - 1)] == '\r') {
        --end;
    }
    return end;
}

std::string CTextCopySearch::GetTextRange(intptr_t start, intptr_t end) const
{
    // An end of -1 means the end of the text. After that both ends are clamped, and a reversed or
    // empty range gives an empty string.
    if (end == -1)
        end = GetLength();
    start = std::clamp<intptr_t>(start, 0, GetLength());
    end = std::clamp<intptr_t>(end, 0, GetLength());
    if (end <= start)
        return std::string();
    return m_text.substr(std::size_t(start), std::size_t(end - start));
}

// Position of the partner of the brace at pos, or -1 when there is no brace or no partner. The
// first call after SetText pairs up the whole text and later ones just look up. It fills the table
// although the method is const, so it must not run on two threads at once.
intptr_t CTextCopySearch::BraceMatch(intptr_t pos) const
{
    if (pos < 0 || pos >= GetLength())
        return -1;
    switch (m_text[std::size_t(pos)]) {
    case '(': case ')': case '[': case ']': case '{': case '}': case '<': case '>':
        break;
    default:
        return -1;
    }
    if (!m_braceMatchesReady) {
        // Scintilla counts only the brace's own kind, forwards from an opening
        // and backwards from a closing; per kind that is a stack match.
        m_braceMatches.assign(m_text.size(), -1);
        const char pairs[4][2] = {{'(', ')'}, {'[', ']'}, {'{', '}'}, {'<', '>'}};
        std::vector<intptr_t> open;
        // Each kind has its own pass and stack, so kinds do not disturb one another: in "([)]"
        // position 0 pairs with 2 and position 1 with 3. A closing brace with nothing open keeps
        // -1 and leaves later pairs alone.
        for (const auto& pair : pairs) {
            open.clear();
            for (std::size_t i = 0; i < m_text.size(); ++i) {
                if (m_text[i] == pair[0]) {
                    open.push_back(intptr_t(i));
                } else if (m_text[i] == pair[1] && !open.empty()) {
                    m_braceMatches[i] = open.back();
                    m_braceMatches[std::size_t(open.back())] = intptr_t(i);
                    open.pop_back();
                }
            }
        }
        m_braceMatchesReady = true;
    }
    return m_braceMatches[std::size_t(pos)];
}

// Moves a position that falls inside a valid multi-byte character forward to its end; other
// positions inside the text are kept. For the bytes E2 82 AC at 10 to 12, both 11 and 12 become
// 13, while 10 stays.
intptr_t CTextCopySearch::MovePositionOutsideChar(intptr_t pos) const
{
    if (pos <= 0)
        return 0;
    if (pos >= GetLength())
        return GetLength();
    const auto* us = reinterpret_cast<const unsigned char*>(m_text.data());
    if (!IsTrailByte(us[pos]))
        return pos;
    intptr_t trail = pos;
    // Walks back over trail bytes to reach the lead. The limit of four keeps the walk short in a
    // long run of stray trail bytes.
    while (trail > 0 && pos - trail < 4 && IsTrailByte(us[trail - 1]))
        --trail;
    const intptr_t start = trail > 0 ? trail - 1 : trail;
    const int width = BytesOfLead(us[start]);
    // Either no lead byte was found, or pos lies beyond the bytes that lead announces. In both
    // cases the bytes are not one character and the position stands.
    if (width == 1 || pos - start > width - 1)
        return pos;
    // The zeros cover a character cut off by the end of the text. Zero is not a trail byte, so
    // ValidUtf8 refuses it and the result cannot run past the end.
    unsigned char bytes[4] = {us[start], 0, 0, 0};
    for (int b = 1; b < width && start + b < GetLength(); ++b)
        bytes[b] = us[start + b];
    return ValidUtf8(bytes, width) ? start + width : pos;
}

// Returns the cached form of an expression, translating and compiling it on first use. The result
// is not null, but its `code` can be. The object belongs to m_compiled, and since the map holds a
// pointer to it, adding further entries does not move it.
const CTextCopySearch::Compiled* CTextCopySearch::Compile(const std::string& expression, bool matchCase, bool posix)
{
    std::string key;
    // Both options change the translated pattern, so they are part of the key. They take exactly
    // two characters in front, which keeps keys for different expressions distinct.
    key += matchCase ? 'c' : 'i';
    key += posix ? 'p' : 'b';
    key += expression;
    auto found = m_compiled.find(key);
    if (found != m_compiled.end())
        return found->second.get();
    auto compiled = std::make_unique<Compiled>();
    if (TranslateScintillaRegex(expression, posix, matchCase, compiled->dialect)) {
        int errorCode = 0;
        PCRE2_SIZE errorOffset = 0;
        const std::string& pattern = compiled->dialect.pcre;
        // DOTALL lets "." match any byte, since "." is copied from the dialect unchanged.
        compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                       PCRE2_DOTALL, &errorCode, &errorOffset, nullptr);
        if (compiled->code) {
            // The result can be ignored: without JIT code pcre2_match falls back to its
            // interpreter, which is slower but matches the same way.
            pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE);
            compiled->match = pcre2_match_data_create_from_pattern(compiled->code, nullptr);
            uint32_t type = 0;
            const uint8_t* bitmap = nullptr;
            if (compiled->dialect.anchoredStart || compiled->dialect.onlyEndOfLine) {
                // tried at the line part's start only: nothing to skip
            } else if (pcre2_pattern_info(compiled->code, PCRE2_INFO_FIRSTCODETYPE, &type) == 0 && type == 1) {
                uint32_t unit = 0;
                pcre2_pattern_info(compiled->code, PCRE2_INFO_FIRSTCODEUNIT, &unit);
                // PCRE2 turns a class like [Aa] into a caseless unit without
                // saying so here: take both cases.
                compiled->startBytes[unit & 0xFF] = true;
                compiled->startBytes[unsigned(std::tolower(int(unit & 0xFF)))] = true;
                compiled->startBytes[unsigned(std::toupper(int(unit & 0xFF)))] = true;
                compiled->startBytesKnown = true;
            } else if (pcre2_pattern_info(compiled->code, PCRE2_INFO_FIRSTBITMAP, &bitmap) == 0 && bitmap) {
                // One bit per byte value, lowest bit first: 'A' (65) is bit 1 of bitmap[8].
                for (unsigned b = 0; b < 256; ++b)
                    compiled->startBytes[b] = (bitmap[b / 8] >> (b % 8)) & 1;
                compiled->startBytesKnown = true;
            }
        }
    }
    // A refused expression is remembered too (no code): it never matches.
    const Compiled* result = compiled.get();
    // The raw pointer is taken before the move, because the move empties `compiled`; the object
    // itself stays where it is.
    m_compiled.emplace(std::move(key), std::move(compiled));
    return result;
}

// Finds the first match between two positions, one line at a time, so a match cannot span lines.
// Both ends are first moved off the inside of characters. `length` is written on success alone,
// and the result is the match start or -1.
intptr_t CTextCopySearch::FindRegex(intptr_t minPos, intptr_t maxPos, const std::string& expression,
                                    intptr_t& length)
{
    if (expression.empty() || minPos > maxPos)
        return -1;  // only the forward search is needed here
    const Compiled* compiled =
        Compile(expression, (m_searchFlags & kFindMatchCase) != 0, (m_searchFlags & kFindPosix) != 0);
    if (!compiled->code)
        return -1;
    intptr_t startPos = MovePositionOutsideChar(minPos);
    const intptr_t endPos = MovePositionOutsideChar(maxPos);
    int lineStart = LineFromPosition(startPos);
    const int lineEnd = LineFromPosition(endPos);
    // A search resumed at a line's end thus goes on with the next line. On the last line of the
    // range there is nowhere to go, and the empty rest is still tried.
    if (startPos >= GetLineEndPosition(lineStart) && lineStart < lineEnd) {
        // The start is at a line's end or between its end characters.
        ++lineStart;
        startPos = PositionFromLine(lineStart);
    }
    const char last = expression.back();
    const char beforeLast = expression.size() > 1 ? expression[expression.size() - 2] : '\0';
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(m_text.data());
    for (int line = lineStart; line <= lineEnd; ++line) {
        // No match can begin before `scan`, so the lines up to it can be passed over in one jump.
        // Reaching endPos without such a byte ends the whole search.
        if (compiled->startBytesKnown) {
            // Skip to the first line holding a byte a match can start with.
            intptr_t scan = line == lineStart ? startPos : PositionFromLine(line);
            while (scan < endPos && !compiled->startBytes[static_cast<unsigned char>(m_text[std::size_t(scan)])])
                ++scan;
            if (scan >= endPos)
                return -1;
            line = std::max(line, LineFromPosition(scan));
        }
        intptr_t from = PositionFromLine(line);
        intptr_t to = GetLineEndPosition(line);
        if (line == lineStart) {
            if (startPos != from && expression[0] == '^')
                continue;  // "^" cannot match after the line's start
            from = startPos;
        }
        if (line == lineEnd) {
            if (endPos != to && last == '$' && beforeLast != '\\')
                continue;  // "$" cannot match before the line's end
            to = endPos;
        }
        // An empty part (to == from) is still tried, because "^$" or a lone "$" matches an empty
        // line.
        if (to < from)
            continue;
        // The subject is the searched part of the line alone: Scintilla sees
        // nothing before or after it (word edges, "^" and "$" included).
        const int rc = pcre2_match(compiled->code, subject + from, PCRE2_SIZE(to - from), 0, 0, compiled->match,
                                   nullptr);
        if (rc < 0)
            continue;
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(compiled->match);
        // The offsets count from the start of the subject, which is `from`, and are turned back
        // into text positions here.
        const intptr_t matchStart = from + intptr_t(ovector[0]);
        intptr_t matchEnd = from + intptr_t(ovector[1]);
        // Scintilla tries start positions before the part's end only, except
        // for an expression anchored at the start or the lone "$".
        if (matchStart >= to && !compiled->dialect.anchoredStart && !compiled->dialect.onlyEndOfLine)
            continue;
        // The pattern works on bytes, so "." matches just the first byte of a two-byte character.
        // Moving the end outside the character makes the match cover both, with length 2.
        matchEnd = MovePositionOutsideChar(matchEnd);
        length = matchEnd - matchStart;
        return matchStart;
    }
    return -1;
}

// Tries each position in turn and compares byte by byte. The whole text must fit before maxPos, so
// a match reaching beyond the range is not found. Line ends are ordinary bytes here, unlike in
// FindRegex.
intptr_t CTextCopySearch::FindPlain(intptr_t minPos, intptr_t maxPos, const std::string& text) const
{
    if (text.empty() || minPos > maxPos)
        return -1;
    const bool matchCase = (m_searchFlags & kFindMatchCase) != 0;
    minPos = std::clamp<intptr_t>(minPos, 0, GetLength());
    maxPos = std::clamp<intptr_t>(maxPos, 0, GetLength());
    const intptr_t n = intptr_t(text.size());
    for (intptr_t p = minPos; p + n <= maxPos; ++p) {
        intptr_t k = 0;
        while (k < n && (matchCase ? m_text[std::size_t(p + k)] == text[std::size_t(k)]
                                   : FoldAscii(m_text[std::size_t(p + k)]) == FoldAscii(text[std::size_t(k)])))
            ++k;
        if (k == n)
            return p;
    }
    return -1;
}

// Searches the target range, by regular expression or plainly as the flags say. A hit narrows the
// target to the match: "ab" found at 5 leaves the target 5 to 7. A miss returns -1 and leaves the
// target alone, so the caller must set a new range before searching on.
intptr_t CTextCopySearch::SearchInTarget(const std::string& text)
{
    // Right as it stands for a plain search; FindRegex replaces it with the length of its match.
    intptr_t length = intptr_t(text.size());
    const intptr_t pos = (m_searchFlags & kFindRegExp) ? FindRegex(m_targetStart, m_targetEnd, text, length)
                                                       : FindPlain(m_targetStart, m_targetEnd, text);
    if (pos != -1) {
        m_targetStart = pos;
        m_targetEnd = pos + length;
    }
    return pos;
}

}  // namespace editor
