/// @file Line searchers and the file line reader.
#include "line_searcher.h"

#include "seekwell/find_in_files.h"
#include "seekwell/textfile_reader.h"

#include <cstring>
#include <string>

namespace seekwell {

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
    static const char16_t kStars[] = u"********************************************\r\n";
    int start = 0;
    while (start <= length) {
        const int pos = m_engine.Search(line, length, start);
        if (pos < 0)
            return 1;
        if (m_matches == 0) {
            m_callback->OnOutputText(kStars);
            std::u16string banner = u"Processing file:   ";
            banner += path;
            banner += u"               Encoding:   ";
            banner += encodingName;
            banner += u"\r\n";
            m_callback->OnOutputText(banner.c_str());
            m_callback->OnOutputText(kStars);
        }
        const int matchLength = m_engine.MatchLength();
        m_callback->OnMatch(path, matchLength > 0 ? matchLength : 0, lineNumber, pos, line);
        ++m_matches;
        start = pos + (matchLength > 0 ? matchLength : 1);
    }
    return 1;
}

namespace {

unsigned char FoldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

}  // namespace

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
    const int n = static_cast<int>(m_pattern.size());
    for (int& s : m_shift)
        s = n;
    for (int i = 0; i + 1 < n; ++i)
        m_shift[static_cast<unsigned char>(m_pattern[static_cast<std::size_t>(i)])] = n - 1 - i;
}

const unsigned char* CAsciiCandidateFinder::Find(const unsigned char* begin, const unsigned char* end) const
{
    const std::size_t n = m_pattern.size();
    if (static_cast<std::size_t>(end - begin) < n)
        return end;
    if (m_matchCase) {
        const void* hit = memmem(begin, static_cast<std::size_t>(end - begin), m_pattern.data(), n);
        return hit ? static_cast<const unsigned char*>(hit) : end;
    }
    const auto* pat = reinterpret_cast<const unsigned char*>(m_pattern.data());
    const unsigned char last = pat[n - 1];
    for (const unsigned char* p = begin; p + n <= end;) {
        const unsigned char c = FoldAscii(p[n - 1]);
        if (c == last) {
            std::size_t i = 0;
            while (i + 1 < n && FoldAscii(p[i]) == pat[i])
                ++i;
            if (i + 1 >= n)
                return p;
        }
        p += m_shift[c];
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
                             const CByteCandidateFinder* finder)
{
    CTextFileReader reader;
    if (!reader.Open(path)) {
        ReportError(u"Error: Could not open file: ", displayPath);
        return false;
    }
    reader.SetCandidateFinder(finder);
    const char16_t* line = nullptr;
    int length = 0;
    for (;;) {
        if (m_stop && m_stop->load(std::memory_order_relaxed))
            return true;
        const auto result = reader.ReadLine(line, length);
        if (result == CTextFileReader::ReadResult::End)
            return true;
        if (result == CTextFileReader::ReadResult::Error) {
            ReportError(u"Error: Error occurred reading file: ", displayPath);
            return false;
        }
        searcher.SearchLine(displayPath.c_str(), reader.EncodingName(), line, length, reader.LineNumber());
    }
}

}  // namespace seekwell
