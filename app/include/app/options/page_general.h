/// @file CPageGeneral: tabs, caret line and caret, remembering open files (dialog 3003).
#pragma once

#include "app/options/options_page.h"
#include "settings/view_settings_rec.h"

#include <memory>

// Keeps the tab, caret and open-file controls together with a private copy of the view record and
// one separate flag, so edits stay in the page until OnApply carries them to the frame.
class wxCheckBox;
class wxChoice;
class wxColourPickerCtrl;
class wxSlider;
class wxToggleButton;

namespace app {

class CPageGeneral : public COptionsPage {
public:
    enum {
        kDialogId = 3003,
        kTabAsSpaces = 3022,
        kTabGuides = 3023,
        kTabWidth = 3024,
        kTabWidthSpin = 3025,
        kCaretLineColour = 3026,
        kUseTransparency = 1525,
        // CPageView uses 1033 too, so a lookup by this id must start at the page, not at the
        // sheet.
        kTransparency = 1033,
        kCaretStyle = 6264,
        kCaretSize = 6265,
        kRememberOpenFiles = 6010,
    };

    CPageGeneral(wxWindow* parent, CMainFrame& frame);
    wxString GetCaption() const override { return "General"; }
    bool OnApply() override;

    CSpinEdit& GetTabWidth() { return *m_tabWidth; }
    wxToggleButton* GetTransparencyButton() const { return m_useTransparency; }
    wxSlider* GetTransparencySlider() const { return m_transparency; }

private:
    void UpdateSlider();

    ViewSettingsRec m_view;
    bool m_rememberOpenFiles;
    wxCheckBox* m_tabAsSpaces;
    wxCheckBox* m_tabGuides;
    // Owned here because CSpinEdit is not a window; the raw pointers are child windows that wx
    // destroys with the page.
    std::unique_ptr<CSpinEdit> m_tabWidth;
    wxColourPickerCtrl* m_caretLineColour;
    wxToggleButton* m_useTransparency;
    wxSlider* m_transparency;
    wxChoice* m_caretStyle;
    wxChoice* m_caretSize;
    wxCheckBox* m_remember;
};

}  // namespace app
