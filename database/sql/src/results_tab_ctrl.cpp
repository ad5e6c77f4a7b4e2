/// @file CResultsTabCtrl: runs the SQL window's statements and shows their outcome; CDBEdit.
#include "database_sql/results_tab_ctrl.h"

#include "database/ado_data_source.h"
#include "database_sql/database_doc.h"
#include "database_sql/database_frame.h"
#include "database_sql/sql_window_ids.h"
#include "database_wx/grid_results.h"
#include "database_wx/query_notify_window.h"
#include "editor/view_hint.h"
#include "platform/id_table.h"
#include "platform/resources.h"

#include <wx/menu.h>
#include <wx/settings.h>

namespace database_sql {

// ---- CDBEdit ---------------------------------------------------------------------

bool CDBEdit::Create(wxWindow* parent, wxWindowID id)
{
    if (!wxTextCtrl::Create(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxBORDER_SUNKEN))
        return false;
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SelectAllText(); }, platform::ToWxId(ID_EDIT_SELECT_ALL));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Copy(); }, platform::ToWxId(ID_EDIT_COPY));
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(CanCopyText()); },
         platform::ToWxId(ID_EDIT_COPY));
    Bind(wxEVT_CONTEXT_MENU, &CDBEdit::OnContextMenu, this);
    return true;
}

void CDBEdit::SelectAllText()
{
    SetSelection(-1, -1);
    ShowPosition(GetLastPosition());
}

bool CDBEdit::CanCopyText() const
{
    long from = 0, to = 0;
    GetSelection(&from, &to);
    return from != to;
}

void CDBEdit::OnContextMenu(wxContextMenuEvent& event)
{
    // From the keyboard the menu opens 5 pixels inside the edit's corner.
    wxPoint at = event.GetPosition();
    if (at == wxDefaultPosition)
        at = ClientToScreen(wxPoint(5, 5));
    SetFocus();
    // Menu 7621's popup: copy and select all, handled by this edit.
    wxMenu menu;
    menu.Append(platform::ToWxId(ID_EDIT_COPY), "&Copy");
    menu.Append(platform::ToWxId(ID_EDIT_SELECT_ALL), "Select &All");
    menu.Enable(platform::ToWxId(ID_EDIT_COPY), CanCopyText());
    PopupMenu(&menu, ScreenToClient(at));
}

// ---- CResultsTabCtrl ------------------------------------------------------------------

CResultsTabCtrl::CResultsTabCtrl(wxWindow* parent, wxWindow* statusWindow)
    : wxNotebook(parent, platform::ToWxId(ID_RESULTS_PANE), wxDefaultPosition, wxSize(200, 120), wxNB_BOTTOM),
      m_statusWindow(statusWindow)
{
    m_container = new database_wx::CGridContainer;
    m_container->Create(this, ID_RESULTS_CONTAINER);
    m_messages = new CDBEdit;
    m_messages->Create(this, platform::ToWxId(ID_MESSAGES_EDIT));
    AddPage(m_container, "Results");
    AddPage(m_messages, "Messages", true);
}

// The document (and its data source) may be gone already; completions still
// on their way find no window (the sink checks).
CResultsTabCtrl::~CResultsTabCtrl() = default;

std::intptr_t CResultsTabCtrl::OnMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam)
{
    const auto* completion = reinterpret_cast<const database::QueryCompletion*>(lParam);
    if (msg == database::WM_QUERY_FINISHED)
        return OnQueryFinished(wParam != 0, completion);
    if (msg == database::WM_QUERY_CANCELLED)
        return OnQueryCancelled(wParam != 0, completion);
    if (msg == database::WM_QUERY_CANCEL_FAILED)
        return OnCancelFailed(completion);
    return 0;
}

void CResultsTabCtrl::SetStatus(unsigned msg, int pane, const std::string& text)
{
    platform::SendMessage(m_statusWindow, msg, static_cast<std::uintptr_t>(pane),
                          reinterpret_cast<std::intptr_t>(text.c_str()));
}

void CResultsTabCtrl::UpdateViews(int hint)
{
    if (!m_doc)
        return;
    editor::CViewHint object(hint);
    m_doc->UpdateAllViews(nullptr, &object);
}

namespace {

// "Statement 2" or "Statements 1 to 3".
std::string StatementRange(int first, int last)
{
    return first == last ? "Statement " + std::to_string(first)
                         : "Statements " + std::to_string(first) + " to " + std::to_string(last);
}

}  // namespace

std::string CResultsTabCtrl::ExecutedBeforeErrorText(int executed, bool inTransaction, int committedThrough,
                                                     bool lastOpens, const char* before)
{
    // The statements before the failing one stay applied: the user must not
    // believe the failure undid them.
    const std::string ran = StatementRange(1, executed) + (executed == 1 ? " was" : " were") +
                            " executed before " + before;
    if (committedThrough > 0)
        return ran + ". " + CommittedByDdlText(executed, committedThrough, lastOpens);
    return ran + (executed == 1 ? " and is " : " and are ") +
           (inTransaction ? "inside the open transaction, not yet committed (Commit or Rollback ends it)."
                          : "committed.");
}

