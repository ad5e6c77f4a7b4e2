/// @file What GTK reports about the program's windows from its start to its close.
#include "app/application/wispen_app.h"
#include "app/frame/command_ids.h"
#include "app/frame/main_frame.h"
#include "editor/hosts/html_preview.h"
#include "editor/scintilla_frame.h"
#include "editor/wispen_doc.h"
#include "platform/id_table.h"
#include "platform/testing/test_env.h"
#include "platform/testing/toolkit_log.h"
#include "../support/running_app_test.h"

#include <gmock/gmock.h>
#include <string>
#include <wx/docview.h>
#include <wx/weakref.h>

namespace {

using platform::testing::PumpEvents;
using platform::testing::PumpUntil;

void Command(wxWindow* target, int id) { app_testing::SendCommand(target, id); }

// GTK warned at every start (a window updated before it existed) and for each
// document window (the status bar's size grip looked for in a window that is
// no top-level one). The program's whole day in short, from its real start to
// File > Exit, leaves GTK, GDK and GObject nothing to report.
TEST(ToolkitLogTest, FromStartToExitTheToolkitReportsNothingAboutTheProgramsWindows)
{
    platform::testing::ToolkitLogRecorder log;
    platform::testing::TempDir dir;
    wxGetApp().SetExitOnFrameDelete(false);
    ASSERT_TRUE(wxGetApp().OnInit());
    CMainFrame* frame = wxGetApp().GetMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }, 30000));

    // Several documents, of several kinds.
    for (const char* name : {"one.c", "two.txt", "three.sql"})
        ASSERT_NE(wxGetApp().OpenDocumentFile(dir.Write(name, "int x;\n")), nullptr) << name;
    ASSERT_NE(wxGetApp().OpenFileAsHex(dir.Write("four.bin", std::string(4096, '\x01'))), nullptr);
    auto* page =
        dynamic_cast<editor::CWispenDoc*>(wxGetApp().OpenDocumentFile(dir.Write("page.html", "<p>page</p>")));
    ASSERT_NE(page, nullptr);
    PumpEvents(50);

    // Every pane shown and hidden from the View menu, one by one and all at once.
    const int panes[] = {CMainFrame::kPaneProject,      CMainFrame::kPaneFolderTree, CMainFrame::kPaneHtmlList,
                         CMainFrame::kPaneOpenFiles,    CMainFrame::kPaneFunctionList, CMainFrame::kPaneDatabase,
                         CMainFrame::kPaneToolOutput};
    for (const int pane : panes) {
        const bool shown = frame->IsPaneShown(pane);
        Command(frame, pane);
        PumpEvents(20);
        Command(frame, pane);
        PumpEvents(20);
        EXPECT_EQ(frame->IsPaneShown(pane), shown) << pane;
    }
    Command(frame, ID_SHOW_ALL_PANES);
    PumpEvents(50);
    for (const int pane : panes)
        if (frame->IsPaneShown(pane))
            Command(frame, pane);
    PumpEvents(50);

    // The page's preview, shown and closed.
    auto* textFrame = dynamic_cast<editor::CWispenFrame*>(page->GetFirstView()->GetFrame());
    ASSERT_NE(textFrame, nullptr);
    Command(textFrame, 521);
    wxWeakRef<wxWindow> preview = textFrame->GetPreviewFrame();
    ASSERT_TRUE(preview);
    PumpEvents(200);
    Command(preview, ID_FILE_CLOSE);
    ASSERT_TRUE(PumpUntil([&] { return !preview; }, 30000));

    // A compare window, shown and closed.
    wxDocument* compare = wxGetApp().OpenCompare(dir.Write("a.txt", "a\nb\n"), dir.Write("b.txt", "a\nc\n"));
    ASSERT_NE(compare, nullptr);
    wxWeakRef<wxWindow> compareFrame = compare->GetFirstView()->GetFrame();
    PumpEvents(50);
    Command(compareFrame, ID_FILE_CLOSE);
    ASSERT_TRUE(PumpUntil([&] { return !compareFrame; }, 30000));

    // File > Exit.
    wxWeakRef<wxWindow> mainWindow = frame;
    Command(frame, ID_APP_EXIT);
    ASSERT_TRUE(PumpUntil([&] { return !mainWindow; }, 30000));
    wxGetApp().OnExit();
    PumpEvents(20);
    EXPECT_THAT(log.Reports(), ::testing::IsEmpty());
}

}  // namespace
