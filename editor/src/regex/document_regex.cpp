/// @file CDocumentRegex: the editor's bounded search of a text in the manner of its control's target search.
#include "editor/regex/document_regex.h"

#include "editor/regex/regex_dialect.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace editor {

struct CDocumentRegex::Compiled {
    std::string text;
    bool regex = false;
    bool matchCase = false;
    bool wholeWord = false;
    DialectPattern dialect;
    bool lineEnd = false;  ///< the expression ends in "$": tried on parts that end a line only
    pcre2_code* code = nullptr;
    pcre2_match_data* match = nullptr;
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* jitStack = nullptr;
    ~Compiled()
    {
        if (context)
            pcre2_match_context_free(context);
        if (jitStack)
            pcre2_jit_stack_free(jitStack);
        if (match)
            pcre2_match_data_free(match);
        if (code)
            pcre2_code_free(code);
    }
};

namespace {

/// The end of the line part from `from` on: the first CR or LF, or `length`.
std::intptr_t PartEnd(const char* text, std::intptr_t from, std::intptr_t length)
{
    while (from < length && text[from] != '\r' && text[from] != '\n')
        ++from;
    return from;
}

/// The start of the line after the line break at `at` (CR LF, CR or LF).
std::intptr_t AfterBreak(const char* text, std::intptr_t at, std::intptr_t length)
{
    return at + ((text[at] == '\r' && at + 1 < length && text[at + 1] == '\n') ? 2 : 1);
}

/// The start of the line part that ends at `to` (after the line break before it, or 0).
std::intptr_t PartStart(const char* text, std::intptr_t to)
{
    while (to > 0 && text[to - 1] != '\r' && text[to - 1] != '\n')
        --to;
    return to;
}

/// The end of the line before the one starting at `start` (> 0, after a break).
std::intptr_t BeforeBreak(const char* text, std::intptr_t start)
{
    return start - ((text[start - 1] == '\n' && start >= 2 && text[start - 2] == '\r') ? 2 : 1);
}

/// The position after the character at `at`.
std::intptr_t NextCharacter(const char* text, std::intptr_t at, std::intptr_t length)
{
    ++at;
    while (at < length && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        ++at;
    return at;
}

bool IsLimit(int rc)
{
    return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
           rc == PCRE2_ERROR_JIT_STACKLIMIT;
}

/// Word, punctuation or other (blank, control) for the whole-word edges of
/// a literal, as the control classes its characters.
enum class Kind { Word, Punctuation, Other };

Kind KindOf(unsigned char c)
{
    if (c >= 0x80 || std::isalnum(c) || c == '_')
        return Kind::Word;
    if (std::ispunct(c))
        return Kind::Punctuation;
    return Kind::Other;
}

const char* const kWordClass = "[0-9A-Za-z_\\x{80}-\\x{10ffff}]";
const char* const kPunctuationClass = "[!-/:-@\\[-`{-~]";

/// A literal text as a PCRE2 pattern; with wholeWord its ends must not touch
/// a character of their own kind.
std::string LiteralPattern(const std::string& text, bool wholeWord)
{
    std::string pattern;
    if (wholeWord && !text.empty()) {
        const Kind first = KindOf(static_cast<unsigned char>(text.front()));
        if (first != Kind::Other)
            pattern += std::string("(?<!") + (first == Kind::Word ? kWordClass : kPunctuationClass) + ")";
    }
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 || std::isalnum(c)) {
            pattern += ch;  // UTF-8 bytes stand for their character in UTF mode
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", unsigned(c));
            pattern += buf;
        }
    }
    if (wholeWord && !text.empty()) {
        const Kind last = KindOf(static_cast<unsigned char>(text.back()));
        if (last != Kind::Other)
            pattern += std::string("(?!") + (last == Kind::Word ? kWordClass : kPunctuationClass) + ")";
    }
    return pattern;
}

}  // namespace

