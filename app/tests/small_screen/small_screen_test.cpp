/// @file The main window on a small screen (1024 by 576, a netbook's) under a
/// window manager (openbox).
#include "../support/running_app_test.h"
#include "platform/testing/toolkit_log.h"
#include "platform/testing/window_manager.h"

#include <gmock/gmock.h>
#include <wx/display.h>
#include <wx/statusbr.h>

wxApp* PlumoraCreateTestApp()
{
    return new CWispenApp;
}

bool PlumoraTestWantsWindowManager()
{
    return true;
}

const char* PlumoraTestScreenSize()
{
    return "1024x576";
}

namespace {

using platform::testing::PumpEvents;
using platform::testing::PumpUntil;

using SmallScreenTest = app_testing::RunningAppTest;

// The window's minimum height of 600 made it 1024 by 600 on this screen,
// its status bar below the screen's edge. It comes up maximised inside the
// screen with its status bar on it, and stays so with documents open.
TEST_F(SmallScreenTest, TheMaximisedWindowFitsTheScreenWithItsStatusBarShown)
{
    platform::testing::ToolkitLogRecorder log;
    platform::testing::TempDir dir;
    ASSERT_NE(wxGetApp().OpenDocumentFile(dir.Write("one.c", "int f(void)\n{\n    return 0;\n}\n")), nullptr);
    ASSERT_NE(wxGetApp().OpenDocumentFile(dir.Write("two.txt", "two\n")), nullptr);
    CMainFrame* frame = Frame();
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen() && frame->IsMaximized(); }, 30000));
    const wxRect screen = wxDisplay(frame).GetGeometry();
    ASSERT_EQ(screen.GetSize(), wxSize(1024, 576));
    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    // The manager's configure comes after the maximise request.
    EXPECT_TRUE(PumpUntil([&] { return frame->GetSize().y <= screen.height; }, 30000))
        << "the window is " << frame->GetSize().x << "x" << frame->GetSize().y;
    PumpEvents(300);
    EXPECT_TRUE(status->IsShownOnScreen());
    const wxRect bar = status->GetScreenRect();
    EXPECT_TRUE(screen.Contains(bar)) << "the status bar is at " << bar.y << " to " << bar.GetBottom();
    EXPECT_THAT(log.Reports(), ::testing::IsEmpty());
}

}  // namespace
