/// @file CControlViewAsParser: the languages list (placeholder 25102) of the View menu.
#pragma once

#include "app/frame/menu_list_control.h"

#include <vector>

class wxWindow;
namespace editor {
class CLanguageConfigList;
}

/// Placeholder 25102: when its menu opens, the first 21 languages in list
/// order (commands 25102 and up) take its place, the language of the last
/// active text window checked; with no such window the placeholder stays alone.
class CControlViewAsParser : public CMenuListControl {
public:
    static constexpr int kPlaceholderId = 25102;
    static constexpr int kLastId = 25126;
    static constexpr std::size_t kMaxEntries = 21;

    explicit CControlViewAsParser(EntrySource source)
        : CMenuListControl(kPlaceholderId, kPlaceholderId, kLastId, kMaxEntries, std::move(source))
    {
    }

    /// The entries for a language list and the last active frame (a text
    /// frame with an active view, else nothing to list).
    static std::vector<MenuListEntry> Entries(const editor::CLanguageConfigList& languages, wxWindow* lastActiveFrame);
};
