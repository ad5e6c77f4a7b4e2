/// @file The main window's own presentation: coming to the front for a second start.
#include "app/main_frame.h"

#include <dlfcn.h>
#include <wx/dialog.h>

namespace {

/// GTK's call that presents a window with a startup-notification id or an
/// activation token; looked up at run time from the GTK the program runs on.
using SetStartupIdFn = void (*)(void* window, const char* startupId);

SetStartupIdFn StartupIdFunction()
{
    static const auto fn = reinterpret_cast<SetStartupIdFn>(::dlsym(RTLD_DEFAULT, "gtk_window_set_startup_id"));
    return fn;
}

}  // namespace

void CMainFrame::PresentWindow(const std::string& activationToken)
{
    if (IsIconized())
        Iconize(false);
    if (!IsShown())
        Show();
    // The desktop lets a window take the focus only with the token it gave
    // the start that asked for it.
    if (!activationToken.empty() && GetHandle())
        if (SetStartupIdFn fn = StartupIdFunction())
            fn(GetHandle(), activationToken.c_str());
    Raise();
    // A modal dialog stays above its frame: it is what the user must see.
    for (wxWindow* top : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(top);
        if (dialog && dialog->IsModal() && dialog->IsShown())
            dialog->Raise();
    }
}
