/// @file The tables the resource library exports (plain C, no wx).
///
/// The resource library is data only: it exports QorvResGetTables(), which
/// returns these tables. The program reads them through platform/resources.h.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define QORVRES_ABI_VERSION 1

/// A string by id. `placeholders` declares the kinds of its printf
/// conversions ('s' text, 'd' integer, 'f' floating), checked at load.
struct QorvResString {
    int id;
    const char* text;
    const char* placeholders;
};

enum QorvResMenuKind {
    QORVRES_ITEM = 0,       ///< a command: id, text ("&Open...\tCtrl+O")
    QORVRES_CHECK = 1,      ///< a checkable command
    QORVRES_SEPARATOR = 2,
    QORVRES_POPUP = 3,      ///< opens a sub-menu, ended by QORVRES_END
    QORVRES_END = 4,
};

struct QorvResMenuItem {
    int kind;
    int id;
    const char* text;
};

/// A menu by id: its items in order, popups bracketed by POPUP ... END.
struct QorvResMenu {
    int id;
    const struct QorvResMenuItem* items;
    int count;
};

/// Accelerator flags.
enum { QORVRES_CTRL = 1, QORVRES_ALT = 2, QORVRES_SHIFT = 4 };

/// key: a printable character as its upper-case code, or a wx key code (WXK_*).
struct QorvResAccel {
    int flags;
    int key;
    int command;
};

struct QorvResAccelTable {
    int id;
    const struct QorvResAccel* items;
    int count;
};

/// A dialog layout by id, as an XRC document whose object names are the
/// control ids ("ID_1001" style names map to the numeric id).
struct QorvResDialog {
    int id;
    const char* xrc;
};

struct QorvResTables {
    int version;
    const struct QorvResString* strings;
    int stringCount;
    const struct QorvResMenu* menus;
    int menuCount;
    const struct QorvResAccelTable* accelerators;
    int acceleratorCount;
    const struct QorvResDialog* dialogs;
    int dialogCount;
};

typedef const struct QorvResTables* (*QorvResGetTablesFn)(void);

#ifdef __cplusplus
}
#endif
