/// @file CSolutionBarList: the HTML toolbox pane.
#include "app/panes/solution_bar_list.h"

#include "app/application/wispen_app.h"
#include "app/panes/workspace_pane_ids.h"
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_helpers.h"
#include "editor/wispen_view.h"
#include "platform/id_table.h"
#include "platform/scroll_bars.h"

#include <algorithm>
#include <cstdint>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/settings.h>

namespace app {

namespace {

// Shows one of three constant tables of snippets in a list and inserts the activated line into the
// active editor. The choice above the list decides the table, and Fill rebuilds the list from it.
// Each list line carries its row number in that table, so activation leads from line to row to
// text and then to the editor. Choice and list must therefore agree, which is why a change of the
// selection has to be followed by Fill.
constexpr int kHtmlLexer = 4;  // Scintilla's hypertext lexer

const std::vector<ToolboxRow>& RowsOf(ToolboxTable table)
{
    return GetToolboxRows(table);
}

}  // namespace

CSolutionBarList::CSolutionBarList(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxCLIP_CHILDREN)
{
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    m_combo = new wxChoice(this, platform::ToWxId(panes::kIdToolboxCombo));
    m_combo->SetFont(font);
    // The table's value is stored in the entry's client data, where GetTable reads it back.
    // SelectTable, however, uses the value as a position, so the order of these entries must match
    // the values of ToolboxTable.
    m_combo->Append("HTML Tags", reinterpret_cast<void*>(std::intptr_t(ToolboxTable::Tags)));
    m_combo->Append("HTML Entities", reinterpret_cast<void*>(std::intptr_t(ToolboxTable::Entities)));
    m_combo->Append("Ascii Codes", reinterpret_cast<void*>(std::intptr_t(ToolboxTable::Codes)));
    m_combo->SetSelection(0);

    // GTK lists ignore tab stops: the label's tab-separated parts go into columns.
    m_list = new wxListView(this, platform::ToWxId(panes::kIdToolboxList), wxDefaultPosition, wxDefaultSize,
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_HEADER | wxBORDER_SUNKEN);
    m_list->SetFont(font);
    m_list->AppendColumn(wxString(), wxLIST_FORMAT_LEFT, 90);
    m_list->AppendColumn(wxString(), wxLIST_FORMAT_LEFT, 80);

    // The choice above the list and the list's scroll bars.
    SetMinSize(platform::ScrollBarsMinimumSize() + wxSize(0, std::max(kListTop, m_combo->GetBestSize().y)));
    Bind(wxEVT_SIZE, &CSolutionBarList::OnSize, this);
    m_combo->Bind(wxEVT_CHOICE, &CSolutionBarList::OnComboSelected, this);
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CSolutionBarList::OnActivated, this);
    // Setting the selection above sends no event, so the first table has to be loaded by hand.
    Fill();
}

// Falls back to the tags when nothing is selected, so callers always get a valid table.
ToolboxTable CSolutionBarList::GetTable() const
{
    const int selection = m_combo->GetSelection();
    if (selection == wxNOT_FOUND)
        return ToolboxTable::Tags;
    return ToolboxTable(std::intptr_t(m_combo->GetClientData(unsigned(selection))));
}

void CSolutionBarList::SelectTable(ToolboxTable table)
{
    // SetSelection does not raise wxEVT_CHOICE, so OnComboSelected will not run and the list is
    // filled here.
    m_combo->SetSelection(int(table));
    Fill();
}

void CSolutionBarList::Fill()
{
    const std::vector<ToolboxRow>& rows = RowsOf(GetTable());
    // Drawing is held back until Thaw, so the list does not flicker while its rows are replaced
    // one by one.
    m_list->Freeze();
    m_list->DeleteAllItems();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string& label = rows[i].label;
        const std::size_t tab = label.find('\t');
        // Without a tab the position is npos and substr takes the whole label, which then fills
        // the first column alone.
        const long item = m_list->InsertItem(long(i), wxString::FromUTF8(label.substr(0, tab)));
        if (tab != std::string::npos) {
            // Several tabs in a row count as one gap: "a", two tabs and "b" give "a" and "b". A
            // label that ends in tabs gets an empty second column.
            const std::size_t rest = label.find_first_not_of('\t', tab);
            m_list->SetItem(item, 1, wxString::FromUTF8(rest == std::string::npos ? "" : label.substr(rest)));
        }
        // The line's row in the constant table.
        m_list->SetItemData(item, long(i));
    }
    m_list->Thaw();
}

// Returns the text a line would insert, or an empty string when the line is out of range, the row
// has no text or the active view is no text editor. Changes nothing, so it can be asked at any
// time.
std::string CSolutionBarList::InsertionTextFor(long line) const
{
    if (line < 0 || line >= m_list->GetItemCount())
        return {};
    const std::vector<ToolboxRow>& rows = RowsOf(GetTable());
    const long row = long(m_list->GetItemData(line));
    // The row number is checked against the current table before it is used as an index.
    if (row < 0 || std::size_t(row) >= rows.size())
        return {};
    std::string text = rows[std::size_t(row)].text;
    auto* view = dynamic_cast<editor::CWispenView*>(wxGetApp().GetActiveView());
    if (text.empty() || !view || !view->GetScintilla())
        return {};
    // In an HTML document a character code goes in as a reference built from the row's label; with
    // any other lexer the row's own text is used.
    if (view->GetScintilla()->GetLexer() == kHtmlLexer && GetTable() == ToolboxTable::Codes)
        text = CodeReference(rows[std::size_t(row)].label);
    return text;
}

void CSolutionBarList::InsertLine(long line)
{
    const std::string text = InsertionTextFor(line);
    if (text.empty())
        return;
    // The view is looked up again, because InsertionTextFor hands back only the text.
    auto* view = dynamic_cast<editor::CWispenView*>(wxGetApp().GetActiveView());
    editor::CMFCScintilla* editor = view ? view->GetScintilla() : nullptr;
    if (!editor)
        return;
    editor::CScintillaHelpers(*editor).InsertSnippet(text);
    // The focus moves from the list to the editor, so typing goes on after the snippet.
    editor->SetFocus();
}

void CSolutionBarList::OnSize(wxSizeEvent& event)
{
    const wxSize size = GetClientSize();
    const int comboHeight = m_combo->GetBestSize().y;
    m_combo->SetSize(0, 0, size.x, comboHeight);
    // The list starts below the taller of kListTop and the choice, so a theme with a high choice
    // does not cover the first row.
    const int top = std::max(kListTop, comboHeight);
    m_list->SetSize(0, top, size.x, std::max(0, size.y - top));
    event.Skip();
}

void CSolutionBarList::OnComboSelected(wxCommandEvent&)
{
    Fill();
}

// Raised by a double click or by Enter on a line; a plain selection inserts nothing.
void CSolutionBarList::OnActivated(wxListEvent& event)
{
    InsertLine(event.GetIndex());
}

}  // namespace app
