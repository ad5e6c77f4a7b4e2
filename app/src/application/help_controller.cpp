/// @file CHelpController: the help frame lays out its lists' room first.
#include "app/application/help_controller.h"

#include "platform/scroll_bars.h"

#include <wx/html/helpfrm.h>

namespace {

/// The contents, index and search pages are laid out on their first
/// showing: until then their lists and trees keep the size they were made
/// with, which the toolkit lays out once as the frame first shows.
class CHelpFrame : public wxHtmlHelpFrame {
public:
    explicit CHelpFrame(wxHtmlHelpData* data) : wxHtmlHelpFrame(data) {}

    bool Show(bool show = true) override
    {
        if (show && !m_shownOnce) {
            m_shownOnce = true;
            platform::GiveScrolledWindowsTheirRoom(*this);
        }
        return wxHtmlHelpFrame::Show(show);
    }

private:
    bool m_shownOnce = false;
};

}  // namespace

wxHtmlHelpFrame* CHelpController::CreateHelpFrame(wxHtmlHelpData* data)
{
    return new CHelpFrame(data);
}
