/// @file Top-level windows made before their first showing (GTK).
#include "platform/window_manager.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace platform {

void MakeNativeWindowBeforeShowing(wxWindow& window)
{
    auto* widget = static_cast<GtkWidget*>(static_cast<void*>(window.GetHandle()));
    if (widget && GTK_IS_WINDOW(widget) && !gtk_widget_get_realized(widget))
        gtk_widget_realize(widget);
}

}  // namespace platform
