/// @file Plain-text matcher: Boyer-Moore-Horspool over UTF-16 with a whole-word test.
#pragma once

#include <string>

namespace seekwell {

/// Finds a fixed UTF-16 pattern in a line. The skip table has 256 entries,
/// indexed by the low 8 bits of the (case-folded) character, so it stays small
/// for any UTF-16 text; characters sharing a low byte only shorten a skip.
/// Lives on the search thread; holds its own copy of the pattern.
class CBoyerMooreMatcher {
public:
    CBoyerMooreMatcher(bool matchCase, bool wholeWords);

    void Prepare(const char16_t* pattern, int length);
    /// First match at or after `start`, or -1.
    int Find(const char16_t* text, int length, int start) const;
    int PatternLength() const { return static_cast<int>(m_pattern.size()); }
    bool WholeWords() const { return m_wholeWords; }

private:
    bool IsWholeWordAt(const char16_t* text, int length, int pos) const;

    bool m_matchCase;
    bool m_wholeWords;
    std::u16string m_pattern;  // folded when matching without case
    int m_shift[256];
};

}  // namespace seekwell
