/// @file Top-level windows made before their first showing (GTK).
#include "platform/window_manager.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace platform {

void MakeNativeWindowBeforeShowing(wxWindow& window)
{
    auto* widget = static_cast<GtkWidget*>(static_cast<void*>(window.GetHandle()));
    if (widget && GTK_IS_WINDOW(widget) && !gtk_widget_get_realized(widget))
        gtk_widget_realize(widget);
}

namespace {

struct CaptionClick {
    wxTopLevelWindow* window;
    std::function<void()> action;
};

gboolean OnCaptionEvent(GtkWidget* widget, GdkEvent* event, gpointer data)
{
    if (event->type != GDK_2BUTTON_PRESS || event->button.button != 1
        || event->button.window != gtk_widget_get_window(widget))
        return FALSE;
    auto* click = static_cast<CaptionClick*>(data);
    // The caption lies above the client area.
    const int captionBottom = click->window->ClientToScreen(wxPoint(0, 0)).y;
    if (event->button.y_root >= captionBottom)
        return FALSE;
    // Acted on once the toolkit is done with the press: the action may
    // destroy the window.
    click->window->CallAfter(click->action);
    return TRUE;
}

}  // namespace

void BindOwnCaptionDoubleClick(wxTopLevelWindow& window, std::function<void()> onDoubleClick)
{
    auto* widget = static_cast<GtkWidget*>(static_cast<void*>(window.GetHandle()));
    if (!widget || !GTK_IS_WINDOW(widget) || gtk_window_get_decorated(GTK_WINDOW(widget)))
        return;
    // The toolkit draws the caption in the window's first child and takes
    // its presses there; "event" comes before them.
    GtkWidget* frameArea = gtk_bin_get_child(GTK_BIN(widget));
    if (!frameArea || !gtk_widget_get_has_window(frameArea))
        return;
    gtk_widget_add_events(frameArea, GDK_BUTTON_PRESS_MASK);
    g_signal_connect_data(frameArea, "event", G_CALLBACK(OnCaptionEvent),
                          new CaptionClick{&window, std::move(onDoubleClick)},
                          [](gpointer data, GClosure*) { delete static_cast<CaptionClick*>(data); },
                          GConnectFlags(0));
}

}  // namespace platform
