/// @file Floating workspace panes under a window manager (openbox).
#include "window_manager_app_test.h"

#include <gtest/gtest.h>
#include <wx/aui/aui.h>

namespace {

using platform::testing::PumpEvents;
using platform::testing::PumpUntil;

using FloatingPaneTest = app_testing::WindowManagerAppTest;

// A floating Output pane came back after a restart under the main window:
// the layout showed it before the main window was on the screen, so the
// manager took it as a window of its own and put the main window over it.
TEST_F(FloatingPaneTest, AFloatingPaneComesBackAfterARestartAboveTheMainWindow)
{
    wxGetApp().OpenDocumentFile(m_dir.Write("a.txt", "alpha\n"));
    wxAuiManager& panes = Frame()->GetAuiManager();
    panes.GetPane("Output").Float().FloatingPosition(300, 300).FloatingSize(420, 220);
    panes.Update();
    ASSERT_TRUE(PumpUntil([&] { return panes.GetPane("Output").frame && panes.GetPane("Output").frame->IsShownOnScreen(); },
                          30000));

    // The layout is kept as the window closes; the next window loads it.
    Frame()->Close();
    PumpEvents(50);
    ASSERT_TRUE(wxGetApp().StartMainWindow());
    wxAuiManager& restored = Frame()->GetAuiManager();
    const wxAuiPaneInfo& output = restored.GetPane("Output");
    ASSERT_TRUE(output.IsFloating());
    ASSERT_TRUE(output.IsShown());
    ASSERT_NE(output.frame, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return m_watch.Placement(*output.frame) && m_watch.Placement(*Frame()); }, 30000))
        << "the manager never framed both windows";
    EXPECT_TRUE(PumpUntil([&] { return m_watch.StackedAbove(*output.frame, *Frame()); }, 30000))
        << "the floating pane is under the main window";

    // Docked again, as a layout the next start keeps.
    restored.GetPane("Output").Dock().Bottom();
    restored.Update();
    PumpEvents(20);
}

}  // namespace
