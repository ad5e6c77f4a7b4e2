/// @file CSpellCheckDialog: Aspell's document checker over the editor, piece by piece.
#include "editor/spell_check_dialog.h"

#include "editor/bulk_edit.h"
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_messages.h"
#include "editor/spell_check.h"
#include "editor/wispen_host.h"
#include "platform/id_table.h"
#include "platform/message_box.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace editor {

using platform::ToWxId;

// Walks the editor's text, or its selection, in pieces of about a line, stops at each misspelled
// word and lets the user ignore, add or replace it. InitSpeller must succeed and an editor must be
// attached before CheckNext can find anything. CheckNext takes the next word from Aspell's
// checker, asks TakePiece for more text when a piece is used up, and selects the word in the
// editor. The buttons act on that word and call CheckNext again, until the text runs out and the
// dialog closes. Release ends each session, saving added words before the speller goes.
CSpellCheckDialog::CSpellCheckDialog(wxWindow* parent)
    : wxDialog(parent, ToWxId(kDialogId), "Spelling", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    m_wordEdit = new wxTextCtrl(this, ToWxId(kWordEdit));
    m_label = new wxStaticText(this, ToWxId(kSuggestionsLabel), "&Suggestions:");
    m_list = new wxListBox(this, ToWxId(kSuggestions), wxDefaultPosition, wxSize(220, 160));
    auto* ignore = new wxButton(this, ToWxId(kIgnore), "&Ignore");
    auto* ignoreAll = new wxButton(this, ToWxId(kIgnoreAll), "I&gnore All");
    auto* add = new wxButton(this, ToWxId(kAdd), "&Add");
    m_change = new wxButton(this, ToWxId(kChange), "&Change");
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");

    // The edit and the label stretch with the width, the list with both;
    // the buttons keep to the right edge, cancel to the bottom right.
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, "&Not in dictionary:"), 0, wxBOTTOM, 3);
    left->Add(m_wordEdit, 0, wxEXPAND | wxBOTTOM, 6);
    left->Add(m_label, 0, wxEXPAND | wxBOTTOM, 3);
    left->Add(m_list, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (wxButton* b : {ignore, ignoreAll, add, m_change})
        buttons->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
    buttons->AddStretchSpacer();
    buttons->Add(cancel, 0, wxEXPAND);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(left, 1, wxEXPAND | wxALL, 8);
    top->Add(buttons, 0, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 8);
    SetSizerAndFit(top);

    if (wxTopLevelWindow* owner = wxDynamicCast(wxGetTopLevelParent(parent), wxTopLevelWindow))
        SetIcons(owner->GetIcons());
    const app::ViewSettingsRec settings = GetWispenHost().GetViewSettings();
    // Scales percent to the 0 to 255 range of wxWidgets: 80 percent gives 204.
    if (settings.TransparentDialogs && CanSetTransparent())
        SetTransparent(wxByte(settings.TransparentPercent * 255 / 100));

    m_wordEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnWordEdited(); });
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSuggestion(); });
    // The selection is taken over first, so that Change works with the word double-clicked.
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnSuggestion(); Change(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Ignore(); }, ToWxId(kIgnore));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { IgnoreAll(); }, ToWxId(kIgnoreAll));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Add(); }, ToWxId(kAdd));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Change(); }, ToWxId(kChange));
}

// Covers a dialog that never became modal, as when no misspelling is found; after EndModal there
// is nothing left to free.
CSpellCheckDialog::~CSpellCheckDialog() { Release(); }

