/// @file What GTK reports about the program's sheets and help window.
#include "../support/running_app_test.h"
#include "app/frame/command_ids.h"
#include "app/frame/customize_sheet.h"
#include "platform/testing/toolkit_log.h"

#include <gmock/gmock.h>
#include <wx/bookctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/weakref.h>

namespace {

using platform::testing::PumpEvents;
using platform::testing::PumpUntil;

class ToolkitLogDialogsTest : public app_testing::RunningAppTest {
protected:
    /// Tools > External Tools...; in the sheet, once it is on the screen,
    /// a click on the tab of page `page`, then on Close. The page shown
    /// before the sheet closed (-1 when the sheet never showed).
    static int CustomizeOnPage(size_t page)
    {
        int shown = -1;
        wxGetApp().CallAfter([&shown, page] {
            CCustomizeSheet* sheet = nullptr;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* modal = dynamic_cast<CCustomizeSheet*>(window); modal && modal->IsModal())
                    sheet = modal;
            if (!sheet)
                return;
            if (PumpUntil([sheet] { return sheet->IsShownOnScreen(); }, 30000)) {
                sheet->GetBookCtrl()->SetSelection(page);
                PumpUntil([sheet, page] { return sheet->GetBookCtrl()->GetPage(page)->IsShownOnScreen(); }, 30000);
                PumpEvents(100);
                shown = sheet->GetBookCtrl()->GetSelection();
            }
            wxCommandEvent close(wxEVT_BUTTON, wxID_CLOSE);
            wxWindow* button = sheet->FindWindow(wxID_CLOSE);
            close.SetEventObject(button);
            (button ? button : sheet)->GetEventHandler()->ProcessEvent(close);
        });
        Command(34000);
        return shown;
    }

    /// The help frame on the screen, or nullptr.
    static wxHtmlHelpFrame* HelpFrame()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* frame = dynamic_cast<wxHtmlHelpFrame*>(window); frame && !frame->IsBeingDeleted())
                return frame;
        return nullptr;
    }
};

// Each opening of the Customize sheet wrote seven criticals about scroll bars
// laid out with a negative size. Opened and closed on each of its pages, it
// leaves GTK nothing to report.
TEST_F(ToolkitLogDialogsTest, TheCustomizeSheetOnEachOfItsPagesReportsNothing)
{
    platform::testing::ToolkitLogRecorder log;
    for (size_t page = 0; page < 6; ++page)
        EXPECT_EQ(CustomizeOnPage(page), int(page));
    EXPECT_THAT(log.Reports(), ::testing::IsEmpty());
}

// Help > Contents wrote criticals about scroll bars laid out with a
// negative size at each showing: the index list was laid out at its made
// size, below the height the toolkit asks for it.
// Opened with F1's command, shown and closed, twice, it leaves GTK nothing
// to report.
TEST_F(ToolkitLogDialogsTest, HelpContentsShownAndClosedReportsNothing)
{
    platform::testing::ToolkitLogRecorder log;
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        Command(ID_HELP_CONTENTS);
        wxWeakRef<wxHtmlHelpFrame> help;
        ASSERT_TRUE(PumpUntil([&help] { return (help = HelpFrame()) && help->IsShownOnScreen(); }, 30000));
        PumpEvents(200);
        help->Close();
        ASSERT_TRUE(PumpUntil([&help] { return !help; }, 30000));
    }
    EXPECT_THAT(log.Reports(), ::testing::IsEmpty());
}

}  // namespace
