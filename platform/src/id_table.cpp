/// @file Mapping of reserved ids (see id_table.h).
#include "platform/id_table.h"

namespace platform {

namespace {
// wx's stock ids for the two dialog buttons (wxID_OK, wxID_CANCEL); kept as
// numbers so this file needs no wx header.
constexpr int kWxIdOk = 5100;
constexpr int kWxIdCancel = 5101;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
}  // namespace

int ToWxId(int id)
{
    if (id == kIdOk)
        return kWxIdOk;
    if (id == kIdCancel)
        return kWxIdCancel;
    if (IsWxReservedId(id))
        return kMovedIdBase + id;
    return id;
}

int FromWxId(int wxId)
{
    if (wxId == kWxIdOk)
        return kIdOk;
    if (wxId == kWxIdCancel)
        return kIdCancel;
    if (IsWxReservedId(wxId - kMovedIdBase))
        return wxId - kMovedIdBase;
    return wxId;
}

}  // namespace platform
