/// @file CNewMacroDialog: a macro's name, refused when the store holds it.
#include "app/macros/new_macro_dialog.h"
#include "editor/dialog_placement.h"
#include "macro_dialog_support.h"

#include "editor/macro_store.h"
#include "platform/id_table.h"
#include "platform/message_box.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
// Asks for a macro name and ends with wxID_OK only when the name is not empty and the store does
// not hold it. The store is only read here: the caller fetches the name with GetMacroName and
// makes the change. OK follows the text as it is typed, while the check against the store waits
// for Accept.
constexpr int kMsgNameTaken = 6339;
int Id(int programId) { return platform::ToWxId(programId); }
}  // namespace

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
    // The fitted size is the minimum; the width set next, 320 or more, is only the starting one
    // and may give way to the restored placement.
    SetMinSize(GetSize());
    SetSize(wxSize(std::max(GetSize().x, 320), GetSize().y));
    editor::RestoreDialogPlacement(*this, "NewMacroDialog");
    app::UseOwnerIcons(*this, parent);

    m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        m_ok->Enable(!m_edit->IsEmpty());
    });
    // The first name was set before the handler was bound, so the button's state is worked out
    // once by hand.
    m_ok->Enable(!m_edit->IsEmpty());
    // Takes the place of the dialog's own handling of OK. The event is not skipped, so a refused
    // name leaves the dialog open.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Accept(); }, wxID_OK);
    m_edit->SetFocus();
    m_edit->SelectAll();
    m_edit->ShowPosition(m_edit->GetLastPosition());
}

std::string CNewMacroDialog::GetMacroName() const { return m_edit->GetValue().utf8_string(); }

bool CNewMacroDialog::IsOkEnabled() const { return m_ok->IsEnabled(); }

// Returns true only when the dialog was ended. A taken name is reported and then selected, so that
// typing replaces it.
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

// Cancel comes through here as well as Accept, so the placement is saved in both cases.
void CNewMacroDialog::EndModal(int code)
{
    editor::SaveDialogPlacement(*this, "NewMacroDialog");
    wxDialog::EndModal(code);
}
