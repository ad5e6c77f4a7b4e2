/// @file The two line searchers (plain and regular expression) and the file line reader that feeds them.
#pragma once

#include "boyer_moore_matcher.h"
#include "long_line_scanner.h"
#include "regexp_engine.h"

#include "seekwell/textfile_reader.h"

#include <atomic>
#include <string>

class CCallBackClass;

namespace seekwell {

/// Searches the lines of one file and reports each match to the callback.
/// Made fresh for every file on the search thread.
class CLineSearcher : protected IWindowSearch {
public:
    explicit CLineSearcher(CCallBackClass* callback) : m_callback(callback), m_longLine(*this) {}
    virtual ~CLineSearcher() = default;
    CLineSearcher(const CLineSearcher&) = delete;
    CLineSearcher& operator=(const CLineSearcher&) = delete;

    /// Reports every match of one line; returns 1.
    virtual int SearchLine(const char16_t* path, const char16_t* encodingName, const char16_t* line, int length,
                           int lineNumber) = 0;
    /// The next piece of a line too long to be handed over whole; `last`
    /// when it ends the line, which is then reported once with its matches.
    void SearchPiece(const char16_t* path, const char16_t* encodingName, const char16_t* piece, int length,
                     int lineNumber, bool last);
    /// A long line is being searched (its last piece has not come).
    bool InLongLine() const { return m_longLine.Active(); }
    /// Reports what a long line cut off (by a stop or a read error) holds so far.
    void EndLongLine(const char16_t* path, const char16_t* encodingName, int lineNumber);
    /// Matches reported so far in this file.
    int Matches() const { return m_matches; }

protected:
    /// Called once before the first match of the file is reported.
    virtual void BeforeFirstMatch(const char16_t* path, const char16_t* encodingName);

    CCallBackClass* m_callback;
    int m_matches = 0;

private:
    void ReportLongLine(const char16_t* path, const char16_t* encodingName, int lineNumber);

    CLongLineScanner m_longLine;
};

/// Plain text: non-overlapping matches found by Boyer-Moore-Horspool.
class CPlainSearcher : public CLineSearcher {
public:
    CPlainSearcher(CCallBackClass* callback, const CBoyerMooreMatcher& matcher)
        : CLineSearcher(callback), m_matcher(matcher)
    {
    }
    int SearchLine(const char16_t* path, const char16_t* encodingName, const char16_t* line, int length,
                   int lineNumber) override;

protected:
    WindowMatch FindInWindow(const char16_t* text, int length, int start, bool atLineStart, bool continues) override;

private:
    const CBoyerMooreMatcher& m_matcher;  // prepared once per search
};

/// Regular expression: every match, with a banner naming the file and its
/// encoding before the file's first match.
class CRegExpSearcher : public CLineSearcher {
public:
    CRegExpSearcher(CCallBackClass* callback, CRegExpEngine& engine) : CLineSearcher(callback), m_engine(engine) {}
    int SearchLine(const char16_t* path, const char16_t* encodingName, const char16_t* line, int length,
                   int lineNumber) override;

protected:
    WindowMatch FindInWindow(const char16_t* text, int length, int start, bool atLineStart, bool continues) override;
    void BeforeFirstMatch(const char16_t* path, const char16_t* encodingName) override;

private:
    CRegExpEngine& m_engine;  // compiled once per search
};

/// Finds a plain ASCII pattern in raw 8-bit bytes (folding ASCII letters when
/// case does not matter), so that lines without it are never decoded. The
/// plain matcher still decides on each line that is decoded.
class CAsciiCandidateFinder : public CByteCandidateFinder {
public:
    /// Whether a search text can be looked for in raw bytes.
    static bool Suits(const std::u16string& pattern);
    CAsciiCandidateFinder(const std::u16string& pattern, bool matchCase);
    const unsigned char* Find(const unsigned char* begin, const unsigned char* end) const override;

private:
    bool RestMatches(const unsigned char* p) const;

    std::string m_pattern;  // folded to lower case when case does not matter
    bool m_matchCase;
};

/// Opens one file, reads it line by line in its detected encoding and hands
/// every line to a searcher. Errors go to the callback as text. Stops between
/// lines when the stop flag is raised. With a text reader of the caller's,
/// that reader (and its buffers) serves file after file.
class CFileLineReader {
public:
    CFileLineReader(CCallBackClass* callback, const std::atomic<bool>* stop, CTextFileReader* reader = nullptr)
        : m_callback(callback), m_stop(stop), m_reader(reader)
    {
    }
    /// `path` is the file-system path; `displayPath` the same as UTF-16.
    /// A finder (optional) lets 8-bit files pass over lines without a candidate.
    /// With `folderFd` (an open folder) and `name` the file is opened
    /// relative to that folder, sparing the walk along the whole path.
    bool Search(const std::string& path, const std::u16string& displayPath, CLineSearcher& searcher,
                const CByteCandidateFinder* finder = nullptr, int folderFd = -1, const char* name = nullptr);

private:
    void ReportError(const char16_t* what, const std::u16string& displayPath);

    bool SearchWith(CTextFileReader& reader, const std::string& path, const std::u16string& displayPath,
                    CLineSearcher& searcher, const CByteCandidateFinder* finder, int folderFd, const char* name);

    CCallBackClass* m_callback;
    const std::atomic<bool>* m_stop;
    CTextFileReader* m_reader;  // not owned; null: one reader per file
};

}  // namespace seekwell
