/// @file CAboutDlg: the about box (dialog 141, the program's own).
#pragma once

#include <wx/dialog.h>

class CAboutDlg : public wxDialog {
public:
    explicit CAboutDlg(wxWindow* parent);
};
