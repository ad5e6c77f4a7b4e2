#include "editor/dialog_placement.h"

#include "platform/registry_store.h"
#include "platform/window_manager.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace editor {

namespace {

/// The rectangle each placed window last had while the user could see it.
/// A hidden or vanishing window reports no position worth keeping (GTK gives
/// 0,0 for it), so the rectangle is taken while it is shown.
std::map<const wxWindow*, wxRect>& ShownRects()
{
    static std::map<const wxWindow*, wxRect> rects;
    return rects;
}

void NoteShownRect(const wxWindow& window)
{
    const auto* top = dynamic_cast<const wxTopLevelWindow*>(&window);
    if (!window.IsShown() || (top && (top->IsIconized() || top->IsMaximized())))
        return;
    // The place of the frame, the size of the inside: the manager's frame
    // around it is not known again before the next showing, and a size
    // that counted it would grow by it at every opening.
    const wxRect r(window.GetPosition(), window.GetClientSize());
    if (r.width > 0 && r.height > 0)
        ShownRects()[&window] = r;
}

/// The work area of the screen that shows most of `rect`, else the one of
/// `near`'s screen.
wxRect WorkAreaFor(const wxRect& rect, const wxWindow* near)
{
    int index = wxDisplay::GetFromPoint(rect.GetPosition() + wxSize(rect.width / 2, rect.height / 2));
    if (index == wxNOT_FOUND && near)
        index = wxDisplay::GetFromWindow(near);
    return wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
}

/// `rect` moved (and shrunk when it must) to lie wholly inside `area`.
wxRect KeepInside(wxRect rect, const wxRect& area)
{
    if (area.IsEmpty())
        return rect;
    rect.width = std::min(rect.width, area.width);
    rect.height = std::min(rect.height, area.height);
    rect.x = std::clamp(rect.x, area.x, area.GetRight() + 1 - rect.width);
    rect.y = std::clamp(rect.y, area.y, area.GetBottom() + 1 - rect.height);
    return rect;
}

}  // namespace

void RestoreDialogPlacement(wxWindow& window, const char* name)
{
    auto& store = platform::RegistryStore::Instance();
    const std::string key = platform::AppRegistrySubKey(name);
    const auto x = store.GetInt(platform::Hive::CurrentUser, key, "Left");
    const auto y = store.GetInt(platform::Hive::CurrentUser, key, "Top");
    const auto w = store.GetInt(platform::Hive::CurrentUser, key, "Width");
    const auto h = store.GetInt(platform::Hive::CurrentUser, key, "Height");
    wxWindow* main = window.GetParent() ? wxGetTopLevelParent(window.GetParent()) : nullptr;
    wxRect rect = window.GetRect();
    if (x && y && w && h && int(*w) > 0 && int(*h) > 0) {
        // Width and Height are the inside's size (see NoteShownRect).
        const wxSize minimum = window.GetMinClientSize();
        const wxSize inside(std::max(int(*w), minimum.x), std::max(int(*h), minimum.y));
        window.SetClientSize(inside);
        rect = wxRect(wxPoint(int(*x), int(*y)), window.GetSize());
        const wxRect kept = KeepInside(rect, WorkAreaFor(rect, main));
        if (kept.GetSize() == rect.GetSize())
            window.Move(kept.GetPosition());
        else
            window.SetSize(kept);  // bigger than the screen: shrunk to it
    } else {
        if (main) {
            // The first time: centred on the main window.
            const wxRect owner = main->GetRect();
            rect.x = owner.x + (owner.width - rect.width) / 2;
            rect.y = owner.y + (owner.height - rect.height) / 2;
        }
        window.SetSize(KeepInside(rect, WorkAreaFor(rect, main)));
    }

    const wxWindow* placed = &window;
    const auto note = [placed](auto& event) {
        event.Skip();
        NoteShownRect(*placed);
    };
    window.Bind(wxEVT_MOVE, note);
    window.Bind(wxEVT_SIZE, note);
    window.Bind(wxEVT_SHOW, note);
    window.Bind(wxEVT_DESTROY, [placed](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetEventObject() == placed)
            ShownRects().erase(placed);
    });
}

void ShowPlacedDialog(wxWindow& window)
{
    platform::MakeNativeWindowBeforeShowing(window);
    window.Show();
}

int ShowPlacedModal(wxDialog& dialog)
{
    platform::MakeNativeWindowBeforeShowing(dialog);
    return dialog.ShowModal();
}

void SaveDialogPlacement(const wxWindow& window, const char* name)
{
    NoteShownRect(window);
    const auto found = ShownRects().find(&window);
    // Never shown: the place it was given stays as stored.
    if (found == ShownRects().end())
        return;
    const wxRect r = found->second;
    auto& store = platform::RegistryStore::Instance();
    const std::string key = platform::AppRegistrySubKey(name);
    store.SetInt(platform::Hive::CurrentUser, key, "Left", std::uint32_t(r.x));
    store.SetInt(platform::Hive::CurrentUser, key, "Top", std::uint32_t(r.y));
    store.SetInt(platform::Hive::CurrentUser, key, "Width", std::uint32_t(r.width));
    store.SetInt(platform::Hive::CurrentUser, key, "Height", std::uint32_t(r.height));
}

} // namespace editor
