/// @file CSmartComboBox: type-ahead completion from the list.
#include "editor/smart_combo_box.h"

#include "platform/combo_focus.h"
#include "platform/id_table.h"

namespace editor {

// Completes what is typed in a combo box from the first list entry that begins with it, ignoring
// case. A key press records whether completion is allowed and the text event that follows acts on
// it, so the two handlers share m_autoComplete. AddIfNew puts new entries at the top, where they
// are tried first.
bool CSmartComboBox::Create(wxWindow* parent, int id, long style)
{
    if (!wxComboBox::Create(parent, platform::ToWxId(id), wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                            nullptr, style))
        return false;
    platform::KeepKeyboardFocusOnText(*this);
    Bind(wxEVT_KEY_DOWN, &CSmartComboBox::OnKeyDown, this);
    Bind(wxEVT_TEXT, &CSmartComboBox::OnTextChanged, this);
    return true;
}

bool CSmartComboBox::AddIfNew(const std::string& text)
{
    if (text.empty())
        return false;
    const wxString value = wxString::FromUTF8(text);
    for (unsigned i = 0; i < GetCount(); ++i)
        if (GetString(i) == value)
            return false;
    const wxString current = GetValue();
    Insert(value, 0);
    ChangeValue(current);  // inserting must not change what the box shows
    return true;
}

void CSmartComboBox::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Without this, Backspace on "hello" with "llo" selected would leave "he" and at once get
    // "llo" back.
    m_autoComplete = !(key == WXK_DELETE || key == WXK_BACK || key == WXK_NUMPAD_DELETE);
    event.Skip();
}

void CSmartComboBox::OnTextChanged(wxCommandEvent& event)
{
    event.Skip();
    if (m_autoComplete && !m_completing)
        Complete();
}

void CompleteFromList(wxComboBox& box, bool& completing)
{
    const wxString typed = box.GetValue();
    if (typed.empty())
        return;
    const wxString lower = typed.Lower();
    for (unsigned i = 0; i < box.GetCount(); ++i) {
        const wxString entry = box.GetString(i);
        // The entry must be longer than the typed text, so an exact match has nothing to add and
        // is passed over.
        if (entry.length() > typed.length() && entry.Left(typed.length()).Lower() == lower) {
            completing = true;
            box.ChangeValue(typed + entry.Mid(typed.length()));
            // For "he" and the entry "Hello" the box shows "hello" with 2 to 5 selected, so the
            // next key typed replaces the proposed ending.
            box.SetSelection(long(typed.length()), long(entry.length()));
            completing = false;
            return;
        }
    }
}

void CSmartComboBox::Complete() { CompleteFromList(*this, m_completing); }

}  // namespace editor
