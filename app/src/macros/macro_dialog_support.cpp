/// @file What the macro dialogs share: the owner's icons.
#include "macro_dialog_support.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>

namespace app {

void UseOwnerIcons(wxDialog& dialog, wxWindow* parent)
{
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(parent ? wxGetTopLevelParent(parent) : nullptr))
        dialog.SetIcons(top->GetIcons());
}

}  // namespace app
