/// @file CColumnEditorDialog: text, running numbers or a repeated separator inserted at a column of many lines.
#pragma once

#include <array>
#include <vector>
#include <string>
#include <wx/dialog.h>

class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace editor {

class CMFCScintilla;

/// Asks for the mode and its values; the view hands them to the editor
/// (command 6291). The values stay text while the user types.
class CColumnEditorDialog : public wxDialog {
public:
    static constexpr int kTemplateId = 6270;
    static constexpr int kTextRadio = 6275, kNumbersRadio = 6276, kRepeatRadio = 6277;
    static constexpr int kTextEdit = 6271, kStartEdit = 6272, kStepEdit = 6273, kSuffixEdit = 6274;
    static constexpr int kRepeatTextEdit = 6278, kIntervalEdit = 6279, kLimitEdit = 6292;
    /// The highest "below column" accepted.
    static constexpr int kMaxLimit = 10000;

    enum Mode { kModeText = 0, kModeNumbers = 1, kModeRepeat = 2 };

    explicit CColumnEditorDialog(wxWindow* parent);

    int GetMode() const { return m_mode; }
    /// Chooses a mode as its radio button would.
    void SetMode(int mode);
    std::string GetColumnText() const;
    int GetStartNumber() const;
    int GetStep() const;
    std::string GetSuffix() const;
    std::string GetRepeatText() const;
    int GetInterval() const;
    int GetLimit() const;
    wxTextCtrl* GetEdit(int id) const;

    /// A number read as the shell's StrToIntA does: optional blanks and
    /// sign, then the leading digits; anything else reads as 0.
    static int StrToInt(const std::string& text);

private:
    void OnModeRadio(wxCommandEvent& event);
    void OnIntervalOrLimit(wxCommandEvent& event);
    void EnableForMode();

    int m_mode = kModeText;
    std::array<wxRadioButton*, 3> m_radios{};
    wxTextCtrl* m_text = nullptr;
    wxTextCtrl* m_start = nullptr;
    wxTextCtrl* m_step = nullptr;
    wxTextCtrl* m_suffix = nullptr;
    wxTextCtrl* m_repeatText = nullptr;
    wxTextCtrl* m_interval = nullptr;
    wxTextCtrl* m_limit = nullptr;
    /// Each mode's statics and edits (enabled with it).
    std::array<std::vector<wxWindow*>, 3> m_modeControls;
};

/// Inserts what the dialog holds into the editor, from the caret's line to
/// the last one, as one undo action; the caret stays. False for a mode
/// that inserts nothing.
bool ApplyColumnEditor(const CColumnEditorDialog& dialog, CMFCScintilla& editor);

/// Command 6291: runs the dialog and applies it on OK.
bool RunColumnEditor(wxWindow* parent, CMFCScintilla& editor);

}  // namespace editor
