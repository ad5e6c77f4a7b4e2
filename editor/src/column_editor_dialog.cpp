/// @file The column editor dialog and the command that applies it.
#include "editor/column_editor_dialog.h"

#include "editor/dialog_look.h"
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_helpers.h"
#include "platform/id_table.h"
#include "platform/tab_order.h"

#include <climits>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace editor {

namespace {

// Lets the user insert text, counted numbers or a repeated text into the columns of an editor. One
// mode number ties the dialog together: it picks the radio button, the group of controls that is
// enabled and the helper that finally runs. Number fields are corrected while the user types and
// bounded again when they are read, so the helpers get usable values. The dialog itself never
// touches the editor; the text changes only after OK, when the closed dialog's fields are read.
int Id(int id) { return platform::ToWxId(id); }

}  // namespace

CColumnEditorDialog::CColumnEditorDialog(wxWindow* parent)
    : wxDialog(parent, Id(kTemplateId), "Column Editor", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE)
{
    auto label = [this](int id, const char* text) { return new wxStaticText(this, Id(id), text); };
    auto edit = [this](int id, const char* value) { return new wxTextCtrl(this, Id(id), value); };

    // wxRB_GROUP starts the group and the next two buttons join it, so exactly one can be chosen.
    // Their order in the array is the order of the modes.
    m_radios[0] = new wxRadioButton(this, Id(kTextRadio), "Insert &text", wxDefaultPosition, wxDefaultSize,
                                    wxRB_GROUP);
    m_radios[1] = new wxRadioButton(this, Id(kNumbersRadio), "Insert &numbers");
    m_radios[2] = new wxRadioButton(this, Id(kRepeatRadio), "&Repeat text across the line");

    // Mode 0: the text.
    wxStaticText* textLabel = label(6280, "Text:");
    m_text = edit(kTextEdit, "");
    wxStaticText* textNote = label(6281, "Inserted at the caret's column of every line from the caret's line down.");
    // Mode 1: start, step and suffix.
    wxStaticText* numbersNote = label(6287, "Numbers counted from line to line:");
    wxStaticText* startLabel = label(6282, "Start at:");
    m_start = edit(kStartEdit, "1");
    wxStaticText* stepLabel = label(6283, "Increase by:");
    m_step = edit(kStepEdit, "1");
    wxStaticText* suffixLabel = label(6284, "Text after the number:");
    m_suffix = edit(kSuffixEdit, "");
    wxStaticText* numbersExample = label(6285, "Example: start 10, step 5 and \". \" give 10. 15. 20.");
    // Mode 2: the repeated text, its interval and limit.
    wxStaticText* repeatNote = label(6288, "The text is inserted every few columns of each line:");
    wxStaticText* repeatLabel = label(6286, "Text:");
    m_repeatText = edit(kRepeatTextEdit, ",");
    wxStaticText* intervalLabel = label(6289, "Every (columns):");
    m_interval = edit(kIntervalEdit, "1");
    wxStaticText* limitLabel = label(6290, "Below column:");
    m_limit = edit(kLimitEdit, "1");
    wxStaticText* limitNote = label(1501, "Columns count in each line as it grows.");

    // Indexed by mode. A control left out of these lists would stay enabled in every mode, because
    // EnableForMode reaches controls only through them.
    m_modeControls[0] = {textLabel, m_text, textNote};
    m_modeControls[1] = {numbersNote, startLabel, m_start, stepLabel, m_step, suffixLabel, m_suffix, numbersExample};
    m_modeControls[2] = {repeatNote, repeatLabel, m_repeatText, intervalLabel, m_interval, limitLabel, m_limit,
                         limitNote};

    // Lays out label and field pairs in two columns; only the field column takes up extra width.
    auto grid = [](std::initializer_list<std::pair<wxWindow*, wxWindow*>> rows) {
        auto* sizer = new wxFlexGridSizer(2, 4, 8);
        sizer->AddGrowableCol(1);
        for (const auto& [left, right] : rows) {
            sizer->Add(left, 0, wxALIGN_CENTER_VERTICAL);
            sizer->Add(right, 1, wxEXPAND);
        }
        return sizer;
    };
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_radios[0], 0, wxALL, 6);
    top->Add(grid({{textLabel, m_text}}), 0, wxEXPAND | wxLEFT | wxRIGHT, 24);
    top->Add(textNote, 0, wxLEFT | wxRIGHT | wxTOP, 24);
    top->Add(m_radios[1], 0, wxALL, 6);
    top->Add(numbersNote, 0, wxLEFT | wxRIGHT | wxBOTTOM, 24);
    top->Add(grid({{startLabel, m_start}, {stepLabel, m_step}, {suffixLabel, m_suffix}}), 0,
             wxEXPAND | wxLEFT | wxRIGHT, 24);
    top->Add(numbersExample, 0, wxLEFT | wxRIGHT | wxTOP, 24);
    top->Add(m_radios[2], 0, wxALL, 6);
    top->Add(repeatNote, 0, wxLEFT | wxRIGHT | wxBOTTOM, 24);
    top->Add(grid({{repeatLabel, m_repeatText}, {intervalLabel, m_interval}, {limitLabel, m_limit}}), 0,
             wxEXPAND | wxLEFT | wxRIGHT, 24);
    top->Add(limitNote, 0, wxLEFT | wxRIGHT | wxTOP, 24);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);

    for (wxRadioButton* radio : m_radios)
        radio->Bind(wxEVT_RADIOBUTTON, &CColumnEditorDialog::OnModeRadio, this);
    m_interval->Bind(wxEVT_TEXT, &CColumnEditorDialog::OnIntervalOrLimit, this);
    m_limit->Bind(wxEVT_TEXT, &CColumnEditorDialog::OnIntervalOrLimit, this);

    ApplyDialogLook(*this, true);
    // Comes last because it uses the radio buttons, the fields and the control lists filled above.
    SetMode(kModeText);
}

