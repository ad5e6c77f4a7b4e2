/// @file Classic scroll bars: a wx window created with scroll bars lives in
/// a GtkScrolledWindow of its own (its handle), whose overlay scrolling is
/// turned off.
#include "platform/scroll_bars.h"

#include <functional>
#include <gtk/gtk.h>
#include <wx/window.h>

namespace platform {

void UseClassicScrollBars(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (widget && GTK_IS_SCROLLED_WINDOW(widget))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(widget), FALSE);
}

wxSize ScrollBarsMinimumSize()
{
    // A scroll bar in no window answers from the theme alone.
    const auto preferred = [](GtkOrientation orientation) {
        GtkWidget* bar = gtk_scrollbar_new(orientation, nullptr);
        g_object_ref_sink(bar);
        // A hidden widget answers 0.
        gtk_widget_show(bar);
        int width = 0, height = 0;
        gtk_widget_get_preferred_width(bar, &width, nullptr);
        gtk_widget_get_preferred_height(bar, &height, nullptr);
        gtk_widget_destroy(bar);
        g_object_unref(bar);
        return wxSize(width, height);
    };
    const wxSize vertical = preferred(GTK_ORIENTATION_VERTICAL);
    const wxSize horizontal = preferred(GTK_ORIENTATION_HORIZONTAL);
    return wxSize(horizontal.x + vertical.x, vertical.y + horizontal.y);
}

void GiveScrolledWindowsTheirRoom(wxWindow& top)
{
    const wxSize least = ScrollBarsMinimumSize();
    const std::function<void(wxWindow&)> give = [&](wxWindow& window) {
        for (wxWindow* child : window.GetChildren()) {
            if (child->IsTopLevel())
                continue;
            GtkWidget* widget = child->GetHandle();
            if (widget && GTK_IS_SCROLLED_WINDOW(widget)) {
                wxSize minimum = child->GetMinSize();
                minimum.IncTo(least);
                child->SetMinSize(minimum);
                wxSize size = child->GetSize();
                if (size.x < least.x || size.y < least.y) {
                    size.IncTo(least);
                    child->SetSize(size);
                }
            }
            give(*child);
        }
    };
    give(top);
}

}  // namespace platform
