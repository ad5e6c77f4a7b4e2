/// @file Line searchers and the file line reader.
#include "line_searcher.h"

#include "seekwell/find_in_files.h"
#include "seekwell/textfile_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace seekwell {

// The base class announces nothing; a searcher that wants a heading ahead of its first match
// overrides this.
void CLineSearcher::BeforeFirstMatch(const char16_t*, const char16_t*) {}

// Matches of a line that arrives in pieces are gathered in m_longLine and reported only with the
// last piece, so the callback hears nothing while the line is still being read.
void CLineSearcher::SearchPiece(const char16_t* path, const char16_t* encodingName, const char16_t* piece, int length,
                                int lineNumber, bool last)
{
    m_longLine.Add(piece, length, last);
    if (last)
        ReportLongLine(path, encodingName, lineNumber);
}

void CLineSearcher::EndLongLine(const char16_t* path, const char16_t* encodingName, int lineNumber)
{
    // Without a line in progress this does nothing, so SearchWith can call it on every way out of
    // its loop.
    if (!m_longLine.Active())
        return;
    m_longLine.Add(nullptr, 0, true);  // what was read is all there is
    ReportLongLine(path, encodingName, lineNumber);
}

void CLineSearcher::ReportLongLine(const char16_t* path, const char16_t* encodingName, int lineNumber)
{
    // The heading has to go out before Report sends the matches, and the test for it relies on
    // m_matches not yet including this line's hits.
    const long long hits = m_longLine.Hits();
    if (hits > 0 && m_matches == 0)
        BeforeFirstMatch(path, encodingName);
    m_longLine.Report(*m_callback, path, lineNumber);
    // The total stops at INT_MAX instead of overflowing: with m_matches at INT_MAX - 2, a line of
    // 5 hits adds 2.
    m_matches += static_cast<int>(std::min<long long>(hits, INT_MAX - m_matches));
}

// Searches one window of a long line. While the line continues, an answer that later text could
// change is marked not final, and settled gives the place from which the search must be taken up
// again.
WindowMatch CPlainSearcher::FindInWindow(const char16_t* text, int length, int start, bool, bool continues)
{
    WindowMatch found;
    const int n = m_matcher.PatternLength();
    found.pos = m_matcher.Find(text, length, start);
    found.length = n;
    if (!continues)
        return found;
    if (found.pos >= 0 && m_matcher.WholeWords() && found.pos + n >= length) {
        // Whether the word ends here depends on the character that follows.
        found.final = false;
        // The match is withheld and its start becomes the settled place, so it is tested again
        // once the next character is known.
        found.settled = found.pos;
        found.pos = -1;
    } else if (found.pos < 0) {
        // A match may still start in the last n - 1 characters.
        found.final = false;
        // With n = 3 and a window of 10, starts 8 and 9 lack room for the whole pattern, so
        // settled is 8. It never falls before start.
        found.settled = std::max(start, length - n + 1);
    }
    return found;
}

WindowMatch CRegExpSearcher::FindInWindow(const char16_t* text, int length, int start, bool atLineStart,
                                          bool continues)
{
    WindowMatch found;
    found.pos = m_engine.SearchWindow(text, length, start, atLineStart, continues);
    found.length = std::max(m_engine.MatchLength(), 0);
    // A try that looked past the window may go otherwise with more of the line.
    found.final = !m_engine.ReachedWindowEnd();
    // A final answer settles the whole window. Otherwise the engine's own position is used, held
    // at start or later so that the search cannot go backwards.
    found.settled = found.final ? length : std::max(start, m_engine.ReachedWindowEndFrom());
    return found;
}

void CRegExpSearcher::BeforeFirstMatch(const char16_t* path, const char16_t* encodingName)
{
    static const char16_t kStars[] = u"********************************************\r\n";
    m_callback->OnOutputText(kStars);
    std::u16string banner = u"Processing file:   ";
    banner += path;
    banner += u"               Encoding:   ";
    banner += encodingName;
    banner += u"\r\n";
    m_callback->OnOutputText(banner.c_str());
    m_callback->OnOutputText(kStars);
}