CDocumentRegex::CDocumentRegex()
{
    for (auto& group : m_groups)
        group = {-1, -1};
}

CDocumentRegex::~CDocumentRegex() = default;

bool CDocumentRegex::Prepare(const std::string& text, bool regex, bool matchCase, bool wholeWord, std::string* error)
{
    if (m_compiled && m_compiled->text == text && m_compiled->regex == regex && m_compiled->matchCase == matchCase &&
        m_compiled->wholeWord == wholeWord && m_compiled->code)
        return true;
    m_compiled.reset();
    auto compiled = std::make_unique<Compiled>();
    compiled->text = text;
    compiled->regex = regex;
    compiled->matchCase = matchCase;
    compiled->wholeWord = wholeWord;
    std::string pattern;
    if (regex) {
        DialectOptions options;
        options.matchCase = matchCase;
        options.utf = true;
        if (!TranslateScintillaRegex(text, options, compiled->dialect, error))
            return false;
        pattern = compiled->dialect.pcre;
        const std::size_t n = text.size();
        compiled->lineEnd = n > 0 && text[n - 1] == '$' && (n < 2 || text[n - 2] != '\\');
    } else {
        if (text.empty()) {
            if (error)
                *error = "Nothing to find";
            return false;
        }
        pattern = LiteralPattern(text, wholeWord);
    }
    std::uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_DOTALL;
    if (!matchCase)
        options |= PCRE2_CASELESS | PCRE2_UCP;
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &errorCode,
                                   &errorOffset, nullptr);
    if (!compiled->code) {
        if (error) {
            PCRE2_UCHAR message[256];
            pcre2_get_error_message(errorCode, message, sizeof message);
            *error = reinterpret_cast<const char*>(message);
        }
        return false;
    }
    pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE);
    compiled->match = pcre2_match_data_create(10, nullptr);
    compiled->context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(compiled->context, kMatchLimit);
    pcre2_set_depth_limit(compiled->context, kMatchLimit);
    // The JIT's own stack (32 KiB by default) would cut short an ordinary
    // expression on a long line; a megabyte leaves the budget to the limit.
    compiled->jitStack = pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
    if (compiled->jitStack)
        pcre2_jit_stack_assign(compiled->context, nullptr, compiled->jitStack);
    m_compiled = std::move(compiled);
    return true;
}

int CDocumentRegex::MatchAt(const char* text, std::intptr_t from, std::intptr_t to, std::intptr_t at)
{
    Compiled& c = *m_compiled;
    const int rc = pcre2_match(c.code, reinterpret_cast<PCRE2_SPTR>(text + from), PCRE2_SIZE(to - from),
                               PCRE2_SIZE(at - from), 0, c.match, c.context);
    if (rc > 0) {
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(c.match);
        for (int g = 0; g < 10; ++g) {
            if (g < rc && ovector[2 * g] != PCRE2_UNSET)
                m_groups[g] = {from + std::intptr_t(ovector[2 * g]), from + std::intptr_t(ovector[2 * g + 1])};
            else
                m_groups[g] = {-1, -1};
        }
    }
    return rc;
}

SearchResult CDocumentRegex::Find(const Piece& piece, bool backward)
{
    m_faultOffset = -1;
    if (!m_compiled || !m_compiled->code || !piece.text)
        return SearchResult::NotFound;
    return m_compiled->regex ? FindLines(piece, backward) : FindLiteral(piece, backward);
}

SearchResult CDocumentRegex::FindLiteral(const Piece& piece, bool backward)
{
    const char* text = piece.text;
    const std::intptr_t length = piece.length;
    int rc = MatchAt(text, 0, length, 0);
    if (IsLimit(rc)) {
        m_faultOffset = 0;
        return SearchResult::TooComplex;
    }
    if (rc <= 0)
        return SearchResult::NotFound;
    if (backward) {
        // The last match: every start is tried (matches may overlap).
        auto last = m_groups[0];
        while (last.first < length) {
            rc = MatchAt(text, 0, length, NextCharacter(text, last.first, length));
            if (rc <= 0)
                break;
            last = m_groups[0];
        }
        m_groups[0] = last;
    }
    return SearchResult::Found;
}

