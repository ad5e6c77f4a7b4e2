/// @file The program's icon and translucency on the editor's small dialogs.
#include "editor/dialog_look.h"

#include "editor/wispen_host.h"

#include <wx/toplevel.h>

namespace editor {

void ApplyDialogLook(wxTopLevelWindow& dialog, bool translucent)
{
    IWispenHost& host = GetWispenHost();
    if (auto* owner = dynamic_cast<wxTopLevelWindow*>(host.GetMainWindow()); owner && owner != &dialog)
        dialog.SetIcons(owner->GetIcons());
    if (!translucent)
        return;
    const app::ViewSettingsRec settings = host.GetViewSettings();
    if (settings.TransparentDialogs && dialog.CanSetTransparent())
        dialog.SetTransparent(wxByte(settings.TransparentPercent * 255 / 100));
}

}  // namespace editor
