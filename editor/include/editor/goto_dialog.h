/// @file CGotoDialog: the modal go-to-line dialog.
#pragma once

#include <string>
#include <wx/dialog.h>

class wxTextCtrl;
class wxButton;

namespace editor {

class CMFCScintilla;

/// Asks for a 1-based line number. OK is enabled only while the edit holds
/// a number that fits an int; the number is 0 otherwise.
class CGotoDialog : public wxDialog {
public:
    static constexpr int kTemplateId = 131;
    static constexpr int kLabelId = 1000;
    static constexpr int kNumberId = 1001;

    CGotoDialog(wxWindow* parent, int lineCount);

    int GetLineNumber() const { return m_lineNumber; }
    std::string GetLabelText() const { return m_labelText; }
    wxTextCtrl* GetNumberEdit() const { return m_edit; }
    bool IsOkEnabled() const;

    /// The digits read as a decimal number; 0 for an empty text, -1 for one
    /// that is not a number or does not fit an int.
    static int ParseLineNumber(const std::string& text);

private:
    void OnNumberChanged(wxCommandEvent& event);

    std::string m_labelText;
    int m_lineNumber = 1;
    wxTextCtrl* m_edit = nullptr;
    wxButton* m_ok = nullptr;
};

/// Go to line: the dialog with the editor's line count, run modally; on OK
/// the caret goes to the chosen line (the editor keeps it within the text).
/// True when the caret moved.
bool RunGotoLine(wxWindow* parent, CMFCScintilla& editor);

}  // namespace editor
