/// @file CConnMgrChildDialog: labelled edits mirrored into fields.
#include "database_explorer/conn_mgr_child_dialog.h"

#include "platform/id_table.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace database_explorer {

// Base panel for the connection pages: a derived page gets a two-column grid from MakeFieldGrid
// and fills it through AddEdit, which ties each edit to a string field, so that building a
// connection string needs no access to the controls.
CConnMgrChildDialog::CConnMgrChildDialog(wxWindow* parent, int id) : wxPanel(parent, platform::ToWxId(id)) {}

void CConnMgrChildDialog::EnableField(int id, bool enable)
{
    if (wxWindow* window = FindWindow(platform::ToWxId(id)))
        window->Enable(enable);
}

wxFlexGridSizer* CConnMgrChildDialog::MakeFieldGrid()
{
    auto* grid = new wxFlexGridSizer(2, wxSize(4, 2));
    // Only the edit column takes extra width; the labels keep theirs.
    grid->AddGrowableCol(1);
    return grid;
}

wxTextCtrl* CConnMgrChildDialog::AddEdit(wxSizer* sizer, int id, const char* label, std::string& field, bool password,
                                         int labelId)
{
    auto* text = new wxStaticText(this, labelId < 0 ? wxID_ANY : platform::ToWxId(labelId), label);
    auto* edit = new wxTextCtrl(this, platform::ToWxId(id), wxString::FromUTF8(field), wxDefaultPosition, wxDefaultSize,
                                password ? wxTE_PASSWORD : 0);
    // The field is captured by reference and must outlive the edit, as a member of the page does.
    // Only typing flows this way: assigning the field later does not change the edit.
    edit->Bind(wxEVT_TEXT, [&field, edit](wxCommandEvent& e) {
        field = edit->GetValue().ToStdString(wxConvUTF8);
        e.Skip();
    });
    sizer->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    sizer->Add(edit, 1, wxEXPAND | wxALL, 3);
    return edit;
}

}  // namespace database_explorer
