/// @file The running program under a window manager, for the tests of
/// placement and docking, with a watch on what the manager is told.
#pragma once

#include "../support/running_app_test.h"
#include "platform/testing/test_env.h"
#include "platform/testing/window_manager.h"

namespace app_testing {

class WindowManagerAppTest : public RunningAppTest {
protected:
    platform::testing::TempDir m_dir;
    platform::testing::WindowManagerWatch m_watch;
};

}  // namespace app_testing
