/// @file CProcessOutputView: tool output appended to the pane's text window.
#include "app/panes/process_output_view.h"

#include "app/frame/command_ids.h"
#include "platform/main_thread.h"
#include "platform/resources.h"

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

/// The user cannot type into the window; the program writes while one lives.
class CProcessOutputView::Writable {
public:
    explicit Writable(wxStyledTextCtrl& control) : m_control(control) { m_control.SetReadOnly(false); }
    ~Writable() { m_control.SetReadOnly(true); }
    Writable(const Writable&) = delete;
    Writable& operator=(const Writable&) = delete;

private:
    wxStyledTextCtrl& m_control;
};

CProcessOutputView::CProcessOutputView(wxWindow* parent, wxWindowID id)
    : wxStyledTextCtrl(parent, id),
      m_channel(std::make_unique<Channel>(*this))
{
    // The GUI font and the desktop's colours, as the toolkit's text fields.
    StyleSetFont(wxSTC_STYLE_DEFAULT, wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    StyleSetForeground(wxSTC_STYLE_DEFAULT, wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    StyleSetBackground(wxSTC_STYLE_DEFAULT, wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    StyleClearAll();
    SetSelForeground(true, wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    SetSelBackground(true, wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    SetCaretForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    for (int margin = 0; margin < 5; ++margin)
        SetMarginWidth(margin, 0);
    // Scrolled sideways only as far as the lines drawn so far reach.
    SetScrollWidth(1);
    SetScrollWidthTracking(true);
    SetUndoCollection(false);
    // Nobody listens to its changes: a batch of output costs no event.
    SetModEventMask(0);
    SetReadOnly(true);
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
    {
        Writable writable(*this);
        ClearOutput();
    }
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

void CProcessOutputView::AppendText(const wxString& text)
{
    Writable writable(*this);
    wxStyledTextCtrl::AppendText(text);
}

void CProcessOutputView::DoSetValue(const wxString& value, int flags)
{
    Writable writable(*this);
    ClearOutput();
    wxStyledTextCtrl::DoSetValue(value, flags);
}

void CProcessOutputView::ClearOutput()
{
    ClearAll();
    m_droppedLines = 0;
    m_noteBytes = 0;
    m_firstLinePartial = false;
}

namespace {

/// Where the newest `maxLines` line ends and at most `maxBytes` bytes of
/// `text` start (a last line without its end comes along): at a line start
/// when a whole line fits, else at a character start.
std::size_t NewestPartStart(const std::string& text, long maxLines, std::size_t maxBytes)
{
    const std::size_t floor = text.size() > maxBytes ? text.size() - maxBytes : 0;
    long lineEnds = 0;
    std::size_t pos = text.size();
    while (pos > floor) {
        const std::size_t end = text.rfind('\n', pos - 1);
        if (end == std::string::npos || end < floor)
            break;
        if (lineEnds == maxLines)
            return end + 1;
        ++lineEnds;
        pos = end;
    }
    if (floor == 0 || text[floor - 1] == '\n')
        return floor;
    std::size_t start = text.find('\n', floor);
    if (start != std::string::npos && start + 1 < text.size())
        return start + 1;
    start = floor;
    while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        ++start;
    return start;
}

/// The line ends in `text` as the editor counts them: CR LF, CR or LF.
long long CountLineEnds(const char* text, std::size_t size)
{
    long long ends = 0;
    for (std::size_t i = 0; i < size; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == size || text[i + 1] != '\n')))
            ++ends;
    return ends;
}

}  // namespace

void CProcessOutputView::WriteStdOut(const std::string& text)
{
    if (text.empty())
        return;
    // A piece longer than the pane keeps goes in by its newest part, in
    // place of everything shown so far; its older part is only counted.
    const std::size_t start = NewestPartStart(text, kMaxLines, kMaxBytes);
    Writable writable(*this);
    if (start > 0) {
        const int length = GetLength();
        CountDroppedBefore(length);
        const char last = text[start - 1];
        CountDropped(CountLineEnds(text.data(), start), last != '\n' && last != '\r');
        DropBefore(length);
    }
    // The NUL symbol for NUL characters, which would hide the text after
    // them; a line longer than kMaxLineBytes goes on in the next line.
    std::size_t column = std::size_t(GetLength() - PositionFromLine(GetLineCount() - 1));
    std::string shown;
    shown.reserve(text.size() - start);
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            column = 0;
        } else if (column >= kMaxLineBytes && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            shown += '\n';
            column = 0;
        }
        if (c == '\0') {
            shown += "\xE2\x90\x80";
            column += 3;
        } else {
            shown += c;
            ++column;
        }
    }
    AppendTextRaw(shown.data(), int(shown.size()));
    DropOldestOutput();
    GotoPos(GetLength());
}

void CProcessOutputView::DropOldestOutput()
{
    const int kept = m_noteBytes;
    const int length = GetLength();
    const int noteLines = m_noteBytes > 0 ? 1 : 0;
    const long lineEnds = GetLineCount() - 1 - noteLines;
    int cut = kept;
    if (lineEnds > kMaxLines)
        cut = PositionFromLine(int(noteLines + lineEnds - kMaxLines));
    if (std::size_t(length - cut) > kMaxBytes) {
        cut = length - int(kMaxBytes);
        // From the start of the next line, unless that is the last one.
        const int line = LineFromPosition(cut);
        if (PositionFromLine(line) < cut) {
            const int next = line + 1 < GetLineCount() ? PositionFromLine(line + 1) : length;
            if (next < length)
                cut = next;
            else
                while (cut < length && (GetCharAt(cut) & 0xC0) == 0x80)
                    ++cut;
        }
    }
    if (cut > kept) {
        CountDroppedBefore(cut);
        DropBefore(cut);
    }
}

void CProcessOutputView::CountDroppedBefore(int pos)
{
    const int line = LineFromPosition(pos);
    CountDropped(line - (m_noteBytes > 0 ? 1 : 0), pos > PositionFromLine(line));
}

void CProcessOutputView::CountDropped(long long lineEnds, bool endsInsideALine)
{
    // A line whose start goes counts once, when its start goes.
    long long lines = lineEnds;
    if (m_firstLinePartial && lineEnds > 0)
        --lines;
    if (endsInsideALine && (lineEnds > 0 || !m_firstLinePartial))
        ++lines;
    if (lineEnds > 0 || endsInsideALine)
        m_firstLinePartial = endsInsideALine;
    m_droppedLines += lines;
}

void CProcessOutputView::DropBefore(int pos)
{
    std::string note;
    if (m_droppedLines > 0)
        note = platform::FormatStringById(IDS_OUTPUT_LINES_NOT_SHOWN, {m_droppedLines}) + "\n";
    SetTargetRange(0, pos);
    ReplaceTargetRaw(note.data(), int(note.size()));
    m_noteBytes = int(note.size());
}

void CProcessOutputView::WriteStdError(const std::string& text)
{
    WriteStdOut("\r\nError message: " + text);
}
