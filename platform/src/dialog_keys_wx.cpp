/// @file Enter in a dialog: pressing its default button from radio buttons, check boxes and spin buttons.
#include "platform/dialog_keys.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/toplevel.h>

namespace platform {

namespace {

bool HasNoUseForEnter(const wxWindow* control)
{
    // By class information: wxDynamicCast casts the pointer down before it
    // checks, which the undefined-behaviour checker reports for the others.
    return control && (control->IsKindOf(wxCLASSINFO(wxRadioButton)) || control->IsKindOf(wxCLASSINFO(wxCheckBox)) ||
                       control->IsKindOf(wxCLASSINFO(wxSpinButton)));
}

}  // namespace

void LetEnterPressTheDefaultButton(wxTopLevelWindow& dialog)
{
    wxTopLevelWindow* window = &dialog;
    dialog.Bind(wxEVT_CHAR_HOOK, [window](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        wxWindow* focus = wxWindow::FindFocus();
        auto* button = wxDynamicCast(window->GetDefaultItem(), wxButton);
        if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers() && HasNoUseForEnter(focus) &&
            wxGetTopLevelParent(focus) == window && button && button->IsShownOnScreen() && button->IsEnabled()) {
            wxCommandEvent click(wxEVT_BUTTON, button->GetId());
            click.SetEventObject(button);
            button->ProcessWindowEvent(click);
            return;
        }
        event.Skip();
    });
}

}  // namespace platform
