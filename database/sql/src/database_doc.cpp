/// @file CDatabaseDoc: connecting, the blank-password question and transactions.
#include "database_sql/database_doc.h"

#include "database/database_connection.h"
#include "database/database_ids.h"
#include "database_sql/blank_password_dialog.h"
#include "database_sql/database_view.h"
#include "database_sql/sql_doc_template.h"
#include "database_sql/sql_window_host.h"
#include "database_sql/sql_window_ids.h"
#include "platform/message_box.h"
#include "platform/resources.h"
#include "database/sql_splitter.h"

#include <chrono>
#include <thread>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/docview.h>

namespace database_sql {

wxIMPLEMENT_DYNAMIC_CLASS(CDatabaseDoc, editor::CWispenDoc);

namespace {

CDatabaseDoc::BlankPasswordPrompt& Prompt()
{
    static CDatabaseDoc::BlankPasswordPrompt prompt;
    return prompt;
}

}  // namespace

CDatabaseDoc::CDatabaseDoc() : m_useTransactions(GetSqlWindowHost().GetUseTransactionsFlag())
{
    // Connecting, and reconnecting before a statement, wait this long at most.
    m_dataSource.SetConnectionTimeout(database::CAdoDataSource::kInteractiveLoginTimeout);
}

CDatabaseDoc::~CDatabaseDoc() = default;

CDatabaseDoc::BlankPasswordPrompt CDatabaseDoc::SetBlankPasswordPrompt(BlankPasswordPrompt prompt)
{
    BlankPasswordPrompt previous = std::move(Prompt());
    Prompt() = std::move(prompt);
    return previous;
}

bool CDatabaseDoc::AskBlankPassword()
{
    ISqlWindowHost& host = GetSqlWindowHost();
    if (host.GetSettingInt("Settings", "VerifyPasswordDialog", 0) != 0)
        return true;
    bool doNotAsk = false;
    bool ok = false;
    if (Prompt()) {
        ok = Prompt()(&doNotAsk);
    } else {
        CBlankPasswordDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
        ok = dialog.ShowModal() == wxID_OK;
        doNotAsk = dialog.GetDoNotAskAgain();
    }
    if (doNotAsk)
        host.SetSettingInt("Settings", "VerifyPasswordDialog", 1);
    return ok;
}

void CDatabaseDoc::ShowOpenFailure(const std::string& reason)
{
    platform::ShowMessageBox(database::IDS_DB_OPEN_FAILED, wxOK | wxICON_ERROR, {reason});
}

bool CDatabaseDoc::Connect(const std::string& connectionString)
{
    if (!connectionString.empty()) {
        m_connection.Assign(connectionString);
    } else {
        database::CDatabaseConnection manager;
        const long opened = manager.OpenWithConnectionManager();
        if (opened == database::DB_E_CANCELED)
            return false;  // the user's own choice: nothing to say
        if (opened != database::DB_S_OK) {
            ShowOpenFailure(manager.GetLastError());
            return false;
        }
        const std::string chosen = manager.GetConnectionString();
        manager.Close();
        m_connection.Assign(chosen);
        // Decided on the string as chosen: Assign keeps a password an
        // earlier string of this document had.
        const database::CConnectionString fresh(chosen);
        if (!fresh.m_integratedSecurity && fresh.m_password.empty() && !AskBlankPassword())
            return false;
    }
    const std::string text = m_connection.m_text;
    int failed;
    {
        wxBusyCursor wait;  // the driver holds this thread until it answers or times out
        failed = m_dataSource.OpenConnection(&text, -1);
    }
    if (failed != 0) {
        ShowOpenFailure(m_dataSource.GetLastError());
        return false;
    }
    m_connectionLost = false;
    return true;
}

bool CDatabaseDoc::EnsureConnected(bool testOnly)
{
    if (m_dataSource.IsConnected())
        return true;
    if (testOnly)
        return false;
    // A window whose connection was lost connects again as it was connected
    // (its string and the credentials it was given, kept in memory only);
    // only when that fails does it ask as a window never connected.
    const bool wasLost = m_connectionLost;
    const std::string lostText = m_connection.m_text;
    if (wasLost && !lostText.empty() && Connect(lostText))
        return true;
    if (!Connect(std::string()))
        return false;
    // The manager's connection takes the lost one's place when it reaches
    // the same server, port and user (a new password, say): the window goes
    // back to its catalog, or refuses, as after any reconnect. A connection
    // elsewhere starts where its string says.
    if (!wasLost || !ReachesLostServer(lostText))
        EndCatalogRestore();
    return true;
}

bool CDatabaseDoc::ReachesLostServer(const std::string& lostText)
{
    const std::string& server = m_dataSource.GetServerBeforeLoss();
    const std::string& user = m_dataSource.GetUserBeforeLoss();
    if (server.empty() || user.empty())
        return false;
    const database::CConnectionString before(lostText);
    const database::CConnectionString now(m_connection.m_text);
    return before.m_port == now.m_port && GetServerName() == server && GetUserName() == user;
}

bool CDatabaseDoc::RestoreCatalogAfterLoss(const std::string& runText, std::string* refusal)
{
    if (!m_restorePending || !m_dataSource.IsConnected())
        return true;
    // A run that begins with USE chooses where it works: it runs, and once
    // that USE has run the window no longer goes back.
    const database::SqlDialect dialect =
        database::DialectForDbms(m_dataSource.GetConnectionProperty("DBMS Name"));
    const std::vector<database::SqlStatement> statements = database::SplitSqlStatements(runText, dialect);
    if (!statements.empty() && database::IsUseStatement(statements.front().text, dialect)) {
        m_choosingCatalog = true;
        return true;
    }
    std::string now = m_dataSource.GetConnectionProperty("Current Catalog");
    if (!m_catalogKnown) {
        // The loss cut a USE off, or came before its catalog was read.
        if (refusal)
            *refusal = platform::FormatStringById(IDS_CATALOG_NOT_KNOWN, {now});
        return false;
    }
    // A catalog the string names (PostgreSQL, SQLite) is there already; one
    // the window went to with a statement (USE) is set again. Until the user
    // chooses, every run tries again: the catalog may be back.
    const std::string wanted = m_catalogToRestore;
    if (now == wanted) {
        EndCatalogRestore();
        return true;
    }
    std::string reason;
    if (m_dataSource.SetCurrentCatalog(wanted) == 0) {
        now = m_dataSource.GetConnectionProperty("Current Catalog");
        if (now == wanted) {
            EndCatalogRestore();
            return true;
        }
        reason = "the driver kept the connection in its own catalog.";
    } else {
        reason = m_dataSource.GetLastError();
    }
    if (refusal)
        *refusal = platform::FormatStringById(IDS_CATALOG_NOT_RESTORED, {now, wanted, reason});
    return false;
}

void CDatabaseDoc::EndCatalogRestore()
{
    m_restorePending = false;
    m_catalogKnown = true;
    m_choosingCatalog = false;
    m_catalogToRestore.clear();
}

void CDatabaseDoc::FollowRunCatalog(int statementsExecuted)
{
    // The USE that chose the catalog ran: the window works where it went.
    if (m_choosingCatalog && statementsExecuted > 0)
        EndCatalogRestore();
    m_choosingCatalog = false;
}

bool CDatabaseDoc::IsTransactionDdlSupported()
{
    return !m_dataSource.GetConnectionProperty("Transaction DDL").empty();
}

bool CDatabaseDoc::DoesDdlCommit()
{
    // OLE DB's DBPROPVAL_TC_DDL_COMMIT, as the data source reports ODBC's SQL_TC_DDL_COMMIT.
    return m_dataSource.GetConnectionProperty("Transaction DDL") == "2";
}

void CDatabaseDoc::FollowDdlCommit(int statementsExecuted, int lastDataDefinition, bool opensTransaction)
{
    // A last statement that opened a transaction (START TRANSACTION, LOCK
    // TABLES) leaves the one the user just began: the window keeps it.
    if (!m_inTransaction || lastDataDefinition <= 0 || lastDataDefinition < statementsExecuted || opensTransaction ||
        !DoesDdlCommit())
        return;
    // The server committed at the DDL statement and nothing ran after it:
    // ending the empty transaction puts the connection back in auto-commit,
    // as a window without a transaction has it.
    Commit();
}

std::string CDatabaseDoc::GetServerName() { return m_dataSource.GetConnectionProperty("Server Name"); }

std::string CDatabaseDoc::GetUserName() { return m_dataSource.GetConnectionProperty("User Name"); }

std::string CDatabaseDoc::GetCatalogName()
{
    std::string catalog = m_dataSource.GetConnectionProperty("Current Catalog");
    return catalog.empty() ? m_dataSource.GetConnectionProperty("Data Source Name") : catalog;
}

bool CDatabaseDoc::BeginTransactionIfEnabled()
{
    if (!GetUseTransactions() || m_inTransaction)
        return false;
    // In a transaction only when it began: a failed begin leaves none open
    // that commit or rollback could end.
    if (m_dataSource.BeginTransaction() != 0)
        return false;
    m_inTransaction = 1;
    return true;
}

bool CDatabaseDoc::Commit()
{
    if (!m_inTransaction)
        return false;
    const bool ok = m_dataSource.CommitTransaction() == 0;
    // A commit that failed may leave the transaction open on the server:
    // the window goes on knowing it, so Commit, Rollback and the question
    // at close still reach it.
    m_inTransaction = m_dataSource.IsInTransaction() ? 1 : 0;
    return ok;
}

bool CDatabaseDoc::Rollback()
{
    if (!m_inTransaction)
        return false;
    const bool ok = m_dataSource.RollbackTransaction() == 0;
    m_inTransaction = m_dataSource.IsInTransaction() ? 1 : 0;
    return ok;
}

bool CDatabaseDoc::GetUseTransactions() const { return m_useTransactions && *m_useTransactions != 0; }

void CDatabaseDoc::SetUseTransactions(bool on)
{
    if (!on && m_inTransaction)
        Commit();
    *m_useTransactions = on ? 1 : 0;
}

bool CDatabaseDoc::OnNewDocument()
{
    if (!editor::CWispenDoc::OnNewDocument())
        return false;
    // Titled by the template's document name and its own count.
    if (auto* sqlTemplate = dynamic_cast<CSqlDocTemplate*>(GetDocumentTemplate())) {
        const wxString name = wxString::FromUTF8(sqlTemplate->NextDocumentName());
        SetTitle(name);
        SetFilename(name, true);
    }
    // The connection manager runs its own event loop: the views' initial
    // update waits until the connection is made or refused.
    m_settingUp = true;
    Connect(GetSqlWindowHost().TakePendingConnection());
    m_settingUp = false;
    SetLanguageByExtension("sql");
    for (wxView* view : GetViewsVector())
        if (auto* sqlView = dynamic_cast<CDatabaseView*>(view); sqlView && sqlView->IsInitialUpdatePending())
            sqlView->OnInitialUpdate();
    return true;
}

bool CDatabaseDoc::OnOpenDocument(const wxString& path)
{
    if (!editor::CWispenDoc::OnOpenDocument(path))
        return false;
    SetLanguageByExtension("sql");
    return true;
}

bool CDatabaseDoc::StopRunningStatement()
{
    if (!m_dataSource.IsExecuting())
        return true;
    // As Stop does: the state pane says so and the statement is cancelled.
    CDatabaseView* sqlView = nullptr;
    for (wxView* view : GetViewsVector())
        if (!sqlView)
            sqlView = dynamic_cast<CDatabaseView*>(view);
    if (sqlView)
        sqlView->StopQuery();
    else
        m_dataSource.Cancel();
    {
        // The window goes on painting and its timers on ticking while it
        // waits; what the user types or clicks waits with it.
        wxBusyCursor wait;
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::seconds(kStopWaitSeconds);
        auto nextCancel = start + std::chrono::seconds(1);
        while (m_dataSource.IsExecuting() && std::chrono::steady_clock::now() < end) {
            // A cancel that reached the driver just before the statement
            // started is lost by some (SQLite interrupts only what runs):
            // it is sent again each second while the statement runs.
            if (std::chrono::steady_clock::now() >= nextCancel) {
                m_dataSource.Cancel(false);
                nextCancel += std::chrono::seconds(1);
            }
            if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
                loop->YieldFor(wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_USER_INPUT);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (m_dataSource.IsExecuting())
        return false;
    m_dataSource.WaitForCompletion();  // only its completion was left to post
    // The completion is taken now: the window is idle, and its transaction
    // state is the server's, before the question is asked.
    if (wxTheApp)
        wxTheApp->ProcessPendingEvents();
    return true;
}

bool CDatabaseDoc::OnSaveModified()
{
    if (!editor::CWispenDoc::OnSaveModified())
        return false;
    const std::string name = GetUserReadableName().utf8_string();
    // The transaction question is never answered against a busy connection.
    // A second close while the first waits (a timer, another window) is refused.
    if (m_stopping)
        return false;
    m_stopping = true;
    const bool stopped = StopRunningStatement();
    m_stopping = false;
    if (!stopped) {
        platform::ShowMessageBox(IDS_STATEMENT_STILL_RUNNING, wxOK | wxICON_EXCLAMATION, {name});
        return false;
    }
    if (!m_inTransaction || !m_dataSource.IsConnected())
        return true;
    const int answer =
        platform::ShowMessageBox(IDS_COMMIT_BEFORE_CLOSE, wxYES_NO | wxCANCEL | wxICON_QUESTION, {name});
    if (answer != wxYES && answer != wxNO)
        return false;  // Cancel: the window and its transaction stay
    const bool commit = answer == wxYES;
    if (commit ? Commit() : Rollback())
        return true;
    // The window stays, and still knows of a transaction the server holds.
    platform::ShowMessageBox(commit ? IDS_COMMIT_BEFORE_CLOSE_FAILED : IDS_ROLLBACK_BEFORE_CLOSE_FAILED,
                             wxOK | wxICON_ERROR, {m_dataSource.GetLastError()});
    return false;
}

bool CDatabaseDoc::TakeConnectionLoss(const std::string& sqlState)
{
    if (!m_dataSource.IsConnected() || !m_dataSource.CheckConnectionLost(sqlState))
        return false;
    m_inTransaction = 0;
    m_connectionLost = true;
    // Lost again before the window was back in its catalog: that catalog is
    // still the one to go back to, unless a USE of the lost run chose anew.
    if (!m_restorePending || m_choosingCatalog) {
        m_catalogToRestore = m_dataSource.GetCatalogBeforeLoss();
        m_catalogKnown = m_dataSource.IsCatalogBeforeLossKnown();
        m_restorePending = !m_catalogToRestore.empty() || !m_catalogKnown;
    }
    m_choosingCatalog = false;
    return true;
}

bool CDatabaseDoc::OnCloseDocument()
{
    // Never waits: a running statement ends in the background closer.
    if (m_dataSource.IsConnected() || m_dataSource.IsExecuting())
        m_dataSource.Close();
    return editor::CWispenDoc::OnCloseDocument();
}

}  // namespace database_sql
