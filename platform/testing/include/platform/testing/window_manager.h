/// @file A window manager for the GUI tests that need one (openbox on the
/// binary's own display), and what it was told about the program's windows.
#pragma once

#include <memory>
#include <optional>
#include <wx/gdicmn.h>

class wxWindow;

/// A GUI test binary that defines this (returning true) gets openbox started
/// on its display before wx comes up; placement, focus and docking behave
/// there as on a desktop.
extern "C++" bool PlumoraTestWantsWindowManager() __attribute__((weak));

/// A GUI test binary that defines this gets a screen of that size in pixels
/// ("1024x576") on its own display instead of the usual 1600x1200.
extern "C++" const char* PlumoraTestScreenSize() __attribute__((weak));

namespace platform::testing {

/// Starts openbox on $DISPLAY unless a window manager runs there already and
/// waits until it manages the screen. False (with the reason on standard
/// error) when none could be started.
bool StartWindowManager();
/// Ends the window manager StartWindowManager started, if any.
void StopWindowManager();

/// Whether one of the program's own popup windows (not managed by the window
/// manager, as a docking hint) is shown wholly inside `area` on the screen.
bool PopupShownInside(const wxRect& area);

/// What the window manager was given for a top-level window when the
/// program mapped it, and where it put the window.
struct ManagedPlacement {
    wxPoint requested;          ///< the window's own position as the manager took it
    bool positionHint = false;  ///< WM_NORMAL_HINTS said the position was chosen (program or user)
    wxPoint frame;              ///< the manager's frame around the window, on the screen
};

/// Watches the screen's top-level windows from X connections of its own,
/// one of them read by a thread of its own as events come.
class WindowManagerWatch {
public:
    WindowManagerWatch();
    ~WindowManagerWatch();
    WindowManagerWatch(const WindowManagerWatch&) = delete;
    WindowManagerWatch& operator=(const WindowManagerWatch&) = delete;

    /// The placement of a shown top-level window once the manager has
    /// framed it (nothing before that).
    std::optional<ManagedPlacement> Placement(const wxWindow& window);

    /// Whether the manager stacks `upper` above `lower` (both shown and
    /// managed), as its _NET_CLIENT_LIST_STACKING tells.
    bool StackedAbove(const wxWindow& upper, const wxWindow& lower);

private:
    struct Connection;
    std::unique_ptr<Connection> m_x;
};

}  // namespace platform::testing
