/// @file Boyer-Moore-Horspool matching and the whole-word test.
#include "boyer_moore_matcher.h"

#include "char_class.h"

#include <cstring>

namespace seekwell {

// The skip table starts zeroed; Prepare gives it usable values and has to run before the first
// Find.
CBoyerMooreMatcher::CBoyerMooreMatcher(bool matchCase, bool wholeWords)
    : m_matchCase(matchCase), m_wholeWords(wholeWords)
{
    for (int& s : m_shift)
        s = 0;
}

// A null pattern or a length of zero or less leaves the pattern empty, and Find then answers -1
// for every line.
void CBoyerMooreMatcher::Prepare(const char16_t* pattern, int length)
{
    m_pattern.assign(pattern ? pattern : u"", pattern && length > 0 ? static_cast<std::size_t>(length) : 0);
    if (!m_matchCase) {
        for (char16_t& c : m_pattern)
            c = FoldCase(c);
    }
    // Each skip is the distance from a character's last place to the pattern's end. The final
    // character is left out, since its own distance would be 0 and the scan would stand still. For
    // "abcab" (n = 5) a gets 1, b gets 3, c gets 2 and every other low byte 5.
    const int n = PatternLength();
    for (int& s : m_shift)
        s = n;
    // A later occurrence overwrites an earlier one: the smallest safe skip.
    for (int i = 0; i + 1 < n; ++i)
        m_shift[m_pattern[static_cast<std::size_t>(i)] & 0xFF] = n - 1 - i;
}

bool CBoyerMooreMatcher::IsWholeWordAt(const char16_t* text, int length, int pos) const
{
    const int end = pos + PatternLength();
    const bool startOk = pos == 0 || IsSpace(text[pos - 1]) || IsWordDelimiter(text[pos - 1]);
    const bool endOk = end >= length || IsSpace(text[end]) || IsWordDelimiter(text[end]);
    return startOk && endOk;
}

int CBoyerMooreMatcher::Find(const char16_t* text, int length, int start) const
{
    const int n = PatternLength();
    if (n == 0 || !text || length <= 0)
        return -1;
    if (start < 0)
        start = 0;
    // Compared by subtraction, so that a large start cannot overflow the sum start + n.
    if (start >= length || length - start < n)
        return -1;
    const char16_t* const pat = m_pattern.data();
    const char16_t last = pat[n - 1];
    int pos = start;
    const int lastStart = length - n;
    if (m_matchCase) {
        const std::size_t headBytes = static_cast<std::size_t>(n - 1) * sizeof(char16_t);
        while (pos <= lastStart) {
            const char16_t c = text[pos + n - 1];
            // The full 16-bit character is compared here, because the table's low byte cannot tell
            // U+0141 from "A".
            if (c == last && std::memcmp(text + pos, pat, headBytes) == 0) {
                if (!m_wholeWords || IsWholeWordAt(text, length, pos))
                    return pos;
                ++pos;
                continue;
            }
            pos += m_shift[c & 0xFF];
        }
        return -1;
    }
    while (pos <= lastStart) {
        // Text is folded as it is read, to compare with the pattern that Prepare folded; the skip
        // below must use the same folded value.
        const char16_t c = FoldCase(text[pos + n - 1]);
        if (c == last) {
            int i = 0;
            while (i < n - 1 && FoldCase(text[pos + i]) == pat[i])
                ++i;
            if (i == n - 1) {
                if (!m_wholeWords || IsWholeWordAt(text, length, pos))
                    return pos;
                ++pos;
                continue;
            }
        }
        pos += m_shift[c & 0xFF];
    }
    return -1;
}

}  // namespace seekwell
