/// @file The help window's controller: the toolkit's HTML help, whose
/// window gives its lists their room before it is first shown.
#pragma once

#include <wx/html/helpctrl.h>

class CHelpController : public wxHtmlHelpController {
public:
    using wxHtmlHelpController::wxHtmlHelpController;

protected:
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override;
};
