/// @file CHostFrame: the MDI child frame of the hex, compare and preview documents.
#pragma once

#include "platform/tab_child_frame.h"

#include <wx/defs.h>
#include <wx/aui/tabmdi.h>
#include <wx/docview.h>

namespace editor {

using CHostFrameBase = wxDocChildFrameAny<platform::TabChildFrame, wxAuiMDIParentFrame>;

/// A document tab around one view window. Listed frames (compare and
/// preview) enter the host's frame list while they live and become the last
/// active frame when their view gets the focus; the hex frame stays out of it.
class CHostFrame : public CHostFrameBase {
public:
    CHostFrame(wxDocument* doc, wxView* view, wxAuiMDIParentFrame* parent, const wxString& title, bool listed);
    ~CHostFrame() override;

    /// The frame leaves the frame list as soon as it is on its way out: its
    /// document is deleted before the frame itself, and nothing may find the
    /// frame meanwhile.
    bool Destroy() override;

    bool IsListed() const { return m_listed; }
    /// The view window that fills the frame.
    void SetViewWindow(wxWindow* window);
    wxWindow* GetViewWindow() const { return m_viewWindow; }
    /// The focus goes on to the view window, where the keys are wanted.
    void SetFocus() override;

private:
    void OnFocus(wxFocusEvent& event);

    bool m_listed;
    wxWindow* m_viewWindow = nullptr;
};

/// The main window as an MDI parent (null when the host has none).
wxAuiMDIParentFrame* GetMdiParent();

}  // namespace editor
