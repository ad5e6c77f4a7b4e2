/// @file The id table keeps wx's reserved ids and ids above its limit away from wx.
#include "platform/id_table.h"

#include <gmock/gmock.h>
#include <map>
#include <wx/defs.h>

namespace {

// Every id in wx's reserved ranges that the program's commands, controls and
// dialogs use.
const int kReservedIdsInUse[] = {4002, 5000, 5001, 5002, 5005, 5007, 5009, 5010, 5011, 5076,
                                 5080, 5081, 5082, 5083, 5084, 5085, 5086, 5087, 5088};

// Ids the program uses that wx would give meaning to, or that collide with
// the moved blocks: these must stay where they are.
const int kKeptIds[] = {10000, 10500, 15101, 16000, 16384, 25102, 25127, 25128, 28000, 31002, 6345, 129, 3000};

bool UsableByWx(int wxId)
{
    return wxId > 0 && wxId < 0x7fff && !(wxId >= 4999 && wxId <= 5999) && !(wxId >= 4001 && wxId <= 4004);
}

TEST(IdTable, MovesEveryReservedIdOutOfWxsRangeAndBack)
{
    for (int id : kReservedIdsInUse) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(UsableByWx(platform::ToWxId(id)));
        EXPECT_EQ(platform::FromWxId(platform::ToWxId(id)), id);
    }
}

TEST(IdTable, MovesIdsAboveWxsMenuLimitBelowIt)
{
    for (int id : {32768, 32806, 32900, 34023, 35001, 38806, 57344, 57600, 57671, 59137, 59598, 59648, 61705, 234752, 234753}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(UsableByWx(platform::ToWxId(id)));
        EXPECT_EQ(platform::FromWxId(platform::ToWxId(id)), id);
    }
}

TEST(IdTable, IsOneToOneAndKeepsTheProgramsOwnLowIds)
{
    std::map<int, int> seen;
    for (int id = 3; id <= 65535; ++id) {
        bool inTarget = false;
        for (const auto& b : platform::kMovedIdBlocks)
            inTarget = inTarget || (id >= b.target && id <= b.target + (b.last - b.first));
        if (inTarget)
            continue;  // the program has no ids in the target blocks
        auto [it, fresh] = seen.emplace(platform::ToWxId(id), id);
        EXPECT_TRUE(fresh) << id << " and " << it->second << " both map to " << it->first;
    }
    for (int id : kKeptIds)
        EXPECT_EQ(platform::ToWxId(id), id) << id;
}

TEST(IdTable, MapsDialogButtons)
{
    EXPECT_EQ(platform::ToWxId(1), wxID_OK);
    EXPECT_EQ(platform::ToWxId(2), wxID_CANCEL);
    EXPECT_EQ(platform::FromWxId(wxID_OK), 1);
    EXPECT_EQ(platform::FromWxId(wxID_CANCEL), 2);
}

}  // namespace
