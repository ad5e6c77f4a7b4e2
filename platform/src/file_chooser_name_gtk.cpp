/// @file The names the file and folder choosers give back, read from GTK's file chooser.
#include "platform/file_chooser_name.h"

#include "platform/message_box.h"
#include "platform/native_path.h"
#include "platform/text.h"

#include <filesystem>
#include <gtk/gtk.h>
#include <system_error>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>

namespace platform {

namespace {

/// wxGTK's file and folder dialogs are GtkFileChooserDialogs.
GtkFileChooser* ChooserOf(const wxDialog& dialog)
{
    GtkWidget* widget = dialog.GetHandle();
    return widget && GTK_IS_FILE_CHOOSER(widget) ? GTK_FILE_CHOOSER(widget) : nullptr;
}

/// Takes a string GTK gave (and frees it).
std::string Take(gchar* chosen)
{
    std::string path = chosen ? chosen : "";
    g_free(chosen);
    return path;
}

}  // namespace

void ProposeSaveName(wxFileDialog& dialog, const std::string& name)
{
    const wxString shown = PathToWx(name);
    // wx's own setter hands the chooser the name's bytes as they are, and its
    // text field (UTF-8 only) cannot lay out a byte that is no UTF-8.
    dialog.wxFileDialogBase::SetFilename(shown);
    if (GtkFileChooser* chooser = ChooserOf(dialog))
        gtk_file_chooser_set_current_name(chooser, shown.utf8_str());
}

std::string ChosenSavePath(const wxFileDialog& dialog)
{
    GtkFileChooser* chooser = ChooserOf(dialog);
    const std::string path = chooser ? Take(gtk_file_chooser_get_filename(chooser)) : std::string();
    if (path.empty())
        return PathFromWx(dialog.GetPath());
    // The folder comes as the file system's bytes; the name as the text of
    // the name field, where a byte that is no UTF-8 showed as its stand-in.
    const std::size_t slash = path.rfind('/');
    const std::string name = path.substr(slash + 1);
    if (!IsValidUtf8(name))
        return path;
    return path.substr(0, slash + 1) + PathFromWx(wxString::FromUTF8(name));
}

bool RunSaveChooser(wxFileDialog& dialog, std::string& path, wxWindow* parent)
{
    while (dialog.ShowModal() == wxID_OK) {
        path = ChosenSavePath(dialog);
        const std::string name = path.substr(path.rfind('/') + 1);
        std::error_code error;
        if (IsValidUtf8(name) || !std::filesystem::exists(path, error))
            return true;
        const wxString question = PathToWx(name) + " already exists.\nDo you want to replace it?";
        if (ShowMessageText(question.utf8_string(), "Confirm Save As", wxYES_NO | wxNO_DEFAULT | wxICON_WARNING,
                            parent) == wxYES)
            return true;
    }
    return false;
}

std::vector<std::string> ChosenPaths(const wxFileDialog& dialog)
{
    if (dialog.HasFdFlag(wxFD_SAVE))
        return {ChosenSavePath(dialog)};
    std::vector<std::string> paths;
    if (GtkFileChooser* chooser = ChooserOf(dialog)) {
        GSList* chosen = gtk_file_chooser_get_filenames(chooser);
        for (GSList* item = chosen; item; item = item->next)
            paths.push_back(Take(static_cast<gchar*>(item->data)));
        g_slist_free(chosen);
    }
    if (paths.empty()) {
        wxArrayString shown;
        dialog.GetPaths(shown);
        for (const wxString& path : shown)
            paths.push_back(PathFromWx(path));
    }
    return paths;
}

std::string ChosenPath(const wxFileDialog& dialog)
{
    const std::vector<std::string> paths = ChosenPaths(dialog);
    return paths.empty() ? std::string() : paths.front();
}

std::string ChosenFolder(const wxDirDialog& dialog)
{
    GtkFileChooser* chooser = ChooserOf(dialog);
    const std::string folder = chooser ? Take(gtk_file_chooser_get_filename(chooser)) : std::string();
    return folder.empty() ? PathFromWx(dialog.GetPath()) : folder;
}

}  // namespace platform
