/// @file CDatabaseFrame: status strip, results pane and the query messages.
#include "database_sql/database_frame.h"

#include "database_sql/database_doc.h"
#include "database_sql/results_tab_ctrl.h"
#include "database_sql/sql_window_host.h"
#include "database_sql/sql_window_ids.h"
#include "database_wx/results_grid.h"
#include "platform/id_table.h"
#include "platform/registry_store.h"
#include "platform/resources.h"
#include "platform/scroll_bars.h"

#include <charconv>
#include <wx/artprov.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace database_sql {

namespace {

// Lays out the SQL window, with the SQL text above, the results pane below and a status strip
// under both, and connects them. OnMessage passes query commands on to the results tab and turns
// status messages into SetPaneText calls, which find the labels by pane id. TryBefore lets a
// focused grid or Messages tab answer Copy, Select All and Find ahead of the SQL text. The height
// of the results pane is loaded before the splitter is split and saved by the destructor.
struct PaneLayout {
    int id;
    // Used three times: as the first text, as the measure of the pane's starting width, and as the
    // blank that ShowConnectionState puts back.
    const char* initial;
};

// The panes in order with their initial texts (the widths follow from them).
const PaneLayout kPanes[] = {
    {ID_PANE_STATE, "                 "},   {ID_PANE_SERVER, "                 "},
    {ID_PANE_USER, "                 "},    {ID_PANE_CATALOG, "                 "},
    {ID_PANE_ELAPSED, " 00:00:00 "},         {ID_PANE_ROWS, "               "},
};

constexpr const char* kLayoutValue = "ResultLayout";
// Pixels from the sash to the bottom of the splitter, used when the registry holds no valid
// height.
constexpr int kDefaultResultsHeight = 120;

}  // namespace

// An icon number without a case, IDI_QUERY_GENERIC among them, gets the information art.
wxBitmap CDatabaseFrame::StateIcon(int icon)
{
    // The desktop's stock art stands in for the icons of the resource library.
    wxArtID art = wxART_INFORMATION;
    switch (icon) {
    case IDI_QUERY_ERROR: art = wxART_ERROR; break;
    case IDI_QUERY_SUCCESS: art = wxART_TICK_MARK; break;
    case IDI_CONNECTED: art = wxART_GO_FORWARD; break;
    case IDI_NOT_CONNECTED: art = wxART_CROSS_MARK; break;
    case IDI_QUERY_RUNNING: art = wxART_EXECUTABLE_FILE; break;
    default: break;
    }
    return wxArtProvider::GetBitmap(art, wxART_MENU, wxSize(16, 16));
}

