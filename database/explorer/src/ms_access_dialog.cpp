/// @file CMSAccessDialog: the connection manager's Access page (MDBTools reads .mdb and .accdb).
#include "database_explorer/ms_access_dialog.h"

#include "platform/file_chooser_name.h"
#include "platform/id_table.h"
#include "platform/native_path.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace database_explorer {

// Offers one file field and a Browse button that fills it. The edit control is the source for the
// result: BuildConnectionString reads it when called, turns the text into a native path and passes
// that to BuildAccessString.
CMSAccessDialog::CMSAccessDialog(wxWindow* parent) : CConnMgrChildDialog(parent, 7714)
{
    auto* grid = MakeFieldGrid();
    wxTextCtrl* edit = AddEdit(grid, 7715, "Database file:", m_file);
    m_fileEdit = edit;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND);
    auto* browse = new wxButton(this, platform::ToWxId(7716), "Browse...");
    sizer->Add(browse, 0, wxALIGN_RIGHT | wxALL, 3);
    // The edit pointer is captured by value because the local variable is gone by the time the
    // button is clicked.
    browse->Bind(wxEVT_BUTTON, [this, edit](wxCommandEvent&) {
        // m_aceFound is read at each click; while it is false, .accdb files are not offered.
        const char* filter = m_aceFound ? "All MS Access Files (*.mdb;*.accdb)|*.mdb;*.accdb|MS Access Files "
                                          "(*.mdb)|*.mdb|MS Access 2007 Files (*.accdb)|*.accdb"
                                        : "MS Access Files (*.mdb)|*.mdb";
        wxFileDialog dialog(this, "Open", wxString(), wxString(), filter,
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        // Cancelling leaves the field's text as it was.
        if (dialog.ShowModal() == wxID_OK)
            edit->SetValue(platform::PathToWx(platform::ChosenPath(dialog)));
    });
    SetSizer(sizer);
}

std::string CMSAccessDialog::BuildConnectionString() const
{
    return BuildAccessString(platform::PathFromWx(m_fileEdit->GetValue()));
}

}  // namespace database_explorer
