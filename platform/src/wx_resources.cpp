/// @file Building wx menus and accelerators from the resource tables.
#include "platform/wx_resources.h"

#include "platform/id_table.h"
#include "platform/resources.h"

#include <vector>
#include <wx/menu.h>

namespace platform {

namespace {

// Fills `menu` from items[pos] up to the matching END (or the end); pos ends
// after that END.
void Fill(wxMenu* menu, const QorvResMenuItem* items, int count, int& pos)
{
    // A table that runs out before an END closes every level still open, since pos has then
    // reached count for the callers too.
    while (pos < count) {
        const QorvResMenuItem& it = items[pos++];
        const wxString text = wxString::FromUTF8(it.text ? it.text : "");
        switch (it.kind) {
        case QORVRES_ITEM: menu->Append(ToWxId(it.id), text); break;
        case QORVRES_CHECK: menu->AppendCheckItem(ToWxId(it.id), text); break;
        case QORVRES_SEPARATOR: menu->AppendSeparator(); break;
        case QORVRES_POPUP: {
            auto* sub = new wxMenu;
            // The nested call shares pos and leaves it after the submenu's own END, so this loop
            // goes on with the item behind the submenu. For POPUP, ITEM, END, ITEM the first ITEM
            // lands in sub and the second in menu.
            Fill(sub, items, count, pos);
            menu->AppendSubMenu(sub, text);
            break;
        }
        case QORVRES_END: return;
        }
    }
}

}  // namespace

// Null for an unknown id; otherwise a new bar that the caller must attach to a frame or delete.
wxMenuBar* MakeMenuBar(int menuId)
{
    const QorvResMenu* m = Resources::Instance().Menu(menuId);
    if (!m)
        return nullptr;
    auto* bar = new wxMenuBar;
    int pos = 0;
    while (pos < m->count) {
        const QorvResMenuItem& it = m->items[pos++];
        // Only popups become entries of the bar; another kind at the top level, a stray END
        // included, is passed over.
        if (it.kind != QORVRES_POPUP)
            continue;
        auto* menu = new wxMenu;
        Fill(menu, m->items, m->count, pos);
        bar->Append(menu, wxString::FromUTF8(it.text ? it.text : ""));
    }
    return bar;
}

wxMenu* MakePopupMenu(int menuId)
{
    const QorvResMenu* m = Resources::Instance().Menu(menuId);
    if (!m)
        return nullptr;
    auto* menu = new wxMenu;
    int pos = 0;
    // When the table wraps its items in an outer popup, filling starts inside it, so the menu
    // shows the items directly. Fill then stops at that popup's END and ignores whatever follows.
    if (m->count > 0 && m->items[0].kind == QORVRES_POPUP)
        pos = 1;
    Fill(menu, m->items, m->count, pos);
    return menu;
}

wxAcceleratorTable MakeAcceleratorTable(int tableId)
{
    const QorvResAccelTable* t = Resources::Instance().Accelerators(tableId);
    if (!t)
        return {};
    std::vector<wxAcceleratorEntry> entries;
    for (int i = 0; i < t->count; ++i) {
        // wxACCEL_NORMAL is zero, so each modifier just adds its bit; Ctrl with Shift gives both.
        int flags = wxACCEL_NORMAL;
        if (t->items[i].flags & QORVRES_CTRL)
            flags |= wxACCEL_CTRL;
        if (t->items[i].flags & QORVRES_ALT)
            flags |= wxACCEL_ALT;
        if (t->items[i].flags & QORVRES_SHIFT)
            flags |= wxACCEL_SHIFT;
        entries.emplace_back(flags, t->items[i].key, ToWxId(t->items[i].command));
    }
    return wxAcceleratorTable(static_cast<int>(entries.size()), entries.data());
}

}  // namespace platform
