/// @file CXTBrowseEditEx: the browse button's file dialog or popup menu.
#include "app/frame/browse_edit_ex.h"

#include "platform/file_chooser_name.h"
#include "platform/native_path.h"
#include "platform/resources.h"
#include "platform/wx_resources.h"

#include <memory>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

CXTBrowseEditEx::CXTBrowseEditEx(wxWindow* parent, wxWindowID id) : wxPanel(parent, id)
{
    m_edit = new wxTextCtrl(this, id);
    m_button = new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxSize(32, -1), wxBU_EXACTFIT);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_edit, 1, wxEXPAND);
    sizer->Add(m_button, 0, wxLEFT, 2);
    SetSizer(sizer);
    m_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnButton(); });
}

void CXTBrowseEditEx::Initialize(wxWindow* owner, int menuId, int submenuIndex)
{
    (void)submenuIndex;  // the menus hold one popup each
    m_owner = owner;
    m_menuId = menuId;
}

void CXTBrowseEditEx::SetFileChoice(int titleStringId, const std::string& filter)
{
    m_titleId = titleStringId;
    m_filter = filter;
}

std::string CXTBrowseEditEx::GetText() const
{
    // A path's bytes that are no UTF-8 show as titles show them and come back.
    return platform::PathFromWx(m_edit->GetValue());
}

void CXTBrowseEditEx::SetText(const std::string& text)
{
    m_edit->ChangeValue(platform::PathToWx(text));
}

void CXTBrowseEditEx::OnButton()
{
    if (m_menuId) {
        if (m_menuOpen)
            return;
        std::unique_ptr<wxMenu> menu(platform::MakePopupMenu(m_menuId));
        if (!menu || !m_owner)
            return;
        m_menuOpen = true;
        // Shown at the button's top-right corner; the command reaches the owner.
        const wxPoint corner = m_owner->ScreenToClient(m_button->ClientToScreen(wxPoint(m_button->GetSize().x, 0)));
        m_owner->PopupMenu(menu.get(), corner);
        m_menuOpen = false;
        return;
    }
    wxFileDialog dialog(this, wxString::FromUTF8(platform::LoadStringById(m_titleId)), wxString(), m_edit->GetValue(),
                        wxString::FromUTF8(m_filter), wxFD_OPEN);
    if (dialog.ShowModal() == wxID_OK)
        m_edit->SetValue(platform::PathToWx(platform::ChosenPath(dialog)));
}
