/// @file CTreeEditCtrl: keeps the label edit's text as the user types.
#include "app/panes/tree_edit_ctrl.h"

#include <wx/textctrl.h>
#include <wx/window.h>

namespace app {

void CTreeEditCtrl::Attach(wxTextCtrl* edit, const wxString& label)
{
    Detach();
    m_kept = label;
    m_edit = edit;
    if (!m_edit)
        return;
    m_edit->Bind(wxEVT_TEXT, &CTreeEditCtrl::OnChange, this);
    m_edit->Bind(wxEVT_KEY_UP, &CTreeEditCtrl::OnKeyUp, this);
    // The tree destroys its edit by itself; forget it then.
    m_edit->Bind(wxEVT_DESTROY, &CTreeEditCtrl::OnDestroy, this);
}

void CTreeEditCtrl::OnDestroy(wxWindowDestroyEvent& event)
{
    if (event.GetEventObject() == m_edit)
        Detach();
    event.Skip();
}

void CTreeEditCtrl::Detach()
{
    if (!m_edit)
        return;
    m_edit->Unbind(wxEVT_TEXT, &CTreeEditCtrl::OnChange, this);
    m_edit->Unbind(wxEVT_KEY_UP, &CTreeEditCtrl::OnKeyUp, this);
    m_edit->Unbind(wxEVT_DESTROY, &CTreeEditCtrl::OnDestroy, this);
    m_edit = nullptr;
}

void CTreeEditCtrl::OnChange(wxCommandEvent& event)
{
    if (m_edit)
        m_kept = m_edit->GetValue();
    event.Skip();
}

void CTreeEditCtrl::OnKeyUp(wxKeyEvent& event)
{
    // wx's tree edit ends itself on Enter and Escape key-down; a key-up that
    // still finds the edit open hands the focus back, which ends it too.
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_ESCAPE) && m_edit && m_edit->GetParent())
        m_edit->GetParent()->SetFocus();
    event.Skip();
}

}  // namespace app
