/// @file CMenuListControl: replacing a placeholder by the entries of the moment.
#include "app/frame/menu_list_control.h"

#include "platform/id_table.h"

#include <wx/menu.h>

CMenuListControl::CMenuListControl(int placeholderId, int firstId, int lastId, std::size_t maxEntries,
                                   EntrySource source)
    : m_placeholderId(placeholderId), m_firstId(firstId), m_lastId(lastId), m_maxEntries(maxEntries),
      m_source(std::move(source))
{
}

CMenuListControl::~CMenuListControl()
{
    for (const auto& [menu, placeholder] : m_placeholders)
        delete placeholder;
}

bool CMenuListControl::Refresh(wxMenu* menu)
{
    if (!menu)
        return false;
    const int placeholderWx = platform::ToWxId(m_placeholderId);
    auto inRange = [this](const wxMenuItem* item) {
        const int id = platform::FromWxId(item->GetId());
        return id >= m_firstId && id <= m_lastId && !item->IsSeparator();
    };
    // Where the list stands: the placeholder, or the first entry of the last opening.
    int position = -1;
    const wxMenuItemList& items = menu->GetMenuItems();
    int index = 0;
    for (wxMenuItem* item : items) {
        if (item->GetId() == placeholderWx || (m_placeholders.count(menu) && inRange(item))) {
            position = index;
            break;
        }
        ++index;
    }
    if (position < 0)
        return false;
    wxMenuItem*& placeholder = m_placeholders[menu];
    // Remove the placeholder (kept) and the old entries that follow it.
    while (std::size_t(position) < menu->GetMenuItemCount()) {
        wxMenuItem* item = menu->FindItemByPosition(std::size_t(position));
        // While the placeholder is out of its menu, an entry may carry its
        // id (the languages list starts at its placeholder's id).
        if (item->GetId() == placeholderWx && !placeholder) {
            placeholder = menu->Remove(item);
        } else if (inRange(item)) {
            menu->Destroy(item);
        } else {
            break;
        }
    }
    std::vector<MenuListEntry> entries = m_source ? m_source() : std::vector<MenuListEntry>();
    if (entries.size() > m_maxEntries)
        entries.resize(m_maxEntries);
    if (entries.empty()) {
        if (placeholder) {
            menu->Insert(std::size_t(position), placeholder);
            placeholder = nullptr;
        }
        return true;
    }
    std::size_t at = std::size_t(position);
    for (const MenuListEntry& entry : entries) {
        wxString label = wxString::FromUTF8(entry.caption);
        label.Replace("&", "&&");
        if (!entry.shortcut.empty())
            label += "\t" + wxString::FromUTF8(entry.shortcut);
        auto* item = new wxMenuItem(menu, platform::ToWxId(entry.id), label, wxString(),
                                    entry.checked ? wxITEM_CHECK : wxITEM_NORMAL);
        if (entry.icon.IsOk() && !entry.checked)
            item->SetBitmap(entry.icon);
        menu->Insert(at++, item);
        if (entry.checked)
            item->Check(true);
    }
    return true;
}
