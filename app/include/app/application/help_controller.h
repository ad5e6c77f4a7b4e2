/// @file The help window's controller: the toolkit's HTML help, whose frame
/// gives its lists, trees and pages their room before it is first shown.
#pragma once

#include <wx/html/helpctrl.h>

class CHelpController : public wxHtmlHelpController {
public:
    using wxHtmlHelpController::wxHtmlHelpController;

protected:
    /// The toolkit's own frame, made and set up by the base controller, with
    /// the room of every scroll bar inside it given before it is shown.
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override;
};
