/// @file Test main for engine tests: private folders, then GoogleTest.
#include "platform/testing/test_env.h"

#include <gmock/gmock.h>

namespace platform::testing {
// Engine tests have no event loop: pumping does nothing.
void PumpEvents(int) {}
}  // namespace platform::testing

int main(int argc, char** argv)
{
    platform::testing::TestRootFolder();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
