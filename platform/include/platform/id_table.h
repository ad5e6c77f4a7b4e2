/// @file The one table between the program's ids and the ids wx sees.
///
/// The program keeps its command, control and dialog ids as they are where wx
/// allows it. Two kinds travel to and from wx through this table:
///  - ids wx acts on by itself: its reserved range 4999..5999 (document
///    manager, stock ids) and 4001..4004 (wxAUI's Window menu);
///  - ids of 32767 and above, which wx refuses for menu items and controls
///    (the program's commands 32768.., 57344.., 59136.., 61440..).
/// Each moves, block by block, into a range below 32767 that no id of the
/// program uses. Ids never move between runs: the table is fixed.
#pragma once

namespace platform {

/// True when wx would act on this id by itself.
constexpr bool IsWxReservedId(int id)
{
    return (id >= 4999 && id <= 5999) || (id >= 4001 && id <= 4004);
}

/// wx's stock ids of the two dialog buttons (wxID_OK, wxID_CANCEL), kept as
/// numbers so that this header needs no wx.
constexpr int kWxIdOk = 5100;
constexpr int kWxIdCancel = 5101;

/// One block of program ids [first, last] shown to wx from `target` on.
struct IdBlock {
    int first;
    int last;
    int target;
};

/// The moved blocks. Targets lie in 11000..14999 and 17000..24999, where the
/// program has no ids of its own.
inline constexpr IdBlock kMovedIdBlocks[] = {
    {4001, 4004, 11001},    // wxAUI's Window menu
    {4999, 5999, 11999},    // wx's reserved range
    {32767, 33999, 20000},  // program commands
    {34000, 35999, 21300},
    {38000, 38999, 23300},
    {57344, 57999, 17000},  // application, file, edit and window commands
    {59136, 59999, 18000},  // indicators, panes
    {61440, 61999, 19000},  // system commands
    {234752, 234753, 24300},  // the result grids' top and side headings
};

/// The program's id -> the id given to wx (menus, controls, events).
/// Dialog buttons 1 (OK) and 2 (Cancel) become wxID_OK and wxID_CANCEL.
constexpr int ToWxId(int id)
{
    if (id == 1)
        return kWxIdOk;
    if (id == 2)
        return kWxIdCancel;
    for (const IdBlock& b : kMovedIdBlocks)
        if (id >= b.first && id <= b.last)
            return b.target + (id - b.first);
    return id;
}

/// The id wx reports -> the program's id (inverse of ToWxId).
constexpr int FromWxId(int wxId)
{
    if (wxId == kWxIdOk)
        return 1;
    if (wxId == kWxIdCancel)
        return 2;
    for (const IdBlock& b : kMovedIdBlocks)
        if (wxId >= b.target && wxId <= b.target + (b.last - b.first))
            return b.first + (wxId - b.target);
    return wxId;
}

}  // namespace platform
