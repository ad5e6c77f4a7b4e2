/// @file Page setup on the real main window: the run's margins and printer through the dialog's whole millimetres.
#include "../support/running_app_test.h"
#include "app/frame/command_ids.h"
#include "app/frame/main_frame.h"
#include "app/frame/page_setup_margins.h"
#include "app/application/wispen_app.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_printout.h"
#include "editor/wispen_view.h"
#include "platform/id_table.h"
#include "platform/testing/test_env.h"

#include <gtest/gtest.h>
#include <wx/cmndata.h>
#include <wx/print.h>

using platform::testing::PumpEvents;

namespace {

TEST(PageSetupMargins, UntouchedMarginsKeepTheirExactValue)
{
    struct Case {
        int margin;
        bool metric;
        int dialogMm;  // what the dialog shows
        int chosenMm;  // what the user leaves in it
        int expected;
    } cases[] = {
        {600, false, 15, 15, 600},     // 15.24 mm shown as 15, kept as 600 (not 591)
        {600, false, 15, 20, 787},     // a changed one: 20 mm in thousandths of an inch
        {1500, true, 15, 15, 1500},
        {1500, true, 15, 12, 1200},
        {1234, true, 12, 12, 1234},    // 12.34 mm stays exact
        {0, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.margin << (c.metric ? " mm/100" : " in/1000") << " -> " << c.chosenMm);
        EXPECT_EQ(app::MarginToDialogMm(c.margin, c.metric), c.dialogMm);
        EXPECT_EQ(app::MarginFromDialogMm(c.chosenMm, c.margin, c.metric), c.expected);
    }
}

class PageSetupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        wxGetApp().SetExitOnFrameDelete(false);
        ASSERT_TRUE(app_testing::StartTheProgram());
    }
    static void TearDownTestSuite()
    {
        if (CMainFrame* frame = wxGetApp().GetMainFrame()) {
            wxGetApp().GetDocManager()->CloseDocuments(true);
            PumpEvents(20);
            delete frame;
        }
        wxGetApp().OnExit();
    }
    static CMainFrame* Frame() { return wxGetApp().GetMainFrame(); }

    platform::testing::ScriptedMessageBoxes m_boxes;
};

TEST_F(PageSetupTest, OkKeepsMarginsAndPrinterForTheRunThatPrintsWithThem)
{
    ASSERT_NE(Frame(), nullptr);
    app::PrintSettingsRec& print = Frame()->GetRecords().Print;
    print.Metric = false;
    print.MarginLeft = print.MarginTop = print.MarginRight = print.MarginBottom = 600;

    wxPoint shownTopLeft, shownBottomRight;
    ASSERT_TRUE(Frame()->RunPageSetup([&](wxPageSetupDialogData& data) {
        shownTopLeft = data.GetMarginTopLeft();
        shownBottomRight = data.GetMarginBottomRight();
        data.SetMarginBottomRight(wxPoint(20, shownBottomRight.y));  // the user changes the right margin
        data.GetPrintData().SetPrinterName("Office");
        return true;
    }));
    EXPECT_EQ(shownTopLeft, wxPoint(15, 15));
    EXPECT_EQ(shownBottomRight, wxPoint(15, 15));
    EXPECT_EQ(print.MarginLeft, 600);
    EXPECT_EQ(print.MarginTop, 600);
    EXPECT_EQ(print.MarginRight, 787);
    EXPECT_EQ(print.MarginBottom, 600);
    // The text views print with the run's settings and printer.
    EXPECT_EQ(wxGetApp().GetPrintSettings().MarginRight, 787);
    ASSERT_EQ(wxGetApp().GetPrintData(), &Frame()->GetPrintData());
    EXPECT_EQ(wxGetApp().GetPrintData()->GetPrinterName(), "Office");

    // Cancel changes nothing.
    EXPECT_FALSE(Frame()->RunPageSetup([](wxPageSetupDialogData& data) {
        data.SetMarginTopLeft(wxPoint(40, 40));
        data.GetPrintData().SetPrinterName("Other");
        return false;
    }));
    EXPECT_EQ(print.MarginLeft, 600);
    EXPECT_EQ(Frame()->GetPrintData().GetPrinterName(), "Office");
}

// The File menu's print commands reach the active text view through the
// main window; without a text document they are off.
TEST_F(PageSetupTest, PrintCommandsGoToTheActiveTextViewAndAreOffWithoutOne)
{
    ASSERT_NE(Frame(), nullptr);
    wxGetApp().GetDocManager()->CloseDocuments(true);
    PumpEvents(20);
    auto enabled = [](int id) {
        wxUpdateUIEvent update(platform::ToWxId(id));
        update.SetEventObject(Frame());
        Frame()->ProcessWindowEvent(update);
        return update.GetSetEnabled() && update.GetEnabled();
    };
    EXPECT_FALSE(enabled(ID_FILE_PRINT));
    EXPECT_FALSE(enabled(ID_FILE_PRINT_PREVIEW));

    platform::testing::TempDir dir;
    auto* doc = dynamic_cast<editor::CWispenDoc*>(wxGetApp().OpenDocumentFile(dir.Write("p.txt", "print me\n")));
    ASSERT_NE(doc, nullptr);
    PumpEvents(30);
    EXPECT_TRUE(enabled(ID_FILE_PRINT));
    EXPECT_TRUE(enabled(ID_FILE_PRINT_DIRECT));
    EXPECT_TRUE(enabled(ID_FILE_PRINT_PREVIEW));

    // A preview that cannot start: the view's message shows, so the command got there.
    auto previous = editor::CWispenView::SetPreviewFactory([](wxPrintout* a, wxPrintout* b, wxPrintDialogData* data) {
        auto* preview = new wxPrintPreview(a, b, data);
        preview->SetOk(false);
        return preview;
    });
    wxCommandEvent command(wxEVT_MENU, platform::ToWxId(ID_FILE_PRINT_PREVIEW));
    command.SetEventObject(Frame());
    Frame()->ProcessWindowEvent(command);
    editor::CWispenView::SetPreviewFactory(previous);
    EXPECT_EQ(m_boxes.ShownIds(), std::vector<int>{61705});
    wxGetApp().GetDocManager()->CloseDocuments(true);
    PumpEvents(20);
}

}  // namespace
