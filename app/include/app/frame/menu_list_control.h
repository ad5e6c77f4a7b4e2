/// @file CMenuListControl: a menu placeholder that becomes a list of entries each time its menu opens.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>
#include <wx/bitmap.h>

class wxMenu;
class wxMenuItem;

/// One entry of a dynamic list.
struct MenuListEntry {
    int id = 0;             ///< program command id
    std::string caption;
    std::string shortcut;   ///< shown beside the caption ("" for none)
    wxBitmap icon;          ///< may be invalid
    bool checked = false;   ///< shown as a check item when set
};

/// A placeholder item (its own command id) stands in a menu. When the menu
/// opens, the entries of the previous opening (ids in [first, last]) are
/// removed; when there is something to list, the placeholder makes way for
/// the entries, otherwise it is shown alone. The tools (1227), macros (6100)
/// and languages (25102) menus use it. One control serves the same list in
/// every menu bar: each menu keeps its own placeholder.
class CMenuListControl {
public:
    using EntrySource = std::function<std::vector<MenuListEntry>()>;

    CMenuListControl(int placeholderId, int firstId, int lastId, std::size_t maxEntries, EntrySource source);
    ~CMenuListControl();
    CMenuListControl(const CMenuListControl&) = delete;
    CMenuListControl& operator=(const CMenuListControl&) = delete;

    /// Rebuilds the list when this menu holds the placeholder or its entries;
    /// false when the menu is not this control's.
    bool Refresh(wxMenu* menu);

private:
    int m_placeholderId;
    int m_firstId;
    int m_lastId;
    std::size_t m_maxEntries;
    EntrySource m_source;
    /// The menus this list was put into, each with its placeholder while it
    /// is out of the menu (ours then), else null.
    std::map<wxMenu*, wxMenuItem*> m_placeholders;
};
