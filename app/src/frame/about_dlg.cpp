/// @file The about box.
#include "app/frame/about_dlg.h"

#include "platform/resources.h"

#include <wx/sizer.h>
#include <wx/settings.h>
#include <wx/stattext.h>

// Builds the whole about box at construction: string 128 gives both the caption and the first
// text, and the texts and the OK button are stacked in one vertical sizer. The dialog owns the
// controls as their parent.
CAboutDlg::CAboutDlg(wxWindow* parent)
    : wxDialog(parent, 141, wxString::FromUTF8("About " + platform::LoadStringById(128)))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(platform::LoadStringById(128))),
               wxSizerFlags().Border(wxALL, 12));
    sizer->Add(new wxStaticText(this, wxID_ANY, "An editor for programmers and web authors."),
               wxSizerFlags().Border(wxLEFT | wxRIGHT, 12));
    // The small print (static 1042) in a 7-point font of the desktop's face.
    auto* smallPrint = new wxStaticText(this, kSmallPrintId, wxString::FromUTF8("Copyright \u00A9 Kettlewick. All rights reserved."));
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(7);
    smallPrint->SetFont(font);
    sizer->Add(smallPrint, wxSizerFlags().Border(wxALL, 12));
    sizer->Add(CreateStdDialogButtonSizer(wxOK), wxSizerFlags().Expand().Border(wxALL, 12));
    // Fits the dialog only after the small font is set, so the size is measured with the 7-point
    // text.
    SetSizerAndFit(sizer);
    Centre();
}
