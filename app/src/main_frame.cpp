/// @file CMainFrame: creation, status bar and window placement.
#include "app/main_frame.h"

#include "app/command_ids.h"
#include "platform/id_table.h"
#include "platform/registry_store.h"
#include "platform/resources.h"
#include "platform/wx_resources.h"

#include <wx/display.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

namespace {
// Builds the main window from program resources and keeps its placement in the registry store.
// LoadFrame creates the frame, then its menu, keys and status bar, and asks for a maximized
// window; RestoreWindowPlacement later puts the stored placement over that and shows the frame.
// OnClose writes the placement back. Both LoadFrame and RestoreWindowPlacement note in
// m_maximizeRequested whether they asked for a maximized window.
const std::string kPlacementKey = std::string(platform::kAppRegistryKey) + "\\Window Placement";
enum ShowState : std::uint32_t { kShowNormal = 0, kShowMinimized = 1, kShowMaximized = 2 };
}  // namespace

wxBEGIN_EVENT_TABLE(CMainFrame, CMainFrameBase)
    EVT_CLOSE(CMainFrame::OnClose)
    EVT_MENU(platform::ToWxId(ID_APP_EXIT), CMainFrame::OnAppExit)
wxEND_EVENT_TABLE()

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

// Returns false when the frame or its menu bar cannot be made; in the second case the frame
// already exists.
bool CMainFrame::LoadFrame(wxDocManager* manager, int resourceId)
{
    const wxRect screen = wxDisplay(0u).GetClientArea();
    // Four fifths of the first display's usable area: 1920 by 1080 gives 1536 by 864. It is the
    // size when not maximized, unless a stored one replaces it.
    const wxSize size(screen.width * 8 / 10, screen.height * 8 / 10);
    const wxString title = wxString::FromUTF8(platform::LoadStringById(resourceId));
    if (!Create(manager, nullptr, wxID_ANY, title, wxDefaultPosition, size,
                wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU))
        return false;
    wxMenuBar* menu = platform::MakeMenuBar(resourceId);
    if (!menu)
        return false;
    SetMenuBar(menu);
    SetAcceleratorTable(platform::MakeAcceleratorTable(resourceId));
    CreateStatusBarPanes();
    Centre();
    Maximize(true);
    m_maximizeRequested = true;
    return true;
}

void CMainFrame::CreateStatusBarPanes()
{
    // The message pane, then HEX, position, INS, CAP, NUM, SCRL and progress.
    const int panes[] = {0, ID_INDICATOR_HEX, ID_INDICATOR_POSITION, ID_INDICATOR_INS,
                         ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL, ID_INDICATOR_PROGRESS};
    const int count = static_cast<int>(sizeof(panes) / sizeof(panes[0]));
    wxStatusBar* bar = CreateStatusBar(count);
    int widths[count];
    // A negative width is a share of the free space, so the message pane takes what the fixed
    // panes leave.
    widths[0] = -1;
    for (int i = 1; i < count; ++i) {
        const wxString text = wxString::FromUTF8(platform::LoadStringById(panes[i]));
        // Wide enough for the pane's own text and two spaces, but never below 40: a text of 25
        // pixels gets 40, one of 60 keeps 60.
        widths[i] = std::max(40, bar->GetTextExtent(text + "  ").x);
        bar->SetStatusText(text, i);
    }
    bar->SetStatusWidths(count, widths);
    bar->SetStatusText(wxString::FromUTF8(platform::LoadStringById(57345)), 0);
}

void CMainFrame::RestoreWindowPlacement()
{
    auto& store = platform::RegistryStore::Instance();
    const auto show = store.GetInt(platform::Hive::CurrentUser, kPlacementKey, "Show");
    const auto x = store.GetInt(platform::Hive::CurrentUser, kPlacementKey, "Left");
    const auto y = store.GetInt(platform::Hive::CurrentUser, kPlacementKey, "Top");
    const auto w = store.GetInt(platform::Hive::CurrentUser, kPlacementKey, "Width");
    const auto h = store.GetInt(platform::Hive::CurrentUser, kPlacementKey, "Height");
    // The four values count only together and with a real size; if one is missing, the size and
    // position from LoadFrame stay.
    if (x && y && w && h && *w > 0 && *h > 0)
        SetSize(static_cast<int>(*x), static_cast<int>(*y), static_cast<int>(*w), static_cast<int>(*h));
    Show(true);
    const std::uint32_t state = show.value_or(kShowMaximized);
    if (state == kShowMinimized) {
        Iconize(true);
    } else {
        // Called for the normal state too, because LoadFrame has already maximized the frame. A
        // stored number that is none of the known states also ends up as normal, and a missing one
        // as maximized.
        Maximize(state == kShowMaximized);
        m_maximizeRequested = state == kShowMaximized;
    }
}

void CMainFrame::SaveWindowPlacement() const
{
    auto& store = platform::RegistryStore::Instance();
    const wxRect r = GetRect();
    // Minimized is tested first, so a maximized window that was then minimized is stored as
    // minimized.
    const std::uint32_t state = IsIconized() ? kShowMinimized : (IsMaximized() ? kShowMaximized : kShowNormal);
    store.SetInt(platform::Hive::CurrentUser, kPlacementKey, "Show", state);
    // The rectangle of a minimized or maximized window is not the one to return to, so the last
    // normal one stays stored.
    if (state == kShowNormal) {
        // A negative position survives the unsigned store: -8 is written as 4294967288 and the
        // cast on reading makes it -8 again.
        store.SetInt(platform::Hive::CurrentUser, kPlacementKey, "Left", static_cast<std::uint32_t>(r.x));
        store.SetInt(platform::Hive::CurrentUser, kPlacementKey, "Top", static_cast<std::uint32_t>(r.y));
        store.SetInt(platform::Hive::CurrentUser, kPlacementKey, "Width", static_cast<std::uint32_t>(r.width));
        store.SetInt(platform::Hive::CurrentUser, kPlacementKey, "Height", static_cast<std::uint32_t>(r.height));
    }
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    // Saved while the window still exists. If the closing is then called off, the next attempt
    // simply writes the values again.
    SaveWindowPlacement();
    event.Skip();  // the document manager asks about unsaved documents and closes
}

void CMainFrame::OnAppExit(wxCommandEvent&)
{
    // Sends a close event, so leaving through the menu goes through OnClose and saves the
    // placement too.
    Close();
}
