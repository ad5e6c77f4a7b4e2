/// @file CBlankPasswordDialog: the question, the "do not ask again" box, OK and Cancel.
#include "database_sql/blank_password_dialog.h"

#include "database_sql/sql_window_ids.h"
#include "platform/id_table.h"
#include "platform/resources.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

namespace database_sql {

// Asks whether to connect with an empty password and hands back two answers: the button as
// ShowModal's result, the box through GetDoNotAskAgain.
CBlankPasswordDialog::CBlankPasswordDialog(wxWindow* parent)
    : wxDialog(parent, platform::ToWxId(IDD_BLANK_PASSWORD), wxString::FromUTF8(platform::LoadStringById(128)))
{
    // The program's icon (icon 128) and name (string 128).
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr))
        SetIcons(top->GetIcons());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                "The connection has no password.\nDo you want to connect with an empty password?"),
               0, wxALL, 12);
    m_doNotAsk = new wxCheckBox(this, wxID_ANY, "Do not ask again");
    sizer->Add(m_doNotAsk, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_RIGHT, 8);
    // This sizes the dialog to its contents, so the centring has to come after it.
    SetSizerAndFit(sizer);
    CentreOnParent();
}

// Reads the check box itself, so the dialog object must still exist. AskBlankPassword calls it
// whichever button ended the dialog: a box ticked before Cancel is stored too, and later connects
// skip the question.
bool CBlankPasswordDialog::GetDoNotAskAgain() const { return m_doNotAsk->GetValue(); }

}  // namespace database_sql
