/// @file CFindInFilesCallback: queueing Seekwell's reports for the main thread.
#include "editor/find_in_files_callback.h"

#include "platform/text.h"

#include <algorithm>
#include <climits>

namespace editor {

// Carries the reports of a search from its worker thread to a sink on the main thread. The On...
// methods turn the library's UTF-16 output into UTF-8 reports, and Push puts them in a locked
// queue and posts one wake-up. Drain then hands over whatever has gathered and rearms a timer
// until the queue is found empty or the finishing report has gone out. Start must come before the
// worker's first call, since it replaces the queue and resets the text state, neither of which is
// locked.
CFindInFilesCallback::CFindInFilesCallback()
{
    m_drainTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Drain(); });
}

CFindInFilesCallback::~CFindInFilesCallback()
{
    m_drainTimer.Stop();
}

// Reports still in the queue are not lost track of: a later Drain takes them out and drops them,
// because there is no sink.
void CFindInFilesCallback::Stop()
{
    m_drainTimer.Stop();
    m_sink = nullptr;
}

void CFindInFilesCallback::Start(platform::PostTarget target, Sink sink, int searchTextBytes)
{
    m_drainTimer.Stop();
    m_target = std::move(target);
    m_sink = std::move(sink);
    m_searchTextBytes = searchTextBytes;
    m_headerSeen = false;
    m_pending.clear();
    // Reports of an earlier search that were never drained are not this one's.
    m_queue = std::make_shared<Queue>();
}

// Converts a range in UTF-16 units to one in UTF-8 bytes by measuring the converted text before it
// and inside it. For the line "é=1" with column 1 and length 1 the result is start 2, length 1, as
// é takes two bytes. Negative or too large values are clamped to the line.
void CFindInFilesCallback::ToBytes(const std::u16string& line, int column, int length, int& byteStart,
                                   int& byteLength)
{
    const size_t start = std::min(size_t(std::max(column, 0)), line.size());
    const size_t count = std::min(size_t(std::max(length, 0)), line.size() - start);
    byteStart = int(platform::Utf16ToUtf8(std::u16string_view(line).substr(0, start)).size());
    byteLength = int(platform::Utf16ToUtf8(std::u16string_view(line).substr(start, count)).size());
}

void CFindInFilesCallback::Push(SearchReport report)
{
    // The local copy keeps this search's queue alive until the posted call has run, even if Start
    // has put a new one in its place.
    std::shared_ptr<Queue> queue = m_queue;
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(queue->lock);
        queue->reports.push_back(std::move(report));
        // The flag is read and set under the same lock as the push, and Drain clears it under that
        // lock only when the queue is empty. So there is no gap in which a report could be left
        // without a wake-up, and a burst of reports causes a single post.
        post = !queue->posted;
        queue->posted = true;
    }
    if (!post)
        return;
    // The callback lives as long as the window the post is guarded by.
    m_target.Post([this, queue] {
        if (queue == m_queue)
            Drain();
    });
}

void CFindInFilesCallback::Drain()
{
    std::shared_ptr<Queue> queue = m_queue;
    std::vector<SearchReport> reports;
    {
        std::lock_guard<std::mutex> lock(queue->lock);
        // Swapping keeps the lock short: the sink runs on the local vector while the worker goes
        // on pushing.
        reports.swap(queue->reports);
        if (reports.empty()) {
            // Quiet: the worker posts again with its next report.
            queue->posted = false;
            return;
        }
    }
    // Looking at the last report is enough, because OnSearchFinished is the worker's final call.
    const bool finished = reports.back().kind == SearchReport::Kind::Finished;
    if (m_sink)
        m_sink(reports);
    // The sink may have started another search; the timer is then left to the new queue.
    if (!finished && queue == m_queue)
        m_drainTimer.StartOnce(kDrainIntervalMs);
}

// Text without a line break yet becomes a report of its own. Matches and the end of the search
// call this first, so that the text stays ahead of them in the queue.
void CFindInFilesCallback::FlushPending()
{
    if (m_pending.empty())
        return;
    SearchReport report;
    report.text = platform::Utf16ToUtf8(m_pending);
    m_pending.clear();
    Push(std::move(report));
}

