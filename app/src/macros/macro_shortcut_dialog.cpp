/// @file CMacroShortcutDialog: a macro's key, asking before it takes another command's.
#include "app/macros/macro_shortcut_dialog.h"
#include "editor/dialog_placement.h"
#include "macro_dialog_support.h"

#include "app/frame/key_assign_ctrl.h"
#include "platform/id_table.h"
#include "platform/message_box.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
// Asks for a macro's key and hands it back through GetKey, without storing anything itself. A
// change in the key field runs OnKeyChanged, which looks the key up in the shortcut table and asks
// first when another command holds it. OK is enabled only by such a change.
constexpr int kMsgKeyTaken = 6071;
int Id(int programId) { return platform::ToWxId(programId); }
}  // namespace

CMacroShortcutDialog::CMacroShortcutDialog(wxWindow* parent, const std::string& name, int command,
                                           const std::string& shortcut, const app::CShortcutTable& table)
    : wxDialog(parent, Id(kTemplateId), "Macro Shortcut", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_command(command), m_table(table)
{
    auto* label = new wxStaticText(this, Id(kLabelId), wxString::FromUTF8("Shortcut for " + name));
    m_key = new CKeyAssignCtrl(this, Id(kKeyId));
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
    // At least 320 wide: a fitted width of 250 grows to 320, one of 400 stays.
    SetSize(wxSize(std::max(GetSize().x, 320), GetSize().y));
    editor::RestoreDialogPlacement(*this, "MacroShortcutDialog");
    app::UseOwnerIcons(*this, parent);
    // The present shortcut was put in the field before the handler is bound, so showing it neither
    // asks a question nor enables OK.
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
    // An unset key belongs to no one, so clearing the field can be confirmed with OK.
    const int owner = key.IsSet() ? m_table.FindCommand(key) : -1;
    // The table gives toolkit ids while m_command is a program id, hence the conversion. The
    // macro's own key passes without a question.
    if (owner >= 0 && platform::FromWxId(owner) != m_command &&
        platform::ShowMessageBox(kMsgKeyTaken, wxYES_NO | wxICON_QUESTION, {}, this) != wxYES) {
        m_key->SetKey({});
        // Disabled after the field is cleared: a text event sent by the clearing would come
        // through here with an unset key and enable OK.
        m_ok->Enable(false);
        return;
    }
    m_ok->Enable(true);
}

void CMacroShortcutDialog::EndModal(int code)
{
    editor::SaveDialogPlacement(*this, "MacroShortcutDialog");
    wxDialog::EndModal(code);
}
