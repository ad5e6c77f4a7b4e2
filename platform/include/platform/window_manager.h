/// @file Top-level windows under an X11 window manager.
#pragma once

#include <functional>

class wxWindow;
class wxTopLevelWindow;

namespace platform {

/// Makes the top-level window's native window now, hidden, so that the place
/// and size it was given reach the window manager with its first mapping.
/// Without it the toolkit holds a first showing back until the manager has
/// told it the size of its frame, and then, in about one showing of a few,
/// maps the window at the screen's top left corner (as a program-specified
/// position) before it is moved. Call it after the window's look
/// (transparency) is set and before Show.
void MakeNativeWindowBeforeShowing(wxWindow& window);

/// Calls `onDoubleClick` when the left button is double clicked on the
/// caption the toolkit draws itself for a small undecorated frame (a
/// floating pane's). The toolkit keeps every press on that caption for
/// moving the window, so the program never sees them as mouse events.
/// Nothing happens for a window with the window manager's own caption.
void BindOwnCaptionDoubleClick(wxTopLevelWindow& window, std::function<void()> onDoubleClick);

}  // namespace platform
