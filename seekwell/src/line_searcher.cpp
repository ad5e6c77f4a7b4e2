/// @file Line searchers and the file line reader.
#include "line_searcher.h"

#include "seekwell/find_in_files.h"
#include "seekwell/textfile_reader.h"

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
        m_callback->OnMatch(path, 0, lineNumber, pos, line);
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
        m_callback->OnMatch(path, 0, lineNumber, pos, line);
        ++m_matches;
        const int matchLength = m_engine.MatchLength();
        start = pos + (matchLength > 0 ? matchLength : 1);
    }
    return 1;
}

void CFileLineReader::ReportError(const char16_t* what, const std::u16string& displayPath)
{
    m_callback->OnOutputText(what);
    m_callback->OnOutputText(displayPath.c_str());
    m_callback->OnOutputText(u"\r\n");
}

bool CFileLineReader::Search(const std::string& path, const std::u16string& displayPath, CLineSearcher& searcher)
{
    CTextFileReader reader;
    if (!reader.Open(path)) {
        ReportError(u"Error: Could not open file: ", displayPath);
        return false;
    }
    const char16_t* line = nullptr;
    int length = 0;
    int lineNumber = 0;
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
        searcher.SearchLine(displayPath.c_str(), reader.EncodingName(), line, length, ++lineNumber);
    }
}

}  // namespace seekwell
