/// @file Test main for engine tests: private folders, then GoogleTest.
#include "platform/testing/test_env.h"

#include <chrono>
#include <gmock/gmock.h>
#include <thread>

namespace platform::testing {
// Engine tests have no event loop: pumping only lets the time pass, so that
// PumpUntil polls its condition rather than spinning through its limit.
void PumpEvents(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
// Nor timers of their own.
bool PumpTimerTicks(int intervalMs, int ticks)
{
    PumpEvents(intervalMs * ticks);
    return true;
}
}  // namespace platform::testing

int main(int argc, char** argv)
{
    platform::testing::TestRootFolder();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
