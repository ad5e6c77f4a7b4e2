/// @file CPagePrint: header, footer, line numbers and colour format of printing (dialog 6204).
#pragma once

#include "app/options/options_page.h"
#include "settings/settings_records.h"

class wxCheckBox;
class wxRadioButton;

namespace app {

class CPagePrint : public COptionsPage {
public:
    enum { kDialogId = 6204, kHeader = 3027, kFooter = 3028, kLineNumbers = 3029, kFormatFirst = 6207 };

    CPagePrint(wxWindow* parent, CMainFrame& frame);
    wxString GetCaption() const override { return "Print"; }
    bool OnApply() override;

private:
    PrintSettingsRec m_print;
    wxCheckBox* m_checks[3];
    wxRadioButton* m_formats[4];
};

}  // namespace app