// An empty pattern ends the loop at once, since Find then returns -1; otherwise start grows by n >
// 0 with each match. In "aaaa" the pattern "aa" is reported at 0 and 2, not at 1.
int CPlainSearcher::SearchLine(const char16_t* path, const char16_t*, const char16_t* line, int length, int lineNumber)
{
    const int n = m_matcher.PatternLength();
    int start = 0;
    for (;;) {
        const int pos = m_matcher.Find(line, length, start);
        if (pos < 0)
            return 1;
        // The reserved argument carries the match's length (UTF-16 units).
        m_callback->OnMatch(path, n, lineNumber, pos, line);
        ++m_matches;
        start = pos + n;  // matches do not overlap
    }
}

int CRegExpSearcher::SearchLine(const char16_t* path, const char16_t* encodingName, const char16_t* line, int length,
                                int lineNumber)
{
    int start = 0;
    // Start may equal length, so that an expression matching nothing, such as "$", can still be
    // found at the line's end and on an empty line.
    while (start <= length) {
        const int pos = m_engine.Search(line, length, start);
        if (pos < 0)
            return 1;
        if (m_matches == 0)
            BeforeFirstMatch(path, encodingName);
        const int matchLength = m_engine.MatchLength();
        m_callback->OnMatch(path, matchLength > 0 ? matchLength : 0, lineNumber, pos, line);
        ++m_matches;
        // An empty match moves on by one character; adding its length of 0 would find the same
        // place forever.
        start = pos + (matchLength > 0 ? matchLength : 1);
    }
    return 1;
}

namespace {

// Bytes from 0x80 up pass through unchanged, so no part of a multi-byte character is altered.
unsigned char FoldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

}  // namespace

// Only patterns whose characters are each one ASCII byte can be compared with raw bytes. Line
// breaks are refused, as is an empty pattern, which would leave Find without a first and last
// byte.
bool CAsciiCandidateFinder::Suits(const std::u16string& pattern)
{
    if (pattern.empty())
        return false;
    for (char16_t c : pattern) {
        if (c == 0 || c >= 0x80 || c == u'\r' || c == u'\n')
            return false;
    }
    return true;
}

CAsciiCandidateFinder::CAsciiCandidateFinder(const std::u16string& pattern, bool matchCase) : m_matchCase(matchCase)
{
    for (char16_t c : pattern) {
        const auto byte = static_cast<unsigned char>(c);
        m_pattern += static_cast<char>(matchCase ? byte : FoldAscii(byte));
    }
}

bool CAsciiCandidateFinder::RestMatches(const unsigned char* p) const
{
    // The first and the last byte have been compared already.
    const std::size_t n = m_pattern.size();
    const auto* pat = reinterpret_cast<const unsigned char*>(m_pattern.data());
    // The length test comes first because n - 2 is unsigned and would wrap to a huge count for a
    // pattern of one byte.
    if (m_matchCase)
        return n <= 2 || std::memcmp(p + 1, pat + 1, n - 2) == 0;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        if (FoldAscii(p[i]) != pat[i])
            return false;
    }
    return true;
}

// Returns the earliest start in the range, or end when there is none. The range is measured first,
// since end - n would otherwise lie before begin.
const unsigned char* CAsciiCandidateFinder::Find(const unsigned char* begin, const unsigned char* end) const
{
    const std::size_t n = m_pattern.size();
    if (static_cast<std::size_t>(end - begin) < n)
        return end;
    const auto* pat = reinterpret_cast<const unsigned char*>(m_pattern.data());
    // A byte equals a pattern byte when, after setting its 0x20 bit for a
    // letter that may match in either case, it equals the pattern's (lower
    // case) byte.
    const unsigned char first = pat[0], last = pat[n - 1];
    // The bit is set only for letters. For "k" (0x6B) it maps just "K" (0x4B) and "k" to 0x6B,
    // while a pattern "{" (0x7B) without it is not confused with "[" (0x5B).
    const unsigned char firstFold = !m_matchCase && first >= 'a' && first <= 'z' ? 0x20 : 0;
    const unsigned char lastFold = !m_matchCase && last >= 'a' && last <= 'z' ? 0x20 : 0;
    const unsigned char* const lastStart = end - n;
    const unsigned char* p = begin;
#if defined(__SSE2__)
    // Sixteen starts at a time: the first and the last byte of the pattern
    // are compared for all of them, the rest only where both agree.
    const __m128i vFirst = _mm_set1_epi8(static_cast<char>(first));
    const __m128i vLast = _mm_set1_epi8(static_cast<char>(last));
    const __m128i vFirstFold = _mm_set1_epi8(static_cast<char>(firstFold));
    const __m128i vLastFold = _mm_set1_epi8(static_cast<char>(lastFold));
    // All sixteen starts must be at or before lastStart. The second load then ends at p + n + 14,
    // which is at most end - 1, so neither load reads past the range.
    for (; lastStart - p >= 15; p += 16) {
        const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), vFirstFold);
        const __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 1)), vLastFold);
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, vFirst), _mm_cmpeq_epi8(b, vLast))));
        // Bit i stands for start p + i. Taking the lowest set bit first keeps the result the
        // earliest one, and a start that fails the full comparison is cleared from the mask.
        while (mask) {
            const unsigned i = static_cast<unsigned>(__builtin_ctz(mask));
            if (RestMatches(p + i))
                return p + i;
            mask &= mask - 1;
        }
    }
