/// @file CSolutionBarList: the HTML toolbox pane (59510): tags, entities and character codes.
#pragma once

#include "app/panes/html_toolbox_tables.h"

#include <string>
#include <wx/window.h>

class wxChoice;
class wxListEvent;
class wxListView;

namespace app {

/// A combo (9009) choosing one of the three lists above a two-column list
/// (1050). A double click on a line inserts its text into the active text
/// view through the snippet insertion, the selection taking the place of
/// "<%REPLACE%>". Main thread only.
class CSolutionBarList : public wxWindow {
public:
    CSolutionBarList(wxWindow* parent, wxWindowID id);

    /// Shows a list (as choosing it in the combo does).
    void SelectTable(ToolboxTable table);
    ToolboxTable GetTable() const;
    /// The text a double click on a line inserts into the active view, or ""
    /// when nothing would be inserted (no line, no text view). In an HTML
    /// view the codes list inserts numeric references.
    std::string InsertionTextFor(long line) const;
    /// What a double click on a line does.
    void InsertLine(long line);

    wxChoice* GetCombo() const { return m_combo; }
    wxListView* GetList() const { return m_list; }

    /// The list's top (lower when the combo is taller).
    static constexpr int kListTop = 24;

private:
    void Fill();
    void OnSize(wxSizeEvent& event);
    void OnComboSelected(wxCommandEvent& event);
    void OnActivated(wxListEvent& event);

    wxChoice* m_combo = nullptr;
    wxListView* m_list = nullptr;
};

}  // namespace app