// May be called again, since the old session is released first. It returns true only when both the
// speller and the checker exist.
bool CSpellCheckDialog::InitSpeller(const std::string& folder, const std::string& name)
{
    Release();
    const AspellFunctions& a = GetAspellFunctions();
    // The checker functions tested here are later called without another test, so a function used
    // that way in the walk belongs in this list.
    if (!a.module || !a.new_aspell_speller || !a.aspell_error || !a.to_aspell_speller ||
        !a.delete_aspell_can_have_error || !a.delete_aspell_config || !a.new_aspell_document_checker ||
        !a.to_aspell_document_checker || !a.aspell_document_checker_process ||
        !a.aspell_document_checker_next_misspelling)
        return false;
    AspellConfig* config = MakeSpellerConfig(folder, name, GetSpellCheckSettings().aspellFolder);
    if (!config)
        return false;
    AspellCanHaveError* made = a.new_aspell_speller(config);
    a.delete_aspell_config(config);
    // A failed result is still an object to delete, and must not be converted to a speller.
    if (!made || a.aspell_error(made)) {
        if (made)
            a.delete_aspell_can_have_error(made);
        return false;
    }
    m_speller = a.to_aspell_speller(made);
    if (a.aspell_speller_config)
        (void)a.aspell_speller_config(m_speller);
    AspellCanHaveError* checker = a.new_aspell_document_checker(m_speller);
    if (!checker || a.aspell_error(checker)) {
        if (checker)
            a.delete_aspell_can_have_error(checker);
        // The speller already exists at this point and would otherwise stay behind without a
        // checker.
        Release();
        return false;
    }
    m_checker = a.to_aspell_document_checker(checker);
    if (a.aspell_document_checker_reset)
        a.aspell_document_checker_reset(m_checker);
    return true;
}

void CSpellCheckDialog::TakePiece()
{
    const intptr_t lineStart = m_editor->PositionFromLine(m_currentLine);
    if (m_firstLine == m_lastLine) {
        m_pieceEnd = m_rangeEnd;
    } else if (m_currentLine == m_firstLine) {
        m_pieceEnd = m_editor->GetLineEndPosition(m_currentLine);
    } else if (m_currentLine < m_lastLine) {
        m_pieceStart = lineStart;
        m_pieceEnd = m_editor->GetLineEndPosition(m_currentLine);
    } else {
        m_pieceStart = lineStart < 0 ? m_rangeEnd : lineStart;
        m_pieceEnd = m_rangeEnd;
    }
    // Keeps the end inside the document and not before the start, so the length below cannot be
    // negative.
    m_pieceEnd = std::max(m_pieceStart, std::min(m_pieceEnd, m_editor->GetLength()));
    ++m_currentLine;

    const size_t length = size_t(m_pieceEnd - m_pieceStart);
    // The buffer only grows and is reused from piece to piece; the extra byte holds the
    // terminator.
    if (m_buffer.size() < length + 1)
        m_buffer.resize(length + 1);
    m_editor->GetTextRange(m_pieceStart, m_pieceEnd, m_buffer.data());
    m_buffer[length] = '\0';
    // The piece was just read at its current positions, so earlier replacements no longer matter
    // to its offsets.
    m_offsetCorrection = 0;
    const AspellFunctions& a = GetAspellFunctions();
    // A length of -1 tells Aspell to read up to the terminating null.
    a.aspell_document_checker_process(m_checker, m_buffer.data(), -1);
    m_misspelling = a.aspell_document_checker_next_misspelling(m_checker);
}

