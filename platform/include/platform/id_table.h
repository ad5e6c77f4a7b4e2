/// @file The one table between the program's ids and the ids wx sees.
///
/// The program keeps its command, control and dialog ids as they are, except
/// those that wx acts on by itself: its reserved range 4999..5999 (document
/// manager, stock ids) and 4001..4004 (wxAUI's Window menu). Those travel to
/// and from wx through this table so that wx never handles them on its own.
#pragma once

namespace platform {

/// First wx id of the block that holds the moved ids (44001..45999). No id of
/// the program lies in 40000..49999.
constexpr int kMovedIdBase = 40000;

/// True when wx would act on this id by itself.
constexpr bool IsWxReservedId(int id)
{
    return (id >= 4999 && id <= 5999) || (id >= 4001 && id <= 4004);
}

/// The program's id -> the id given to wx (menus, controls, events).
/// Dialog buttons 1 (OK) and 2 (Cancel) become wxID_OK and wxID_CANCEL.
int ToWxId(int id);
/// The id wx reports -> the program's id (inverse of ToWxId).
int FromWxId(int wxId);

}  // namespace platform
