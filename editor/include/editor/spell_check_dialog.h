/// @file CSpellCheckDialog: the misspelled word, its suggestions and what to do with it.
#pragma once

#include "editor/aspell_functions.h"

#include <string>
#include <vector>
#include <wx/dialog.h>

class wxButton;
class wxListBox;
class wxStaticText;
class wxTextCtrl;

namespace editor {

class CMFCScintilla;

/// Walks the selection (or the whole text) of an editor piece by piece with
/// Aspell's document checker and shows each misspelled word. Lives for one
/// spell-check command; owns the speller and the checker.
class CSpellCheckDialog : public wxDialog {
public:
    static constexpr int kDialogId = 1400;
    static constexpr int kWordEdit = 1401, kSuggestions = 1402, kIgnore = 1403, kIgnoreAll = 1404, kAdd = 1405,
                         kChange = 1406, kSuggestionsLabel = 1409;
    static constexpr const char* kNoSuggestions = "(no spelling suggestions)";

    explicit CSpellCheckDialog(wxWindow* parent);
    ~CSpellCheckDialog() override;

    void AttachEditor(CMFCScintilla* editor) { m_editor = editor; }
    /// Makes the speller for dictionary `name` in `folder` and its document
    /// checker; false when Aspell is not loaded or the speller cannot be made.
    bool InitSpeller(const std::string& folder, const std::string& name);
    /// Finds and selects the next misspelled word; with `updateDialog` the
    /// dialog shows it (and closes as with OK when the range is exhausted).
    /// False when the range is exhausted.
    bool CheckNext(bool updateDialog);

    const std::string& GetMisspelledWord() const { return m_misspelled; }
    const std::string& GetReplacement() const { return m_replacement; }
    wxTextCtrl* GetWordEdit() const { return m_wordEdit; }
    wxListBox* GetSuggestionList() const { return m_list; }
    wxStaticText* GetSuggestionsLabel() const { return m_label; }
    wxButton* GetChangeButton() const { return m_change; }

    // The buttons, as their clicks run them.
    void Ignore();
    void IgnoreAll();
    void Add();
    void Change();

    int ShowModal() override;
    void EndModal(int code) override;

private:
    void Refill();
    /// Selects the word found (start..end) in the editor.
    void Select(intptr_t start, intptr_t end);
    void TakePiece();
    void Release();
    void OnWordEdited();
    void OnSuggestion();

    wxTextCtrl* m_wordEdit = nullptr;
    wxStaticText* m_label = nullptr;
    wxListBox* m_list = nullptr;
    wxButton* m_change = nullptr;

    std::string m_replacement;
    std::string m_misspelled;
    CMFCScintilla* m_editor = nullptr;
    bool m_personalChanged = false;

    // Check state: the current piece, the end of the whole range, lines.
    intptr_t m_pieceStart = 0;
    intptr_t m_pieceEnd = 0;
    intptr_t m_rangeEnd = 0;
    intptr_t m_currentLine = 0;
    intptr_t m_firstLine = 0;
    intptr_t m_lastLine = 0;
    intptr_t m_offsetCorrection = 0;
    std::vector<char> m_buffer;
    bool m_started = false;
    AspellToken m_misspelling{0, 0};

    AspellSpeller* m_speller = nullptr;
    AspellDocumentChecker* m_checker = nullptr;
};

}  // namespace editor
