/// @file CKeyAssignCtrl: turning key presses into a shortcut text.
#include "app/frame/key_assign_ctrl.h"

CKeyAssignCtrl::CKeyAssignCtrl(wxWindow* parent, wxWindowID id)
    : wxTextCtrl(parent, id, "", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB)
{
    Bind(wxEVT_KEY_DOWN, &CKeyAssignCtrl::OnKeyDown, this);
    // Typed characters never reach the box as text.
    Bind(wxEVT_CHAR, [](wxKeyEvent&) {});
}

void CKeyAssignCtrl::SetKey(app::CShortcutTable::Key key)
{
    m_key = key;
    ChangeValue(wxString::FromUTF8(app::CShortcutTable::KeyText(key)));
}

void CKeyAssignCtrl::SetKeyText(const std::string& text)
{
    app::CShortcutTable::Key key;
    if (!app::CShortcutTable::ParseKey(text, key))
        key = {};
    SetKey(key);
}

void CKeyAssignCtrl::HandleKey(int flags, int keyCode)
{
    switch (keyCode) {
    case WXK_SHIFT:
    case WXK_CONTROL:
    case WXK_ALT:
    case WXK_WINDOWS_LEFT:
    case WXK_WINDOWS_RIGHT:
        return;  // a modifier alone is no key yet
    default: break;
    }
    app::CShortcutTable::Key key;
    if (!(flags == wxACCEL_NORMAL && (keyCode == WXK_BACK || keyCode == WXK_DELETE)))
        key = {flags, keyCode};
    m_key = key;
    SetValue(wxString::FromUTF8(app::CShortcutTable::KeyText(key)));  // sends wxEVT_TEXT
}

void CKeyAssignCtrl::OnKeyDown(wxKeyEvent& event)
{
    int flags = wxACCEL_NORMAL;
    if (event.ControlDown())
        flags |= wxACCEL_CTRL;
    if (event.AltDown())
        flags |= wxACCEL_ALT;
    if (event.ShiftDown())
        flags |= wxACCEL_SHIFT;
    // Tab without modifiers moves on to the next control that takes the
    // focus (on GTK, Navigate leaves the moving to the toolkit, which never
    // sees a key this box takes).
    if (flags == wxACCEL_NORMAL && event.GetKeyCode() == WXK_TAB) {
        for (wxWindow* next = GetNextSibling(); next; next = next->GetNextSibling()) {
            if (next->IsShownOnScreen() && next->IsEnabled() && next->CanAcceptFocusFromKeyboard()) {
                next->SetFocus();
                break;
            }
        }
        return;
    }
    HandleKey(flags, event.GetKeyCode());
}
