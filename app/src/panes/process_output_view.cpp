/// @file CProcessOutputView: tool output appended to the pane's text window.
#include "app/panes/process_output_view.h"

#include "platform/main_thread.h"

#include <wx/settings.h>

class CProcessOutputView::Channel : public editor::CProcessRedirector {
public:
    explicit Channel(CProcessOutputView& view) : m_view(view)
    {
        // Output reaches the pane on the main thread, only while it lives.
        SetPoster([target = platform::PostTarget(&view)](std::function<void()> fn) { target.Post(std::move(fn)); });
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

void CProcessOutputView::WriteStdOut(const std::string& text)
{
    if (text.empty())
        return;
    // The text window cannot hold NUL characters: they are shown as the NUL symbol.
    std::string shown;
    shown.reserve(text.size());
    for (char ch : text) {
        if (ch == '\0')
            shown += "\xE2\x90\x80";
        else
            shown += ch;
    }
    SetInsertionPointEnd();
    AppendText(wxString::FromUTF8(shown));
    ShowPosition(GetLastPosition());
}

void CProcessOutputView::WriteStdError(const std::string& text)
{
    WriteStdOut("\r\nError message: " + text);
}
