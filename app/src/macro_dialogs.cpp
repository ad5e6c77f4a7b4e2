/// @file The macro dialogs.
#include "app/macro_dialogs.h"

#include "app/key_assign_ctrl.h"
#include "editor/macro_store.h"
#include "editor/wispen_host.h"
#include "platform/id_table.h"
#include "platform/message_box.h"
#include "platform/registry_store.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

namespace {

// Runs three modal dialogs over the macro store: one asks for a name, one for a key, and
// CMacroDialog lists the macros and opens the other two for the selected one. Running a macro only
// closes the list with wxID_OK; the caller reads the selection and plays it. After a successful
// change the list dialog calls m_keys.changed, so that the keys follow the store, and then
// FillList rereads the store and drops the selection. Each dialog restores its placement while it
// is built and saves it in its EndModal.
constexpr int kMsgNameTaken = 6339;
constexpr int kMsgDeleteQuestion = 6333;
constexpr int kMsgChangeFailed = 6334;
constexpr int kMsgShortcutFailed = 6351;
constexpr int kMsgKeyTaken = 6071;
constexpr int kMsgNoFreeId = 6420;

int Id(int programId) { return platform::ToWxId(programId); }

std::string PlacementKey(const char* name) { return std::string(platform::kAppRegistryKey) + "\\" + name; }

void RestorePlacement(wxWindow& window, const char* name)
{
    auto& store = platform::RegistryStore::Instance();
    const std::string key = PlacementKey(name);
    const auto x = store.GetInt(platform::Hive::CurrentUser, key, "Left");
    const auto y = store.GetInt(platform::Hive::CurrentUser, key, "Top");
    const auto w = store.GetInt(platform::Hive::CurrentUser, key, "Width");
    const auto h = store.GetInt(platform::Hive::CurrentUser, key, "Height");
    // All four values must be present and the size positive, otherwise the dialog keeps the size
    // and place it has. The size is raised to the window's minimum, so callers set that before
    // restoring.
    if (x && y && w && h && int(*w) > 0 && int(*h) > 0)
        window.SetSize(int(*x), int(*y), std::max(int(*w), window.GetMinSize().x), std::max(int(*h), window.GetMinSize().y));
}

void SavePlacement(const wxWindow& window, const char* name)
{
    auto& store = platform::RegistryStore::Instance();
    const std::string key = PlacementKey(name);
    const wxRect r = window.GetRect();
    // A negative coordinate, as on a monitor left of the main one, survives the unsigned store: -8
    // is written as 4294967288 and the int cast on reading gives -8 again.
    store.SetInt(platform::Hive::CurrentUser, key, "Left", std::uint32_t(r.x));
    store.SetInt(platform::Hive::CurrentUser, key, "Top", std::uint32_t(r.y));
    store.SetInt(platform::Hive::CurrentUser, key, "Width", std::uint32_t(r.width));
    store.SetInt(platform::Hive::CurrentUser, key, "Height", std::uint32_t(r.height));
}

/// The program's icons (the dialogs have no icon of their own here).
void UseOwnerIcons(wxDialog& dialog, wxWindow* parent)
{
    // With no parent, or no top-level window above it, the pointer is null and the dialog's icons
    // are left alone.
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(parent ? wxGetTopLevelParent(parent) : nullptr))
        dialog.SetIcons(top->GetIcons());
}

}  // namespace

// --- CNewMacroDialog -----------------------------------------------------------