SearchResult CDocumentRegex::FindLines(const Piece& piece, bool backward)
{
    const Compiled& c = *m_compiled;
    const char* text = piece.text;
    const std::intptr_t length = piece.length;
    const bool lineStart = c.dialect.anchoredStart;
    // The control tries start positions before a part's end only, except
    // for an expression anchored at the line start and the lone "$".
    const bool emptyAtEnd = c.dialect.anchoredStart || c.dialect.onlyEndOfLine;
    // One part: -1 not found, 0 found, 1 too complex.
    auto searchPart = [&](std::intptr_t from, std::intptr_t to) -> int {
        if (lineStart && from == 0 && !piece.startsLine)
            return -1;
        if (c.lineEnd && to == length && !piece.endsLine)
            return -1;
        int rc = MatchAt(text, from, to, from);
        if (IsLimit(rc)) {
            m_faultOffset = from;
            return 1;
        }
        if (rc <= 0 || (m_groups[0].first >= to && !emptyAtEnd))
            return -1;
        if (backward && !lineStart) {
            // The last match of the line: searched again behind each one.
            auto groups = std::to_array(m_groups);
            while (groups[0].second < to) {
                std::intptr_t at = groups[0].second;
                if (at == groups[0].first)
                    at = NextCharacter(text, at, to);
                rc = at <= to ? MatchAt(text, from, to, at) : PCRE2_ERROR_NOMATCH;
                if (IsLimit(rc)) {
                    m_faultOffset = from;
                    return 1;
                }
                if (rc <= 0 || (m_groups[0].first >= to && !emptyAtEnd))
                    break;
                groups = std::to_array(m_groups);
            }
            std::copy(groups.begin(), groups.end(), m_groups);
        }
        return 0;
    };

    if (!backward) {
        std::intptr_t from = 0;
        std::intptr_t to = PartEnd(text, 0, length);
        // A search that starts at a line end goes on from the next line.
        if (to == 0 && length > 0)
            to = PartEnd(text, from = AfterBreak(text, 0, length), length);
        for (;;) {
            const int r = searchPart(from, to);
            if (r >= 0)
                return r == 0 ? SearchResult::Found : SearchResult::TooComplex;
            if (to >= length)
                return SearchResult::NotFound;
            from = AfterBreak(text, to, length);
            to = PartEnd(text, from, length);
        }
    }
    std::intptr_t to = length;
    std::intptr_t from = PartStart(text, to);
    // A backward search that starts at a line start goes on from the line before.
    if (from == to && from > 0) {
        to = BeforeBreak(text, from);
        from = PartStart(text, to);
    }
    for (;;) {
        const int r = searchPart(from, to);
        if (r >= 0)
            return r == 0 ? SearchResult::Found : SearchResult::TooComplex;
        if (from == 0)
            return SearchResult::NotFound;
        to = BeforeBreak(text, from);
        from = PartStart(text, to);
    }
}

std::string CDocumentRegex::Substitute(const char* pieceText, const std::string& replacement) const
{
    std::string out;
    out.reserve(replacement.size());
    const std::size_t n = replacement.size();
    for (std::size_t j = 0; j < n; ++j) {
        const char ch = replacement[j];
        if (ch != '\\' || j + 1 >= n) {
            out += ch;
            continue;
        }
        const char next = replacement[++j];
        if (next >= '0' && next <= '9') {
            const auto [start, end] = m_groups[next - '0'];
            if (start >= 0 && pieceText)
                out.append(pieceText + start, std::size_t(end - start));
            continue;
        }
        switch (next) {
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        case '\\': out += '\\'; break;
        default:
            out += '\\';
            --j;  // the character after the backslash stands for itself
            break;
        }
    }
    return out;
}

}  // namespace editor
