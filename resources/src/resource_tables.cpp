/// @file The resource library's exported tables.
///
/// Each area of the program keeps its resources in its own table files under
/// tables/, so that adding a string, menu or dialog is one line in one place.
#include "platform/resource_abi.h"

#include "menu_macros.h"

namespace {

const QorvResString kStrings[] = {
#include "app_strings.inc"
#include "editor_strings.inc"
#include "grid_strings.inc"
#include "database_strings.inc"
#include "hex_strings.inc"
#include "options_strings.inc"
#include "macro_strings.inc"
};

#include "template_menus.inc"
#include "app_menus.inc"
#include "editor_menus.inc"
#include "database_menus.inc"
#include "grid_menus.inc"
#include "hex_menus.inc"

const QorvResMenu kMenus[] = {
#define QORVRES_MENU_ENTRY(id, items) {id, items, static_cast<int>(sizeof(items) / sizeof(items[0]))},
#include "menu_list.inc"
#undef QORVRES_MENU_ENTRY
};

#include "accels.inc"

const QorvResAccelTable kAccels[] = {
#define QORVRES_ACCEL_ENTRY(id, items) {id, items, static_cast<int>(sizeof(items) / sizeof(items[0]))},
#include "accel_list.inc"
#undef QORVRES_ACCEL_ENTRY
};

const QorvResDialog kDialogs[] = {
    {0, nullptr},  // keeps the array non-empty
#include "dialogs.inc"
};

const QorvResTables kTables = {
    QORVRES_ABI_VERSION,
    kStrings, static_cast<int>(sizeof(kStrings) / sizeof(kStrings[0])),
    kMenus, static_cast<int>(sizeof(kMenus) / sizeof(kMenus[0])),
    kAccels, static_cast<int>(sizeof(kAccels) / sizeof(kAccels[0])),
    kDialogs + 1, static_cast<int>(sizeof(kDialogs) / sizeof(kDialogs[0])) - 1,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const QorvResTables* QorvResGetTables(void)
{
    return &kTables;
}