// Selects the next misspelled word and returns true, or returns false at the end of the range.
// With updateDialog false it only searches, as for the first word before the dialog is shown; with
// true it also refills the dialog or closes it.
bool CSpellCheckDialog::CheckNext(bool updateDialog)
{
    if (!m_editor || !m_checker)
        return false;
    const AspellFunctions& a = GetAspellFunctions();
    if (!updateDialog)
        m_misspelling = {0, 0};
    if (!m_started) {
        // The range is fixed once. Later calls find the last misspelled word selected and would
        // otherwise take that word for the range.
        m_started = true;
        const intptr_t selStart = m_editor->GetSelectionStart();
        const intptr_t selEnd = m_editor->GetSelectionEnd();
        if (selEnd > selStart) {
            m_pieceStart = selStart;
            m_rangeEnd = selEnd;
            m_firstLine = m_editor->LineFromPosition(selStart);
            m_lastLine = m_editor->LineFromPosition(selEnd);
        } else {
            // Without a selection the first piece runs to the end of line 1
            // and the last one (the line past the end) is empty.
            m_pieceStart = 0;
            m_rangeEnd = m_editor->GetLength();
            m_firstLine = 1;
            m_lastLine = m_editor->GetLineCount();
        }
        m_currentLine = m_firstLine;
    } else if (m_misspelling.len > 0) {
        m_misspelling = a.aspell_document_checker_next_misspelling(m_checker);
    }
    // Pieces without a misspelling are passed over here; TakePiece moves m_currentLine on, which
    // ends the loop.
    while (m_misspelling.len == 0 && m_currentLine <= m_lastLine)
        TakePiece();

    if (m_misspelling.len > 0) {
        // Aspell's offset refers to the piece as it was read. With a piece starting at 100, an
        // offset of 20 and an earlier replacement in it that added one byte, the word is now at
        // 121.
        const intptr_t at = m_pieceStart + m_offsetCorrection + intptr_t(m_misspelling.offset);
        Select(at, at + intptr_t(m_misspelling.len));
        // One byte more than the word leaves room for the terminator, which the resize below cuts
        // off again.
        std::string word(size_t(m_misspelling.len) + 1, '\0');
        m_editor->GetTextRange(at, at + intptr_t(m_misspelling.len), word.data());
        word.resize(m_misspelling.len);
        m_misspelled = word;
        // A hidden dialog is filled (and the word scrolled into view) when
        // it is shown.
        if (updateDialog && IsShown()) {
            m_editor->ScrollCaret();
            Refill();
        }
        return true;
    }
    // EndModal also releases the checker, so a further call stops at the test at the top.
    if (updateDialog && IsModal())
        EndModal(wxID_OK);
    return false;
}

// Shows the current word with fresh suggestions. The controls start disabled and come back only
// when there is something to choose.
void CSpellCheckDialog::Refill()
{
    m_label->Disable();
    m_list->Disable();
    m_change->Disable();
    m_list->Clear();
    if (m_misspelled.empty())
        return;
    // ChangeValue sends no text event, so OnWordEdited does not take this for typing by the user.
    m_wordEdit->ChangeValue(wxString::FromUTF8(m_misspelled));
    // Until a suggestion is picked or the edit is changed, the replacement is the word itself.
    m_replacement = m_misspelled;
    const AspellFunctions& a = GetAspellFunctions();
    if (a.aspell_speller_suggest && a.aspell_word_list_elements && a.aspell_string_enumeration_next &&
        a.delete_aspell_string_enumeration) {
        // The word list belongs to the speller; only the enumeration over it is deleted here.
        if (const AspellWordList* suggestions = a.aspell_speller_suggest(m_speller, m_misspelled.c_str(), -1)) {
            AspellStringEnumeration* items = a.aspell_word_list_elements(suggestions);
            while (const char* word = items ? a.aspell_string_enumeration_next(items) : nullptr)
                m_list->Append(wxString::FromUTF8(word));
            if (items)
                a.delete_aspell_string_enumeration(items);
        }
    }
    if (m_list->GetCount() > 0) {
        m_label->Enable();
        m_list->Enable();
        m_change->Enable();
    } else {
        // The list stays disabled with this entry in it, and OnSuggestion accepts no text from a
        // disabled list.
        m_list->Append(kNoSuggestions);
    }
}

// Typing takes the place of a picked suggestion, so the list is deselected and disabled until the
// next word.
void CSpellCheckDialog::OnWordEdited()
{
    m_list->SetSelection(wxNOT_FOUND);
    m_replacement = m_wordEdit->GetValue().utf8_string();
    m_label->Disable();
    m_list->Disable();
    // Typing the original word back disables the button again, as there would be nothing to
    // change.
    m_change->Enable(m_replacement != m_misspelled);
}

void CSpellCheckDialog::OnSuggestion()
{
    const int at = m_list->GetSelection();
    if (at != wxNOT_FOUND && m_list->IsEnabled())
        m_replacement = m_list->GetString(unsigned(at)).utf8_string();
}

void CSpellCheckDialog::Ignore() { CheckNext(true); }

