/// @file wx objects made from resource tables: menus, menu bars, accelerators.
#pragma once

#include "platform/resource_abi.h"

#include <wx/accel.h>

class wxMenu;
class wxMenuBar;

namespace platform {

/// The menu bar of a menu id: each top-level popup becomes a menu. Command
/// ids go through the id table. Null when the resources lack the menu.
wxMenuBar* MakeMenuBar(int menuId);
/// A context menu: the first popup of a menu id (or its items when it has none).
wxMenu* MakePopupMenu(int menuId);
/// The accelerator table of an id (resource library first, then built-in).
wxAcceleratorTable MakeAcceleratorTable(int tableId);

}  // namespace platform
