/// @file CFunctionList: the function-list pane's list box, its one-shot timer and its parsing worker.
#pragma once

#include "editor/funclist/function_parser.h"
#include "platform/main_thread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <wx/listbox.h>
#include <wx/timer.h>
#include <wx/weakref.h>

namespace editor {

class CMFCScintilla;

/// The functions, sections or labels of the active text document, one row
/// each in the order of their lines. A document hands its editor over
/// (`AttachEditor`) and restarts the one-shot timer; when it fires the main
/// thread copies the editor's text into a job and wakes the list's worker,
/// which parses the copy (CFunctionParser) at lowered priority and posts the
/// owned result back. Only the newest job's result fills the rows, so the
/// results live on the main thread and need no lock. A request while the
/// worker parses waits as the one pending job and brings one more parse.
/// A newer job also cuts a running parse short. The destructor stops the
/// worker (checked between kinds and matches) and joins it; a result for a
/// dead window is dropped.
class CFunctionList : public wxListBox {
public:
    static constexpr int kTimerId = 59600;
    /// Texts of this many bytes or more are not parsed.
    static constexpr intptr_t kMaxTextLength = 524288;
    static constexpr const char* kNotSupported = "Language not supported";

    CFunctionList(wxWindow* parent, wxWindowID id);
    ~CFunctionList() override;

    /// Paints what is pending at once, once the list is on screen: the
    /// toolkit's list box hands the window of its rows to the drawing layer
    /// without asking whether it exists yet, and the pane manager lays the
    /// list out before the main window is first shown.
    void Update() override;

    /// Takes the document's editor. Returns 1 (accepted) when forced, or when
    /// the path, the language, the editor's document or the change count
    /// differ from the last hand-over; else 0.
    int AttachEditor(CMFCScintilla* editor, const std::string& path, bool force, int language,
                     uint64_t changeCount = 0);
    /// A document that is not parsed: when path or language differ from what
    /// the list shows, the rows go.
    void SetDocumentPath(const std::string& path, int language);
    /// (Re)starts the one-shot parse timer.
    void RestartTimer(int delayMs);
    /// Selects the row of the function that holds the editor's caret (the
    /// list's own focus leaves the selection alone).
    void SelectFunctionAtCaret(CMFCScintilla* editor);
    /// The rows' texts, trimmed, for completion; returns the number of rows.
    int GetFunctionNames(std::vector<std::string>& names) const;
    /// The double-click: the caret to the selected row's function, the focus
    /// to the editor.
    void GoToSelectedFunction();

    const std::vector<FunctionEntry>& GetResults() const { return m_results; }
    /// Parses whose results filled the rows (tests).
    int GetFillCount() const { return m_fillCount; }
    /// Parses the worker has started (tests).
    int GetParseCount() const { return m_parseCount.load(); }
    /// Runs on the worker before each parse (tests hold it to make a parse long).
    void SetBeforeParseHook(std::function<void()> hook);

private:
    struct Job {
        uint64_t serial = 0;
        std::string text;
        int language = 0;
    };

    void OnTimer(wxTimerEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void QueueJump();
    /// Copies the editor's text into the pending job and wakes the worker.
    void StartParse();
    void WorkerLoop();
    void ApplyResult(uint64_t serial, FunctionParseResult result);
    void FillList(const FunctionParseResult& parse);
    /// Nothing in flight may fill the rows any more.
    void DropJobsInFlight() { m_latestSerial = ++m_serialCounter; }

    // Main thread only.
    wxTimer m_timer;
    wxWeakRef<CMFCScintilla> m_sourceEditor;
    std::string m_documentPath;
    int m_language = 0;
    int m_lastLanguage = 0;
    const void* m_lastDocument = nullptr;
    uint64_t m_lastChangeCount = 0;
    uint64_t m_serialCounter = 0;
    uint64_t m_latestSerial = 0;
    std::vector<FunctionEntry> m_results;
    int m_fillCount = 0;
    bool m_jumpQueued = false;

    // Shared with the worker.
    platform::PostTarget m_target;                ///< set before the worker starts, then only read
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unique_ptr<Job> m_pending;               ///< guarded by m_mutex
    std::function<void()> m_beforeParse;          ///< guarded by m_mutex
    std::atomic<bool> m_stop{false};
    /// Set with m_stop or when a newer job arrives; the parser checks it
    /// between kinds and matches. Written under m_mutex.
    std::atomic<bool> m_interrupt{false};
    std::atomic<int> m_parseCount{0};
    std::thread m_worker;                         ///< last member: starts after the rest exists
};

}  // namespace editor
