/// @file CPageDictionary: the spell checker's dictionary folder and dictionary (dialog 3042).
#pragma once

#include "app/options/options_page.h"

#include <string>

class wxComboBox;
class wxStaticText;

namespace app {

class CFolderBrowseEdit;

class CPageDictionary : public COptionsPage {
public:
    enum { kDialogId = 3042, kFolder = 1006, kCombo = 1408, kComboLabel = 1410 };

    CPageDictionary(wxWindow* parent, CMainFrame& frame);
    wxString GetCaption() const override { return "Dictionary"; }
    bool OnApply() override;

    /// Fills the combo for the folder; it and its label are enabled only
    /// when a speller starts there.
    void RefreshList();
    wxComboBox* GetCombo() const { return m_combo; }
    CFolderBrowseEdit* GetFolderEdit() const { return m_folder; }

private:
    std::string m_path;
    std::string m_dictionary;
    CFolderBrowseEdit* m_folder;
    wxComboBox* m_combo;
    wxStaticText* m_comboLabel;
};

}  // namespace app
