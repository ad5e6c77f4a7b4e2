/// @file CProcessOutputView: the tool-output pane's text window, which runs tools into itself.
#pragma once

#include "editor/process_redirector.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <wx/textctrl.h>

/// A multi-line text window in the GUI font. Other parts of the program set
/// its whole text (Tidy and XML messages); a tool run empties it and appends
/// the tool's output as it comes, scrolled into view. Of a tool's output it
/// keeps the newest `kMaxLines` lines and `kMaxBytes` bytes, dropping the
/// oldest: the toolkit's text window lays out every line it holds, and a
/// tool that writes without end would otherwise take all memory and keep
/// the main thread laying out lines long after it has stopped.
class CProcessOutputView : public wxTextCtrl {
public:
    static constexpr long kMaxLines = 500;
    static constexpr std::size_t kMaxBytes = 64 * 1024;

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

private:
    void DropOldestOutput();

    class Channel;
    std::unique_ptr<Channel> m_channel;
    std::function<void()> m_processEnd;
};
