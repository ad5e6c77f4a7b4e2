/// @file Top-level windows under an X11 window manager.
#pragma once

class wxWindow;

namespace platform {

/// Makes the top-level window's native window now, hidden, so that the place
/// and size it was given reach the window manager with its first mapping.
/// Without it the toolkit holds a first showing back until the manager has
/// told it the size of its frame, and then, in about one showing of a few,
/// maps the window at the screen's top left corner (as a program-specified
/// position) before it is moved. Call it after the window's look
/// (transparency) is set and before Show.
void MakeNativeWindowBeforeShowing(wxWindow& window);

}  // namespace platform