void CFindInFilesCallback::OnOutputText(const char16_t* text)
{
    if (!text)
        return;
    if (!m_headerSeen) {
        // The header has no line break of its own.
        m_headerSeen = true;
        m_pending = text;
        FlushPending();
        return;
    }
    // Errors come in pieces ("Error: ...", the path, "\r\n"): lines are
    // gathered up to their line break.
    for (const char16_t* p = text; *p; ++p) {
        if (*p == u'\r' || *p == u'\n') {
            // Looking one unit ahead is within the string, since *p is not the terminator.
            if (*p == u'\r' && p[1] == u'\n')
                ++p;
            SearchReport report;
            report.text = platform::Utf16ToUtf8(m_pending);
            m_pending.clear();
            Push(std::move(report));
        } else {
            m_pending += *p;
        }
    }
}

void CFindInFilesCallback::OnMatch(const char16_t* path, int matchLength, int line, int column,
                                   const char16_t* lineText)
{
    FlushPending();
    SearchReport report;
    report.kind = SearchReport::Kind::Hit;
    const std::u16string text = lineText ? lineText : u"";
    report.path = path ? platform::PathFromUtf16(path) : std::string();
    // A very long line (minified code) is shown by the part around the
    // match: every hit of it would otherwise carry the whole line.
    constexpr size_t kShownUnits = 4096;
    if (text.size() > kShownUnits) {
        // Starts 256 units before the match. In a line of 10,000 units with column 5000, from is
        // 4744 and units 4744 to 8839 are shown, with dots on both sides.
        size_t from = size_t(std::clamp(column - 256, 0, int(text.size())));
        if (from > 0 && from < text.size() && (text[from] & 0xFC00) == 0xDC00)
            --from;  // not inside a surrogate pair
        size_t count = std::min(kShownUnits, text.size() - from);
        // The cut must not leave the first half of a surrogate pair at the end either.
        if (from + count < text.size() && count > 0 && (text[from + count - 1] & 0xFC00) == 0xD800)
            --count;
        report.text = (from > 0 ? "..." : "") + platform::Utf16ToUtf8(std::u16string_view(text).substr(from, count)) +
                      (from + count < text.size() ? "..." : "");
    } else {
        report.text = platform::Utf16ToUtf8(text);
    }
    report.line = line;
    report.column = column;
    if (matchLength > 0) {
        // The range is measured in the whole line, not in the shortened text shown.
        ToBytes(text, column, matchLength, report.matchStart, report.matchLength);
    } else {
        int unused = 0;
        ToBytes(text, column, 0, report.matchStart, unused);
        // Without a match length, the byte length of the search text stands in for it.
        report.matchLength = m_searchTextBytes;
    }
    Push(std::move(report));
}

void CFindInFilesCallback::OnLongLineMatch(const LongLineMatch& match)
{
    FlushPending();
    SearchReport report;
    report.kind = SearchReport::Kind::Hit;
    const std::u16string excerpt = match.excerpt ? match.excerpt : u"";
    report.path = match.path ? platform::PathFromUtf16(match.path) : std::string();
    // With an excerpt of 500 units from column 1000 in a line of 1500, the sum reaches the line's
    // length and no closing dots are added.
    const bool endsLine = match.excerptColumn + (long long)excerpt.size() >= match.lineLength;
    report.text = (match.excerptColumn > 0 ? "..." : "") + platform::Utf16ToUtf8(excerpt) + (endsLine ? "" : "...");
    if (match.hits > 1)
        report.text += "   [" + std::to_string(match.hits) + " matches in this line]";
    report.line = match.line;
    report.column = int(std::min<long long>(match.column, INT_MAX));
    // The column counts from the start of the line, so the excerpt's own column is taken off: 1020
    // becomes 20 in an excerpt from 1000.
    const int inExcerpt = int(std::clamp<long long>(match.column - match.excerptColumn, 0, (long long)excerpt.size()));
    int start = 0;
    ToBytes(excerpt, inExcerpt, match.matchLength, start, report.matchLength);
    if (match.matchLength <= 0)
        report.matchLength = m_searchTextBytes;
    // Adding the excerpt's byte offset makes the start relative to the whole line again, as in
    // OnMatch.
    report.matchStart = int(std::min<long long>(match.excerptUtf8Offset + start, INT_MAX));
    Push(std::move(report));
}

void CFindInFilesCallback::OnSearchFinished()
{
    FlushPending();
    SearchReport report;
    report.kind = SearchReport::Kind::Finished;
    Push(std::move(report));
}

}  // namespace editor
