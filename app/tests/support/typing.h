/// @file Keys and button presses as the user gives them, for main-window tests.
#pragma once

#include "platform/id_table.h"

#include <string>
#include <wx/event.h>
#include <wx/window.h>

namespace app_testing {

/// A key-down as the keyboard sends it to a window.
inline void PressKey(wxWindow& window, int code, bool control = false, bool shift = false)
{
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = code;
    down.m_controlDown = control;
    down.m_shiftDown = shift;
    down.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(down);
}

/// Typed text: a key-down and a char event per character; "\n" is Enter.
inline void TypeKeys(wxWindow& window, const std::string& keys)
{
    for (char ch : keys) {
        if (ch == '\n') {
            PressKey(window, WXK_RETURN);
            continue;
        }
        PressKey(window, int(ch));
        wxKeyEvent typed(wxEVT_CHAR);
        typed.m_keyCode = ch;
        typed.m_uniChar = wchar_t(ch);
        typed.SetEventObject(&window);
        window.GetEventHandler()->ProcessEvent(typed);
    }
}

/// A dialog's button pressed, by the program's id.
inline bool PressButton(wxWindow& dialog, int id)
{
    wxWindow* button = dialog.FindWindow(platform::ToWxId(id));
    if (!button)
        return false;
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
    return true;
}

}  // namespace app_testing
