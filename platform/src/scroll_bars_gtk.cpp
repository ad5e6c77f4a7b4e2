/// @file Classic scroll bars: a wx window created with scroll bars lives in
/// a GtkScrolledWindow of its own (its handle), whose overlay scrolling is
/// turned off.
#include "platform/scroll_bars.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace platform {

void UseClassicScrollBars(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (widget && GTK_IS_SCROLLED_WINDOW(widget))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(widget), FALSE);
}

}  // namespace platform
