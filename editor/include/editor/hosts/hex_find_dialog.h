/// @file CHexFindDialog: the modeless find dialog shared by all hex views.
#pragma once

#include <wx/dialog.h>

class wxCheckBox;
class wxComboBox;
class wxRadioButton;

namespace editor {

/// Find box 59592, check box 59595 (text as typed), radios 59596 (up) and
/// 59597 (down), Find 59593. At most one exists; the find services hold it.
class CHexFindDialog : public wxDialog {
public:
    static constexpr int kTemplateId = 110;
    static constexpr int kFindBoxId = 59592, kFindId = 59593, kAsciiId = 59595, kUpId = 59596, kDownId = 59597;

    explicit CHexFindDialog(wxWindow* parent);
    ~CHexFindDialog() override;

    /// Shows the one dialog (nothing happens when it exists already).
    static CHexFindDialog* ShowShared();

    wxComboBox* GetFindBox() const { return m_findBox; }
    int GetSearchUp() const { return m_searchUp; }
    int GetSearchAscii() const { return m_searchAscii; }
    /// Find (59593, Enter in the find box and the main frame's key for 59593).
    void OnFind(wxCommandEvent& event);
    /// Writes the choices, tells the find services and goes.
    void CloseDialog();

private:
    void OnRadio(wxCommandEvent& event);
    void OnCheck(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnCancel(wxCommandEvent& event);

    wxComboBox* m_findBox = nullptr;
    wxCheckBox* m_ascii = nullptr;
    wxRadioButton* m_up = nullptr;
    wxRadioButton* m_down = nullptr;
    int m_searchUp = 0;
    int m_searchAscii = 0;
    bool m_closing = false;
};

}  // namespace editor
