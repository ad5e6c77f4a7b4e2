/// @file CMacroDialog: the macro list and its run, delete, rename and shortcut buttons.
#include "app/macros/macro_dialog.h"
#include "editor/dialog_placement.h"
#include "macro_dialog_support.h"

#include "app/macros/macro_shortcut_dialog.h"
#include "app/macros/new_macro_dialog.h"
#include "editor/macro_store.h"
#include "editor/wispen_host.h"
#include "platform/id_table.h"
#include "platform/message_box.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

namespace {
// Shows the macros of a store and acts on the selected one. The buttons work on m_selected and
// m_selectedName, which a selection sets and FillList clears, so after a delete, rename or new
// shortcut a row must be picked again. Those three call m_keys.changed only once the store has
// accepted the change, and refill the list last. Run changes nothing in the store: it ends the
// dialog with wxID_OK and leaves the selection in the members.
constexpr int kMsgDeleteQuestion = 6333;
constexpr int kMsgChangeFailed = 6334;
constexpr int kMsgShortcutFailed = 6351;
constexpr int kMsgNoFreeId = 6420;
int Id(int programId) { return platform::ToWxId(programId); }
}  // namespace

CMacroDialog::CMacroDialog(wxWindow* parent, editor::CMacroStore& store, KeyServices keys)
    : wxDialog(parent, Id(kTemplateId), "Macros", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_store(store), m_keys(std::move(keys))
{
    m_list = new wxListCtrl(this, Id(kListId), wxDefaultPosition, wxSize(420, 240),
                            wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    m_list->AppendColumn(wxString(), wxLIST_FORMAT_LEFT, 250);
    m_list->AppendColumn(wxString(), wxLIST_FORMAT_LEFT, 150);
    // Run stays first, because AreButtonsEnabled reads m_buttons[0], and the loop below counts on
    // exactly four entries.
    const std::pair<int, const char*> buttons[] = {
        {kRunId, "&Run"}, {kDeleteId, "&Delete"}, {kRenameId, "Re&name..."}, {kShortcutId, "&Shortcut..."}};
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (std::size_t i = 0; i < 4; ++i) {
        m_buttons[i] = new wxButton(this, Id(buttons[i].first), buttons[i].second);
        column->Add(m_buttons[i], 0, wxEXPAND | wxBOTTOM, 5);
    }
    column->AddStretchSpacer();
    column->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxEXPAND);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_list, 1, wxEXPAND | wxALL, 8);
    top->Add(column, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(top);
    // Taken before the saved placement is restored, so that the fitted size and not a larger
    // restored one becomes the minimum.
    SetMinSize(GetSize());
    editor::RestoreDialogPlacement(*this, "MacroDialog");
    app::UseOwnerIcons(*this, parent);
    const app::ViewSettingsRec settings = editor::GetWispenHost().GetViewSettings();
    // The percentage becomes an alpha value from 0 to 255: 80 percent gives 80 * 255 / 100 = 204,
    // and 100 gives the opaque 255.
    if (settings.TransparentDialogs && CanSetTransparent())
        SetTransparent(wxByte(settings.TransparentPercent * 255 / 100));

    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &CMacroDialog::OnSelected, this);
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { Run(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Run(); }, Id(kRunId));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Delete(); }, Id(kDeleteId));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Rename(); }, Id(kRenameId));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Shortcut(); }, Id(kShortcutId));
    // Comes last, as it needs the list and all four buttons to exist.
    FillList();
}

void CMacroDialog::EnableButtons(bool on)
{
    for (wxButton* button : m_buttons)
        button->Enable(on);
}

bool CMacroDialog::AreButtonsEnabled() const { return m_buttons[0]->IsEnabled(); }

// Walks the store with its own cursor, so afterwards the store no longer stands on the macro a
// caller had found. An empty store leaves an empty list with the buttons disabled.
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
    // A third more than the widest name: 150 pixels give a column of 200. Without rows the column
    // keeps the width it had.
    if (row > 0)
        m_list->SetColumnWidth(0, widest * 4 / 3);
    // The button that was pressed is disabled now and GTK gives its focus to
    // no one, where no key, not even Escape, reaches the dialog: the list
    // takes it.
    m_list->SetFocus();
}

void CMacroDialog::OnSelected(wxListEvent& event)
{
    m_selected = int(event.GetIndex());
    // The store is asked by name and not by row, so the name is kept in UTF-8 beside the row
    // number.
    m_selectedName = m_list->GetItemText(m_selected).utf8_string();
    EnableButtons(true);
}

// Sets the state in the list alone; m_selected and the buttons follow through OnSelected when the
// list reports the selection.
void CMacroDialog::SelectRow(int row)
{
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
    // On failure the list is not refilled, so the selection stays and the user can try again.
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
    if (editor::ShowPlacedModal(dialog) != wxID_OK)
        return;
    // The dialog ends with wxID_OK only for a name that is not empty and that the store does not
    // hold.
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
    if (m_selected < 0 || !m_keys.table || !m_store.FindMacro(m_selectedName))
        return;
    // A copy, because FillList clears m_selectedName and the name is needed after it to find the
    // row again.
    const std::string name = m_selectedName;
    // FindMacro in the check above made the selected macro the current one, which is what
    // GetCommandId reads.
    int command = m_store.GetCommandId();
    // An id outside the macro range cannot serve as a command, so a free one is looked up; 0 means
    // that none is left. The id reaches the store only with SetShortcut, so cancelling leaves the
    // macro as it was.
    if (command < editor::CMacroStore::kFirstCommand || command > editor::CMacroStore::kLastCommand)
        command = m_store.FindFreeCommandId();
    if (command == 0) {
        platform::ShowMessageBox(kMsgNoFreeId, wxOK | wxICON_EXCLAMATION, {}, this);
        return;
    }
    CMacroShortcutDialog dialog(this, name, command, m_store.GetShortcut(), *m_keys.table);
    if (editor::ShowPlacedModal(dialog) != wxID_OK)
        return;
    const app::CShortcutTable::Key key = dialog.GetKey();
    // An unset key takes nothing from another command, but the store is still updated with it.
    if (key.IsSet() && m_keys.takeKey)
        m_keys.takeKey(key, command);
    if (!m_store.SetShortcut(name, app::CShortcutTable::KeyText(key), command)) {
        platform::ShowMessageBox(kMsgShortcutFailed, wxOK | wxICON_EXCLAMATION, {}, this);
        return;
    }
    if (m_keys.changed)
        m_keys.changed();
    FillList();
    // The refill may have moved the macro to another row. It is only scrolled into view, not
    // selected, so the buttons stay disabled.
    const long row = m_list->FindItem(-1, wxString::FromUTF8(name));
    if (row >= 0)
        m_list->EnsureVisible(row);
}

// Run and Cancel both end here, so the placement is saved whichever way the dialog closes, and
// before the base class hides it.
void CMacroDialog::EndModal(int code)
{
    editor::SaveDialogPlacement(*this, "MacroDialog");
    wxDialog::EndModal(code);
}
