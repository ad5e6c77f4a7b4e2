/// @file CMainFrame: the menu bars. The main window's own (128) shows while no
/// document is active; each kind of document window brings its own.
#include "app/frame/main_frame.h"

#include "app/frame/command_ids.h"
#include "app/frame/shortcut_table.h"
#include "app/application/wispen_app.h"
#include "platform/wx_resources.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <wx/menu.h>

wxMenuBar* CMainFrame::GetMenuBarOf(int menuId)
{
    auto found = m_menuBars.find(menuId);
    if (found != m_menuBars.end())
        return found->second;
    wxMenuBar* bar = platform::MakeMenuBar(menuId);
    if (!bar) {
        // A menu the resource library lacks: the main window's own stands in.
        found = m_menuBars.find(IDR_MAINFRAME);
        return found == m_menuBars.end() ? nullptr : found->second;
    }
    m_menuBars[menuId] = bar;
    // A bar made late shows the keys and lists of the moment, as the others do.
    SyncMenuKeys(*bar);
    for (std::size_t i = 0; i < bar->GetMenuCount(); ++i)
        RefreshMenuLists(bar->GetMenu(i));
    return bar;
}

int CMainFrame::ActiveMenuId() const
{
    auto* child = dynamic_cast<wxDocChildFrameAnyBase*>(GetActiveChild());
    wxDocument* doc = child ? child->GetDocument() : nullptr;
    return doc ? wxGetApp().GetTemplateMenuId(doc->GetDocumentTemplate()) : IDR_MAINFRAME;
}

void CMainFrame::FollowActiveMenuBar()
{
    if (m_menuBars.empty())
        return;
    wxMenuBar* bar = GetMenuBarOf(ActiveMenuId());
    if (bar && bar != GetMenuBar())
        SetMenuBar(bar);
}

std::vector<wxMenuBar*> CMainFrame::GetMenuBars() const
{
    std::vector<wxMenuBar*> bars;
    if (wxMenuBar* shown = GetMenuBar())
        bars.push_back(shown);
    for (const auto& [id, bar] : m_menuBars)
        if (bar != GetMenuBar())
            bars.push_back(bar);
    return bars;
}

void CMainFrame::DeleteHiddenMenuBars()
{
    // The frame deletes the bar it shows; the others are ours.
    for (const auto& [id, bar] : m_menuBars)
        if (bar != GetMenuBar())
            delete bar;
    m_menuBars.clear();
}

void CMainFrame::SyncMenuKeys(wxMenuBar& bar)
{
    if (!m_shortcuts)
        return;
    // A menu item whose key went to another command (or was taken away)
    // no longer shows it, so that the menu does not run it either; an item
    // whose command the user gave a key shows that key.
    const auto& removed = m_shortcuts->GetRemovedKeys();
    std::function<void(wxMenu*)> sync = [&](wxMenu* menu) {
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (item->GetSubMenu()) {
                sync(item->GetSubMenu());
                continue;
            }
            std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
            if (!accel)
                continue;
            const app::CShortcutTable::Key key{accel->GetFlags(), accel->GetKeyCode()};
            const int owner = m_shortcuts->FindCommand(key);
            const bool takenAway = owner < 0 && std::find(removed.begin(), removed.end(), key) != removed.end();
            if ((owner >= 0 && owner != item->GetId()) || takenAway)
                item->SetAccel(nullptr);
        }
    };
    for (std::size_t i = 0; i < bar.GetMenuCount(); ++i)
        sync(bar.GetMenu(i));
    for (const wxAcceleratorEntry& entry : m_shortcuts->GetUserKeys())
        if (wxMenuItem* item = bar.FindItem(entry.GetCommand()))
            if (m_shortcuts->FindCommand({entry.GetFlags(), entry.GetKeyCode()}) == entry.GetCommand())
                item->SetAccel(const_cast<wxAcceleratorEntry*>(&entry));
}

wxMenuItem* CMainFrame::FindMenuItem(int wxId) const
{
    for (wxMenuBar* bar : GetMenuBars())
        if (wxMenuItem* item = bar->FindItem(wxId))
            return item;
    return nullptr;
}
