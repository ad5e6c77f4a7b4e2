/// @file The HTML preview asked for from the lower pane of a split text window.
#include "../support/running_app_test.h"
#include "app/frame/main_frame.h"
#include "app/application/wispen_app.h"
#include "editor/hosts/html_preview.h"
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_frame.h"
#include "editor/text_command_ids.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "platform/testing/test_env.h"

#include <gtest/gtest.h>
#include <wx/docview.h>

namespace {

using platform::testing::PumpEvents;
using platform::testing::PumpUntil;

class SplitPreviewTest : public app_testing::RunningAppTest {
protected:
    static editor::CHTMLPreviewView* PreviewOf(editor::CWispenFrame& frame)
    {
        auto* child = dynamic_cast<wxDocChildFrameAnyBase*>(frame.GetPreviewFrame());
        return child ? dynamic_cast<editor::CHTMLPreviewView*>(child->GetView()) : nullptr;
    }

    platform::testing::TempDir m_dir;
    platform::testing::ScriptedMessageBoxes m_boxes;
};

// Ctrl+Shift+P given in the lower pane shows the page; once the window is
// unsplit the same preview still follows the text.
TEST_F(SplitPreviewTest, APreviewAskedInTheLowerPaneOutlivesTheUnsplit)
{
    ASSERT_NE(wxGetApp().OpenDocumentFile(m_dir.Write("other.txt", "other\n")), nullptr);
    auto* doc = dynamic_cast<editor::CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("page.html", "<p>one</p>")));
    ASSERT_NE(doc, nullptr);
    PumpEvents(20);
    auto* frame = dynamic_cast<editor::CWispenFrame*>(doc->GetFirstView()->GetFrame());
    ASSERT_NE(frame, nullptr);
    Command(editor::ID_WINDOW_SPLIT);
    ASSERT_TRUE(frame->IsSplit());
    editor::CMFCScintilla* lower = frame->GetSecondView()->GetScintilla();
    lower->SetFocus();
    ASSERT_TRUE(PumpUntil([lower] { return wxWindow::FindFocus() == lower; })) << "the lower pane never got the focus";

    Command(editor::ID_HTML_PREVIEW);
    editor::CHTMLPreviewView* preview = PreviewOf(*frame);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(PumpUntil([preview] { return preview->GetPageText() == "<p>one</p>"; })) << preview->GetPageText();

    // Back in the text window (its tab), the lower pane unsplit, the text changed.
    frame->Activate();
    ASSERT_TRUE(PumpUntil([frame] { return Frame()->GetActiveChild() == frame; }));
    Command(editor::ID_WINDOW_UNSPLIT);
    ASSERT_FALSE(frame->IsSplit());
    doc->GetEditor()->SetText("<p>two</p>");
    Command(editor::ID_HTML_PREVIEW);
    ASSERT_EQ(PreviewOf(*frame), preview) << "the preview was not reused";
    EXPECT_TRUE(PumpUntil([preview] { return preview->GetPageText() == "<p>two</p>"; })) << preview->GetPageText();
    doc->Modify(false);
}

}  // namespace