#endif
    // Handles the fewer than sixteen starts left over, or the whole range where SSE2 is not
    // available.
    for (; p <= lastStart; ++p) {
        if ((p[0] | firstFold) == first && (p[n - 1] | lastFold) == last && RestMatches(p))
            return p;
    }
    return end;
}

void CFileLineReader::ReportError(const char16_t* what, const std::u16string& displayPath)
{
    m_callback->OnOutputText(what);
    m_callback->OnOutputText(displayPath.c_str());
    m_callback->OnOutputText(u"\r\n");
}

bool CFileLineReader::Search(const std::string& path, const std::u16string& displayPath, CLineSearcher& searcher,
                             const CByteCandidateFinder* finder, int folderFd, const char* name)
{
    // Without a shared reader a local one serves this single file; with one, its buffers are used
    // again from file to file.
    if (!m_reader) {
        CTextFileReader reader;
        return SearchWith(reader, path, displayPath, searcher, finder, folderFd, name);
    }
    const bool ok = SearchWith(*m_reader, path, displayPath, searcher, finder, folderFd, name);
    m_reader->Close();  // the file is closed in every case; the buffers stay
    return ok;
}

// Returns false only when the file cannot be opened or a read fails. A stop counts as success, and
// matches already reported stand.
bool CFileLineReader::SearchWith(CTextFileReader& reader, const std::string& path, const std::u16string& displayPath,
                                 CLineSearcher& searcher, const CByteCandidateFinder* finder, int folderFd,
                                 const char* name)
{
    // Opening by name relative to the folder's descriptor needs both a descriptor and a name;
    // otherwise the whole path is used.
    const bool opened = folderFd >= 0 && name ? reader.OpenAt(folderFd, name) : reader.Open(path);
    if (!opened) {
        ReportError(u"Error: Could not open file: ", displayPath);
        return false;
    }
    reader.SetCandidateFinder(finder);
    // A long line cut off by a stop, the file's end or a read error still
    // reports its matches.
    const auto endLongLine = [&] {
        searcher.EndLongLine(displayPath.c_str(), reader.EncodingName(), reader.LineNumber());
    };
    const char16_t* line = nullptr;
    int length = 0;
    for (;;) {
        // Relaxed order is enough because the flag is only polled and no other data is handed over
        // through it. It is looked at before each line or piece, so a stop takes effect between
        // reads.
        if (m_stop && m_stop->load(std::memory_order_relaxed)) {
            endLongLine();
            return true;
        }
        const auto result = reader.ReadLine(line, length);
        if (result == CTextFileReader::ReadResult::End) {
            endLongLine();
            return true;
        }
        if (result == CTextFileReader::ReadResult::Error) {
            // The unfinished line's matches go out before the error text, so they appear ahead of
            // it in the output.
            endLongLine();
            ReportError(u"Error: Error occurred reading file: ", displayPath);
            return false;
        }
        // The last piece of a long line no longer continues, so LineContinues alone would send it
        // to SearchLine as a line of its own. For three pieces LineContinues gives true, true,
        // false, and InLongLine keeps the third with the others.
        if (reader.LineContinues() || searcher.InLongLine())
            searcher.SearchPiece(displayPath.c_str(), reader.EncodingName(), line, length, reader.LineNumber(),
                                 !reader.LineContinues());
        else
            searcher.SearchLine(displayPath.c_str(), reader.EncodingName(), line, length, reader.LineNumber());
    }
}

}  // namespace seekwell
