/// @file What GTK reports about the program's windows under a window manager,
/// where the manager's own messages (the frame's border size) lay them out again.
#include "../support/running_app_test.h"
#include "app/frame/command_ids.h"
#include "platform/testing/toolkit_log.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <wx/weakref.h>
#include <wx/aui/aui.h>

namespace {

using platform::testing::PumpEvents;
using platform::testing::PumpUntil;

void Command(CMainFrame* frame, int id) { app_testing::SendCommand(frame, id); }

/// File > Exit with every document closed unasked, and the end of the program.
void ExitTheProgram(CMainFrame* frame)
{
    wxWeakRef<wxWindow> mainWindow = frame;
    for (wxDocument* doc : wxGetApp().GetDocManager()->GetDocumentsVector())
        doc->Modify(false);
    Command(frame, ID_APP_EXIT);
    ASSERT_TRUE(PumpUntil([&] { return !mainWindow; }, 30000));
    wxGetApp().OnExit();
    PumpEvents(20);
}

/// The program's own start-up, up to its main window on the screen.
CMainFrame* StartAndShow()
{
    if (!app_testing::StartTheProgram())
        return nullptr;
    CMainFrame* frame = wxGetApp().GetMainFrame();
    if (frame && !PumpUntil([&] { return frame->IsShownOnScreen(); }, 30000))
        return nullptr;
    return frame;
}

// Under a manager the frame is laid out again when the manager tells the
// toolkit its border size, and again at each restore and resize. With the
// Output pane floating (kept so from the last session) and every other pane
// docked, a window made small left the editors two pixels wide and the
// panes' trees 20 high, and GTK reported their scroll bars laid out with a
// negative size; a window asked to be smaller than its minimum stops at it.
// Started by the program's own start-up with a C file and a
// text file open, restored and resized as a user would down to a small
// window, closed in the normal state and started again the way it was left:
// GTK, GDK, GObject and GLib have nothing to report.
TEST(ToolkitLogUnderManagerTest, StartOpenRestoreResizeAndRestartReportNothing)
{
    platform::testing::ToolkitLogRecorder log;
    platform::testing::TempDir dir;
    wxGetApp().SetExitOnFrameDelete(false);
    CMainFrame* frame = StartAndShow();
    ASSERT_NE(frame, nullptr);
    const std::string c = dir.Write("one.c", "int f(void)\n{\n    return 0;\n}\n");
    ASSERT_NE(wxGetApp().OpenDocumentFile(c), nullptr);
    ASSERT_NE(wxGetApp().OpenDocumentFile(dir.Write("two.txt", std::string(300, 'x') + "\nline\n")), nullptr);
    // The Output pane dragged off its dock, as the user left it last time.
    wxAuiManager& panes = frame->GetAuiManager();
    panes.GetPane("Output").Float().FloatingPosition(300, 300).FloatingSize(420, 220);
    panes.Update();
    PumpEvents(300);
    ExitTheProgram(frame);
    frame = StartAndShow();
    ASSERT_NE(frame, nullptr);
    Command(frame, ID_SHOW_ALL_PANES);
    PumpEvents(300);

    frame->Maximize(false);
    ASSERT_TRUE(PumpUntil([&] { return !frame->IsMaximized(); }, 30000));
    for (const wxSize size : {wxSize(900, 700), wxSize(420, 260), wxSize(1000, 760)}) {
        frame->SetSize(size);
        // Below its minimum the window stops at it.
        const wxSize reached(std::max(size.x, frame->GetMinSize().x), std::max(size.y, frame->GetMinSize().y));
        EXPECT_TRUE(PumpUntil([&] { return frame->GetSize() == reached; }, 30000))
            << size.x << "x" << size.y << " became " << frame->GetSize().x << "x" << frame->GetSize().y;
        PumpEvents(300);
    }
    ExitTheProgram(frame);

    frame = StartAndShow();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(wxGetApp().OpenDocumentFile(c), nullptr);
    PumpEvents(300);
    frame->Maximize(true);
    PumpEvents(300);
    ExitTheProgram(frame);
    EXPECT_THAT(log.Reports(), ::testing::IsEmpty());
}

}  // namespace
