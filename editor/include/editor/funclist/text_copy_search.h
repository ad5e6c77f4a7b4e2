/// @file CTextCopySearch: Scintilla's target search, brace matching and line positions over a private text copy.
#pragma once

#include "editor/regex/regex_dialect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace editor {

/// The operations the function-list parser needs from an editor, over a
/// plain copy of the text, so that it can run on a worker thread (no
/// Scintilla window may live off the main thread). Regular expressions
/// follow Scintilla's built-in forward search: line by line over the target,
/// an expression starting "^" skips a first line whose search starts
/// mid-line, one ending "$" skips a last line cut short, a match never spans
/// a line end, and its end moves off a partial UTF-8 character. Case folding
/// is ASCII only; SCFIND_WHOLEWORD and SCFIND_WORDSTART are ignored for
/// regular expressions, as Scintilla does. The expressions run on PCRE2
/// (JIT) after a rewrite of the dialect (regex_dialect.h).
/// One thread at a time; the object owns its compiled expressions.
class CTextCopySearch {
public:
    static constexpr int kFindMatchCase = 4;         ///< SCFIND_MATCHCASE
    static constexpr int kFindWholeWord = 2;         ///< SCFIND_WHOLEWORD
    static constexpr int kFindRegExp = 0x00200000;   ///< SCFIND_REGEXP
    static constexpr int kFindPosix = 0x00400000;    ///< SCFIND_POSIX

    CTextCopySearch();
    explicit CTextCopySearch(std::string text);
    ~CTextCopySearch();
    CTextCopySearch(const CTextCopySearch&) = delete;
    CTextCopySearch& operator=(const CTextCopySearch&) = delete;

    /// Replaces the text (ClearAll and AddText in one); the target becomes [0, 0).
    void SetText(std::string text);
    const std::string& GetText() const { return m_text; }

    intptr_t GetLength() const { return intptr_t(m_text.size()); }
    void SetTargetStart(intptr_t pos) { m_targetStart = pos; }
    void SetTargetEnd(intptr_t pos) { m_targetEnd = pos; }
    intptr_t GetTargetStart() const { return m_targetStart; }
    intptr_t GetTargetEnd() const { return m_targetEnd; }
    void SetSearchFlags(int flags) { m_searchFlags = flags; }
    int GetSearchFlags() const { return m_searchFlags; }

    /// Searches the target forwards. Found: the match's start, and the target
    /// becomes the match. Not found (or an expression Scintilla would refuse):
    /// -1, target unchanged.
    intptr_t SearchInTarget(const std::string& text);
    /// The brace matching the one at pos, counted plainly (no styles):
    /// ( ) [ ] { } < >; -1 when pos holds none or nothing matches.
    intptr_t BraceMatch(intptr_t pos) const;

    int GetLineCount() const { return int(m_lineStarts.size()); }
    int LineFromPosition(intptr_t pos) const;
    /// Start of a line; the text's length for the line after the last, -1 beyond.
    intptr_t PositionFromLine(int line) const;
    /// Position before the line's end characters (CR LF, LF or a lone CR).
    intptr_t GetLineEndPosition(int line) const;
    /// The bytes [start, end); end -1 means the text's end.
    std::string GetTextRange(intptr_t start, intptr_t end) const;

private:
    struct Compiled;
    const Compiled* Compile(const std::string& expression, bool matchCase, bool posix);
    intptr_t FindRegex(intptr_t minPos, intptr_t maxPos, const std::string& expression, intptr_t& length);
    intptr_t FindPlain(intptr_t minPos, intptr_t maxPos, const std::string& text) const;
    intptr_t MovePositionOutsideChar(intptr_t pos) const;

    std::string m_text;
    std::vector<intptr_t> m_lineStarts;
    intptr_t m_targetStart = 0;
    intptr_t m_targetEnd = 0;
    int m_searchFlags = 0;
    std::unordered_map<std::string, std::unique_ptr<Compiled>> m_compiled;
    /// Each brace's partner (-1: none) per kind of brace, filled on first use:
    /// counting one kind of brace is a stack match, done once per text.
    mutable std::vector<intptr_t> m_braceMatches;
    mutable bool m_braceMatchesReady = false;
};

}  // namespace editor
