/// @file The text view's print commands on real views under Xvfb: the job they make, the preview and its failure.
#include "real_view_fixture.h"

#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_printout.h"
#include "editor/wispen_view.h"
#include "platform/id_table.h"
#include "platform/testing/test_env.h"

#include <gmock/gmock.h>
#include <wx/dcmemory.h>
#include <wx/print.h>

using namespace editor;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;

namespace {

// Opens real documents and checks printing from the view at three points: the job it builds for a
// printout, the pages a preview shows, and the refusal when a preview cannot start. Tests open
// their text through the document manager and work on the view that comes back. Those that need
// the preview itself swap the view's preview factory first, and teardown puts the old one back.
// Window work runs in the event loop, so events are pumped before results that depend on it are
// read.
std::string NumberedLines(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

class ViewPrintTest : public RealViewFixture {
protected:
    void TearDown() override
    {
        // The installed factory captures this fixture, so it must not outlive the test.
        CWispenView::SetPreviewFactory(m_previousFactory);
        RealViewFixture::TearDown();
    }

    CWispenView* Open(const std::string& name, const std::string& text)
    {
        const std::string path = m_dir.Write(name, text);
        auto* doc = dynamic_cast<CWispenDoc*>(m_manager->CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT));
        PumpEvents(20);
        // Null when the document could not be created, so callers assert on the result before
        // using it.
        return doc ? doc->GetFirstTextView() : nullptr;
    }
    /// Previews are made as wx makes them; the test keeps a pointer.
    void CapturePreviews(bool ok = true)
    {
        // Call this once per test: a second call would save the test's own factory as the previous
        // one.
        m_previousFactory = CWispenView::SetPreviewFactory([this, ok](wxPrintout* a, wxPrintout* b,
                                                                      wxPrintDialogData* data) {
            auto* preview = new wxPrintPreview(a, b, data);
            if (!ok)
                preview->SetOk(false);
            m_preview = preview;
            return preview;
        });
    }

    CWispenView::PreviewFactory m_previousFactory;
    // Not owned; do not use it once the preview frame has closed.
    wxPrintPreviewBase* m_preview = nullptr;
};

TEST_F(ViewPrintTest, TheJobPrintsTheSelectionWhenThereIsOneUnderThePathHeader)
{
    CWispenView* view = Open("notes.txt", NumberedLines(20));
    ASSERT_NE(view, nullptr);
    CMFCScintilla* editor = view->GetScintilla();

    std::unique_ptr<CWispenPrintout> whole = view->MakePrintout();
    ASSERT_NE(whole, nullptr);
    EXPECT_FALSE(whole->GetJob().selectionOnly);
    EXPECT_EQ(whole->GetJob().headerText, view->GetTextDocument()->GetPath());

    editor->SetSel(10, 30);
    std::unique_ptr<CWispenPrintout> selection = view->MakePrintout();
    EXPECT_TRUE(selection->GetJob().selectionOnly);
    wxBitmap bitmap(300, 400);
    wxMemoryDC dc(bitmap);
    selection->SetDC(&dc);
    selection->SetPPIScreen(96, 96);
    selection->SetPPIPrinter(96, 96);
    selection->SetPageSizePixels(300, 400);
    selection->OnPreparePrinting();
    EXPECT_EQ(selection->GetRangeStart(), 10);
    EXPECT_EQ(selection->GetRangeEnd(), 30);
    EXPECT_EQ(selection->GetPageCount(), 1);
}

TEST_F(ViewPrintTest, PreviewShowsEveryPageAsPrintedAndClosesWithTheDocument)
{
    CWispenView* view = Open("long.txt", NumberedLines(600));
    ASSERT_NE(view, nullptr);
    CapturePreviews();
    wxWindow* frame = view->PrintPreview();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(m_preview, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return m_preview->GetMaxPage() > 1; }));

    auto* shown = dynamic_cast<CWispenPrintout*>(m_preview->GetPrintout());
    ASSERT_NE(shown, nullptr);
    const std::vector<intptr_t> starts = shown->GetPageStarts();
    // Page 7 ends where page 8 starts, so starts[7] must exist.
    ASSERT_GE(starts.size(), 8u);
    CMFCScintilla* editor = view->GetScintilla();
    const intptr_t perPage = editor->LineFromPosition(starts[1]) - editor->LineFromPosition(starts[0]);
    // Rounds up for a part-filled last page: with 70 lines a page, (600 + 69) / 70 gives 9.
    EXPECT_EQ(m_preview->GetMaxPage(), int((600 + perPage - 1) / perPage));
    EXPECT_EQ(m_preview->GetMaxPage(), shown->GetPageCount());

    // Page 7 shown, straight from page 1.
    ASSERT_TRUE(m_preview->SetCurrentPage(7));
    // The result is not asserted; on a timeout the expectations below report the page.
    PumpUntil([&] { return shown->GetLastPrinted().first == starts[6]; }, 30000);
    EXPECT_EQ(m_preview->GetCurrentPage(), 7);
    EXPECT_EQ(shown->GetLastPrinted(), std::make_pair(starts[6], starts[7]));

    // The preview's printing twin prints page 7 alone on a page of the same
    // logical size: the same characters.
    auto* printed = dynamic_cast<CWispenPrintout*>(m_preview->GetPrintoutForPrinting());
    ASSERT_NE(printed, nullptr);
    int ppiX = 0, ppiY = 0;
    shown->GetPPIScreen(&ppiX, &ppiY);
    const wxSize logical = shown->GetPageRect().GetSize();
    wxBitmap bitmap(logical.x, logical.y);
    wxMemoryDC dc(bitmap);
    printed->SetDC(&dc);
    printed->SetPPIScreen(ppiX, ppiY);
    printed->SetPPIPrinter(ppiX, ppiY);
    printed->SetPageSizePixels(logical.x, logical.y);
    printed->OnPreparePrinting();
    EXPECT_EQ(printed->GetPageCount(), shown->GetPageCount());
    ASSERT_TRUE(printed->OnPrintPage(7));
    EXPECT_EQ(printed->GetLastPrinted(), shown->GetLastPrinted());
    // The preview still owns this printout, so the local device context is detached.
    printed->SetDC(nullptr);

    // Only one preview per view; it goes when the document closes.
    EXPECT_EQ(view->PrintPreview(), frame);
    // The weak reference turns null when the window is destroyed, which a raw pointer could not
    // show.
    wxWeakRef<wxWindow> weak(frame);
    m_manager->CloseDocuments(true);
    // wx deletes a destroyed frame later, from the event loop.
    PumpEvents(50);
    EXPECT_FALSE(weak);
}

TEST_F(ViewPrintTest, APreviewThatCannotStartSaysSo)
{
    CWispenView* view = Open("short.txt", "one line\n");
    ASSERT_NE(view, nullptr);
    CapturePreviews(false);
    wxCommandEvent event(wxEVT_MENU, platform::ToWxId(kCmdFilePrintPreview));
    view->ProcessEvent(event);
    EXPECT_EQ(view->GetPreviewFrame(), nullptr);
    // Matches the whole list, so a second message box would fail too.
    EXPECT_THAT(m_boxes.ShownIds(), testing::ElementsAre(61705));
}

}  // namespace
