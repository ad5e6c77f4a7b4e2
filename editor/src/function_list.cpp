/// @file CFunctionList: the function-list pane, its timer, its worker and its rows.
#include "editor/function_list.h"

#include "editor/mfc_scintilla.h"
#include "platform/id_table.h"
#include "platform/main_thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <wx/settings.h>

namespace editor {

CFunctionList::CFunctionList(wxWindow* parent, wxWindowID id)
    : wxListBox(parent, id, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                wxLB_SINGLE | wxLB_HSCROLL | wxLB_ALWAYS_SB | wxBORDER_SUNKEN),
      m_timer(this, platform::ToWxId(kTimerId))
{
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    Bind(wxEVT_TIMER, &CFunctionList::OnTimer, this, platform::ToWxId(kTimerId));
    Bind(wxEVT_LEFT_DCLICK, &CFunctionList::OnDoubleClick, this);
    // GTK may report the native row activation alone; both lead to one jump.
    Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& event) {
        event.Skip();
        QueueJump();
    });
    // Set before the thread starts, because WorkerLoop posts its results through it. The thread
    // comes last so that it finds the pane fully set up.
    m_target = platform::PostTarget(this);
    m_worker = std::thread([this] { WorkerLoop(); });
}

// Stops the worker before any member it uses is destroyed. The flags are set under the mutex so
// that the worker cannot miss the wake-up between testing its condition and going to sleep.
// m_interrupt asks a running parse to give up, which shortens the wait in join.
CFunctionList::~CFunctionList()
{
    m_timer.Stop();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_interrupt = true;
        m_pending.reset();
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

void CFunctionList::Update()
{
    if (IsShownOnScreen())
        wxListBox::Update();
}

// The lock is needed because the worker copies the hook while taking a job. A new hook counts from
// the next job taken. It runs on the worker thread, so it must not touch windows.
void CFunctionList::SetBeforeParseHook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_beforeParse = std::move(hook);
}

// Returns 1 when the text counts as new and 0 when nothing that matters has changed; the editor
// pointer is taken over in both cases. For a new text, work in flight is dropped, but no parse is
// started here and the old rows stay.
int CFunctionList::AttachEditor(CMFCScintilla* editor, const std::string& path, bool force, int language,
                                uint64_t changeCount)
{
    m_sourceEditor = editor;
    // The editor's document tells untitled documents (all of path "") apart;
    // the change count makes an edited text count as new.
    const void* document = editor ? editor->GetDocPointer() : nullptr;
    if (!force && path == m_documentPath && language == m_lastLanguage && document == m_lastDocument &&
        changeCount == m_lastChangeCount)
        return 0;
    m_documentPath = path;
    m_lastLanguage = m_language = language;
    m_lastDocument = document;
    m_lastChangeCount = changeCount;
    DropJobsInFlight();
    return 1;
}

// Switches to another document without an editor. Rows and results are emptied together, because
// the rows' item data are indexes into m_results.
void CFunctionList::SetDocumentPath(const std::string& path, int language)
{
    if (path == m_documentPath && language == m_lastLanguage)
        return;
    m_documentPath = path;
    m_lastLanguage = language;
    // Forgets the document, so a later AttachEditor with a live one counts as new even for the
    // same path and language.
    m_lastDocument = nullptr;
    m_timer.Stop();
    DropJobsInFlight();
    m_results.clear();
    Clear();
}

// Each call starts the delay afresh, so a burst of edits leads to one parse after the last of
// them. Zero or less becomes 1 ms, since wxTimer takes -1 as "use the previous interval".
void CFunctionList::RestartTimer(int delayMs)
{
    m_timer.Stop();
    m_timer.StartOnce(delayMs > 0 ? delayMs : 1);
}

void CFunctionList::OnTimer(wxTimerEvent& event)
{
    m_timer.Stop();
    StartParse();
    event.Skip();
}

// Copies the text here, on the editor's own thread, and hands the copy to the worker, which
// therefore does not need the editor. A text of kMaxTextLength or more is not parsed and the rows
// stay as they are.
void CFunctionList::StartParse()
{
    CMFCScintilla* editor = m_sourceEditor.get();
    if (!editor)
        return;  // the document went: the rows stay as they are
    const intptr_t length = editor->GetTextLength();
    if (length < 0 || length >= kMaxTextLength)
        return;
    auto job = std::make_unique<Job>();
    // One byte more than the text, for the terminating zero; the second resize takes it off again.
    job->text.resize(std::size_t(length) + 1);
    editor->GetText(length + 1, job->text.data());
    job->text.resize(std::size_t(length));
    job->language = m_language;
    // The newest number is the one ApplyResult accepts. If job 5 is requested while the result of
    // job 4 is still on its way, that result no longer matches and is dropped.
    job->serial = m_latestSerial = ++m_serialCounter;
    {
        // A job still waiting is replaced: one more parse at most. A parse
        // under way is given up, its result could only be dropped.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending = std::move(job);
        m_interrupt = true;
    }
    m_wake.notify_one();
}

