/// @file CFindDialog and CReplaceDialog: the modeless find and replace dialogs.
#pragma once

#include <string>
#include <vector>
#include <wx/accel.h>
#include <wx/dialog.h>

class wxCheckBox;
class wxRadioButton;
class wxButton;

namespace editor {

class CToolbarFindComboBox;

/// The modeless find dialog (151). Collects the text and five options, keeps
/// the search history, and hands the search to the main frame's services.
/// Deletes itself when closed; the options are written as it is destroyed.
class CFindDialog : public wxDialog {
public:
    static constexpr int kTemplateId = 151;
    static constexpr int kFindBoxId = 1018;

    CFindDialog(wxWindow* parent, const std::string& initialText);
    ~CFindDialog() override;
    /// Makes the modeless window with the parent given at construction.
    bool Create();

    CToolbarFindComboBox* GetFindBox() const { return m_findBox; }
    int GetMatchCase() const { return m_matchCase; }
    int GetMatchWord() const { return m_matchWord; }
    int GetRegExp() const { return m_regExp; }
    int GetSearchUp() const { return m_searchUp; }
    int GetWrapAround() const { return m_wrapAround; }
    const std::vector<wxAcceleratorEntry>& GetAccelerators() const { return m_accelerators; }

    /// Find Next (button 5080, key 149): history, then the frame's FindNext.
    void FindNext();
    void MarkAll();

private:
    void OnFindNext(wxCommandEvent& event);
    void OnMarkAll(wxCommandEvent& event);
    void OnReplace(wxCommandEvent& event);
    void OnOption(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxWindow* m_parentWindow;
    std::string m_initialText;
    int m_matchCase = 0;
    int m_matchWord = 0;
    int m_regExp = 0;
    int m_searchUp = 0;
    int m_wrapAround = 1;
    CToolbarFindComboBox* m_findBox = nullptr;
    std::vector<wxAcceleratorEntry> m_accelerators;
};

/// The modeless replace dialog (152): find and replacement boxes, three
/// options and the choice between the whole document and the selection.
/// Keeps the position of the last match between Replace presses.
class CReplaceDialog : public wxDialog {
public:
    static constexpr int kTemplateId = 152;
    static constexpr int kFindBoxId = 5081;
    static constexpr int kReplaceBoxId = 5082;

    CReplaceDialog(wxWindow* parent, const std::string& initialText, bool inSelection);
    ~CReplaceDialog() override;
    bool Create();

    CToolbarFindComboBox* GetFindBox() const { return m_findBox; }
    CToolbarFindComboBox* GetReplaceBox() const { return m_replaceBox; }
    int GetMatchCase() const { return m_matchCase; }
    int GetMatchWord() const { return m_matchWord; }
    int GetRegExp() const { return m_regExp; }
    int GetInSelection() const { return m_inSelection; }
    int GetLastMatch() const { return m_lastMatch; }
    const std::vector<wxAcceleratorEntry>& GetAccelerators() const { return m_accelerators; }

    void FindNext();
    /// One match (all false) or all of them.
    void Replace(bool all);

private:
    void OnFindNext(wxCommandEvent& event);
    void OnReplace(wxCommandEvent& event);
    void OnReplaceAll(wxCommandEvent& event);
    void OnFind(wxCommandEvent& event);
    void OnOption(wxCommandEvent& event);
    void OnScope(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnBoxEnter(wxCommandEvent& event);
    void EnableSingleSteps();
    /// Replace and Replace All follow the active document: off while it is read-only.
    void OnUpdateReplace(wxUpdateUIEvent& event);

    wxWindow* m_parentWindow;
    std::string m_initialText;
    int m_matchCase = 0;
    int m_matchWord = 0;
    int m_regExp = 0;
    int m_inSelection = 0;
    int m_lastMatch = -1;
    CToolbarFindComboBox* m_findBox = nullptr;
    CToolbarFindComboBox* m_replaceBox = nullptr;
    wxButton* m_findNextButton = nullptr;
    wxButton* m_replaceButton = nullptr;
    wxButton* m_replaceAllButton = nullptr;
    std::vector<wxAcceleratorEntry> m_accelerators;
};

}  // namespace editor
