/// @file Scroll bars beside a window's content, never faded in over it.
#pragma once

#include <wx/gdicmn.h>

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

/// The least size a window with both scroll bars shown needs for the
/// toolkit to lay them out: each bar's shortest length beside the other's
/// thickness, as the desktop's theme draws them. Laid out smaller, the
/// toolkit reports the bars squeezed to a negative size. Main thread.
wxSize ScrollBarsMinimumSize();

/// The least size `window` needs for its own scroll bars: ScrollBarsMinimumSize()
/// (or more, where the window's theme draws its bars longer) with the frame
/// the theme draws round the window added. A window without scroll bars of
/// its own answers ScrollBarsMinimumSize(). Main thread.
wxSize ScrollBarsMinimumSize(const wxWindow& window);

/// Gives every window inside `top` that shows scroll bars (lists, trees,
/// texts) at least ScrollBarsMinimumSize(itself), as its minimum and as its size
/// now. Call before `top` is first shown: the toolkit lays out the windows
/// of a page not laid out yet at the size they were created with (a list's
/// default is smaller than its scroll bars need). Main thread.
void GiveScrolledWindowsTheirRoom(wxWindow& top);

}  // namespace platform
