/// @file The main window's docking-pane manager: floating panes dock again
/// by a drag to an edge of the window or a double click on their caption.
#pragma once

#include <wx/aui/framemanager.h>

namespace app {

class CPaneManager : public wxAuiManager {
protected:
    wxAuiFloatingFrame* CreateFloatingFrame(wxWindow* parent, const wxAuiPaneInfo& pane) override;
};

}  // namespace app