// Selects a mode from code or from a click; a number outside the three modes changes nothing.
// Setting the radio button's value sends no radio event, so OnModeRadio is not called again from
// here.
void CColumnEditorDialog::SetMode(int mode)
{
    if (mode < kModeText || mode > kModeRepeat)
        return;
    m_mode = mode;
    m_radios[std::size_t(mode)]->SetValue(true);
    // Enabling precedes the focus change below, as a disabled field cannot take the focus.
    EnableForMode();
    wxTextCtrl* first = mode == kModeText ? m_text : mode == kModeNumbers ? m_start : m_repeatText;
    first->SetFocus();
}

// Enables the controls of the current mode and disables those of the other two. It reads m_mode,
// so that must be set first.
void CColumnEditorDialog::EnableForMode()
{
    for (int mode = 0; mode < 3; ++mode)
        for (wxWindow* control : m_modeControls[std::size_t(mode)])
            control->Enable(mode == m_mode);
    // Tab from a choice goes on to its fields, enabled only now.
    platform::KeepDisabledChildrenInTabOrder(*this);
}

void CColumnEditorDialog::OnModeRadio(wxCommandEvent& event)
{
    // The mode is the button's distance from the first radio id, so the three ids have to be
    // consecutive and in mode order.
    SetMode(platform::FromWxId(event.GetId()) - kTextRadio);
}

// Corrects the field that sent the event. An emptied field reads as 0 and turns into 1 as well.
// Typing 20000 becomes 10000 in the limit field but stays as it is in the interval field, which
// has no upper bound here.
void CColumnEditorDialog::OnIntervalOrLimit(wxCommandEvent& event)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(event.GetEventObject());
    if (!edit)
        return;
    // Never 0: a zero, a letter or a negative number (which would never
    // reach the limit) becomes 1 at once; the limit stops at 10,000.
    const int value = StrToInt(edit->GetValue().utf8_string());
    const char* replacement = nullptr;
    if (value < 1)
        replacement = "1";
    else if (edit == m_limit && value > kMaxLimit)
        replacement = "10000";
    if (replacement) {
        // ChangeValue sends no text event, unlike SetValue, so this handler does not call itself.
        // The caret goes to the end so that typing can continue after the new digits.
        edit->ChangeValue(replacement);
        edit->SetInsertionPointEnd();
    }
}

// Reads leading blanks, one optional sign and then digits up to the first other character: "12abc"
// gives 12, " -5" gives -5, and "abc" or an empty text gives 0. Callers cannot tell a typed 0 from
// text that is no number.
int CColumnEditorDialog::StrToInt(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so the wide value never grows beyond ten times INT_MAX plus 9
        // and cannot overflow, however many digits follow. The lowest result is therefore
        // -INT_MAX.
        if (value > INT_MAX)
            value = INT_MAX;  // held rather than wrapped
    }
    return int(negative ? -value : value);
}

// Finds a text field by its program id, comparing after the wx id is translated back. Ids of
// labels, radio buttons or anything else give null.
wxTextCtrl* CColumnEditorDialog::GetEdit(int id) const
{
    for (wxTextCtrl* edit : {m_text, m_start, m_step, m_suffix, m_repeatText, m_interval, m_limit})
        if (platform::FromWxId(edit->GetId()) == id)
            return edit;
    return nullptr;
}

std::string CColumnEditorDialog::GetColumnText() const { return m_text->GetValue().utf8_string(); }
int CColumnEditorDialog::GetStartNumber() const { return StrToInt(m_start->GetValue().utf8_string()); }
int CColumnEditorDialog::GetStep() const { return StrToInt(m_step->GetValue().utf8_string()); }
std::string CColumnEditorDialog::GetSuffix() const { return m_suffix->GetValue().utf8_string(); }
std::string CColumnEditorDialog::GetRepeatText() const { return m_repeatText->GetValue().utf8_string(); }
// Bounded here too, so the result does not depend on the text handler having run: a field reading
// 0 gives 1.
int CColumnEditorDialog::GetInterval() const { return std::max(1, StrToInt(m_interval->GetValue().utf8_string())); }
int CColumnEditorDialog::GetLimit() const
{
    // Values under 1 are raised to 1 and values over kMaxLimit lowered to it.
    return std::clamp(StrToInt(m_limit->GetValue().utf8_string()), 1, kMaxLimit);
}

// Runs the helper for the dialog's mode with the values in its fields. Text and numbers always
// report true; the repeat mode passes on the helper's own answer, so false can also mean that the
// helper declined.
bool ApplyColumnEditor(const CColumnEditorDialog& dialog, CMFCScintilla& editor)
{
    CScintillaHelpers helpers(editor);
    switch (dialog.GetMode()) {
    case CColumnEditorDialog::kModeText: helpers.InsertColumnText(dialog.GetColumnText()); return true;
    case CColumnEditorDialog::kModeNumbers:
        helpers.InsertColumnNumbers(dialog.GetStartNumber(), dialog.GetStep(), dialog.GetSuffix());
        return true;
    case CColumnEditorDialog::kModeRepeat:
        return helpers.InsertRepeatedText(dialog.GetRepeatText(), dialog.GetInterval(), dialog.GetLimit());
    default: return false;
    }
}

// The dialog lives on the stack for one modal run. After Cancel the editor has not been touched
// and the result is false; after OK the fields are still readable because the dialog object
// outlives ShowModal.
bool RunColumnEditor(wxWindow* parent, CMFCScintilla& editor)
{
    CColumnEditorDialog dialog(parent);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    return ApplyColumnEditor(dialog, editor);
}

}  // namespace editor
