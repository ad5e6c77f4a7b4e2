/// @file The window over a long line's pieces and the line's one report.
#include "long_line_scanner.h"

#include "seekwell/find_in_files.h"

#include <algorithm>
#include <climits>

namespace seekwell {

namespace {

// The window never shrinks below this limit, so that short pieces still
// leave room for a match and its context.
constexpr std::size_t kMinWindow = 65536;

// Bytes the units take as UTF-8 (a surrogate pair takes four).
long long Utf8Length(const char16_t* text, std::size_t count)
{
    long long bytes = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t c = text[i];
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : (c & 0xF800) == 0xD800 ? 2 : 3;
    }
    return bytes;
}

}  // namespace

void CLongLineScanner::Add(const char16_t* piece, int length, bool last)
{
    if (!m_active) {
        m_active = true;
        m_window.clear();
        m_windowColumn = 0;
        m_searchFrom = 0;
        m_maxWindow = kMinWindow;
        m_lineLength = 0;
        m_droppedUtf8 = 0;
        m_hits = 0;
        m_excerpt.clear();
    }
    const std::size_t n = static_cast<std::size_t>(std::max(length, 0));
    m_maxWindow = std::max(m_maxWindow, 2 * n);
    m_window.insert(m_window.end(), piece, piece + n);
    m_lineLength += static_cast<long long>(n);
    Search(!last);
    Compact();
}

void CLongLineScanner::Search(bool continues)
{
    for (;;) {
        const int length = static_cast<int>(m_window.size());
        if (m_searchFrom > length || (continues && m_searchFrom == length))
            return;
        const WindowMatch found =
            m_search.FindInWindow(m_window.data(), length, m_searchFrom, m_windowColumn == 0, continues);
        if (!found.final && continues) {
            if (m_window.size() < m_maxWindow) {
                // Wait for more of the line; what is settled need not be searched again.
                m_searchFrom = std::max(m_searchFrom, found.settled);
                return;
            }
            // The window is full: a match it holds stands as found (cut at
            // the window's end); without one the older half is given up.
            if (found.pos < 0) {
                m_searchFrom = std::max({m_searchFrom, found.settled, length - static_cast<int>(m_maxWindow / 2)});
                return;
            }
        }
        if (found.pos < 0) {
            m_searchFrom = continues ? std::max(m_searchFrom, found.settled) : length + 1;
            return;
        }
        Record(found.pos, found.length);
        m_searchFrom = found.pos + std::max(found.length, 1);
    }
}

void CLongLineScanner::Record(int pos, int length)
{
    if (m_hits++ > 0)
        return;
    m_firstColumn = m_windowColumn + pos;
    m_firstLength = length;
    int from = std::max(pos - kExcerptBefore, 0);
    int to = std::min(pos + kExcerptFrom, static_cast<int>(m_window.size()));
    // Surrogate pairs stay whole.
    if (from > 0 && (m_window[static_cast<std::size_t>(from)] & 0xFC00) == 0xDC00)
        --from;
    if (to < static_cast<int>(m_window.size()) && to > from && (m_window[static_cast<std::size_t>(to - 1)] & 0xFC00) == 0xD800)
        --to;
    m_excerpt.assign(m_window.begin() + from, m_window.begin() + to);
    m_excerptColumn = m_windowColumn + from;
    m_excerptUtf8 = m_droppedUtf8 + Utf8Length(m_window.data(), static_cast<std::size_t>(from));
}

void CLongLineScanner::Compact()
{
    // One character before the next search start stays, for the word tests.
    const int drop = std::min(m_searchFrom - 1, static_cast<int>(m_window.size()));
    if (drop <= 0)
        return;
    if (m_hits == 0)
        m_droppedUtf8 += Utf8Length(m_window.data(), static_cast<std::size_t>(drop));
    m_window.erase(m_window.begin(), m_window.begin() + drop);
    m_windowColumn += drop;
    m_searchFrom -= drop;
}

void CLongLineScanner::Report(CCallBackClass& callback, const char16_t* path, int lineNumber)
{
    if (m_active && m_hits > 0) {
        LongLineMatch match;
        match.path = path;
        match.line = lineNumber;
        match.column = m_firstColumn;
        match.matchLength = m_firstLength;
        match.hits = m_hits;
        match.lineLength = m_lineLength;
        match.excerpt = m_excerpt.c_str();
        match.excerptColumn = m_excerptColumn;
        match.excerptUtf8Offset = m_excerptUtf8;
        callback.OnLongLineMatch(match);
    }
    m_active = false;
    m_hits = 0;
    // The window's memory goes back: the next long line may be far away.
    std::vector<char16_t>().swap(m_window);
    m_excerpt.clear();
}

}  // namespace seekwell
