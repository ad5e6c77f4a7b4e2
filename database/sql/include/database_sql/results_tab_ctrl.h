/// @file CResultsTabCtrl and CDBEdit: the results pane of the SQL query window.
#pragma once

#include "platform/message_window.h"

#include <string>
#include <wx/notebook.h>
#include <wx/textctrl.h>

namespace database {
class CAdoDataSource;
struct QueryCompletion;
}

namespace database_wx {
class CGridContainer;
}

namespace database_sql {

class CDatabaseDoc;

/// The Messages tab: a read-only multi-line edit with copy and select all.
class CDBEdit : public wxTextCtrl {
public:
    bool Create(wxWindow* parent, wxWindowID id);
    void SelectAllText();
    bool CanCopyText() const;

private:
    void OnContextMenu(wxContextMenuEvent& event);
};

/// Runs the SQL window's statements on the attached document's data source
/// and shows their outcome: "Results" (one grid per result set) and
/// "Messages". Receives the completions 2024 and 2026 as a message window.
class CResultsTabCtrl : public wxNotebook, public platform::MessageTarget {
public:
    /// `statusWindow` gets the status messages 2029..2031 (the frame).
    CResultsTabCtrl(wxWindow* parent, wxWindow* statusWindow);
    ~CResultsTabCtrl() override;

    std::intptr_t OnMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override;

    void SetDocument(CDatabaseDoc* doc) { m_doc = doc; }
    CDatabaseDoc* GetDocument() const { return m_doc; }
    void OnQueryCommand(int code, std::intptr_t param);
    std::intptr_t OnQueryFinished(bool success, const database::QueryCompletion* completion);
    std::intptr_t OnQueryCancelled(bool success, const database::QueryCompletion* completion);
    /// The Stop did not reach the server: Messages says so at once.
    std::intptr_t OnCancelFailed(const database::QueryCompletion* completion);

    database_wx::CGridContainer* GetContainer() const { return m_container; }
    CDBEdit* GetMessages() const { return m_messages; }
    static constexpr int kResultsPage = 0;
    static constexpr int kMessagesPage = 1;

private:
    /// The line after a failure that names the statements run before it and
    /// says whether they are committed or inside the open transaction;
    /// `committedThrough` is the last statement a server that commits at
    /// DDL committed (0 when none did).
    static std::string ExecutedBeforeErrorText(int executed, bool inTransaction, int committedThrough,
                                               bool lastOpens = false, const char* before = "the error");
    /// Which of the statements that ran are committed by the server's commit
    /// at DDL (1 to `committedThrough`) and which are in the open transaction;
    /// `lastOpens`: statement `committedThrough` opened a transaction (START
    /// TRANSACTION, BEGIN, LOCK TABLES).
    static std::string CommittedByDdlText(int executed, int committedThrough, bool lastOpens = false);
    /// The statement up to which a server that commits at DDL committed the
    /// transaction this run had open; 0 when it did not.
    int CommittedByDdl(bool inTransaction, const database::QueryCompletion* completion);
    void ShowMessage(const std::string& text);
    void SetStatus(unsigned msg, int pane, const std::string& text);
    void UpdateViews(int hint);
    bool IsCurrent(const database::QueryCompletion* completion) const;

    wxWindow* m_statusWindow;
    CDBEdit* m_messages = nullptr;
    database_wx::CGridContainer* m_container = nullptr;
    database::CAdoDataSource* m_source = nullptr;
    CDatabaseDoc* m_doc = nullptr;
    bool m_stopNotDelivered = false;  // the running statement's Stop did not reach the server
};

}  // namespace database_sql
