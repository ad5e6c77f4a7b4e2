/// @file The name a save dialog proposes, through GTK's file chooser.
#include "platform/file_chooser_name.h"

#include "platform/native_path.h"
#include "platform/text.h"

#include <gtk/gtk.h>
#include <wx/filedlg.h>

namespace platform {

void ProposeSaveName(wxFileDialog& dialog, const std::string& name)
{
    const wxString shown = PathToWx(name);
    // wx's own setter hands the chooser the name's bytes as they are, and its
    // text field (UTF-8 only) cannot lay out a byte that is no UTF-8.
    dialog.wxFileDialogBase::SetFilename(shown);
    GtkWidget* chooser = dialog.GetHandle();
    if (chooser && GTK_IS_FILE_CHOOSER(chooser))
        gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), shown.utf8_str());
}

std::string ChosenSavePath(const wxFileDialog& dialog)
{
    GtkWidget* chooser = dialog.GetHandle();
    gchar* chosen = chooser && GTK_IS_FILE_CHOOSER(chooser) ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser))
                                                           : nullptr;
    if (!chosen)
        return PathFromWx(dialog.GetPath());
    std::string path(chosen);
    g_free(chosen);
    // The folder comes as the file system's bytes; the name as the text of
    // the name field, where a byte that is no UTF-8 showed as its stand-in.
    const std::size_t slash = path.rfind('/');
    const std::string name = path.substr(slash + 1);
    if (!IsValidUtf8(name))
        return path;
    return path.substr(0, slash + 1) + PathFromWx(wxString::FromUTF8(name));
}

}  // namespace platform
