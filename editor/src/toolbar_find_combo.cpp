/// @file The find box: history, auto-completion, Enter and the search from the box.
#include "editor/toolbar_find_combo.h"

#include "settings/settings_helpers.h"
#include "editor/find_services.h"
#include "editor/smart_combo_box.h"
#include "platform/id_table.h"
#include "platform/combo_focus.h"
#include "platform/message_box.h"

#include <algorithm>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/settings.h>

namespace editor {

namespace {

// Runs a find box whose list is the saved search history, completes typed text from that list and
// searches the active view with it. Enter goes through OnTextEnter and OnFindBoxEnter, which
// records the text, to SearchFromBox; the find commands go to SearchFromBox directly. With
// m_noFind set, both events are passed on instead. History and searching both depend on the
// registered find services, so these must be set before a box is created for its history to load,
// and still be set when it is destroyed for the list to be saved.
constexpr int kCmdFindNextKey = 149;
constexpr int kCmdFindNextButton = 5080;
constexpr int kCmdFind = 57636;
constexpr int kCmdReplace = 57641;
constexpr int kMsgNoViewToSearch = 10508;

// Not owned, and null until SetFindServices is called; each user in this file checks for null and
// then does nothing.
IFindServices* g_findServices = nullptr;

/// The control that Tab (forward) or Shift+Tab reaches from `from` among its
/// siblings: shown, enabled, taking the keyboard's focus; of a group of radio
/// buttons the chosen one. None past the first or last control.
wxWindow* NeighbourField(wxWindow& from, bool forward)
{
    const wxWindowList& siblings = from.GetParent()->GetChildren();
    std::vector<wxWindow*> order(siblings.begin(), siblings.end());
    // Reversing the list lets one forward scan serve both directions: with A, B, C and the focus
    // on B, Shift+Tab scans C, B, A and reaches A.
    if (!forward)
        std::reverse(order.begin(), order.end());
    auto it = std::find(order.begin(), order.end(), &from);
    if (it == order.end())
        return nullptr;
    for (++it; it != order.end(); ++it) {
        wxWindow* window = *it;
        if (!window->IsShownOnScreen() || !window->IsEnabled() || !window->CanAcceptFocusFromKeyboard())
            continue;
        if (auto* radio = dynamic_cast<wxRadioButton*>(window); radio && !radio->GetValue())
            continue;
        return window;
    }
    return nullptr;
}

}  // namespace

IFindServices* GetFindServices() { return g_findServices; }

// Hands back the earlier pointer so that a caller can restore it; neither object is deleted here.
IFindServices* SetFindServices(IFindServices* services)
{
    IFindServices* previous = g_findServices;
    g_findServices = services;
    return previous;
}

// Appends a copy of the first entry in source whose command matches. Without a match the table
// keeps its size, which is how AddAccelerator knows that nothing changed.
void AddAcceleratorFor(std::vector<wxAcceleratorEntry>& table, const std::vector<wxAcceleratorEntry>& source,
                       int commandId)
{
    const int wxId = platform::ToWxId(commandId);
    auto it = std::find_if(source.begin(), source.end(),
                           [wxId](const wxAcceleratorEntry& e) { return e.GetCommand() == wxId; });
    if (it != source.end())
        table.push_back(*it);
}

CToolbarFindComboBox::CToolbarFindComboBox(int noFind) : m_noFind(noFind) {}

CToolbarFindComboBox::CToolbarFindComboBox(wxWindow* parent, int id, int noFind) : m_noFind(noFind)
{
    Create(parent, id);
}

// Runs before the wxComboBox part is destroyed, so the entries and the selection can still be
// read.
CToolbarFindComboBox::~CToolbarFindComboBox()
{
    SaveHistory(m_historySection);
}

bool CToolbarFindComboBox::Create(wxWindow* parent, int id)
{
    // wxTE_PROCESS_ENTER is what makes the control send wxEVT_TEXT_ENTER; without it OnTextEnter
    // would not be called.
    if (!wxComboBox::Create(parent, platform::ToWxId(id), wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                            nullptr, wxCB_DROPDOWN | wxTE_PROCESS_ENTER))
        return false;
    Init();
    return true;
}

void CToolbarFindComboBox::Init()
{
    platform::KeepKeyboardFocusOnText(*this);
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // Loaded before the handlers are bound, so filling the box cannot start a completion or a
    // save.
    LoadHistory(m_historySection);
    Bind(wxEVT_KEY_DOWN, &CToolbarFindComboBox::OnKeyDown, this);
    Bind(wxEVT_TEXT, &CToolbarFindComboBox::OnTextChanged, this);
    Bind(wxEVT_TEXT_ENTER, &CToolbarFindComboBox::OnTextEnter, this);
    Bind(wxEVT_COMBOBOX, &CToolbarFindComboBox::OnSelectionChanged, this);
    Bind(wxEVT_MENU, &CToolbarFindComboBox::OnFindCommand, this, platform::ToWxId(kCmdFindNextKey));
    Bind(wxEVT_MENU, &CToolbarFindComboBox::OnFindCommand, this, platform::ToWxId(kCmdFindNextButton));
    Bind(wxEVT_MENU, &CToolbarFindComboBox::OnOpenFindDialog, this, platform::ToWxId(kCmdFind));
    Bind(wxEVT_MENU, &CToolbarFindComboBox::OnOpenReplaceDialog, this, platform::ToWxId(kCmdReplace));
}

void CToolbarFindComboBox::AddAccelerator(const std::vector<wxAcceleratorEntry>& source, int commandId)
{
    const size_t before = m_accelerators.size();
    AddAcceleratorFor(m_accelerators, source, commandId);
    // SetAcceleratorTable replaces the window's whole table, so it is rebuilt from all entries
    // gathered so far, not just the new one.
    if (m_accelerators.size() != before)
        SetAcceleratorTable(wxAcceleratorTable(int(m_accelerators.size()), m_accelerators.data()));
}

std::string CToolbarFindComboBox::GetText() const { return GetValue().utf8_string(); }

std::vector<std::string> CToolbarFindComboBox::GetEntries() const
{
    std::vector<std::string> entries;
    for (unsigned i = 0; i < GetCount(); ++i)
        entries.push_back(GetString(i).utf8_string());
    return entries;
}

// Newest entries stand first. A text already listed, compared without case, is only selected: with
// "Foo" in the list, adding "foo" keeps the spelling and place of "Foo" and saves nothing.
void CToolbarFindComboBox::AddToHistory(const std::string& text, const std::string& section)
{
    if (text.empty())
        return;
    const wxString value = wxString::FromUTF8(text);
    for (unsigned i = 0; i < GetCount(); ++i) {
        if (GetString(i).CmpNoCase(value) == 0) {
            SetSelection(int(i));
            return;
        }
    }
    Insert(value, 0);
    // The oldest entries are at the end, so they go first; the loop also shortens a loaded list
    // that was longer than the limit.
    while (GetCount() > unsigned(app::kMaxHistoryEntries))
        Delete(GetCount() - 1);
    // Selected before saving, because SaveHistory stores the current selection along with the
    // entries.
    SetSelection(0);
    SaveHistory(section);
}

void CToolbarFindComboBox::LoadSearchHistory() { LoadHistory(kSearchHistory); }

void CToolbarFindComboBox::LoadHistory(const std::string& section)
{
    IFindServices* services = GetFindServices();
    if (!services)
        return;
    // Kept because Clear empties the text field along with the list; it is put back when no stored
    // selection applies.
    const wxString text = GetValue();
    const app::ComboHistory history = app::LoadComboHistory(services->GetSettingsStore(), section);
    Clear();
    for (const std::string& entry : history.Entries)
        Append(wxString::FromUTF8(entry));
    // A stored selection of 5 with three entries fails this test. ChangeValue then restores the
    // text without sending a text event, so no completion starts.
    if (history.Selection >= 0 && history.Selection < int(GetCount()))
        SetSelection(history.Selection);
    else
        ChangeValue(text);
}

void CToolbarFindComboBox::SaveHistory(const std::string& section)
{
    IFindServices* services = GetFindServices();
    if (!services)
        return;
    app::ComboHistory history;
    history.Entries = GetEntries();
    history.Selection = GetSelection() == wxNOT_FOUND ? -1 : GetSelection();
    app::SaveComboHistory(services->GetSettingsStore(), history, section);
}

void CToolbarFindComboBox::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_TAB && !event.ControlDown() && !event.AltDown() && wxDynamicCast(GetParent(), wxDialog)) {
        // GTK's own chain goes from the text field to the box's drop-down
        // arrow (and Shift+Tab into a box lands on its arrow): in a dialog
        // the keys go from field to field, as the dialog's controls stand.
        if (wxWindow* field = NeighbourField(*this, !event.ShiftDown())) {
            field->SetFocus();
            return;
        }
    }
    // Remembered for the text event that follows the key: completing after a deletion would put
    // the deleted characters straight back.
    m_autoComplete = !(key == WXK_DELETE || key == WXK_BACK || key == WXK_NUMPAD_DELETE);
    event.Skip();
}

