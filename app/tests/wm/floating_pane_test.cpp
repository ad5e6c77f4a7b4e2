/// @file Floating workspace panes under a window manager (openbox).
#include "window_manager_app_test.h"

#include <gtest/gtest.h>
#include <wx/aui/aui.h>
#include <wx/uiaction.h>

namespace {

using platform::testing::PumpEvents;
using platform::testing::PumpUntil;

using FloatingPaneTest = app_testing::WindowManagerAppTest;

// The Output pane floated where the window manager shows it; true once it is
// on the screen there.
bool FloatOutput(wxAuiManager& panes, const wxPoint& at)
{
    panes.GetPane("Output").Dock().Bottom();
    panes.Update();
    panes.GetPane("Output").Float().FloatingPosition(at).FloatingSize(420, 220);
    panes.Update();
    return PumpUntil(
        [&] {
            const wxAuiPaneInfo& output = panes.GetPane("Output");
            return output.frame && output.frame->IsShownOnScreen() && output.frame->GetPosition() == at;
        },
        30000);
}

// A point in the middle of the caption the floating frame draws above its
// pane, on the screen.
wxPoint CaptionPoint(const wxWindow& floating)
{
    const wxPoint top = floating.GetScreenPosition();
    const int clientTop = floating.ClientToScreen(wxPoint(0, 0)).y;
    return wxPoint(top.x + floating.GetSize().x / 2, (top.y + clientTop) / 2);
}

// The manager's docking hint: a window of its own over the main window.
bool HintShown(const wxWindow& main)
{
    return platform::testing::PopupShownInside(main.GetScreenRect());
}

bool DockedAt(wxAuiManager& panes, int direction)
{
    const wxAuiPaneInfo& output = panes.GetPane("Output");
    return output.IsDocked() && output.IsShown() && output.dock_direction == direction && !output.frame;
}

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

// The floating frame draws its own caption and takes every press on it for
// moving the window, so a double click never docked the pane again.
TEST_F(FloatingPaneTest, ADoubleClickOnAFloatingPanesCaptionDocksItWhereItWas)
{
    wxGetApp().OpenDocumentFile(m_dir.Write("a.txt", "alpha\n"));
    wxAuiManager& panes = Frame()->GetAuiManager();
    ASSERT_TRUE(FloatOutput(panes, wxPoint(500, 420)));
    ASSERT_TRUE(PumpUntil([&] { return m_watch.Placement(*panes.GetPane("Output").frame).has_value(); }, 30000));

    wxUIActionSimulator mouse;
    mouse.MouseMove(CaptionPoint(*panes.GetPane("Output").frame));
    PumpEvents(20);
    mouse.MouseDblClick();
    EXPECT_TRUE(PumpUntil([&] { return DockedAt(panes, wxAUI_DOCK_BOTTOM); }, 30000))
        << "the pane is still floating";
    EXPECT_TRUE(PumpUntil([&] { return !wxGetMouseState().LeftIsDown(); }, 30000));
}

// Dragged by its caption, the pane's frame moves in steps of many pixels
// under a window manager; every step was dropped as too fast, so no hint
// showed and the pane never docked again.
TEST_F(FloatingPaneTest, AFloatingPaneDraggedToTheMainWindowsLeftEdgeShowsTheHintAndDocksThere)
{
    wxGetApp().OpenDocumentFile(m_dir.Write("a.txt", "alpha\n"));
    wxAuiManager& panes = Frame()->GetAuiManager();
    ASSERT_TRUE(FloatOutput(panes, wxPoint(500, 420)));
    wxWindow* floating = panes.GetPane("Output").frame;
    ASSERT_TRUE(PumpUntil([&] { return m_watch.Placement(*floating).has_value(); }, 30000));

    // Just inside the left edge of the area the manager lays out.
    const wxRect client(Frame()->ClientToScreen(wxPoint(0, 0)), Frame()->GetClientSize());
    const wxPoint target(client.x + 2, client.y + client.height / 2);
    wxPoint at = CaptionPoint(*floating);
    wxUIActionSimulator mouse;
    mouse.MouseMove(at);
    PumpEvents(20);
    mouse.MouseDown();
    PumpEvents(20);
    bool hinted = false;
    const int steps = 12;
    const wxPoint from = at;
    for (int step = 1; step <= steps; ++step) {
        at = wxPoint(from.x + (target.x - from.x) * step / steps, from.y + (target.y - from.y) * step / steps);
        mouse.MouseMove(at);
        // The manager moves the frame with the pointer.
        PumpUntil([&] { return CaptionPoint(*floating).x == at.x; }, 2000);
        hinted = hinted || HintShown(*Frame());
    }
    hinted = hinted || PumpUntil([&] { return HintShown(*Frame()); }, 10000);
    EXPECT_TRUE(hinted) << "no docking hint showed over the main window";
    mouse.MouseUp();
    EXPECT_TRUE(PumpUntil([&] { return DockedAt(panes, wxAUI_DOCK_LEFT); }, 30000))
        << "the pane was not docked at the left edge";
    EXPECT_TRUE(PumpUntil([&] { return !HintShown(*Frame()); }, 30000)) << "the hint stayed";

    // Back at the bottom for the tests after this one.
    panes.GetPane("Output").Dock().Bottom().Layer(0).Row(0).Position(0);
    panes.Update();
    PumpEvents(20);
}

}  // namespace
