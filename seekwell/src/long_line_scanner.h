/// @file Searching a line too long to hold whole: a window over its pieces, and the line's one report.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CCallBackClass;

namespace seekwell {

/// Where a search of a window of a long line stands.
struct WindowMatch {
    int pos = -1;       ///< the first match at or after the start, or -1
    int length = 0;     ///< its length in UTF-16 units
    bool final = true;  ///< more of the line could not change the answer
    int settled = 0;    ///< when not final: no match starts before this, whatever follows
};

/// What searches a window: text[0, length) is part of one line, text[0] its
/// first character when atLineStart, and the line goes on past length when
/// `continues`. start is at least 1 unless atLineStart, so that the character
/// before a match is there for the word tests.
class IWindowSearch {
public:
    virtual WindowMatch FindInWindow(const char16_t* text, int length, int start, bool atLineStart,
                                     bool continues) = 0;

protected:
    ~IWindowSearch() = default;
};

/// Searches one long line that arrives in pieces and keeps only a window of
/// it: the text from where the next search starts (one character before, for
/// the word tests) to the end of the last piece. A match that crosses from
/// one piece into the next is found as in the whole line; only a match (or a
/// try of a regular expression) that would reach further than the window's
/// limit, twice the largest piece, is cut at that limit. The line is
/// reported once, when it ends: its first match, an excerpt of the line
/// around it, and how many matches it holds. Lives on the search thread.
class CLongLineScanner {
public:
    /// Units of the excerpt kept before and from the first match.
    static constexpr int kExcerptBefore = 256;
    static constexpr int kExcerptFrom = 768;

    explicit CLongLineScanner(IWindowSearch& search) : m_search(search) {}

    /// Adds the next piece of the line and searches as far as it allows.
    void Add(const char16_t* piece, int length, bool last);
    bool Active() const { return m_active; }
    long long Hits() const { return m_hits; }
    /// Reports the line (when it holds a match) and forgets it.
    void Report(CCallBackClass& callback, const char16_t* path, int lineNumber);

private:
    void Search(bool continues);
    void Record(int pos, int length);
    void Compact();

    IWindowSearch& m_search;
    bool m_active = false;
    std::vector<char16_t> m_window;
    long long m_windowColumn = 0;   // column of m_window[0] in the line
    int m_searchFrom = 0;           // in m_window
    std::size_t m_maxWindow = 0;
    long long m_lineLength = 0;     // units of the line so far
    long long m_droppedUtf8 = 0;    // UTF-8 bytes of the text dropped before the first match
    long long m_hits = 0;
    long long m_firstColumn = 0;
    int m_firstLength = 0;
    std::u16string m_excerpt;
    long long m_excerptColumn = 0;
    long long m_excerptUtf8 = 0;
};

}  // namespace seekwell
