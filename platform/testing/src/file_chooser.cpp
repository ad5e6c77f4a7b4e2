/// @file What a toolkit file chooser shows: read from GTK's file chooser widget.
#include "platform/testing/file_chooser.h"

#include <gtk/gtk.h>
#include <wx/dialog.h>

namespace platform::testing {

namespace {

/// The chooser's file list: the mapped tree view whose model lists files.
/// The column of a model that holds GFiles (-1 when none).
int FileColumn(GtkTreeModel* model)
{
    // A null model ends the loop before its first turn and gives -1. The type test also accepts
    // columns declared with a type that implements GFile.
    for (int column = 0; model && column < gtk_tree_model_get_n_columns(model); ++column)
        if (g_type_is_a(gtk_tree_model_get_column_type(model, column), G_TYPE_FILE))
            return column;
    return -1;
}

void FindFileListIn(GtkWidget* widget, gpointer found)
{
    auto* list = static_cast<GtkTreeView**>(found);
    // gtk_container_forall cannot be stopped early, so once a list is found the remaining calls
    // return here and the first match stays.
    if (*list)
        return;
    // The mapped test passes over lists on hidden pages, and the column test passes over tree
    // views that show something other than files.
    if (GTK_IS_TREE_VIEW(widget) && gtk_widget_get_mapped(widget) &&
        FileColumn(gtk_tree_view_get_model(GTK_TREE_VIEW(widget))) >= 0) {
        *list = GTK_TREE_VIEW(widget);
        return;
    }
    // Internal children too: the chooser's list is one.
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), &FindFileListIn, found);
}

GtkTreeView* FindFileList(GtkWidget* widget)
{
    GtkTreeView* found = nullptr;
    FindFileListIn(widget, &found);
    return found;
}

/// A widget's rectangle (in its own coordinates) on the screen.
wxRect OnScreen(GtkWidget* widget, const GdkRectangle& local)
{
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    int x = 0, y = 0;
    // Translation fails when the widget and its toplevel are not both realized; the caller then
    // gets an empty rectangle.
    if (!gtk_widget_translate_coordinates(widget, top, local.x, local.y, &x, &y))
        return {};
    int originX = 0, originY = 0;
    // The translated point is relative to the toplevel, so the origin of its GDK window is added:
    // a point at 30,40 in a window at 100,200 gives 130,240.
    gdk_window_get_origin(gtk_widget_get_window(top), &originX, &originY);
    return wxRect(originX + x, originY + y, local.width, local.height);
}

}  // namespace

FileChooserView GetFileChooserView(wxDialog& dialog)
{
    FileChooserView view;
    GtkWidget* widget = dialog.GetHandle();
    // A dialog that is not shown, or is no GTK file chooser, gives a view with nothing filled in.
    if (!widget || !GTK_IS_FILE_CHOOSER(widget) || !gtk_widget_get_mapped(widget))
        return view;
    view.active = gtk_window_is_active(GTK_WINDOW(widget));
    // GTK hands over a newly allocated string, or null when there is no current folder; the copy
    // in the view lets it be freed at once.
    if (gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(widget))) {
        view.folder = folder;
        g_free(folder);
    }
    GtkWidget* focused = gtk_window_get_focus(GTK_WINDOW(widget));
    if (focused && GTK_IS_ENTRY(focused))
        view.field = gtk_entry_get_text(GTK_ENTRY(focused));
    // The accepting button may be registered under either response; the first one that is mapped
    // is taken.
    for (int response : {GTK_RESPONSE_ACCEPT, GTK_RESPONSE_OK}) {
        GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(widget), response);
        if (button && gtk_widget_get_mapped(button)) {
            GtkAllocation size;
            gtk_widget_get_allocation(button, &size);
            // An allocation's own x and y are not in the button's coordinates, so the rectangle
            // starts at 0,0.
            view.accept = OnScreen(button, {0, 0, size.width, size.height});
            break;
        }
    }
    GtkTreeView* list = FindFileList(widget);
    if (!list)
        return view;
    GtkTreeModel* model = gtk_tree_view_get_model(list);
    const int fileColumn = FileColumn(model);
    GtkTreeIter iter;
    for (bool more = gtk_tree_model_get_iter_first(model, &iter); more; more = gtk_tree_model_iter_next(model, &iter)) {
        GFile* file = nullptr;
        // gtk_tree_model_get adds a reference to the GFile, which is dropped below once the path
        // is read.
        gtk_tree_model_get(model, &iter, fileColumn, &file, -1);
        gchar* path = file ? g_file_get_path(file) : nullptr;
        if (file)
            g_object_unref(file);
        // Rows without a file or without a local path are left out of both vectors, so entries[i]
        // and rows[i] stay a pair, as RowOf needs.
        if (!path)
            continue;
        GtkTreePath* row = gtk_tree_model_get_path(model, &iter);
        GdkRectangle cell{};
        // Without a column GTK fills in just the row's y and height; the width comes from the
        // list's allocation below.
        gtk_tree_view_get_background_area(list, row, nullptr, &cell);
        gtk_tree_path_free(row);
        int x = 0, y = 0;
        // Bin window coordinates leave out the column headers: with headers 24 pixels high and an
        // unscrolled list, a first row at y 0 becomes y 24.
        gtk_tree_view_convert_bin_window_to_widget_coords(list, cell.x, cell.y, &x, &y);
        GtkAllocation size;
        gtk_widget_get_allocation(GTK_WIDGET(list), &size);
        view.entries.push_back(path);
        view.rows.push_back(OnScreen(GTK_WIDGET(list), {x, y, size.width, cell.height}));
        g_free(path);
    }
    return view;
}

// Compares paths as exact text and gives an empty rectangle for a path that is not listed.
wxRect RowOf(const FileChooserView& view, const std::string& path)
{
    for (std::size_t i = 0; i < view.entries.size(); ++i)
        if (view.entries[i] == path)
            return view.rows[i];
    return {};
}

}  // namespace platform::testing
