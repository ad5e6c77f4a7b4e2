/// @file The Tab order of a window's children, through GTK's focus chain.
#include "platform/tab_order.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace platform {

void KeepDisabledChildrenInTabOrder(wxWindow& parent)
{
    GtkWidget* area = parent.m_wxwindow;
    if (!area || !GTK_IS_CONTAINER(area))
        return;
    GList* chain = nullptr;
    for (wxWindow* child : parent.GetChildren())
        if (child->IsShown() && child->AcceptsFocusFromKeyboard() && child->GetHandle())
            chain = g_list_prepend(chain, child->GetHandle());
    chain = g_list_reverse(chain);
    // GTK passes over insensitive widgets of the chain by itself.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_container_set_focus_chain(GTK_CONTAINER(area), chain);
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_list_free(chain);
}

}  // namespace platform
