/// @file The main window's own presentation: coming to the front for a second
/// start, full screen, web pages and help.
#include "app/frame/main_frame.h"

#include "app/frame/command_ids.h"
#include "app/options/properties_sheet.h"
#include "app/application/wispen_app.h"
#include "platform/child_process.h"
#include "platform/id_table.h"
#include "platform/resources.h"

#include <dlfcn.h>
#include <wx/cshelp.h>
#include <wx/dialog.h>
#include <wx/utils.h>
#include <wx/weakref.h>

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

// --- Full screen, web pages, help and small toggles --------------------------

void CMainFrame::InstallWindowCommands()
{
    InstallTabCommands();
    const int fullScreen = platform::ToWxId(ID_FULL_SCREEN);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SetFullScreen(!m_fullScreen); }, fullScreen);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(m_fullScreen); }, fullScreen);
    const int match = platform::ToWxId(ID_MATCH_BRACKET);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_records.View.MatchBracket = !m_records.View.MatchBracket; }, match);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(m_records.View.MatchBracket); }, match);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OpenWebPage(app::GetUpdateAddress(*m_store)); },
         platform::ToWxId(ID_CHECK_FOR_UPDATES));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OpenWebPage(platform::LoadStringById(IDS_HOME_PAGE)); },
         platform::ToWxId(ID_HOME_PAGE));
    for (int id : {ID_HELP_FINDER, ID_DEFAULT_HELP, ID_HELP})
        Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowHelp(0); }, platform::ToWxId(id));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { wxContextHelp help(this); }, platform::ToWxId(ID_CONTEXT_HELP));
    // What's This: a click on a window asks for the help of the command it
    // stands for (its id + 0x10000 in the help book's map), else the contents.
    Bind(wxEVT_HELP, [this](wxHelpEvent& event) {
        const int id = platform::FromWxId(event.GetId());
        ShowHelp(id > 0 ? id + 0x10000 : 0);
    });
    // Closing in full screen stores the normal layout and placement: the
    // full-screen state is left before the close sequence writes them.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (m_fullScreen)
            SetFullScreen(false);
        SaveCommandBarsState();
        event.Skip();
    });
    LoadCommandBarsState();
    // The options sheet's large-icon choice redraws the bars.
    wxWeakRef<CMainFrame> self(this);
    app::SetToolbarIconsHandler([self](bool large) {
        if (self)
            self->SetLargeToolbarIcons(large);
    });
}

void CMainFrame::SetFullScreen(bool on)
{
    if (on == m_fullScreen)
        return;
    if (on) {
        // Toolbars and panes go; the menu bar stays. The layout to come back
        // to is kept in memory only.
        m_fullScreenLayout = m_aui.SavePerspective().utf8_string();
        wxAuiPaneInfoArray& panes = m_aui.GetAllPanes();
        for (std::size_t i = 0; i < panes.GetCount(); ++i)
            if (panes[i].dock_direction != wxAUI_DOCK_CENTER)
                panes[i].Hide();
        m_aui.Update();
        m_fullScreen = true;
        ShowFullScreen(true, wxFULLSCREEN_NOTOOLBAR | wxFULLSCREEN_NOSTATUSBAR | wxFULLSCREEN_NOBORDER |
                                 wxFULLSCREEN_NOCAPTION);
    } else {
        ShowFullScreen(false);
        m_aui.LoadPerspective(wxString::FromUTF8(m_fullScreenLayout), true);
        m_fullScreenLayout.clear();
        m_fullScreen = false;
        // A bar shown or hidden meanwhile is as the user left it.
        ShowBarPanes();
        SendSizeEvent();
    }
}

void CMainFrame::OpenWebPage(const std::string& address)
{
    if (address.empty())
        return;
    if (m_browserOpener)
        m_browserOpener(address);
    else
        platform::OpenInBrowser(address);
}

void CMainFrame::ShowHelp(int helpId)
{
    wxGetApp().ShowHelpContext(helpId);
}
