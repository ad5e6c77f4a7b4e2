/// @file Print preview against a print into a PDF file: the same pages with the same first lines.
#include "../support/running_app_test.h"
#include "app/frame/command_ids.h"
#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_printout.h"
#include "editor/wispen_view.h"
#include "platform/testing/print_to_pdf.h"

#include <wx/cmndata.h>
#include <wx/print.h>

namespace {

using editor::CWispenDoc;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using platform::testing::TempDir;

/// 2,000 numbered lines, with a few long ones that wrap over several rows.
std::string LongDocument()
{
    std::string text;
    for (int line = 1; line <= 2000; ++line) {
        text += "line " + std::to_string(line) + " of the document";
        if (line % 150 == 7)
            for (int word = 0; word < 60; ++word)
                text += " wrapping";
        text += "\n";
    }
    return text;
}

/// The preview window the main window shows, once it is there.
wxPreviewFrame* ShownPreview()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<wxPreviewFrame*>(window); frame && frame->IsShown())
            return frame;
    return nullptr;
}

class PrintPreviewTest : public app_testing::RunningAppTest {
protected:
    void SetUp() override
    {
        app_testing::RunningAppTest::SetUp();
        m_savedPrint = Frame()->GetRecords().Print;
        m_savedData = Frame()->GetPrintData();
    }
    void TearDown() override
    {
        CloseAllDocuments();
        Frame()->GetRecords().Print = m_savedPrint;
        Frame()->GetPrintData() = m_savedData;
    }

    /// Line and column of every page's first character, as "line:column".
    static std::vector<std::string> FirstLines(editor::CMFCScintilla& editor, const std::vector<intptr_t>& starts)
    {
        std::vector<std::string> lines;
        for (intptr_t start : starts) {
            const intptr_t line = editor.LineFromPosition(start);
            lines.push_back(std::to_string(line + 1) + ":" + std::to_string(start - editor.PositionFromLine(line)));
        }
        return lines;
    }

    TempDir m_dir;
    app::PrintSettingsRec m_savedPrint;
    wxPrintData m_savedData;
};

TEST_F(PrintPreviewTest, PreviewShowsThePagesThatPrintIntoAPdfFile)
{
    // One page setup: A4 landscape, changed margins, header and footer.
    app::PrintSettingsRec& print = Frame()->GetRecords().Print;
    print.Metric = true;
    print.MarginLeft = 2500;
    print.MarginTop = 1200;
    print.MarginRight = 1800;
    print.MarginBottom = 2000;
    print.PrintHeader = print.PrintFooter = true;
    wxPrintData& data = Frame()->GetPrintData();
    data.SetPaperId(wxPAPER_A4);
    data.SetOrientation(wxLANDSCAPE);

    auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("long.txt", LongDocument())));
    ASSERT_NE(doc, nullptr);
    editor::CWispenView* view = doc->GetFirstTextView();
    wxGetApp().SetActiveView(view);
    PumpEvents(10);
    editor::CMFCScintilla& editor = *doc->GetEditor();

    // File > Print Preview: its pages as the preview counted them.
    Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(PumpUntil([] { return ShownPreview() != nullptr; }, 30000)) << "no preview window";
    wxPrintPreviewBase* preview = ShownPreview()->GetControlBar()->GetPrintPreview();
    ASSERT_NE(preview, nullptr);
    auto* shown = dynamic_cast<editor::CWispenPrintout*>(preview->GetPrintout());
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return shown->GetPageCount() > 1; }, 30000)) << "the preview counted no pages";
    const std::vector<std::string> previewed = FirstLines(editor, shown->GetPageStarts());

    // The same document printed into a PDF file with the same settings.
    std::unique_ptr<editor::CWispenPrintout> printed = view->MakePrintout();
    ASSERT_NE(printed, nullptr);
    const std::string pdf = m_dir.File("long.pdf");
    ASSERT_TRUE(platform::testing::PrintToPdf(*printed, data, pdf));
    printed->Finish();
    const std::vector<std::string> printedLines = FirstLines(editor, printed->GetPageStarts());

    EXPECT_EQ(preview->GetMaxPage(), platform::testing::PdfPageCount(pdf));
    EXPECT_EQ(printed->GetPageCount(), platform::testing::PdfPageCount(pdf));
    EXPECT_EQ(previewed, printedLines);
    EXPECT_GT(printed->GetPageCount(), 10) << "a long document on many pages";
}

}  // namespace
