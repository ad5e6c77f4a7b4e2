/// @file CPageSyntaxColour: colours and font flags of each language's styles (dialog 3002).
#pragma once

#include "app/options/options_page.h"
#include "editor/language_config.h"

#include <functional>
#include <string>

class wxCheckBox;
class wxChoice;
class wxColourPickerCtrl;
class wxStaticText;

namespace app {

class CStyleListBox;

/// Works on its own copy of the language records read from the language
/// files; apply writes every changed record back to its file, makes the main
/// frame reload its languages and broadcasts hint 101 once.
class CPageSyntaxColour : public COptionsPage {
public:
    enum {
        kDialogId = 3002,
        kStyleFore = 3020,
        kStyleBack = 3021,
        kLanguageBack = 6205,
        kDefaultText = 6293,
        kLanguages = 1012,
        kRole = 3041,
        kStyleList = 3019,
        kItalic = 6259,
        kBold = 6260,
        kUnderline = 6261,
        kFill = 6262,
        kUseBackground = 6263,
    };
    /// The controls a style change comes from.
    enum class StyleChange { Italic, Bold, Underline, Fill, UseBackground, Fore, Back };

    /// `configFolder` empty: the settings folder's Config folder.
    CPageSyntaxColour(wxWindow* parent, CMainFrame& frame, const std::string& configFolder = "");
    wxString GetCaption() const override { return "Syntax Colours"; }
    bool OnApply() override;

    /// Shows the language of the combo's selected entry.
    void ShowLanguage();
    /// Shows the selected style in the pickers and check buttons.
    void ShowSelectedStyle();
    /// A check button or style picker changed: the selected style takes it.
    void ChangeStyle(StyleChange change);
    void ChangeLanguageBackground(editor::ColourRef colour);
    void ChangeDefaultText(editor::ColourRef colour);
    /// Combo 3041: the current language takes role v; with v not 0 every
    /// other language loses its role.
    void ChangeRole(int role);

    bool IsInert() const { return m_languages.GetCount() == 0; }
    int GetCurrentLanguage() const { return m_current; }
    const editor::CLanguageConfigList& GetLanguages() const { return m_languages; }
    CStyleListBox* GetStyleList() const { return m_list; }
    wxChoice* GetLanguageCombo() const { return m_languageCombo; }
    wxChoice* GetRoleCombo() const { return m_roleCombo; }
    wxCheckBox* GetCheck(int id) const;
    wxColourPickerCtrl* GetPicker(int id) const;

private:
    void RedrawSelectedLine(int line, const editor::CLanguageConfig& record);
    int SelectedLine() const;

    std::string m_folder;
    editor::CLanguageConfigList m_languages;
    int m_current = -1;
    wxChoice* m_languageCombo;
    wxChoice* m_roleCombo;
    CStyleListBox* m_list;
    wxColourPickerCtrl* m_fore;
    wxColourPickerCtrl* m_back;
    wxColourPickerCtrl* m_languageBack;
    wxColourPickerCtrl* m_defaultText;
    wxCheckBox* m_italic;
    wxCheckBox* m_bold;
    wxCheckBox* m_underline;
    wxCheckBox* m_fill;
    wxCheckBox* m_useBackground;
};

}  // namespace app
