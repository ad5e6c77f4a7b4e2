/// @file CProcessOutputView: tool output appended to the pane's text window.
#include "app/panes/process_output_view.h"

#include "platform/main_thread.h"

#include <wx/settings.h>

class CProcessOutputView::Channel : public editor::CProcessRedirector {
public:
    explicit Channel(CProcessOutputView& view) : m_view(view)
    {
        // Output reaches the pane on the main thread, behind its input and
        // painting, only while it lives.
        SetPoster([target = platform::PostTarget(&view)](std::function<void()> fn) {
            target.PostAfterInput(std::move(fn));
        });
    }
    void WriteStdOut(const std::string& text) override { m_view.WriteStdOut(text); }
    void WriteStdError(const std::string& text) override { m_view.WriteStdError(text); }
    void OnChildTerminated() override
    {
        if (m_view.m_processEnd)
            m_view.m_processEnd();
    }

private:
    CProcessOutputView& m_view;
};

CProcessOutputView::CProcessOutputView(wxWindow* parent, wxWindowID id)
    : wxTextCtrl(parent, id, "", wxDefaultPosition, wxDefaultSize,
                 wxTE_MULTILINE | wxHSCROLL | wxVSCROLL | wxTE_DONTWRAP),
      m_channel(std::make_unique<Channel>(*this))
{
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
}

CProcessOutputView::~CProcessOutputView()
{
    // The tool ends with its window; nobody is told any more.
    m_processEnd = nullptr;
    m_channel.reset();
}

bool CProcessOutputView::RunProcess(const std::vector<std::string>& argv, const std::string& folder)
{
    m_channel->Close();
    Clear();
    return m_channel->Open(argv, folder);
}

void CProcessOutputView::StopProcess()
{
    m_channel->Terminate();
}

bool CProcessOutputView::IsProcessRunning() const
{
    return m_channel->IsRunning();
}

namespace {

/// Where the newest `maxLines` lines and at most `maxBytes` bytes of `text`
/// start: at a line start when a whole line fits, else at a character start.
std::size_t NewestPartStart(const std::string& text, long maxLines, std::size_t maxBytes)
{
    const std::size_t floor = text.size() > maxBytes ? text.size() - maxBytes : 0;
    long lines = 0;
    // The last line counts even without its line end.
    std::size_t pos = text.size();
    if (pos > 0 && text[pos - 1] == '\n')
        --pos;
    while (pos > floor) {
        const std::size_t end = text.rfind('\n', pos - 1);
        if (end == std::string::npos || end < floor)
            break;
        if (++lines >= maxLines)
            return end + 1;
        pos = end;
    }
    if (floor == 0)
        return 0;
    std::size_t start = text.find('\n', floor);
    if (start != std::string::npos && start + 1 < text.size())
        return start + 1;
    start = floor;
    while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        ++start;
    return start;
}

}  // namespace

void CProcessOutputView::WriteStdOut(const std::string& text)
{
    if (text.empty())
        return;
    // A piece longer than the pane keeps goes in by its newest part, in
    // place of everything shown so far.
    const std::size_t start = NewestPartStart(text, kMaxLines, kMaxBytes);
    if (start > 0)
        Clear();
    // The text window cannot hold NUL characters: they are shown as the NUL symbol.
    std::string shown;
    shown.reserve(text.size() - start);
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] == '\0')
            shown += "\xE2\x90\x80";
        else
            shown += text[i];
    }
    SetInsertionPointEnd();
    AppendText(wxString::FromUTF8(shown));
    DropOldestOutput();
    ShowPosition(GetLastPosition());
}

void CProcessOutputView::DropOldestOutput()
{
    // The text window counts characters; a character is at least a byte,
    // so the bound in characters keeps the bytes within kMaxBytes times the
    // longest UTF-8 character, and exactly within kMaxBytes for ASCII.
    const long lines = GetNumberOfLines();
    long cut = lines > kMaxLines ? XYToPosition(0, lines - kMaxLines) : 0;
    const long length = GetLastPosition();
    if (length - cut > long(kMaxBytes)) {
        long column = 0;
        long line = 0;
        cut = length - long(kMaxBytes);
        // From the start of the next line, unless that is the last one.
        if (PositionToXY(cut, &column, &line) && column > 0 && line + 1 < lines)
            cut = XYToPosition(0, line + 1);
    }
    if (cut > 0)
        Remove(0, cut);
}

void CProcessOutputView::WriteStdError(const std::string& text)
{
    WriteStdOut("\r\nError message: " + text);
}
