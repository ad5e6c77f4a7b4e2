/// @file What the keyboard sees in a dialog the toolkit draws itself: read from GTK.
#include "platform/testing/native_dialog.h"

#include <gtk/gtk.h>
#include <wx/dialog.h>

namespace platform::testing {

// Reads from GTK which part of a shown dialog would get the keys: a button, a selectable text or
// an entry field. A dialog that is not mapped gives an empty result.
NativeDialogFocus GetNativeDialogFocus(wxDialog& dialog)
{
    NativeDialogFocus focus;
    GtkWidget* widget = dialog.GetHandle();
    if (!widget || !GTK_IS_WINDOW(widget) || !gtk_widget_get_mapped(widget))
        return focus;
    focus.active = gtk_window_is_active(GTK_WINDOW(widget));
    GtkWidget* focused = gtk_window_get_focus(GTK_WINDOW(widget));
    // The window remembers its focus widget even while inactive; gtk_widget_has_focus also
    // requires that the keys really go there.
    if (focused && GTK_IS_BUTTON(focused) && gtk_widget_has_focus(focused)) {
        const gchar* label = gtk_button_get_label(GTK_BUTTON(focused));
        // Drops the mnemonic marks, so "_Save" is reported as "Save".
        for (const gchar* p = label ? label : ""; *p; ++p)
            if (*p != '_')
                focus.button += *p;
    }
    focus.text = focused && GTK_IS_LABEL(focused) && gtk_widget_has_focus(focused);
    if (focused && GTK_IS_ENTRY(focused) && gtk_widget_has_focus(focused))
        focus.field = gtk_entry_get_text(GTK_ENTRY(focused));
    return focus;
}

}  // namespace platform::testing
