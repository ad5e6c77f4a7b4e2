/// @file The languages list of the View menu.
#include "app/frame/control_view_as_parser.h"

#include "editor/language_config.h"
#include "editor/scintilla_frame.h"

// Lists the configured languages as menu entries, up to kMaxEntries, when the last active frame is
// a text frame with an active view; otherwise the list is empty. Entry i has id kPlaceholderId +
// i, and the frame's current language is checked.
std::vector<MenuListEntry> CControlViewAsParser::Entries(const editor::CLanguageConfigList& languages,
                                                         wxWindow* lastActiveFrame)
{
    std::vector<MenuListEntry> entries;
    auto* frame = dynamic_cast<editor::CScintillaFrame*>(lastActiveFrame);
    if (!frame || !frame->GetActiveTextView())
        return entries;
    const int current = frame->GetLanguageIndex();
    const int count = std::min(languages.GetCount(), int(kMaxEntries));
    for (int i = 0; i < count; ++i) {
        MenuListEntry entry;
        entry.id = kPlaceholderId + i;
        entry.caption = languages.GetLanguage(i).GetMenu();
        entry.checked = i == current;
        entries.push_back(std::move(entry));
    }
    return entries;
}
