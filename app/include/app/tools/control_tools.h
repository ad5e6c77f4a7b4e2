/// @file CControlTools: the tools menu's placeholder 1227, listing the external tools.
#pragma once

#include "app/tools/external_tool.h"
#include "app/frame/menu_list_control.h"

/// Placeholder 1227: when its menu opens, the first 99 tools in list order
/// (commands 1229 to 1327, with their icons and keys) take its place.
class CControlTools : public CMenuListControl {
public:
    static constexpr int kPlaceholderId = 1227;

    explicit CControlTools(EntrySource source)
        : CMenuListControl(kPlaceholderId, app::CExternalToolList::kFirstCommand,
                           app::CExternalToolList::kLastCommand - 1,
                           std::size_t(app::CExternalToolList::kMaxMenuTools), std::move(source))
    {
    }
};
