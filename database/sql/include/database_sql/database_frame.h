/// @file CDatabaseFrame: the SQL query window's frame with its status strip and results pane.
#pragma once

#include "editor/scintilla_frame.h"
#include "platform/message_window.h"

#include <map>
#include <string>

class wxPanel;
class wxStaticBitmap;
class wxStaticText;
class wxSplitterWindow;

namespace database_sql {

class CDatabaseDoc;
class CResultsTabCtrl;

/// The text frame with a status strip of its own (panes 59152..59157) and the
/// results pane (7623) below the editor. It answers the query messages
/// 2028..2031. It is not in the program's list of text frames: closing all
/// documents keeps it.
class CDatabaseFrame : public editor::CWispenFrame, public platform::MessageTarget {
public:
    CDatabaseFrame(wxDocument* doc, wxView* view, wxAuiMDIParentFrame* parent, const wxString& title);
    ~CDatabaseFrame() override;

    std::intptr_t OnMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override;

    /// A pane's text (and icon, when above 0); every pane but 59152 fits its text.
    void SetPaneText(int pane, const std::string& text, int icon);
    void SetPaneTextById(int pane, int stringId, int icon);
    /// The state, server, user and catalog panes of a connected document,
    /// or "not connected" with the other three emptied.
    void ShowConnectionState(CDatabaseDoc* doc);
    std::string GetPaneText(int pane) const;
    /// The icon last set on a pane (0 for none).
    int GetPaneIcon(int pane) const;
    CResultsTabCtrl* GetResultsTab() const { return m_results; }
    /// The results pane's height as kept under "ResultLayout".
    int GetResultsHeight() const;

    /// The bitmap of a query-state icon (7604..7609).
    static wxBitmap StateIcon(int icon);

protected:
    /// Copy, Select All and Find go to the result grid or the Messages text
    /// that has the keyboard, before the SQL text sees them.
    bool TryBefore(wxEvent& event) override;

private:
    bool RouteEditCommand(wxEvent& event);
    void CreateStatusStrip();
    void LoadLayout();
    void SaveLayout();
    void OnNewQuerySameConnection(wxCommandEvent& event);
    void OnUpdateNewQuerySameConnection(wxUpdateUIEvent& event);

    wxSplitterWindow* m_outer = nullptr;  // the editor above, the results pane below
    wxPanel* m_status = nullptr;
    wxStaticBitmap* m_stateIcon = nullptr;
    std::map<int, wxStaticText*> m_panes;
    std::map<int, int> m_icons;
    CResultsTabCtrl* m_results = nullptr;
    int m_resultsHeight = 120;
};

}  // namespace database_sql
