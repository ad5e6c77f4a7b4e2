// GUID text in the registry's braced form.
#include "platform/com.h"
#include "platform/shell_extension.h"
#include "qorvshell/shell_interfaces.h"

#include <gmock/gmock.h>

using namespace platform::com;

TEST(Guid, BracedTextRoundTripsAndRejectsOtherShapes)
{
    // The last two text groups come from the byte array: 0x91, 0xC7 print as 91C7, the other six
    // as 992672861C1F.
    const GUID g = {0x36958855, 0x0593, 0x4D73, {0x91, 0xC7, 0x99, 0x26, 0x72, 0x86, 0x1C, 0x1F}};
    EXPECT_EQ(GuidToString(g), "{36958855-0593-4D73-91C7-992672861C1F}");
    // Lower-case digits parse too. The assertion guards the dereference below.
    ASSERT_TRUE(GuidFromString("{36958855-0593-4d73-91c7-992672861c1f}"));
    EXPECT_TRUE(*GuidFromString("{36958855-0593-4d73-91c7-992672861c1f}") == g);
    for (const char* bad : {"", "36958855-0593-4D73-91C7-992672861C1F", "{36958855-0593-4D73-91C7-992672861C1}",
                            "{36958855x0593-4D73-91C7-992672861C1F}", "{3695885G-0593-4D73-91C7-992672861C1F}"})
        EXPECT_FALSE(GuidFromString(bad)) << bad;
}

TEST(Guid, TheProgramKnowsTheExtensionByItsClassId)
{
    // The text constant and the binary id are defined apart, so this catches a change to only one.
    EXPECT_EQ(GuidToString(qorvshell::CLSID_ExplorerMenu), platform::kExplorerMenuClsidText);
}
