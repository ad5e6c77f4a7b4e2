/// @file CHelpController: the help frame lays out its scroll bars' room first.
#include "app/application/help_controller.h"

#include "platform/scroll_bars.h"

#include <wx/html/helpfrm.h>

wxHtmlHelpFrame* CHelpController::CreateHelpFrame(wxHtmlHelpData* data)
{
    // The contents, index and search pages are laid out on their first
    // showing: until then their lists and trees keep the size they were made
    // with, smaller than their scroll bars need.
    wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
    if (frame)
        platform::GiveScrolledWindowsTheirRoom(*frame);
    return frame;
}
