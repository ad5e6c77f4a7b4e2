/// @file Keyboard focus in an editable combo box, through GTK's own widgets.
#include "platform/combo_focus.h"

#include <gtk/gtk.h>
#include <wx/combobox.h>

namespace platform {

namespace {

// Every widget at and below `widget` but the text field takes no keyboard
// focus. The arrow and the text field share an internal box of the combo,
// which only forall (not foreach) reaches.
void TakeNoFocusBut(GtkWidget* widget, gpointer text)
{
    if (widget == text)
        return;
    gtk_widget_set_can_focus(widget, FALSE);
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), TakeNoFocusBut, text);
}

}  // namespace

void KeepKeyboardFocusOnText(wxComboBox& box)
{
    GtkWidget* combo = box.GetHandle();
    if (!combo || !GTK_IS_COMBO_BOX(combo))
        return;
    GtkWidget* entry = gtk_bin_get_child(GTK_BIN(combo));
    if (!entry)
        return;
    gtk_container_forall(GTK_CONTAINER(combo), TakeNoFocusBut, entry);
}

}  // namespace platform