CNewMacroDialog::CNewMacroDialog(wxWindow* parent, editor::CMacroStore& store, const std::string& name,
                                 const std::string& caption)
    : wxDialog(parent, Id(kTemplateId), wxString::FromUTF8(caption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_store(store)
{
    m_edit = new wxTextCtrl(this, Id(kNameId), wxString::FromUTF8(name));
    m_ok = new wxButton(this, wxID_OK, "OK");
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    m_ok->SetDefault();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(m_ok, 0, wxRIGHT, 5);
    buttons->Add(cancel);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "&Name:"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(m_edit, 0, wxEXPAND | wxALL, 8);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(top);
    // The minimum is the fitted size, taken before the widening to 320. The user can therefore
    // shrink the dialog below its first width, and a stored narrower width is accepted down to
    // that minimum.
    SetMinSize(GetSize());
    SetSize(wxSize(std::max(GetSize().x, 320), GetSize().y));
    RestorePlacement(*this, "NewMacroDialog");
    UseOwnerIcons(*this, parent);

    m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        m_ok->Enable(!m_edit->IsEmpty());
    });
    // The handler above sees later edits only, so the starting state is set here: an empty name
    // begins with OK disabled.
    m_ok->Enable(!m_edit->IsEmpty());
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Accept(); }, wxID_OK);
    m_edit->SetFocus();
    m_edit->SelectAll();
    m_edit->ShowPosition(m_edit->GetLastPosition());
}

std::string CNewMacroDialog::GetMacroName() const { return m_edit->GetValue().utf8_string(); }

bool CNewMacroDialog::IsOkEnabled() const { return m_ok->IsEnabled(); }

// Returns true only when the dialog was closed. An empty name is refused silently, a name in use
// with a message and the text selected for retyping; in both cases the dialog stays open.
bool CNewMacroDialog::Accept()
{
    const std::string name = GetMacroName();
    if (name.empty())
        return false;
    // The store in memory is what counts: renamed and deleted macros that
    // are not written yet are judged by their names as they are now.
    if (m_store.HasMacro(name)) {
        platform::ShowMessageBox(kMsgNameTaken, wxOK | wxICON_EXCLAMATION, {name}, this);
        m_edit->SetFocus();
        m_edit->SelectAll();
        return false;
    }
    EndModal(wxID_OK);
    return true;
}

// The library's own Cancel handling also ends a modal dialog through this virtual method, so the
// placement is saved on Cancel as well as on OK.
void CNewMacroDialog::EndModal(int code)
{
    SavePlacement(*this, "NewMacroDialog");
    wxDialog::EndModal(code);
}

// --- CMacroShortcutDialog --------------------------------------------------------

CMacroShortcutDialog::CMacroShortcutDialog(wxWindow* parent, const std::string& name, int command,
                                           const std::string& shortcut, const app::CShortcutTable& table)
    : wxDialog(parent, Id(kTemplateId), "Macro Shortcut", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_command(command), m_table(table)
{
    auto* label = new wxStaticText(this, Id(kLabelId), wxString::FromUTF8("Shortcut for " + name));
    m_key = new CKeyAssignCtrl(this, Id(kKeyId));
    // Set before the text handler is bound, so showing the present shortcut neither asks about a
    // taken key nor enables OK.
    m_key->SetKeyText(shortcut);
    m_ok = new wxButton(this, wxID_OK, "OK");
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(m_ok, 0, wxRIGHT, 5);
    buttons->Add(cancel);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(m_key, 0, wxEXPAND | wxALL, 8);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(top);
    SetMinSize(GetSize());
    SetSize(wxSize(std::max(GetSize().x, 320), GetSize().y));
    RestorePlacement(*this, "MacroShortcutDialog");
    UseOwnerIcons(*this, parent);
    // OK waits for a change of the key; OnKeyChanged enables it.
    m_ok->Enable(false);
    m_key->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        OnKeyChanged();
    });
    m_key->SetFocus();
}

app::CShortcutTable::Key CMacroShortcutDialog::GetKey() const { return m_key->GetKey(); }

bool CMacroShortcutDialog::IsOkEnabled() const { return m_ok->IsEnabled(); }

void CMacroShortcutDialog::OnKeyChanged()
{
    const app::CShortcutTable::Key key = m_key->GetKey();
    // The table holds toolkit ids, so the owner is converted back before it is compared with
    // m_command; the macro's own key is then no conflict. An unset key counts as unowned and
    // leaves OK enabled, which is how a shortcut is cleared.
    const int owner = key.IsSet() ? m_table.FindCommand(key) : -1;
    if (owner >= 0 && platform::FromWxId(owner) != m_command &&
        platform::ShowMessageBox(kMsgKeyTaken, wxYES_NO | wxICON_QUESTION, {}, this) != wxYES) {
        m_key->SetKey({});
        // Disabled after the key is cleared, not before: if clearing raises a text event,
        // OnKeyChanged would enable OK for the empty key.
        m_ok->Enable(false);
        return;
    }
    m_ok->Enable(true);
}

