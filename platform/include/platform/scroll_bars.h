/// @file Scroll bars beside a window's content, never faded in over it.
#pragma once

class wxWindow;

namespace platform {

/// Gives a window created with scroll bars (wxVSCROLL / wxHSCROLL) classic
/// scroll bars that stand beside its content. The desktop's overlay scroll
/// bars fade in over the content at every pointer move and fade out again,
/// and every frame of that animation repaints the window under them: for a
/// window that paints itself (the editor, the hex view, the compare view)
/// one click cost a hundred full repaints. A window without scroll bars of
/// its own is left as it is. Call once after the window is created; main
/// thread.
void UseClassicScrollBars(wxWindow* window);

}  // namespace platform
