/// @file A document window shown as a tab of the main window.
#pragma once

#include <wx/defs.h>
#include <wx/aui/tabmdi.h>

namespace platform {

/// wxAUI's tabbed document window: by its class a frame, in fact a plain
/// child window inside the main window's notebook. When its window came into
/// being, wxGTK ran a top-level window's set-up on it (decorations, icons,
/// the resize grip of a GtkWindow) and GTK reported an invalid cast for
/// every document window opened. It gets a child window's set-up only.
class TabChildFrame : public wxAuiMDIChildFrame {
public:
    using wxAuiMDIChildFrame::wxAuiMDIChildFrame;

#ifdef __WXGTK__
    void GTKHandleRealized() override { wxWindow::GTKHandleRealized(); }
#endif
};

}  // namespace platform