void CMacroShortcutDialog::EndModal(int code)
{
    SavePlacement(*this, "MacroShortcutDialog");
    wxDialog::EndModal(code);
}

// --- CMacroDialog --------------------------------------------------------------

CMacroDialog::CMacroDialog(wxWindow* parent, editor::CMacroStore& store, KeyServices keys)
    : wxDialog(parent, Id(kTemplateId), "Macros", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_store(store), m_keys(std::move(keys))
{
    m_list = new wxListCtrl(this, Id(kListId), wxDefaultPosition, wxSize(420, 240),
                            wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    m_list->AppendColumn(wxString(), wxLIST_FORMAT_LEFT, 250);
    m_list->AppendColumn(wxString(), wxLIST_FORMAT_LEFT, 150);
    const std::pair<int, const char*> buttons[] = {
        {kRunId, "&Run"}, {kDeleteId, "&Delete"}, {kRenameId, "Re&name..."}, {kShortcutId, "&Shortcut..."}};
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (std::size_t i = 0; i < 4; ++i) {
        // Only these four are kept in m_buttons. Cancel is added separately below, so
        // EnableButtons leaves it usable when nothing is selected.
        m_buttons[i] = new wxButton(this, Id(buttons[i].first), buttons[i].second);
        column->Add(m_buttons[i], 0, wxEXPAND | wxBOTTOM, 5);
    }
    column->AddStretchSpacer();
    column->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxEXPAND);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_list, 1, wxEXPAND | wxALL, 8);
    top->Add(column, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(top);
    SetMinSize(GetSize());
    RestorePlacement(*this, "MacroDialog");
    UseOwnerIcons(*this, parent);
    const app::ViewSettingsRec settings = editor::GetWispenHost().GetViewSettings();
    // Turns percent into an alpha value from 0 to 255: 80 gives 80 * 255 / 100 = 204, and 100
    // gives 255, fully opaque.
    if (settings.TransparentDialogs && CanSetTransparent())
        SetTransparent(wxByte(settings.TransparentPercent * 255 / 100));

    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &CMacroDialog::OnSelected, this);
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { Run(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Run(); }, Id(kRunId));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Delete(); }, Id(kDeleteId));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Rename(); }, Id(kRenameId));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Shortcut(); }, Id(kShortcutId));
    // Runs last, because it needs both the list and the four buttons to exist.
    FillList();
}

void CMacroDialog::EnableButtons(bool on)
{
    for (wxButton* button : m_buttons)
        button->Enable(on);
}

// Looking at one button is enough, since EnableButtons switches them together.
bool CMacroDialog::AreButtonsEnabled() const { return m_buttons[0]->IsEnabled(); }

// Rebuilds the rows from the store and forgets the selection, because old row numbers may now
// belong to other macros. The buttons stay disabled until a row is selected again. Walking the
// store also moves its current macro, so callers can't rely on that position afterwards.
void CMacroDialog::FillList()
{
    m_list->DeleteAllItems();
    EnableButtons(false);
    m_selected = -1;
    m_selectedName.clear();
    int widest = 0;
    long row = 0;
    for (bool more = m_store.MoveFirst(); more; more = m_store.MoveNext(), ++row) {
        const wxString name = wxString::FromUTF8(m_store.GetName());
        m_list->InsertItem(row, name);
        m_list->SetItem(row, 1, wxString::FromUTF8(m_store.GetShortcut()));
        m_list->SetItemData(row, m_store.GetCommandId());
        widest = std::max(widest, m_list->GetTextExtent(name).x);
    }
    if (row > 0)
        m_list->SetColumnWidth(0, widest * 4 / 3);
}

