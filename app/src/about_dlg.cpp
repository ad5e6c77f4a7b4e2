/// @file The about box.
#include "app/about_dlg.h"

#include "platform/resources.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

// Builds the about box from top to bottom: the program's name from string 128, which the title bar
// also uses, a one-line description and an OK button. The sizer fits the window to them before it
// is centred.
CAboutDlg::CAboutDlg(wxWindow* parent)
    : wxDialog(parent, 141, wxString::FromUTF8("About " + platform::LoadStringById(128)))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(platform::LoadStringById(128))),
               wxSizerFlags().Border(wxALL, 12));
    sizer->Add(new wxStaticText(this, wxID_ANY, "An editor for programmers and web authors."),
               wxSizerFlags().Border(wxLEFT | wxRIGHT, 12));
    sizer->Add(CreateStdDialogButtonSizer(wxOK), wxSizerFlags().Expand().Border(wxALL, 12));
    SetSizerAndFit(sizer);
    Centre();
}
