/// @file The main window made small under a window manager (openbox): half of
/// a laptop's screen, a VGA screen's size, with the docked panes giving way.
#include "window_manager_app_test.h"
#include "app/application/settings_folder.h"
#include "platform/scroll_bars.h"
#include "platform/testing/toolkit_log.h"

#include <cstdio>
#include <gmock/gmock.h>
#include <regex>
#include <wx/aui/aui.h>

namespace {

using platform::testing::PumpEvents;
using platform::testing::PumpUntil;

/// The program started on the layout a fresh settings folder shows.
class SmallWindowTest : public app_testing::WindowManagerAppTest {
protected:
    static void SetUpTestSuite()
    {
        std::remove(GetLayoutFilePath().c_str());
        WindowManagerAppTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        WindowManagerAppTest::SetUp();
        ASSERT_NE(wxGetApp().OpenDocumentFile(m_dir.Write("one.c", "int f(void)\n{\n    return 0;\n}\n")), nullptr);
        ASSERT_NE(wxGetApp().OpenDocumentFile(m_dir.Write("two.txt", std::string(300, 'x') + "\nline\n")), nullptr);
        ASSERT_TRUE(PumpUntil([] { return Frame()->IsShownOnScreen(); }, 30000));
        Frame()->Maximize(false);
        ASSERT_TRUE(PumpUntil([] { return !Frame()->IsMaximized(); }, 30000));
    }

    /// Resizes the window as the manager's tiling would; true once it has that size.
    static bool ResizeTo(const wxSize& size)
    {
        Frame()->SetSize(size);
        if (!PumpUntil([&] { return Frame()->GetSize() == size; }, 30000))
            return false;
        PumpEvents(300);  // the layouts that follow the manager's configure
        return true;
    }

    static const wxAuiPaneInfo& Pane(const char* name) { return Frame()->GetAuiManager().GetPane(name); }

    /// Each shown docked pane and the documents have at least their minimum size.
    static void ExpectEveryPaneHasItsRoom(const wxSize& window)
    {
        for (const char* name : {"mdiclient", "Workspace", "FunctionList", "Output"}) {
            const wxAuiPaneInfo& pane = Pane(name);
            ASSERT_TRUE(pane.IsOk()) << name;
            if (!pane.IsShown() || pane.IsFloating())
                continue;
            const wxSize least = platform::ScrollBarsMinimumSize();
            EXPECT_GE(pane.rect.width, std::max(pane.min_size.x, least.x)) << name << " in " << window.x << "x" << window.y;
            EXPECT_GE(pane.rect.height, std::max(pane.min_size.y, least.y)) << name << " in " << window.x << "x" << window.y;
        }
    }
};

// The window could not be made smaller than 800 by 600: under a window
// manager half of a 1366-pixel screen (683) was refused. Made as small as
// half a laptop's screen and as a VGA screen, with the panes a first start
// shows, it takes that size, every pane keeps the room its scroll bars need
// and GTK has nothing to report.
TEST_F(SmallWindowTest, HalfALaptopScreenAndAVgaScreenTakeTheirSizeWithNothingSqueezed)
{
    platform::testing::ToolkitLogRecorder log;
    for (const wxSize size : {wxSize(683, 700), wxSize(640, 480)}) {
        ASSERT_TRUE(ResizeTo(size)) << size.x << "x" << size.y << " became " << Frame()->GetSize().x << "x"
                                    << Frame()->GetSize().y;
        ExpectEveryPaneHasItsRoom(size);
    }
    EXPECT_TRUE(ResizeTo(wxSize(1000, 760)));
    EXPECT_THAT(log.Reports(), ::testing::IsEmpty());
}

// Docks the user made wide left the documents two pixels in a window made
// small, and GTK reported their scroll bars squeezed. They give way to the
// window down to their own minimum, and come back to the size the user gave
// them once the window is large again; a layout saved meanwhile keeps the
// user's sizes.
TEST_F(SmallWindowTest, WideDocksGiveWayToASmallWindowAndComeBackWhenItGrows)
{
    wxAuiManager& panes = Frame()->GetAuiManager();
    ASSERT_TRUE(ResizeTo(wxSize(1200, 800)));
    // The sashes dragged: the workspace 420 wide, the function list 330, the output 260 high.
    std::string perspective = panes.SavePerspective().utf8_string();
    perspective = std::regex_replace(perspective, std::regex(R"(\|dock_size\([0-9,]*\)=[0-9]*)"), "");
    perspective += "dock_size(4,0,0)=420|dock_size(2,0,0)=330|dock_size(3,0,0)=260|";
    ASSERT_TRUE(panes.LoadPerspective(wxString::FromUTF8(perspective), true));
    PumpEvents(100);
    const int workspace = Pane("Workspace").rect.width;
    const int functions = Pane("FunctionList").rect.width;
    const int output = Pane("Output").rect.height;
    ASSERT_GT(workspace, 400);

    platform::testing::ToolkitLogRecorder log;
    ASSERT_TRUE(ResizeTo(wxSize(640, 480)));
    ExpectEveryPaneHasItsRoom(wxSize(640, 480));
    EXPECT_LT(Pane("Workspace").rect.width, workspace);
    EXPECT_LT(Pane("FunctionList").rect.width, functions);
    EXPECT_LT(Pane("Output").rect.height, output);
    const std::string saved = Frame()->SaveLayoutText();
    EXPECT_THAT(saved, ::testing::HasSubstr("dock_size(4,0,0)=420|"));
    EXPECT_THAT(saved, ::testing::HasSubstr("dock_size(2,0,0)=330|"));
    EXPECT_THAT(saved, ::testing::HasSubstr("dock_size(3,0,0)=260|"));

    ASSERT_TRUE(ResizeTo(wxSize(1200, 800)));
    EXPECT_EQ(Pane("Workspace").rect.width, workspace);
    EXPECT_EQ(Pane("FunctionList").rect.width, functions);
    EXPECT_EQ(Pane("Output").rect.height, output);
    EXPECT_THAT(log.Reports(), ::testing::IsEmpty());
}

}  // namespace
