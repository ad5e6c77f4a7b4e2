/// @file CProcessOutputView: the tool-output pane's text window, which runs tools into itself.
#pragma once

#include "editor/process_redirector.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <wx/stc/stc.h>

/// A read-only multi-line text window in the GUI font: the editor control
/// the documents use, without undo. Other parts of the program set its
/// whole text (Tidy and XML messages); a tool run empties it and appends the
/// tool's output as it comes, scrolled into view. Of a tool's output it
/// keeps the newest `kMaxLines` lines and `kMaxBytes` bytes, a long build's
/// log, so that a tool that writes without end cannot take all memory; when
/// it has dropped older output, its first line says how many lines are not
/// shown. The editor control lays out only the lines on screen, so what it
/// holds costs nothing per batch of output (the toolkit's own text view laid
/// out every line it held again for each batch).
class CProcessOutputView : public wxStyledTextCtrl {
public:
    static constexpr long kMaxLines = 20000;
    static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;
    /// A longer line goes on in the next line: the editor control lays out
    /// each line it shows whole, and one endless line would be laid out
    /// again, megabytes at a time, for each batch of output.
    static constexpr std::size_t kMaxLineBytes = 16 * 1024;

    CProcessOutputView(wxWindow* parent, wxWindowID id);
    ~CProcessOutputView() override;

    /// Empties the window and starts the tool (a previous run is let go).
    bool RunProcess(const std::vector<std::string>& argv, const std::string& folder);
    /// Ends the running tool and its process group.
    void StopProcess();
    bool IsProcessRunning() const;
    /// Called on the main thread whenever a run is over.
    void SetProcessEndHandler(std::function<void()> handler) { m_processEnd = std::move(handler); }

    /// Appends output at the end (NUL bytes shown as U+2400), drops the
    /// oldest beyond the bounds and scrolls to the end.
    void WriteStdOut(const std::string& text);
    void WriteStdError(const std::string& text);

    /// How many lines of this run's output were dropped (0 when all is shown).
    long long GetDroppedLines() const { return m_droppedLines; }

    /// Program text appended to a window the user cannot type into.
    void AppendText(const wxString& text) override;

protected:
    /// SetValue and ChangeValue: the whole text, in place of any output.
    void DoSetValue(const wxString& value, int flags) override;

private:
    class Channel;
    class Writable;

    void ClearOutput();
    void DropOldestOutput();
    /// Counts the lines before `pos` as dropped.
    void CountDroppedBefore(int pos);
    /// Drops everything before `pos` and puts the count in the first line.
    void DropBefore(int pos);
    void CountDropped(long long lineEnds, bool endsInsideALine);

    std::unique_ptr<Channel> m_channel;
    std::function<void()> m_processEnd;
    long long m_droppedLines = 0;
    /// Bytes of the dropped-lines line at the top, its line end included.
    int m_noteBytes = 0;
    /// The first line shown has lost its start (already counted as dropped).
    bool m_firstLinePartial = false;
};
