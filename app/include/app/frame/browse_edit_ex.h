/// @file CXTBrowseEditEx: a text box with a button that picks a file or opens a menu.
#pragma once

#include <string>
#include <wx/panel.h>

class wxButton;
class wxTextCtrl;

/// A text box and a "..." button beside it. In file mode the button asks for
/// a file (dialog title and filter given); in menu mode it shows a popup menu
/// of the resources, whose chosen command goes to the owner window.
class CXTBrowseEditEx : public wxPanel {
public:
    CXTBrowseEditEx(wxWindow* parent, wxWindowID id);

    /// Menu mode: the menu's submenu is shown, commands go to `owner`.
    void Initialize(wxWindow* owner, int menuId, int submenuIndex = 0);
    /// File mode: the file dialog's title string and filter.
    void SetFileChoice(int titleStringId, const std::string& filter);

    wxTextCtrl* GetEdit() const { return m_edit; }
    wxButton* GetButton() const { return m_button; }
    std::string GetText() const;
    /// Sets the text without sending a change.
    void SetText(const std::string& text);

private:
    void OnButton();

    wxTextCtrl* m_edit = nullptr;
    wxButton* m_button = nullptr;
    wxWindow* m_owner = nullptr;
    int m_menuId = 0;
    int m_titleId = 0;
    std::string m_filter;
    bool m_menuOpen = false;
};
