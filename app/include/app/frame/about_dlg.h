/// @file CAboutDlg: the about box (dialog 141, the program's own).
#pragma once

#include <wx/dialog.h>

class CAboutDlg : public wxDialog {
public:
    static constexpr int kSmallPrintId = 1042;  ///< the small print, in a 7-point font
    explicit CAboutDlg(wxWindow* parent);
};
