/// @file CPageFileModification: what happens when an open file changes on disk (dialog 6045).
#pragma once

#include "app/options/options_page.h"

class wxRadioButton;

namespace app {

/// Ignore (0), reload silently (1) or ask (2); the record only, the store
/// gets it when the main window closes.
class CPageFileModification : public COptionsPage {
public:
    enum { kDialogId = 6045, kIgnore = 6046, kReload = 6047, kAsk = 6048 };

    CPageFileModification(wxWindow* parent, CMainFrame& frame);
    wxString GetCaption() const override { return "File Modification"; }
    bool OnApply() override;
    void SetChoice(int value);

private:
    int m_value;
    wxRadioButton* m_radios[3];
};

}  // namespace app