CDatabaseFrame::CDatabaseFrame(wxDocument* doc, wxView* view, wxAuiMDIParentFrame* parent, const wxString& title)
    : editor::CWispenFrame(doc, view, parent, title, false)
{
    // The editor's splitter above, the results pane below; the status strip
    // under both (wxAUI's child frames have no status bar of their own).
    LoadLayout();
    m_outer = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3DSASH);
    // With a minimum of 0, dragging the sash to the edge would remove a pane; 1 keeps the window
    // split.
    m_outer->SetMinimumPaneSize(1);
    // Gravity 1.0 gives a change in the window's height to the SQL text, so the results pane keeps
    // its own.
    m_outer->SetSashGravity(1.0);
    // The splitter takes only its own children as panes, so the editor's splitter has to move here
    // before SplitHorizontally.
    GetSplitter()->Reparent(m_outer);
    // The second argument makes this frame the receiver of the tab's status messages, which arrive
    // in OnMessage.
    m_results = new CResultsTabCtrl(m_outer, this);
    // The sash stops where the SQL text above or the results' tabs and
    // grid below would have less room than their scroll bars need.
    const wxSize least = platform::ScrollBarsMinimumSize();
    GetSplitter()->SetMinSize(least);
    // The minimum is meant for the page inside the notebook; CalcSizeFromPage adds the room the
    // tabs take.
    m_results->SetMinSize(m_results->CalcSizeFromPage(least));
    // A negative position counts from the bottom: with a height of 120 in a splitter 600 high, the
    // sash sits at 480.
    m_outer->SplitHorizontally(GetSplitter(), m_results, -m_resultsHeight);
    CreateStatusStrip();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_outer, 1, wxEXPAND);
    sizer->Add(m_status, 0, wxEXPAND);
    SetSizer(sizer);  // replaces the text frame's sizer; its splitter lives on in m_outer

    Bind(wxEVT_MENU, &CDatabaseFrame::OnNewQuerySameConnection, this,
         platform::ToWxId(ID_NEW_QUERY_SAME_CONNECTION));
    Bind(wxEVT_UPDATE_UI, &CDatabaseFrame::OnUpdateNewQuerySameConnection, this,
         platform::ToWxId(ID_NEW_QUERY_SAME_CONNECTION));
    // F5 and Alt+X run the query in this window only (the preview window
    // gives F5 a meaning of its own).
    wxAcceleratorEntry keys[] = {{wxACCEL_NORMAL, WXK_F5, platform::ToWxId(ID_QUERY_EXECUTE)},
                                 {wxACCEL_ALT, 'X', platform::ToWxId(ID_QUERY_EXECUTE)}};
    SetAcceleratorTable(wxAcceleratorTable(2, keys));
}

// The height is read from the live splitter, so it is saved here, before the base destructors take
// the child windows down.
CDatabaseFrame::~CDatabaseFrame() { SaveLayout(); }

