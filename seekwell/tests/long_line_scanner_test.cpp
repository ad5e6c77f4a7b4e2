/// @file Lines too long to hold whole: searched in pieces, found as a whole-line search finds them, reported once.
#include "seekwell/find_in_files.h"

#include "platform/testing/test_env.h"
#include "platform/text.h"

#include <gmock/gmock.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <random>

namespace {

/// What a search found per line: the number of matches and the first one.
struct LineHits {
    long long hits = 0;
    long long column = 0;
    int length = 0;
    bool operator==(const LineHits& o) const { return hits == o.hits && column == o.column && length == o.length; }
};

void PrintTo(const LineHits& h, std::ostream* os)
{
    *os << h.hits << " from " << h.column << "+" << h.length;
}

/// Gathers the matches of a search by line, whether they came one by one or
/// as a long line's one report, and lets the test wait for the end.
class LineHitsCallback : public CCallBackClass {
public:
    explicit LineHitsCallback(bool recordLongLines) : m_recordLongLines(recordLongLines) {}

    void OnOutputText(const char16_t* text) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_texts.push_back(platform::Utf16ToUtf8(text));
    }
    void OnMatch(const char16_t*, int length, int line, int column, const char16_t* lineText) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        LineHits& h = m_lines[line];
        if (h.hits++ == 0) {
            h.column = column;
            h.length = length;
        }
        ++m_onMatchCalls;
        m_longestText = std::max(m_longestText, std::char_traits<char16_t>::length(lineText));
    }
    void OnLongLineMatch(const LongLineMatch& match) override
    {
        if (!m_recordLongLines) {
            CCallBackClass::OnLongLineMatch(match);
            return;
        }
        std::lock_guard<std::mutex> lock(m_lock);
        EXPECT_EQ(m_lines.count(match.line), 0u) << "a long line is reported once";
        m_lines[match.line] = {match.hits, match.column, match.matchLength};
    }
    void OnSearchFinished() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_finished = true;
        m_changed.notify_all();
    }

    bool WaitFinished()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(120), [&] { return m_finished; });
    }
    std::map<int, LineHits> Lines() const { return m_lines; }
    std::string Summary() const { return m_texts.empty() ? std::string() : m_texts.back(); }
    int OnMatchCalls() const { return m_onMatchCalls; }
    std::size_t LongestText() const { return m_longestText; }

private:
    const bool m_recordLongLines;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_finished = false;
    std::map<int, LineHits> m_lines;
    std::vector<std::string> m_texts;
    int m_onMatchCalls = 0;
    std::size_t m_longestText = 0;
};

struct SearchOptions {
    std::string text;
    int matchCase = 1;
    int wholeWords = 0;
    int regExp = 0;
};

// One search of the folder to its end, with the given piece size (0: the program's own).
void Search(LineHitsCallback& callback, const std::string& folder, const SearchOptions& o, std::size_t pieceBytes = 0)
{
    CFindInFiles search;
    if (pieceBytes > 0)
        search.SetLongLinePieceBytes(pieceBytes);
    ASSERT_TRUE(search.Find(platform::Utf8ToUtf16(o.text).c_str(), u"*", platform::Utf8ToUtf16(folder).c_str(), 0,
                            o.matchCase, o.wholeWords, o.regExp, 1, &callback));
    ASSERT_TRUE(callback.WaitFinished());
}

// The file's bytes for a text in one of the encodings the reader tells apart.
std::string Encode(const std::u16string& text, const std::string& encoding)
{
    if (encoding == "UTF-8" || encoding == "ANSI")
        return platform::Utf16ToUtf8(text);
    std::string out;
    auto put = [&](std::uint32_t v, int bytes, bool big) {
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>(v >> (8 * (big ? bytes - 1 - i : i)));
    };
    const bool big = encoding == "UTF-16BE";
    if (encoding == "UTF-32LE") {
        out = "\xFF\xFE";
        out += std::string(2, '\0');
        for (std::size_t i = 0; i < text.size(); ++i) {
            std::uint32_t cp = text[i];
            if ((cp & 0xFC00) == 0xD800 && i + 1 < text.size())
                cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
            put(cp, 4, false);
        }
        return out;
    }
    out = big ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text)
        put(c, 2, big);
    return out;
}