std::string CResultsTabCtrl::CommittedByDdlText(int executed, int committedThrough, bool lastOpens)
{
    std::string text = StatementRange(1, committedThrough) + (committedThrough == 1 ? " is" : " are") +
                       " committed: the server commits at each DDL statement and at the others that commit "
                       "implicitly. ";
    if (lastOpens) {
        // START TRANSACTION, BEGIN or LOCK TABLES: what follows is in the transaction it opened.
        text += "Statement " + std::to_string(committedThrough) + " opened a transaction";
        if (committedThrough >= executed)
            return text + ", not yet committed (Commit or Rollback ends it).";
        return text + ": " + StatementRange(committedThrough + 1, executed) +
               (committedThrough + 1 == executed ? " is" : " are") +
               " inside it, not yet committed (Commit or Rollback ends it).";
    }
    if (committedThrough >= executed)
        return text + "No transaction is open.";
    return text + StatementRange(committedThrough + 1, executed) + (committedThrough + 1 == executed ? " is" : " are") +
           " inside the open transaction, not yet committed (Commit or Rollback ends it).";
}

int CResultsTabCtrl::CommittedByDdl(bool inTransaction, const database::QueryCompletion* completion)
{
    if (!inTransaction || !completion || completion->lastDataDefinition <= 0 || !m_doc || !m_doc->DoesDdlCommit())
        return 0;
    return completion->lastDataDefinition;
}

void CResultsTabCtrl::ShowMessage(const std::string& text)
{
    // The edit shows the driver's line ends as they come.
    m_messages->ChangeValue(wxString::FromUTF8(text));
    SetSelection(kMessagesPage);
}

bool CResultsTabCtrl::IsCurrent(const database::QueryCompletion* completion) const
{
    // A completion of an earlier run (one cancelled and replaced) is dropped.
    return m_source && (!completion || completion->generation == m_source->GetGeneration());
}

void CResultsTabCtrl::OnQueryCommand(int code, std::intptr_t param)
{
    switch (code) {
    case QUERY_CMD_EXECUTE: {
        if (!m_doc)
            return;
        const bool wasConnected = m_doc->EnsureConnected(true);
        if (!wasConnected && !m_doc->EnsureConnected(false))
            return;
        // Connected again after a loss: back in the window's catalog before
        // anything runs, or nothing runs.
        std::string refusal;
        const char* text = reinterpret_cast<const char*>(param);
        const bool inCatalog = m_doc->RestoreCatalogAfterLoss(text ? text : "", &refusal);
        // Connected just now: the panes name the server, user and catalog.
        if (auto* frame = dynamic_cast<CDatabaseFrame*>(m_statusWindow); frame && !wasConnected)
            frame->ShowConnectionState(m_doc);
        if (!inCatalog) {
            ShowMessage(refusal);
            SetStatus(WM_SET_STATUS_ERROR, ID_PANE_STATE, "Query executed with errors.");
            return;
        }
        database::CAdoDataSource& source = m_doc->GetDataSource();
        // The grids hold copies of their results: the last result stays
        // readable while the next statement runs, and after a cancel; the
        // next completion replaces it.
        if (!m_source) {
            m_source = &source;
            source.SetNotifySink(database_wx::MakeWindowNotifySink(this));
        }
        const bool begun = m_doc->BeginTransactionIfEnabled();
        m_stopNotDelivered = false;
        if (source.ExecuteSql(text ? text : "") == 0) {
            UpdateViews(HINT_QUERY_STARTED);
            return;
        }
        // A statement that cannot start says why, and a transaction begun
        // for it is not left open.
        if (begun)
            m_doc->Rollback();
        m_doc->FollowRunCatalog(0);
        const std::string reason = source.GetLastError();
        if (!reason.empty()) {
            ShowMessage(reason + "\r\nThe command(s) executed with errors.");
            SetStatus(WM_SET_STATUS_ERROR, ID_PANE_STATE, "Query executed with errors.");
        }
        return;
    }
    case QUERY_CMD_CANCEL:
        if (m_source)
            m_source->Cancel();
        return;
    case QUERY_CMD_SHOW_MESSAGE: {
        const char* text = reinterpret_cast<const char*>(param);
        ShowMessage(text ? text : "");
        return;
    }
    default:
        return;
    }
}