void CDatabaseFrame::CreateStatusStrip()
{
    m_status = new wxPanel(this, platform::ToWxId(ID_STATUS_STRIP));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (const PaneLayout& pane : kPanes) {
        auto* text = new wxStaticText(m_status, platform::ToWxId(pane.id), wxString::FromUTF8(pane.initial),
                                      wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE | wxBORDER_SUNKEN);
        // The label does not resize itself (wxST_NO_AUTORESIZE), so its minimum comes from the
        // initial text: " 00:00:00 " reserves room for a time of that form.
        text->SetMinSize(text->GetBestSize());
        m_panes[pane.id] = text;
        if (pane.id == ID_PANE_STATE) {
            // The query state: its icon, then its text, stretching.
            m_stateIcon = new wxStaticBitmap(m_status, wxID_ANY, wxBitmap(16, 16));
            m_stateIcon->Hide();
            row->Add(m_stateIcon, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
            row->Add(text, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
        } else {
            row->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
        }
    }
    m_status->SetSizer(row);
}

// Sets a pane's text and, for an `icon` above 0, its icon. With 0 the earlier icon stays, so a
// plain status text does not clear a success or error mark. An unknown pane is ignored.
void CDatabaseFrame::SetPaneText(int pane, const std::string& text, int icon)
{
    auto it = m_panes.find(pane);
    if (it == m_panes.end())
        return;
    wxStaticText* label = it->second;
    label->SetLabel(wxString::FromUTF8(text));
    if (icon > 0) {
        // Remembered for whichever pane was named, though only the state pane has a bitmap to show
        // it.
        m_icons[pane] = icon;
        if (pane == ID_PANE_STATE) {
            m_stateIcon->SetBitmap(StateIcon(icon));
            m_stateIcon->Show();
        }
    }
    if (pane != ID_PANE_STATE) {
        // Drops the minimum of the previous text and measures again, so the pane can shrink as
        // well as grow. The state pane is left out because it stretches in the sizer.
        label->SetMinSize(wxSize(-1, -1));
        label->SetMinSize(label->GetBestSize());
    }
    // New minimum sizes and a newly shown icon move nothing until the sizer runs again.
    m_status->Layout();
}

void CDatabaseFrame::SetPaneTextById(int pane, int stringId, int icon)
{
    SetPaneText(pane, platform::LoadStringById(stringId), icon);
}

// Comes before the frame's own handlers; true ends the event here, so the base class does not see
// it.
bool CDatabaseFrame::TryBefore(wxEvent& event)
{
    return RouteEditCommand(event) || editor::CWispenFrame::TryBefore(event);
}

// Returns true when a results grid or the Messages edit has the focus and took the event. Any
// other event type or command id returns false and goes its usual way.
bool CDatabaseFrame::RouteEditCommand(wxEvent& event)
{
    const bool update = event.GetEventType() == wxEVT_UPDATE_UI;
    if (!update && event.GetEventType() != wxEVT_MENU)
        return false;
    using Command = database_wx::CResultsGrid::EditCommand;
    Command command;
    const int id = event.GetId();
    if (id == platform::ToWxId(ID_EDIT_COPY))
        command = Command::Copy;
    else if (id == platform::ToWxId(ID_EDIT_SELECT_ALL))
        command = Command::SelectAll;
    else if (id == platform::ToWxId(ID_EDIT_FIND))
        command = Command::Find;
    else
        return false;
    // The window with the keyboard, or one of its parents, inside this frame.
    for (wxWindow* window = wxWindow::FindFocus(); window && window != this; window = window->GetParent()) {
        if (auto* grid = dynamic_cast<database_wx::CResultsGrid*>(window)) {
            if (update)
                static_cast<wxUpdateUIEvent&>(event).Enable(grid->CanRunEditCommand(command));
            else
                grid->RunEditCommand(command);
            // Taken even when the grid can't run the command: its menu item is then disabled, and
            // the command does not fall through to the SQL text.
            return true;
        }
        if (auto* messages = dynamic_cast<CDBEdit*>(window)) {
            if (command == Command::Find)
                return false;  // the SQL text's find, as before
            // Copy depends on CanCopyText, while Select All needs only some text in the tab.
            if (update)
                static_cast<wxUpdateUIEvent&>(event).Enable(command == Command::Copy ? messages->CanCopyText()
                                                                                     : !messages->IsEmpty());
            else if (command == Command::Copy)
                messages->Copy();
            else
                messages->SelectAllText();
            return true;
        }
    }
    // The focus is in the SQL text, in another window or nowhere, so the base class handles the
    // command.
    return false;
}

// Fills the state, server, user and catalog panes from the document; a null `doc` counts as not
// connected.
void CDatabaseFrame::ShowConnectionState(CDatabaseDoc* doc)
{
    if (doc && doc->GetDataSource().IsConnected()) {
        SetPaneTextById(ID_PANE_STATE, IDS_QUERY_CONNECTED, IDI_CONNECTED);
        SetPaneText(ID_PANE_SERVER, doc->GetServerName(), 0);
        SetPaneText(ID_PANE_USER, doc->GetUserName(), 0);
        SetPaneText(ID_PANE_CATALOG, doc->GetCatalogName(), 0);
        return;
    }
    SetPaneTextById(ID_PANE_STATE, IDS_QUERY_NOT_CONNECTED, IDI_NOT_CONNECTED);
    // Only the three connection panes go blank; the elapsed time and the row count keep their last
    // text.
    for (const PaneLayout& pane : kPanes)
        if (pane.id == ID_PANE_SERVER || pane.id == ID_PANE_USER || pane.id == ID_PANE_CATALOG)
            SetPaneText(pane.id, pane.initial, 0);
}

std::string CDatabaseFrame::GetPaneText(int pane) const
{
    auto it = m_panes.find(pane);
    return it == m_panes.end() ? std::string() : it->second->GetLabel().utf8_string();
}

// Gives the last icon number set for the pane, or 0 when it never had one.
int CDatabaseFrame::GetPaneIcon(int pane) const
{
    auto it = m_icons.find(pane);
    return it == m_icons.end() ? 0 : it->second;
}

// For the status messages `wParam` is the pane id and `lParam` a UTF-8 text, where null shows as
// empty. For WM_QUERY_COMMAND `wParam` is the command code.
std::intptr_t CDatabaseFrame::OnMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Valid as text only in the three status cases. A query command carries its own parameter
    // here, so the pointer must not be read before the switch.
    const char* text = reinterpret_cast<const char*>(lParam);
    switch (msg) {
    case WM_QUERY_COMMAND:
        // Attaching takes the document from the frame, not from `lParam`; one that is not a
        // CDatabaseDoc leaves the results tab with null.
        if (static_cast<int>(wParam) == QUERY_CMD_ATTACH_DOCUMENT)
            m_results->SetDocument(dynamic_cast<CDatabaseDoc*>(GetDocument()));
        else
            m_results->OnQueryCommand(static_cast<int>(wParam), lParam);
        return 0;
    case WM_SET_STATUS_TEXT:
        SetPaneText(static_cast<int>(wParam), text ? text : "", 0);
        return 0;
    case WM_SET_STATUS_SUCCESS:
        SetPaneText(static_cast<int>(wParam), text ? text : "", IDI_QUERY_SUCCESS);
        return 0;
    case WM_SET_STATUS_ERROR:
        SetPaneText(static_cast<int>(wParam), text ? text : "", IDI_QUERY_ERROR);
        return 0;
    default:
        return 0;
    }
}

void CDatabaseFrame::OnNewQuerySameConnection(wxCommandEvent&)
{
    auto* doc = dynamic_cast<CDatabaseDoc*>(GetDocument());
    if (!doc)
        return;
    ISqlWindowHost& host = GetSqlWindowHost();
    // Has to be set before NewSqlDocument: the new document takes the string while it is being set
    // up, and with an empty one it would open the connection manager.
    host.SetPendingConnection(doc->GetConnectionString());
    host.NewSqlDocument();
}

void CDatabaseFrame::OnUpdateNewQuerySameConnection(wxUpdateUIEvent& event)
{
    auto* doc = dynamic_cast<CDatabaseDoc*>(GetDocument());
    event.Enable(doc && doc->GetDataSource().IsConnected());
}

int CDatabaseFrame::GetResultsHeight() const
{
    // The distance from the sash to the bottom, the same measure the constructor splits with: 600
    // high with the sash at 480 gives 120. Without a split it is the loaded height.
    if (m_outer && m_outer->IsSplit())
        return std::max(1, m_outer->GetClientSize().GetHeight() - m_outer->GetSashPosition());
    return m_resultsHeight;
}

void CDatabaseFrame::LoadLayout()
{
    // "Height=<pixels>" under the program's key; anything else is the default.
    m_resultsHeight = kDefaultResultsHeight;
    auto value = platform::RegistryStore::Instance().GetString(platform::Hive::CurrentUser, platform::kAppRegistryKey,
                                                               kLayoutValue);
    if (!value || value->rfind("Height=", 0) != 0)
        return;
    int height = 0;
    // 7 is the length of "Height=", which the test above has found at the start.
    const char* first = value->data() + 7;
    const char* last = value->data() + value->size();
    auto [end, ec] = std::from_chars(first, last, height);
    // The number must fill the rest of the value and lie in range: "Height=200" is taken, while
    // "Height=200px", "Height=" and "Height=5000" leave the default of 120.
    if (ec == std::errc() && end == last && height >= 20 && height <= 4000)
        m_resultsHeight = height;
}

void CDatabaseFrame::SaveLayout()
{
    // Without a split or a real height there is nothing to measure, so the stored value stays as
    // it was.
    if (!m_outer || !m_outer->IsSplit() || m_outer->GetClientSize().GetHeight() <= 0)
        return;
    platform::RegistryStore::Instance().SetString(platform::Hive::CurrentUser, platform::kAppRegistryKey,
                                                  kLayoutValue, "Height=" + std::to_string(GetResultsHeight()));
}

}  // namespace database_sql