TEST(CLongLineScanner, PiecesFindWhatAWholeLineSearchFinds)
{
    // Lines of up to 300 characters searched in pieces of 16 bytes and more:
    // matches straddle the cuts in every way, in each decode path. ASCII-only
    // text also takes the road that passes over lines by raw bytes.
    const std::u16string pieces[] = {u"a", u"b", u"ab", u"A", u" ", u"_", u"\u00e9", u"\U0001D11E", u"ba", u"."};
    const std::u16string asciiPieces[] = {u"a", u"b", u"ab", u"A", u" ", u"_", u"ba", u"."};
    std::mt19937 random(48);
    auto makeText = [&](bool ascii) {
        std::u16string text = ascii ? u"" : u"\u00e9\n";  // UTF-8 is told by its first kilobyte
        for (int line = 0; line < 12; ++line) {
            const int length = static_cast<int>(random() % 300);
            for (int i = 0; i < length; ++i)
                text += ascii ? asciiPieces[random() % std::size(asciiPieces)] : pieces[random() % std::size(pieces)];
            if (line < 11 || random() % 2)
                text += random() % 3 == 0 ? u"\r\n" : u"\n";
        }
        return text;
    };
    const SearchOptions searches[] = {
        {"ab"},
        {"AB", 0},
        {"ab", 1, 1},
        {"b a"},
        {"\u00e9\U0001D11E"},
        {"a[b ]*a", 1, 0, 1},
        {"\\<ab\\>", 1, 0, 1},
        {"b$", 1, 0, 1},
        {"^a", 1, 0, 1},
        {"\\(ab\\)\\1", 1, 0, 1},
        {"\u00e9+", 1, 0, 1},
        {"[^a ]b", 0, 0, 1},
        {"a.*b", 1, 0, 1},
        {"_*", 1, 0, 1},
    };
    const char* const encodings[] = {"ANSI", "UTF-8", "UTF-16LE", "UTF-16BE", "UTF-32LE"};
    for (const char* encoding : encodings) {
        for (int round = 0; round < 2; ++round) {
            platform::testing::TempDir dir;
            const std::u16string text = makeText(std::string(encoding) == "ANSI");
            dir.Write("f.txt", Encode(text, encoding));
            for (const SearchOptions& search : searches) {
                LineHitsCallback whole(true);
                Search(whole, dir.Path(), search, std::size_t(1) << 30);
                for (std::size_t piece : {16, 17, 23, 40, 97}) {
                    SCOPED_TRACE(std::string(encoding) + " round " + std::to_string(round) + " \"" + search.text +
                                 "\" in pieces of " + std::to_string(piece));
                    LineHitsCallback pieces(true);
                    Search(pieces, dir.Path(), search, piece);
                    EXPECT_EQ(pieces.Lines(), whole.Lines());
                    EXPECT_EQ(pieces.Summary(), whole.Summary());
                }
            }
        }
    }
}

TEST(CLongLineScanner, LongLineIsReportedOnceWithItsHitsAndAShortText)
{
    // issue 48: a line longer than the piece size (a minified file, a log on
    // one line) came with its whole text for every match.
    platform::testing::TempDir dir;
    const std::size_t length = CFindInFiles::kLongLinePieceBytes + 1000000;
    std::string line(length, 'x');
    for (std::size_t i = 0; i < length; i += 61)
        line[i] = ' ';
    const std::size_t at[] = {100, CFindInFiles::kLongLinePieceBytes - 2, length - 10};
    for (std::size_t pos : at)
        line.replace(pos, 6, "needle");
    dir.Write("one.txt", "needle first\n" + line + "\nlast\n");

    LineHitsCallback callback(false);  // as a caller that knows only OnMatch
    Search(callback, dir.Path(), {"needle"});
    const auto lines = callback.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.at(1), (LineHits{1, 0, 6}));
    EXPECT_EQ(lines.at(2), (LineHits{1, 100, 6})) << "one report for the long line, at its first match";
    EXPECT_EQ(callback.OnMatchCalls(), 2);
    EXPECT_LT(callback.LongestText(), std::size_t(4096));
    EXPECT_EQ(callback.Summary(), "Total found: 4 Matching files: 1 Total Files searched: 1");

    LineHitsCallback reports(true);
    Search(reports, dir.Path(), {"needle"});
    EXPECT_EQ(reports.Lines().at(2), (LineHits{3, 100, 6}));
}

}  // namespace