void CSpellCheckDialog::IgnoreAll()
{
    // The word found is what must stop coming back, whatever was picked.
    const AspellFunctions& a = GetAspellFunctions();
    // The checker was made from this speller, so later occurrences of the word pass as well.
    // Session words are not written to the personal word list.
    if (m_speller && a.aspell_speller_add_to_session && !m_misspelled.empty())
        a.aspell_speller_add_to_session(m_speller, m_misspelled.c_str(), -1);
    CheckNext(true);
}

void CSpellCheckDialog::Add()
{
    // The word as the edit holds it: the one found unless the user typed
    // over it; a picked suggestion is a replacement, not a new word.
    const std::string word = m_wordEdit->GetValue().utf8_string();
    const AspellFunctions& a = GetAspellFunctions();
    if (m_speller && a.aspell_speller_add_to_personal && !word.empty()) {
        a.aspell_speller_add_to_personal(m_speller, word.c_str(), -1);
        // Tells Release that there is something to save.
        m_personalChanged = true;
    }
    CheckNext(true);
}

void CSpellCheckDialog::Change()
{
    if (!m_editor)
        return;
    // A read-only document keeps its text; the walk goes on.
    if (m_editor->GetReadOnly()) {
        CheckNext(true);
        return;
    }
    // Relies on the word still being selected in the editor, as CheckNext left it.
    m_editor->ReplaceSel(m_replacement.c_str());
    // Counted in UTF-8 bytes, as the editor's positions are: "cafe" replaced by "café" gives 1,
    // not 0.
    const intptr_t difference = intptr_t(m_replacement.size()) - intptr_t(m_misspelled.size());
    m_offsetCorrection += difference;
    // The end of the range moves too, so the last piece still ends at the same text.
    m_rangeEnd += difference;
    CheckNext(true);
}

void CSpellCheckDialog::Select(intptr_t start, intptr_t end)
{
    // Each word is selected without the desktop's primary selection (a round
    // trip to the X server per word, most of a walk over a long text) and
    // without scrolling (laying out its line): only a word the user is shown
    // is scrolled to. A block or line selection is left the ordinary way,
    // which turns it back into a stream selection.
    if (m_editor->SendDirect(sci::SCI_GETSELECTIONMODE) != 0)
        m_editor->SetSel(start, end);
    else
        SelectQuietly(*m_editor, start, end, false);
}

int CSpellCheckDialog::ShowModal()
{
    // The first word was found while the dialog was hidden, so the scrolling and filling that
    // CheckNext put off happen here.
    if (m_editor && !m_misspelled.empty())
        m_editor->ScrollCaret();
    Refill();
    m_wordEdit->SetFocus();
    return wxDialog::ShowModal();
}

void CSpellCheckDialog::EndModal(int code)
{
    // Released while the dialog is still open, so a message about an unsaved word list comes
    // before it closes.
    Release();
    wxDialog::EndModal(code);
}

// Can run more than once, because each pointer is cleared after use. The checker goes before the
// speller it was made from, and the word lists are saved while the speller still exists.
void CSpellCheckDialog::Release()
{
    const AspellFunctions& a = GetAspellFunctions();
    if (m_checker && a.delete_aspell_document_checker)
        a.delete_aspell_document_checker(m_checker);
    m_checker = nullptr;
    if (m_speller && m_personalChanged && a.aspell_speller_save_all_word_lists) {
        // Cleared before saving, so a failed save is reported once and not again from the
        // destructor.
        m_personalChanged = false;
        if (!a.aspell_speller_save_all_word_lists(m_speller) ||
            (a.aspell_speller_error_number && a.aspell_speller_error_number(m_speller) != 0)) {
            // The text belongs to the speller; it is copied into a string and shown before the
            // speller is deleted.
            const char* why = a.aspell_speller_error_message ? a.aspell_speller_error_message(m_speller) : nullptr;
            platform::ShowMessageBox(kMsgWordListNotSaved, wxOK | wxICON_EXCLAMATION,
                                     {std::string(why ? why : "")}, GetParent());
        }
    }
    if (m_speller && a.delete_aspell_speller)
        a.delete_aspell_speller(m_speller);
    m_speller = nullptr;
}

}  // namespace editor
