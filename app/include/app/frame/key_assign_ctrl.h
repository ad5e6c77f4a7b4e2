/// @file CKeyAssignCtrl: a box that shows the key combination typed into it.
#pragma once

#include "app/frame/shortcut_table.h"

#include <wx/textctrl.h>

/// Typing a key with or without modifiers shows it ("Ctrl+Shift+T");
/// Backspace or Delete alone empties it. Every change sends wxEVT_TEXT.
class CKeyAssignCtrl : public wxTextCtrl {
public:
    CKeyAssignCtrl(wxWindow* parent, wxWindowID id);

    app::CShortcutTable::Key GetKey() const { return m_key; }
    /// Shows a key (unset empties the box) without sending a change.
    void SetKey(app::CShortcutTable::Key key);
    /// Shows a stored key text; a text that names no key empties the box.
    void SetKeyText(const std::string& text);
    std::string GetKeyText() const { return app::CShortcutTable::KeyText(m_key); }

    /// What a key press does (public for the tests).
    void HandleKey(int flags, int keyCode);

private:
    void OnKeyDown(wxKeyEvent& event);

    app::CShortcutTable::Key m_key;
};