void CToolbarFindComboBox::OnTextChanged(wxCommandEvent& event)
{
    event.Skip();
    // CompleteFromList receives m_completing by name, and text events that arrive while it is set
    // start no second completion.
    if (!m_autoComplete || m_completing)
        return;
    CompleteFromList(*this, m_completing);
}

void CToolbarFindComboBox::OnTextEnter(wxCommandEvent& event)
{
    if (m_noFind) {
        event.Skip();  // the dialog's own buttons act
        return;
    }
    OnFindBoxEnter();
}

void CToolbarFindComboBox::OnFindBoxEnter()
{
    // The text is recorded before the view kind is known, so it stays in the history even if there
    // is no view to search. SearchFromBox then finds it listed and just selects it.
    if (m_noFind || GetText().empty())
        return;
    AddToHistory(GetText(), kSearchHistory);
    SearchFromBox();
}

// Picking an entry stores the new selection but does not search.
void CToolbarFindComboBox::OnSelectionChanged(wxCommandEvent& event)
{
    event.Skip();
    SaveHistory(m_historySection);
}

void CToolbarFindComboBox::OnFindCommand(wxCommandEvent& event)
{
    // In the find dialog the keys search with the dialog's options.
    if (m_noFind) {
        event.Skip();
        return;
    }
    SearchFromBox();
}

void CToolbarFindComboBox::SearchFromBox()
{
    IFindServices* services = GetFindServices();
    // Copied before AddToHistory, whose selection can replace the box's text with an entry that
    // differs in case.
    const std::string text = GetText();
    if (!services || text.empty())
        return;
    switch (services->GetActiveViewKind()) {
    case ActiveViewKind::Text:
        AddToHistory(text, kSearchHistory);
        services->FindNext(text, false, false, false, false, true);
        break;
    case ActiveViewKind::Hex:
        AddToHistory(text, kSearchHistory);
        services->FindInHexView(text, false, false, false);
        break;
    default:
        platform::ShowMessageBox(kMsgNoViewToSearch, wxOK | wxICON_EXCLAMATION, {}, this);
        break;
    }
}

void CToolbarFindComboBox::OnOpenFindDialog(wxCommandEvent&)
{
    if (IFindServices* services = GetFindServices())
        services->ShowFindDialog(m_owner, GetText());
}

void CToolbarFindComboBox::OnOpenReplaceDialog(wxCommandEvent&)
{
    if (IFindServices* services = GetFindServices())
        services->ShowReplaceDialog(m_owner, GetText(), false);
}

}  // namespace editor
