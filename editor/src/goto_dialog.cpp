/// @file The go-to-line dialog and the command that runs it.
#include "editor/goto_dialog.h"

#include "editor/mfc_scintilla.h"
#include "platform/id_table.h"
#include "platform/resources.h"

#include <climits>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace editor {

namespace {
constexpr int kLabelStringId = 8705;
}

CGotoDialog::CGotoDialog(wxWindow* parent, int lineCount)
    : wxDialog(parent, platform::ToWxId(kTemplateId), "Go To Line")
{
    // The label text is built from a string resource with the line count filled in, so the prompt
    // can show the range that may be typed.
    m_labelText = platform::FormatStringById(kLabelStringId, {lineCount});
    auto* label = new wxStaticText(this, platform::ToWxId(kLabelId), wxString::FromUTF8(m_labelText));
    wxTextValidator digits(wxFILTER_DIGITS);
    m_edit = new wxTextCtrl(this, platform::ToWxId(kNumberId), "1", wxDefaultPosition, wxDefaultSize, 0, digits);
    m_ok = new wxButton(this, wxID_OK, "OK");
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    m_ok->SetDefault();

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(m_ok, 0, wxRIGHT, 5);
    buttons->Add(cancel);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(label, 0, wxALL, 8);
    top->Add(m_edit, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);

    // Bound after the edit has its starting "1", so the handler runs for later changes and
    // m_lineNumber keeps its initial value until then.
    m_edit->Bind(wxEVT_TEXT, &CGotoDialog::OnNumberChanged, this);
    m_edit->SetFocus();
    m_edit->SelectAll();
}

bool CGotoDialog::IsOkEnabled() const { return m_ok->IsEnabled(); }

// Gives 0 for an empty text and -1 for a character that is no digit or a value above INT_MAX. "42"
// goes 0, 4, 42. Since "0" also gives 0, OnNumberChanged tests for the empty text itself.
int CGotoDialog::ParseLineNumber(const std::string& text)
{
    if (text.empty())
        return 0;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        // The wider type makes this step safe from overflow: value is at most INT_MAX before it,
        // and the test below stops "2147483648" at its last digit.
        value = value * 10 + (c - '0');
        if (value > INT_MAX)
            return -1;  // refused rather than wrapped round to some other line
    }
    return int(value);
}

void CGotoDialog::OnNumberChanged(wxCommandEvent& event)
{
    event.Skip();
    const int number = ParseLineNumber(m_edit->GetValue().utf8_string());
    m_lineNumber = number > 0 ? number : 0;
    // "0" is a number: OK stays enabled and the caret goes to the first line.
    m_ok->Enable(number >= 0 && !m_edit->GetValue().empty());
}

bool RunGotoLine(wxWindow* parent, CMFCScintilla& editor)
{
    CGotoDialog dialog(parent, int(editor.GetLineCount()));
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // The dialog counts lines from 1 and the editor from 0, so 5 becomes 4. A typed 0 would become
    // -1 and is raised to 0.
    editor.GotoLine(std::max(0, dialog.GetLineNumber() - 1));
    return true;
}

}  // namespace editor