void CFunctionList::WorkerLoop()
{
    // Below the user interface's priority (a thread's own nice value on Linux).
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 5);
    // One parser serves all jobs. It gets the address of m_interrupt, through which StartParse and
    // the destructor can stop it in mid-parse.
    CFunctionParser parser(&m_interrupt);
    for (;;) {
        std::unique_ptr<Job> job;
        std::function<void()> beforeParse;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || m_pending; });
            if (m_stop)
                return;
            job = std::move(m_pending);
            beforeParse = m_beforeParse;
            // Cleared under the same lock that takes the job. A request that arrives later sets it
            // again and is not lost; clearing it after unlocking could wipe out such a signal.
            m_interrupt = false;
        }
        ++m_parseCount;
        // Runs with the mutex released, so a slow hook does not block StartParse on the other
        // thread.
        if (beforeParse)
            beforeParse();
        FunctionParseResult result = parser.Parse(std::move(job->text), job->language);
        if (m_stop)
            return;
        if (result.stopped)
            continue;  // a newer job waits
        const uint64_t serial = job->serial;
        // Handed over instead of applied here, because ApplyResult changes list box rows, and
        // windows belong to the user interface's thread. The serial travels along for the check
        // there.
        m_target.Post([this, serial, result = std::move(result)]() mutable { ApplyResult(serial, std::move(result)); });
    }
}

void CFunctionList::ApplyResult(uint64_t serial, FunctionParseResult result)
{
    if (serial != m_latestSerial)
        return;  // a newer request is under way, or the document changed
    // Stored before the rows are filled and the caret's function is looked up, since the item data
    // must index this very list.
    m_results = result.results;
    FillList(result);
    ++m_fillCount;
    if (CMFCScintilla* editor = m_sourceEditor.get())
        SelectFunctionAtCaret(editor);
}

void CFunctionList::FillList(const FunctionParseResult& parse)
{
    // The notice is already showing; filling it in again would just make the list flicker.
    if (parse.unsupported && GetCount() == 1 && GetString(0) == kNotSupported)
        return;
    const std::vector<FunctionRow> rows = MakeFunctionRows(parse);
    wxArrayString texts;
    std::vector<void*> data;
    texts.reserve(rows.size());
    data.reserve(rows.size());
    for (const FunctionRow& row : rows) {
        texts.push_back(wxString::FromUTF8(row.text));
        // The pointer slot carries a plain number, the index into m_results, not an address.
        // Nothing has to be freed with the row.
        data.push_back(reinterpret_cast<void*>(intptr_t(row.itemData)));
    }
    Freeze();
    Clear();
    if (!rows.empty())
        Append(texts, data.data());  // one insertion for all rows
    Thaw();
}

void CFunctionList::OnDoubleClick(wxMouseEvent& event)
{
    // The list box selects the row first; the jump follows.
    event.Skip();
    QueueJump();
}

// One double click can arrive as both a mouse and a list box event. The flag merges them into one
// jump, and CallAfter delays it until the list box has updated its selection.
void CFunctionList::QueueJump()
{
    if (m_jumpQueued)
        return;
    m_jumpQueued = true;
    CallAfter([this] {
        m_jumpQueued = false;
        GoToSelectedFunction();
    });
}

void CFunctionList::GoToSelectedFunction()
{
    if (m_results.empty())
        return;
    CMFCScintilla* editor = m_sourceEditor.get();
    if (!editor)
        return;
    const int row = GetSelection();
    if (row != wxNOT_FOUND) {
        const intptr_t index = reinterpret_cast<intptr_t>(GetClientData(unsigned(row)));
        // Rows without a function of their own carry an index outside the results and do not move
        // the caret. The editor still gets the focus below.
        if (index >= 0 && index < intptr_t(m_results.size()))
            editor->GotoLine(m_results[std::size_t(index)].line, true);
    }
    editor->SetFocus();
}

void CFunctionList::SelectFunctionAtCaret(CMFCScintilla* editor)
{
    m_sourceEditor = editor;
    if (!editor)
        return;
    // While the list has the focus its selection belongs to the user, who may be moving through
    // the rows by keyboard.
    if (FindFocus() == this)
        return;
    const int index = FindResultAtCaret(m_results, editor->GetCurrentPos());
    int row = wxNOT_FOUND;
    if (index >= 0 && !m_results[std::size_t(index)].endOfClass) {
        // Rows are found by their item data: end-of-class markers have none.
        for (unsigned i = 0; i < GetCount(); ++i)
            if (reinterpret_cast<intptr_t>(GetClientData(i)) == index) {
                row = int(i);
                break;
            }
    }
    // Set just when it differs, so that caret moves within one function do not touch the list.
    if (row != GetSelection()) {
        if (row == wxNOT_FOUND)
            SetSelection(wxNOT_FOUND);
        else
            SetSelection(row);
    }
}

// Appends the row texts, stripped of surrounding spaces, to `names` without clearing it first.
// Blank rows are left out of `names` but counted in the result: four rows with one blank add three
// names and return 4.
int CFunctionList::GetFunctionNames(std::vector<std::string>& names) const
{
    if (m_results.empty())
        return 0;
    for (unsigned i = 0; i < GetCount(); ++i) {
        std::string text = GetString(i).utf8_string();
        const std::size_t first = text.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        names.push_back(text.substr(first, text.find_last_not_of(' ') - first + 1));
    }
    return int(GetCount());
}

}  // namespace editor
