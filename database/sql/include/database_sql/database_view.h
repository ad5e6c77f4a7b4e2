/// @file CDatabaseView: the SQL editor view with the query commands and the clock.
#pragma once

#include "editor/wispen_view.h"

#include <cstdint>
#include <string>
#include <wx/timer.h>

namespace database_sql {

class CDatabaseDoc;
class CDatabaseFrame;

/// The view of an SQL document: execute, stop, commit, rollback and the
/// transactions switch, and the elapsed time of the running statement.
class CDatabaseView : public editor::CWispenView {
public:
    CDatabaseView();
    ~CDatabaseView() override;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    /// The connection state in the panes and the results tab attached; put
    /// off while the document still connects.
    void OnInitialUpdate();
    bool IsInitialUpdatePending() const { return m_initialUpdatePending; }
    /// Stop: the state pane says "cancelling" and the statement is cancelled.
    void StopQuery();

    CDatabaseDoc* GetDatabaseDocument() const;
    CDatabaseFrame* GetDatabaseFrame() const;
    bool IsRunning() const { return m_running != 0; }

    /// "%02d:%02d:%02d" of whole seconds, whole days dropped.
    static std::string FormatElapsed(std::int64_t seconds);

protected:
    editor::CWispenFrame* MakeFrame(wxDocument* doc, wxAuiMDIParentFrame* parent) override;

private:
    void OnExecute(wxCommandEvent& event);
    void OnStop(wxCommandEvent& event);
    void OnCommit(wxCommandEvent& event);
    void OnRollback(wxCommandEvent& event);
    void OnTransactions(wxCommandEvent& event);
    void OnUpdateExecute(wxUpdateUIEvent& event);
    void OnUpdateStop(wxUpdateUIEvent& event);
    void OnUpdateCommitRollback(wxUpdateUIEvent& event);
    void OnUpdateTransactions(wxUpdateUIEvent& event);
    void OnTimer(wxTimerEvent& event);
    void ShowElapsed();
    std::intptr_t SendQueryCommand(int code, std::intptr_t param);

    int m_running = 0;
    bool m_initialUpdatePending = false;
    wxTimer m_timer;
    std::int64_t m_startTime = 0;  // milliseconds of a monotonic clock

    wxDECLARE_DYNAMIC_CLASS(CDatabaseView);
};

}  // namespace database_sql
