/// @file CViewAsManagerDialog: the language a text view is shown in, chosen from the configured list.
#pragma once

#include <wx/dialog.h>

class wxButton;
class wxListBox;

namespace editor {

class CLanguageConfigList;
class CMFCScintilla;
class CWispenView;

/// Lists the languages' menu names in list order (unsorted: a row is the
/// language's index) and returns the chosen one. Never translucent.
class CViewAsManagerDialog : public wxDialog {
public:
    static constexpr int kTemplateId = 153;
    static constexpr int kListId = 1009;

    explicit CViewAsManagerDialog(wxWindow* parent, const CLanguageConfigList* languages = nullptr);

    /// The row selected on opening.
    void SetChosenIndex(int index);
    /// The row chosen when the dialog ended with OK.
    int GetChosenIndex() const { return m_chosenIndex; }
    wxListBox* GetList() const { return m_list; }
    wxButton* GetOkButton() const { return m_ok; }

    /// The list's notifications (public for the tests).
    void OnSelectionChanged(wxCommandEvent& event);
    void OnDoubleClick(wxCommandEvent& event);

private:
    wxListBox* m_list = nullptr;
    wxButton* m_ok = nullptr;
    int m_chosenIndex = 0;
};

/// Command 25128: the dialog over the view's frame, preselecting the
/// frame's language; on OK the frame takes the chosen index and that
/// language is applied to this view's editor only (the document's own
/// language stays). True when a language was applied.
bool RunViewAs(CWispenView& view);

}  // namespace editor
