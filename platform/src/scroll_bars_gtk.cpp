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
    // Bars in a scrolled window of no top-level window answer from the
    // theme alone, as it draws them in a scrolled window (longer than a
    // bar on its own).
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    g_object_ref_sink(scrolled);
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(scrolled), FALSE);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_ALWAYS, GTK_POLICY_ALWAYS);
    // A hidden widget answers 0.
    gtk_widget_show_all(scrolled);
    const auto preferred = [](GtkWidget* bar) {
        int width = 0, height = 0;
        gtk_widget_get_preferred_width(bar, &width, nullptr);
        gtk_widget_get_preferred_height(bar, &height, nullptr);
        return wxSize(width, height);
    };
    const wxSize vertical = preferred(gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(scrolled)));
    const wxSize horizontal = preferred(gtk_scrolled_window_get_hscrollbar(GTK_SCROLLED_WINDOW(scrolled)));
    gtk_widget_destroy(scrolled);
    g_object_unref(scrolled);
    return wxSize(horizontal.x + vertical.x, vertical.y + horizontal.y);
}

wxSize ScrollBarsMinimumSize(const wxWindow& window)
{
    wxSize least = ScrollBarsMinimumSize();
    GtkWidget* widget = window.GetHandle();
    if (!widget || !GTK_IS_SCROLLED_WINDOW(widget))
        return least;
    // The window's own bars, where they show, as its theme draws them there.
    auto* scrolled = GTK_SCROLLED_WINDOW(widget);
    int vertical = 0, horizontal = 0;
    if (GtkWidget* bar = gtk_scrolled_window_get_vscrollbar(scrolled); bar && gtk_widget_get_visible(bar))
        gtk_widget_get_preferred_height(bar, &vertical, nullptr);
    if (GtkWidget* bar = gtk_scrolled_window_get_hscrollbar(scrolled); bar && gtk_widget_get_visible(bar))
        gtk_widget_get_preferred_width(bar, &horizontal, nullptr);
    least.IncTo(wxSize(horizontal, vertical));
    // The frame drawn round a bordered list or text takes its room from the bars.
    GtkStyleContext* style = gtk_widget_get_style_context(widget);
    const GtkStateFlags state = gtk_style_context_get_state(style);
    GtkBorder border{}, padding{};
    gtk_style_context_get_border(style, state, &border);
    gtk_style_context_get_padding(style, state, &padding);
    least += wxSize(border.left + border.right + padding.left + padding.right,
                    border.top + border.bottom + padding.top + padding.bottom);
    // And what the toolkit itself asks for the window (a list's rows, a
    // tree's header).
    int width = 0, height = 0;
    gtk_widget_get_preferred_width(widget, &width, nullptr);
    gtk_widget_get_preferred_height(widget, &height, nullptr);
    least.IncTo(wxSize(width, height));
    return least;
}

void GiveScrolledWindowsTheirRoom(wxWindow& top)
{
    const std::function<void(wxWindow&)> give = [&](wxWindow& window) {
        for (wxWindow* child : window.GetChildren()) {
            if (child->IsTopLevel())
                continue;
            GtkWidget* widget = child->GetHandle();
            if (widget && GTK_IS_SCROLLED_WINDOW(widget)) {
                const wxSize least = ScrollBarsMinimumSize(*child);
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
