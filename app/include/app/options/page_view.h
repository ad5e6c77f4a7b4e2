/// @file CPageView: long-line marker and translucent dialogs (dialog 6219).
#pragma once

#include "app/options/options_page.h"
#include "settings/view_settings_rec.h"

#include <memory>

// Edits the long-line marker and dialog translucency on its own copy of the view record, which
// OnApply carries back to the frame.
class wxCheckBox;
class wxSlider;
class wxToggleButton;

namespace app {

class CPageView : public COptionsPage {
public:
    enum {
        kDialogId = 6219,
        kLongLine = 6050,
        kLongLinePos = 6216,
        kLongLinePosSpin = 6217,
        kTransparentDialogs = 6250,
        kTransparentPercent = 1033,
    };

    CPageView(wxWindow* parent, CMainFrame& frame);
    wxString GetCaption() const override { return "View"; }
    bool OnApply() override;

    CSpinEdit& GetLongLinePos() { return *m_longLinePos; }
    wxToggleButton* GetLongLineButton() const { return m_longLine; }

private:
    // CPageGeneral holds a copy of the same record type, so writing either copy back whole would
    // undo what the other page had just applied.
    ViewSettingsRec m_view;
    wxToggleButton* m_longLine;
    std::unique_ptr<CSpinEdit> m_longLinePos;
    wxCheckBox* m_transparent;
    wxSlider* m_percent;
};

}  // namespace app
