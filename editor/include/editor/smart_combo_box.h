/// @file CSmartComboBox: a combo box that completes what is typed from its own list.
#pragma once

#include <wx/combobox.h>

namespace editor {

/// An editable combo box with type-ahead: while ordinary keys are typed, the
/// first list entry that starts with the typed text (ignoring case) completes
/// it, the completed part selected so that typing on overwrites it. Delete
/// and Backspace turn completion off until the next other key. Main thread only.
/// Completes a combo box's typed text with the first list entry that starts
/// with it (ignoring case): the typed part keeps its letters, the rest is
/// selected. `completing` is raised meanwhile so the box's own text handler
/// can ignore the change it causes.
void CompleteFromList(wxComboBox& box, bool& completing);

class CSmartComboBox : public wxComboBox {
public:
    CSmartComboBox() = default;
    /// id is the program's id (mapped through the id table).
    bool Create(wxWindow* parent, int id, long style = wxCB_DROPDOWN);

    bool GetAutoComplete() const { return m_autoComplete; }
    /// The box's text as UTF-8.
    std::string GetText() const { return GetValue().utf8_string(); }
    /// Adds a non-empty text as item 0 unless an item equals it
    /// (case-sensitive); true when it was added.
    bool AddIfNew(const std::string& text);

    /// Completes the current text from the list (what a typed key does).
    void Complete();

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnTextChanged(wxCommandEvent& event);

    bool m_autoComplete = false;
    bool m_completing = false;  ///< the box changes its own text
};

}  // namespace editor
