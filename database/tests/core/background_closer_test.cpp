/// @file The background closer: jobs run off the caller's thread; waiting for them is bounded.
#include "database/background_closer.h"
#include "platform/testing/test_env.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace database;

TEST(BackgroundCloser, RunsJobsElsewhereAndBoundsTheWait)
{
    ASSERT_TRUE(WaitForBackgroundClosers(30000));
    std::atomic<bool> release{false}, ran{false};
    std::thread::id jobThread;
    // The job ends only when let go; should the closer wait for it, or the
    // bounded wait below not give up, this lets it go after a generous limit,
    // so that the test fails instead of hanging.
    platform::testing::LetGoAfter letGo([&release] { release = true; });
    CloseInBackground([&] {
        jobThread = std::this_thread::get_id();
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ran = true;
    });
    EXPECT_FALSE(ran) << "the closer waited for its job";
    EXPECT_EQ(PendingBackgroundClosers(), 1);

    // A job that does not end: the wait gives up after its bound.
    const auto waitStart = std::chrono::steady_clock::now();
    EXPECT_FALSE(WaitForBackgroundClosers(200));
    EXPECT_GE(std::chrono::steady_clock::now() - waitStart, std::chrono::milliseconds(190));
    EXPECT_FALSE(ran) << "the wait outlasted its bound";

    release = true;
    EXPECT_TRUE(WaitForBackgroundClosers(30000));
    EXPECT_TRUE(ran);
    EXPECT_NE(jobThread, std::this_thread::get_id());
    EXPECT_EQ(PendingBackgroundClosers(), 0);
}

// What a job holds is gone when the wait returns: exit unloads the drivers
// right after it, so a connection still disconnecting would run under them.
TEST(BackgroundCloser, WhatAJobHoldsIsFreedBeforeTheWaitReturns)
{
    ASSERT_TRUE(WaitForBackgroundClosers(30000));
    struct SlowToFree {
        explicit SlowToFree(std::atomic<bool>& flag) : freed(flag) {}
        ~SlowToFree()
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            freed = true;
        }
        std::atomic<bool>& freed;
    };
    // Static: a job freed late must still find its flag.
    static std::atomic<bool> flags[3];
    for (int round = 0; round < 3; ++round) {
        std::atomic<bool>& freed = flags[round];
        auto held = std::make_shared<SlowToFree>(freed);
        std::weak_ptr<SlowToFree> watch = held;
        CloseInBackground([held] { (void)held; });
        held.reset();
        ASSERT_TRUE(WaitForBackgroundClosers(30000));
        EXPECT_TRUE(freed) << "round " << round;
        EXPECT_TRUE(watch.expired()) << "round " << round;
    }
}
