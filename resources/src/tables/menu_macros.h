/// @file Shorthands for writing menu tables.
#pragma once

#define MENU_ITEM(id, text) {QORVRES_ITEM, id, text}
#define MENU_CHECK(id, text) {QORVRES_CHECK, id, text}
#define MENU_SEPARATOR {QORVRES_SEPARATOR, 0, nullptr}
#define MENU_POPUP(text) {QORVRES_POPUP, 0, text}
#define MENU_END {QORVRES_END, 0, nullptr}
