/// @file CFindInFilesCallback: Seekwell's reports handed from its worker thread to the main thread.
#pragma once

#include "seekwell/find_in_files.h"

#include "platform/main_thread.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include <wx/timer.h>

namespace editor {

/// One report of a search, as the main thread receives it (UTF-8).
struct SearchReport {
    enum class Kind { Text, Hit, Finished } kind = Kind::Text;
    std::string text;  ///< a whole text line, or the hit's line text
    std::string path;
    int line = 0;         ///< 1-based
    int column = 0;       ///< the library's column (UTF-16 units), as shown
    int matchStart = 0;   ///< byte offset of the match within the line
    int matchLength = 0;  ///< in bytes
};

/// The callback a search reports to. It runs on the library's worker thread:
/// it copies and converts every text, turns columns and lengths into bytes of
/// the line, puts the reports in a queue and posts its draining to the main
/// thread. While reports keep coming the main thread drains them every 20 ms
/// without further posts, so hits arrive in batches and a stream of hits
/// does not flood the event loop.
/// Pieces of text are joined into whole lines; the search's header is a line
/// of its own. Posts to a window that is gone are dropped.
class CFindInFilesCallback : public CCallBackClass {
public:
    using Sink = std::function<void(std::vector<SearchReport>&)>;

    static constexpr int kDrainIntervalMs = 20;

    CFindInFilesCallback();
    ~CFindInFilesCallback() override;
    /// Before each search, on the main thread: where the reports go, and the
    /// length in bytes of the search text (a hit of unknown length selects it).
    void Start(platform::PostTarget target, Sink sink, int searchTextBytes);
    /// No more deliveries (the window is going).
    void Stop();

    void OnOutputText(const char16_t* text) override;
    void OnMatch(const char16_t* path, int matchLength, int line, int column, const char16_t* lineText) override;
    void OnSearchFinished() override;
    /// One hit for the whole line: its excerpt, marked "..." where the line
    /// goes on, and the number of matches the line holds.
    void OnLongLineMatch(const LongLineMatch& match) override;

    /// Byte offset and length of a match given in UTF-16 units of its line.
    static void ToBytes(const std::u16string& line, int column, int length, int& byteStart, int& byteLength);

private:
    struct Queue {
        std::mutex lock;
        std::vector<SearchReport> reports;
        bool posted = false;  ///< a drain is posted or scheduled
    };
    void Push(SearchReport report);
    void FlushPending();
    /// Main thread: hands the gathered reports to the sink and looks again
    /// after the interval while the search runs.
    void Drain();

    std::shared_ptr<Queue> m_queue = std::make_shared<Queue>();
    platform::PostTarget m_target;
    Sink m_sink;
    int m_searchTextBytes = 0;
    wxTimer m_drainTimer;
    // Worker-side only (set by Start before the worker exists).
    bool m_headerSeen = false;
    std::u16string m_pending;
};

}  // namespace editor
