/// @file CSmartComboBox: type-ahead completion from the list.
#include "editor/smart_combo_box.h"

#include "platform/id_table.h"

namespace editor {

bool CSmartComboBox::Create(wxWindow* parent, int id, long style)
{
    if (!wxComboBox::Create(parent, platform::ToWxId(id), wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                            nullptr, style))
        return false;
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
    m_autoComplete = !(key == WXK_DELETE || key == WXK_BACK || key == WXK_NUMPAD_DELETE);
    event.Skip();
}

void CSmartComboBox::OnTextChanged(wxCommandEvent& event)
{
    event.Skip();
    if (m_autoComplete && !m_completing)
        Complete();
}

void CSmartComboBox::Complete()
{
    const wxString typed = GetValue();
    if (typed.empty())
        return;
    const wxString lower = typed.Lower();
    for (unsigned i = 0; i < GetCount(); ++i) {
        const wxString entry = GetString(i);
        if (entry.length() > typed.length() && entry.Left(typed.length()).Lower() == lower) {
            // The typed part keeps its letters as typed.
            m_completing = true;
            ChangeValue(typed + entry.Mid(typed.length()));
            wxComboBox::SetSelection(long(typed.length()), long(entry.length()));
            m_completing = false;
            return;
        }
    }
}

}  // namespace editor