std::intptr_t CResultsTabCtrl::OnQueryFinished(bool success, const database::QueryCompletion* completion)
{
    if (!IsCurrent(completion))
        return 0;
    bool lost = false;
    const bool inTransaction = m_doc && m_doc->IsInTransaction();
    if (success) {
        SetStatus(WM_SET_STATUS_SUCCESS, ID_PANE_STATE, "Query executed successfully.");
        std::string text = "The command(s) executed successfully.";
        // A transaction that DDL committed in part is not what Rollback undoes.
        if (const int committed = CommittedByDdl(inTransaction, completion); committed > 0)
            text += "\r\n" + CommittedByDdlText(completion->statementsExecuted, committed,
                                                completion->lastDefinitionOpensTransaction);
        if (m_stopNotDelivered)
            text += "\r\n" + platform::LoadStringById(IDS_STOP_RAN_TO_END);
        m_messages->ChangeValue(wxString::FromUTF8(text));
        int rows = 0;
        const int shown = m_container->ShowResults(m_statusWindow, m_source, &rows);
        SetSelection(shown > 0 ? kResultsPage : kMessagesPage);
        SetStatus(WM_SET_STATUS_TEXT, ID_PANE_ROWS, std::to_string(rows) + " rows");
    } else {
        const std::string error = completion ? completion->errorText : std::string();
        m_container->ShowResults(m_statusWindow, nullptr);
        SetStatus(WM_SET_STATUS_ERROR, ID_PANE_STATE, "Query executed with errors.");
        // The row count went with the grids.
        SetStatus(WM_SET_STATUS_TEXT, ID_PANE_ROWS, "");
        lost = m_doc && m_doc->TakeConnectionLoss(completion ? completion->sqlState : std::string());
        std::string text = error + "\r\nThe command(s) executed with errors.";
        const int executed = completion ? completion->statementsExecuted : 0;
        // What ran inside a lost transaction is not committed: the loss says so.
        if (executed > 0 && !(lost && inTransaction))
            text += "\r\n" + ExecutedBeforeErrorText(executed, inTransaction,
                                                       lost ? 0 : CommittedByDdl(inTransaction, completion),
                                                       completion && completion->lastDefinitionOpensTransaction);
        if (lost) {
            text += "\r\n" + platform::LoadStringById(IDS_CONNECTION_LOST);
            if (inTransaction)
                text += "\r\n" + platform::LoadStringById(IDS_TRANSACTION_LOST);
        }
        ShowMessage(text);
    }
    if (m_doc)
        m_doc->FollowRunCatalog(completion ? completion->statementsExecuted : 0);
    // After a DDL statement the server holds no transaction until the next run begins one.
    if (m_doc && !lost && completion)
        m_doc->FollowDdlCommit(completion->statementsExecuted, completion->lastDataDefinition,
                               completion->lastDefinitionOpensTransaction);
    if (m_doc)
        SetStatus(WM_SET_STATUS_TEXT, ID_PANE_CATALOG, m_doc->GetCatalogName());
    // Without its connection the window looks as one that never had one;
    // the next run connects as such a window does.
    if (auto* frame = dynamic_cast<CDatabaseFrame*>(m_statusWindow); frame && lost)
        frame->ShowConnectionState(m_doc);
    UpdateViews(HINT_QUERY_FINISHED);
    return 0;
}

std::intptr_t CResultsTabCtrl::OnQueryCancelled(bool, const database::QueryCompletion* completion)
{
    if (!IsCurrent(completion))
        return 0;
    SetStatus(WM_SET_STATUS_ERROR, ID_PANE_STATE, "Query cancelled by user.");
    if (m_doc)
        m_doc->FollowRunCatalog(completion ? completion->statementsExecuted : 0);
    if (m_doc)
        SetStatus(WM_SET_STATUS_TEXT, ID_PANE_CATALOG, m_doc->GetCatalogName());
    std::string text = "The command(s) was cancelled by the user.";
    // Statements that ran before the stop stay applied.
    if (const int executed = completion ? completion->statementsExecuted : 0; executed > 0) {
        const bool inTransaction = m_doc && m_doc->IsInTransaction();
        text += "\r\n" + ExecutedBeforeErrorText(executed, inTransaction, CommittedByDdl(inTransaction, completion),
                                                   completion->lastDefinitionOpensTransaction, "the stop");
    }
    ShowMessage(text);
    m_stopNotDelivered = false;
    UpdateViews(HINT_QUERY_CANCELLED);
    return 0;
}

std::intptr_t CResultsTabCtrl::OnCancelFailed(const database::QueryCompletion* completion)
{
    // Its run's end is posted after it, so the run is still the window's.
    if (!IsCurrent(completion))
        return 0;
    // The statement goes on: the state pane says it runs, Messages why the stop failed.
    m_stopNotDelivered = true;
    SetStatus(WM_SET_STATUS_TEXT, ID_PANE_STATE, platform::LoadStringById(IDS_QUERY_RUNNING));
    ShowMessage(platform::FormatStringById(IDS_STOP_NOT_DELIVERED, {completion ? completion->errorText : std::string()}));
    return 0;
}

}  // namespace database_sql
