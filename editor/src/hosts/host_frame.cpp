/// @file CHostFrame: frame list, focus and the view window.
#include "editor/hosts/host_frame.h"

#include "editor/wispen_host.h"

#include <wx/sizer.h>

namespace editor {

// Holds a document view's window in a tabbed child frame, keeps the host's frame list current and
// passes focus on to that window. A listed frame registers on construction and leaves the list
// once, in Destroy or otherwise in the destructor.
CHostFrame::CHostFrame(wxDocument* doc, wxView* view, wxAuiMDIParentFrame* parent, const wxString& title,
                       bool listed)
    : CHostFrameBase(doc, view, parent, wxID_ANY, title), m_listed(listed)
{
    if (m_listed)
        GetWispenHost().RegisterFrame(this, true);
    Bind(wxEVT_SET_FOCUS, &CHostFrame::OnFocus, this);
}

CHostFrame::~CHostFrame()
{
    if (m_listed)
        GetWispenHost().RegisterFrame(this, false);
}

bool CHostFrame::Destroy()
{
    // Unregistered before the base class begins to destroy the frame. Clearing m_listed then keeps
    // the destructor from doing it twice and OnFocus from reporting a dying frame as active.
    if (m_listed)
        GetWispenHost().RegisterFrame(this, false);
    m_listed = false;
    return CHostFrameBase::Destroy();
}

void CHostFrame::SetViewWindow(wxWindow* window)
{
    m_viewWindow = window;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(window, 1, wxEXPAND);
    SetSizer(sizer);
    Layout();
}

void CHostFrame::SetFocus()
{
    if (m_viewWindow)
        m_viewWindow->SetFocus();
    else
        CHostFrameBase::SetFocus();
}

void CHostFrame::OnFocus(wxFocusEvent& event)
{
    event.Skip();
    if (m_listed)
        GetWispenHost().SetLastActiveFrame(this);
    if (m_viewWindow)
        m_viewWindow->SetFocus();
}

wxAuiMDIParentFrame* GetMdiParent()
{
    // Gives null when the main window is not a tabbed MDI parent; callers must check.
    return dynamic_cast<wxAuiMDIParentFrame*>(GetWispenHost().GetMainWindow());
}

}  // namespace editor
