/// @file CDatabaseView: query commands, their states and the elapsed-time clock.
#include "database_sql/database_view.h"

#include "database_sql/database_doc.h"
#include "database_sql/database_frame.h"
#include "database_sql/sql_window_ids.h"
#include "editor/mfc_scintilla.h"
#include "editor/view_hint.h"
#include "editor/wispen_host.h"
#include "platform/id_table.h"
#include "platform/message_box.h"

#include <chrono>
#include <wx/splitter.h>

namespace database_sql {

// Turns the SQL window's menu commands into work for the frame, the results tab and the document,
// and reflects the state of the run in the panes. Execute, Stop and the message texts go through
// SendQueryCommand to the frame; Commit, Rollback and the transaction setting call the document
// directly. The results come back as view hints: OnUpdate alone switches m_running, the start time
// and the timer, so a run counts as started only once HINT_QUERY_STARTED arrives. The command
// handlers and the update-UI handlers both read m_running, which keeps menu state and behaviour in
// step.
wxIMPLEMENT_DYNAMIC_CLASS(CDatabaseView, editor::CWispenView);

namespace {

// Whole seconds of a monotonic clock: a statement of a few milliseconds
// shows 00:00:00 even when it crosses a second of the wall clock.
std::int64_t NowMs()
{
    using namespace std::chrono;
    // A steady clock has no fixed epoch, so only the difference of two readings has a meaning, as
    // in ShowElapsed.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// The timer posts its ticks to this view under ID_QUERY_TIMER; the wxEVT_TIMER binding below must
// use the same id or the clock stands still.
CDatabaseView::CDatabaseView() : m_timer(this, platform::ToWxId(ID_QUERY_TIMER))
{
    Bind(wxEVT_MENU, &CDatabaseView::OnExecute, this, platform::ToWxId(ID_QUERY_EXECUTE));
    Bind(wxEVT_MENU, &CDatabaseView::OnStop, this, platform::ToWxId(ID_QUERY_STOP));
    Bind(wxEVT_MENU, &CDatabaseView::OnCommit, this, platform::ToWxId(ID_QUERY_COMMIT));
    Bind(wxEVT_MENU, &CDatabaseView::OnRollback, this, platform::ToWxId(ID_QUERY_ROLLBACK));
    Bind(wxEVT_MENU, &CDatabaseView::OnTransactions, this, platform::ToWxId(ID_QUERY_TRANSACTIONS));
    Bind(wxEVT_UPDATE_UI, &CDatabaseView::OnUpdateExecute, this, platform::ToWxId(ID_QUERY_EXECUTE));
    Bind(wxEVT_UPDATE_UI, &CDatabaseView::OnUpdateStop, this, platform::ToWxId(ID_QUERY_STOP));
    Bind(wxEVT_UPDATE_UI, &CDatabaseView::OnUpdateCommitRollback, this, platform::ToWxId(ID_QUERY_COMMIT));
    Bind(wxEVT_UPDATE_UI, &CDatabaseView::OnUpdateCommitRollback, this, platform::ToWxId(ID_QUERY_ROLLBACK));
    Bind(wxEVT_UPDATE_UI, &CDatabaseView::OnUpdateTransactions, this, platform::ToWxId(ID_QUERY_TRANSACTIONS));
    Bind(wxEVT_TIMER, &CDatabaseView::OnTimer, this, platform::ToWxId(ID_QUERY_TIMER));
}

CDatabaseView::~CDatabaseView() { m_timer.Stop(); }

// GetDatabaseFrame casts to CDatabaseFrame, so another frame type here would make each query
// command a silent no-op.
editor::CWispenFrame* CDatabaseView::MakeFrame(wxDocument* doc, wxAuiMDIParentFrame* parent)
{
    return new CDatabaseFrame(doc, this, parent, doc->GetUserReadableName());
}

bool CDatabaseView::OnCreate(wxDocument* doc, long flags)
{
    // The text view's creation, in the SQL frame.
    if (!CWispenView::OnCreate(doc, flags))
        return false;
    // The panes and the results tab learn the document once it is set up.
    CallAfter([this] { OnInitialUpdate(); });  // dropped with the view if it goes first
    return true;
}

CDatabaseDoc* CDatabaseView::GetDatabaseDocument() const { return dynamic_cast<CDatabaseDoc*>(GetDocument()); }

CDatabaseFrame* CDatabaseView::GetDatabaseFrame() const { return dynamic_cast<CDatabaseFrame*>(GetFrame()); }

// Returns 0 when there is no SQL frame, which a caller can't tell from a handler that answered 0.
// A pointer passed in param has to stay valid for the length of the call.
std::intptr_t CDatabaseView::SendQueryCommand(int code, std::intptr_t param)
{
    CDatabaseFrame* frame = GetDatabaseFrame();
    return frame ? frame->OnMessage(WM_QUERY_COMMAND, static_cast<std::uintptr_t>(code), param) : 0;
}

void CDatabaseView::OnInitialUpdate()
{
    CDatabaseDoc* doc = GetDatabaseDocument();
    CDatabaseFrame* frame = GetDatabaseFrame();
    if (!doc || !frame)
        return;
    // While the document is still being set up the flag stays true and nothing below runs, so the
    // panes and the results tab are not told of a half-ready document.
    m_initialUpdatePending = doc->IsSettingUp();
    if (m_initialUpdatePending)
        return;
    // Clears the changed mark that setting up may have left, so the window starts as unmodified.
    doc->Modify(false);
    frame->ShowConnectionState(doc);
    SendQueryCommand(QUERY_CMD_ATTACH_DOCUMENT, 0);
    // Only the window in front takes the focus: a window opened behind
    // others (several files opened at once) would bring its tab forward.
    auto* parent = frame->GetMDIParentFrame();
    if (editor::CMFCScintilla* editor = GetScintilla(); editor && (!parent || parent->GetActiveChild() == frame))
        editor->SetFocus();
}

// Formats t, in whole seconds, as a time of day; full days are dropped. For 90061 the hours are 25
// - 24 = 1, the minutes 1501 - 1500 = 1 and the seconds 90061 - 90060 = 1, giving 01:01:01.
std::string CDatabaseView::FormatElapsed(std::int64_t t)
{
    const std::int64_t hours = t / 3600 - (t / 86400) * 24;
    const std::int64_t minutes = t / 60 - (t / 3600) * 60;
    const std::int64_t seconds = t - (t / 60) * 60;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(hours), static_cast<int>(minutes),
                  static_cast<int>(seconds));
    return text;
}

// Divides after subtracting, so the fraction is cut from the elapsed time itself: 2900 ms shows
// 00:00:02.
void CDatabaseView::ShowElapsed()
{
    if (CDatabaseFrame* frame = GetDatabaseFrame())
        frame->SetPaneText(ID_PANE_ELAPSED, FormatElapsed((NowMs() - m_startTime) / 1000), 0);
}

void CDatabaseView::OnUpdate(wxView* sender, wxObject* hint)
{
    editor::CWispenView::OnUpdate(sender, hint);
    auto* viewHint = dynamic_cast<editor::CViewHint*>(hint);
    if (!viewHint)
        return;
    CDatabaseFrame* frame = GetDatabaseFrame();
    switch (viewHint->GetHint()) {
    case HINT_QUERY_STARTED:
        // Set before ShowElapsed, which would otherwise count from the previous run's start.
        m_startTime = NowMs();
        m_timer.Start(1000);
        // The first tick comes a second later, so 00:00:00 is shown at once in place of the last
        // run's time.
        ShowElapsed();
        m_running = 1;
        if (frame)
            frame->SetPaneTextById(ID_PANE_STATE, IDS_QUERY_RUNNING, IDI_QUERY_RUNNING);
        break;
    case HINT_QUERY_FINISHED:
    case HINT_QUERY_CANCELLED:
        m_timer.Stop();
        // One more reading after the timer stops, since the run may have ended between two ticks.
        ShowElapsed();
        m_running = 0;
        break;
    default:
        // Other hints leave here, so only the start or end of a run moves the focus back to the
        // editor.
        return;
    }
    if (editor::CMFCScintilla* editor = GetScintilla())
        editor->SetFocus();
}

void CDatabaseView::OnTimer(wxTimerEvent& event)
{
    if (event.GetId() == platform::ToWxId(ID_QUERY_TIMER))
        ShowElapsed();
    event.Skip();
}

void CDatabaseView::OnExecute(wxCommandEvent&)
{
    editor::CMFCScintilla* editor = GetScintilla();
    if (!editor || m_running)
        return;
    // The qualified call takes wxStyledTextCtrl's own method, which returns a wxString, whatever
    // the derived editor declares under that name. A selection is run alone; without one the whole
    // text is.
    std::string text = editor->wxStyledTextCtrl::GetSelectedText().utf8_string();
    if (text.empty())
        text = editor->wxStyledTextCtrl::GetText().utf8_string();
    SendQueryCommand(QUERY_CMD_EXECUTE, reinterpret_cast<std::intptr_t>(text.c_str()));
}

void CDatabaseView::OnStop(wxCommandEvent&) { StopQuery(); }

// Only asks for the stop. m_running stays set until a hint reports the end, which can still be
// HINT_QUERY_FINISHED when each statement ran through before the cancel took effect.
void CDatabaseView::StopQuery()
{
    if (CDatabaseFrame* frame = GetDatabaseFrame())
        frame->SetPaneTextById(ID_PANE_STATE, IDS_QUERY_CANCELLING, IDI_QUERY_RUNNING);
    SendQueryCommand(QUERY_CMD_CANCEL, 0);
}

// Checks m_running again although the menu item is disabled during a run, because the update-UI
// state can lag behind.
void CDatabaseView::OnCommit(wxCommandEvent&)
{
    CDatabaseDoc* doc = GetDatabaseDocument();
    if (m_running || !doc)
        return;
    const std::string text = doc->Commit() ? "Commit completed successfully." : "Commit completed with errors.";
    // The text is a local string, so its pointer is good only until this handler returns.
    SendQueryCommand(QUERY_CMD_SHOW_MESSAGE, reinterpret_cast<std::intptr_t>(text.c_str()));
}

void CDatabaseView::OnRollback(wxCommandEvent&)
{
    CDatabaseDoc* doc = GetDatabaseDocument();
    if (m_running || !doc)
        return;
    const std::string text = doc->Rollback() ? "Rollback completed successfully." : "Rollback completed with errors.";
    SendQueryCommand(QUERY_CMD_SHOW_MESSAGE, reinterpret_cast<std::intptr_t>(text.c_str()));
}

void CDatabaseView::OnTransactions(wxCommandEvent&)
{
    CDatabaseDoc* doc = GetDatabaseDocument();
    if (!doc)
        return;
    // The menu item stays enabled during a run, so the refusal is explained here and the setting
    // is left as it was.
    if (m_running) {
        platform::ShowMessageText("The Transaction setting cannot be changed whilst a query is running.",
                                  wxOK | wxICON_EXCLAMATION);
        return;
    }
    doc->SetUseTransactions(!doc->GetUseTransactions());
}

void CDatabaseView::OnUpdateExecute(wxUpdateUIEvent& event) { event.Enable(!m_running); }

void CDatabaseView::OnUpdateStop(wxUpdateUIEvent& event) { event.Enable(m_running != 0); }

void CDatabaseView::OnUpdateCommitRollback(wxUpdateUIEvent& event)
{
    CDatabaseDoc* doc = GetDatabaseDocument();
    // Enabled only with a transaction open, so the item greys out again once the document reports
    // that it has ended.
    event.Enable(!m_running && doc && doc->IsTransactionDdlSupported() && doc->IsInTransaction());
}

void CDatabaseView::OnUpdateTransactions(wxUpdateUIEvent& event)
{
    CDatabaseDoc* doc = GetDatabaseDocument();
    event.Enable(doc && doc->IsTransactionDdlSupported());
    // Without a document the item reads as disabled and unchecked.
    const bool on = doc && doc->GetUseTransactions();
    event.SetText(on ? "Transactions Enabled" : "Transactions Disabled");
    event.Check(on);
}

}  // namespace database_sql
