/// @file The id table keeps wx's reserved ids away from wx.
#include "platform/id_table.h"

#include <gmock/gmock.h>
#include <wx/defs.h>

namespace {

// Every id in wx's reserved ranges that the program's commands, controls and
// dialogs use.
const int kReservedIdsInUse[] = {4002, 5000, 5001, 5002, 5005, 5007, 5009, 5010, 5011, 5076,
                                 5080, 5081, 5082, 5083, 5084, 5085, 5086, 5087, 5088};

TEST(IdTable, MovesEveryReservedIdOutOfWxsRangeAndBack)
{
    for (int id : kReservedIdsInUse) {
        SCOPED_TRACE(id);
        const int wxId = platform::ToWxId(id);
        EXPECT_FALSE(wxId >= wxID_LOWEST && wxId <= wxID_HIGHEST);
        EXPECT_FALSE(wxId >= 4001 && wxId <= 4004);
        EXPECT_EQ(platform::FromWxId(wxId), id);
    }
    for (int id = 4001; id <= 4004; ++id)
        EXPECT_FALSE(platform::ToWxId(id) >= 4001 && platform::ToWxId(id) <= 4004);
}

TEST(IdTable, MapsDialogButtonsAndLeavesOtherIdsAlone)
{
    EXPECT_EQ(platform::ToWxId(1), wxID_OK);
    EXPECT_EQ(platform::ToWxId(2), wxID_CANCEL);
    EXPECT_EQ(platform::FromWxId(wxID_OK), 1);
    EXPECT_EQ(platform::FromWxId(wxID_CANCEL), 2);
    for (int id : {57600, 57601, 32806, 6345, 129, 3000}) {
        EXPECT_EQ(platform::ToWxId(id), id);
        EXPECT_EQ(platform::FromWxId(id), id);
    }
}

TEST(IdTable, MovedIdsAreFreeOfWxsDocumentManagerAndAuiIds)
{
    // wxDocManager acts on 5000..5005, 5007, 5008, 5010, 5011, 5013, 5021 and
    // 5051..5059; wxAUI's Window menu on 4001..4004.
    for (int id = 4000; id <= 6000; ++id)
        if (platform::IsWxReservedId(id)) {
            EXPECT_GE(platform::ToWxId(id), 44000) << id;
        }
}

}  // namespace