void CMacroDialog::OnSelected(wxListEvent& event)
{
    m_selected = int(event.GetIndex());
    // The name is kept beside the row number because the store's changes are addressed by name.
    m_selectedName = m_list->GetItemText(m_selected).utf8_string();
    EnableButtons(true);
}

void CMacroDialog::SelectRow(int row)
{
    // Setting the selected state raises the list's selection event, so OnSelected records the row
    // and enables the buttons just as for a click.
    m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

void CMacroDialog::Run()
{
    if (m_selected < 0)
        return;
    EndModal(wxID_OK);
}

void CMacroDialog::Delete()
{
    if (m_selected < 0)
        return;
    const std::string name = m_selectedName;
    if (platform::ShowMessageBox(kMsgDeleteQuestion, wxYES_NO | wxICON_QUESTION, {name}, this) != wxYES)
        return;
    // When the store refuses, the list and its selection stay as they are, so the user can try
    // again.
    if (!m_store.DeleteMacro(name)) {
        platform::ShowMessageBox(kMsgChangeFailed, wxOK | wxICON_EXCLAMATION, {}, this);
        return;
    }
    // Its key goes with it: the keys are made from the macros left.
    if (m_keys.changed)
        m_keys.changed();
    FillList();
}

void CMacroDialog::Rename()
{
    if (m_selected < 0 || m_selectedName.empty())
        return;
    const std::string oldName = m_selectedName;
    CNewMacroDialog dialog(this, m_store, oldName, "Rename Macro");
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The name dialog has already turned down empty names and names in use, so the new name
    // reaches the store checked.
    if (!m_store.RenameMacro(oldName, dialog.GetMacroName())) {
        platform::ShowMessageBox(kMsgChangeFailed, wxOK | wxICON_EXCLAMATION, {}, this);
        return;
    }
    if (m_keys.changed)
        m_keys.changed();
    FillList();
}

void CMacroDialog::Shortcut()
{
    // FindMacro is needed for its effect as well as its answer: GetCommandId and GetShortcut take
    // no name and read the store's current macro, which must be the selected one.
    if (m_selected < 0 || !m_keys.table || !m_store.FindMacro(m_selectedName))
        return;
    // A copy is needed, because FillList clears m_selectedName before the row is looked up by name
    // at the end.
    const std::string name = m_selectedName;
    int command = m_store.GetCommandId();
    // A macro without a command in the macro range can't be reached by a key, so a free command is
    // looked up for it. It is handed to the store only with the shortcut, so cancelling the dialog
    // leaves the macro without one; 0 means none is free.
    if (command < editor::CMacroStore::kFirstCommand || command > editor::CMacroStore::kLastCommand)
        command = m_store.FindFreeCommandId();
    if (command == 0) {
        platform::ShowMessageBox(kMsgNoFreeId, wxOK | wxICON_EXCLAMATION, {}, this);
        return;
    }
    CMacroShortcutDialog dialog(this, name, command, m_store.GetShortcut(), *m_keys.table);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const app::CShortcutTable::Key key = dialog.GetKey();
    // The previous owner gives up the key before this macro gets it, so the two don't both hold it
    // when the keys are rebuilt. An unset key takes nothing from anyone.
    if (key.IsSet() && m_keys.takeKey)
        m_keys.takeKey(key, command);
    // An unset key becomes empty text, so the same call also clears a shortcut.
    if (!m_store.SetShortcut(name, app::CShortcutTable::KeyText(key), command)) {
        platform::ShowMessageBox(kMsgShortcutFailed, wxOK | wxICON_EXCLAMATION, {}, this);
        return;
    }
    if (m_keys.changed)
        m_keys.changed();
    FillList();
    // The rows were rebuilt, so the macro is found again by name. It is only scrolled into view,
    // not selected, and the buttons stay disabled.
    const long row = m_list->FindItem(-1, wxString::FromUTF8(name));
    if (row >= 0)
        m_list->EnsureVisible(row);
}

void CMacroDialog::EndModal(int code)
{
    SavePlacement(*this, "MacroDialog");
    wxDialog::EndModal(code);
}
