/// @file The main window's docking-pane manager: floating panes dock again
/// by a drag to an edge of the window or a double click on their caption,
/// and docked panes give way when the window becomes too small for them.
#pragma once

#include <vector>
#include <wx/aui/framemanager.h>

namespace app {

class CPaneManager : public wxAuiManager {
public:
    CPaneManager();

    /// The layout as SavePerspective gives it, with every dock that gave
    /// way to a small window at the size the user gave it.
    wxString SavePerspectiveAtChosenSizes();

protected:
    wxAuiFloatingFrame* CreateFloatingFrame(wxWindow* parent, const wxAuiPaneInfo& pane) override;

private:
    /// A dock made smaller than the user made it, to leave the centre pane
    /// and the other side's panes their minimum sizes.
    struct GivenWay {
        int direction;
        int layer;
        int row;
        int chosen;  ///< the size the user gave it
        int given;   ///< the size it has now
    };

    void OnManagedSize(wxSizeEvent& event);
    /// Shrinks or grows back the resizable docks along one axis so that the
    /// window's `extent` holds them with the room the centre row needs.
    /// True when a dock's size changed.
    bool FitDocks(wxOrientation axis, int extent);
    /// The least extent the centre row needs along `axis`: the centre pane's
    /// minimum, and across the row the minimum of the docks beside it.
    int CentreNeed(wxOrientation axis) const;
    GivenWay* FindGivenWay(const wxAuiDockInfo& dock);

    std::vector<GivenWay> m_givenWay;
};

}  // namespace app
