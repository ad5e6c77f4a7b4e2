/// @file CDatabaseDoc: a text document with a database connection behind it.
#pragma once

#include "database/ado_data_source.h"
#include "database/connection_string.h"
#include "editor/wispen_doc.h"

#include <functional>
#include <string>

namespace database_sql {

/// The SQL query document: the text, its connection record, the data source
/// its statements run on and the transaction state. Main thread only.
class CDatabaseDoc : public editor::CWispenDoc {
public:
    CDatabaseDoc();
    ~CDatabaseDoc() override;

    /// Connects with a string, or with the connection manager when empty.
    bool Connect(const std::string& connectionString);
    /// Whether the data source is connected; when not and not `testOnly`,
    /// connect again as before (a lost connection), else with the
    /// connection manager. A manager connection to the lost one's server,
    /// port and user keeps the catalog to go back to.
    bool EnsureConnected(bool testOnly);
    /// Before each run after a lost connection was made again: brings the
    /// new connection back to the catalog the window was in when it was
    /// lost. False, with the text for Messages in `refusal`, when that
    /// catalog is not known or cannot be set: the run must not be made, nor
    /// any later one, until the user chooses where to work (a run that
    /// begins with USE, or a connection elsewhere).
    bool RestoreCatalogAfterLoss(const std::string& runText, std::string* refusal);
    /// After a run: a USE that chose the catalog after a refusal has run.
    void FollowRunCatalog(int statementsExecuted);
    std::string GetConnectionString() const { return m_connection.m_text; }
    const database::CConnectionString& GetConnection() const { return m_connection; }
    bool IsTransactionDdlSupported();
    /// Whether the server commits the open transaction at every DDL
    /// statement (the driver's transaction capability says so).
    bool DoesDdlCommit();
    /// After a run with a transaction open on a server whose DDL commits:
    /// when the last statement that ran was DDL, nothing is left open, and
    /// the window leaves its transaction (the next run begins one).
    /// A last statement that opened a transaction (`opensTransaction`) keeps it.
    void FollowDdlCommit(int statementsExecuted, int lastDataDefinition, bool opensTransaction = false);
    std::string GetServerName();
    std::string GetUserName();
    std::string GetCatalogName();
    /// Begins a transaction when the shared flag is on and none is open;
    /// true when one began.
    bool BeginTransactionIfEnabled();
    bool Commit();
    bool Rollback();
    void SetUseTransactions(bool on);
    bool GetUseTransactions() const;
    bool IsInTransaction() const { return m_inTransaction != 0; }
    database::CAdoDataSource& GetDataSource() { return m_dataSource; }

    bool OnNewDocument() override;
    bool OnOpenDocument(const wxString& path) override;
    bool OnCloseDocument() override;
    /// Before the window closes (its own close, exit): the question about
    /// unsaved text; a running statement stopped and its end waited for;
    /// then, with a transaction open, Commit (Yes), Roll Back (No) or Cancel.
    /// False keeps the window open: Cancel, a statement that would not stop,
    /// or a commit or rollback that failed (each said in a message).
    bool OnSaveModified() override;
    /// After a statement failed: when the connection is gone (server down,
    /// network lost), the window counts as not connected and an open
    /// transaction as lost. True when the connection was lost.
    bool TakeConnectionLoss(const std::string& sqlState);

    /// The blank-password question: true to connect. Asks through the prompt
    /// (the dialog unless a test installed one) unless the settings say not to.
    bool AskBlankPassword();
    /// Replaces the dialog of the blank-password question: answers OK or
    /// not and whether "do not ask again" was ticked. Returns the previous one.
    using BlankPasswordPrompt = std::function<bool(bool* doNotAskAgain)>;
    static BlankPasswordPrompt SetBlankPasswordPrompt(BlankPasswordPrompt prompt);

    /// True while a new document connects (the views' initial update waits).
    bool IsSettingUp() const { return m_settingUp; }
    /// How long a close waits for a stopped statement to end.
    static constexpr int kStopWaitSeconds = 10;

private:
    void EndCatalogRestore();
    /// Whether the connection just made reaches the server, port and user
    /// of the lost one (whose string was `lostText`).
    bool ReachesLostServer(const std::string& lostText);
    void ShowOpenFailure(const std::string& reason);
    /// Stops a running statement and waits for its end; false when it has
    /// not ended within kStopWaitSeconds.
    bool StopRunningStatement();

    database::CConnectionString m_connection;
    database::CAdoDataSource m_dataSource;
    int m_inTransaction = 0;
    int* m_useTransactions = nullptr;
    bool m_connectionLost = false;  // the next run connects again with m_connection first
    std::string m_catalogToRestore;  // the catalog before the loss, set again after the reconnect
    bool m_restorePending = false;   // runs are refused until that catalog is set or the user chooses
    bool m_catalogKnown = true;      // false: the loss cut a USE off
    bool m_choosingCatalog = false;  // the run under way begins with USE
    bool m_settingUp = false;
    bool m_stopping = false;  // a close waits for its stopped statement

    wxDECLARE_DYNAMIC_CLASS(CDatabaseDoc);
};

}  // namespace database_sql
