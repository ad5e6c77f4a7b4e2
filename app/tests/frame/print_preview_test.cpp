/// @file Print preview against a print into a PDF file: the same pages with the same first lines.
#include "../support/running_app_test.h"
#include "app/frame/command_ids.h"
#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_printout.h"
#include "editor/wispen_view.h"
#include "platform/testing/print_to_pdf.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <gmock/gmock.h>
#include <wx/cmndata.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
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

/// Lines "rowN", the fifth one long enough to wrap over several rows.
std::string NumberedRows(int count)
{
    std::string text;
    for (int line = 1; line <= count; ++line) {
        text += "row" + std::to_string(line);
        if (line == 5)
            for (int word = 0; word < 60; ++word)
                text += " wrap";
        text += "\n";
    }
    return text;
}

// With line numbers on, only each page's first line had its number: the
// others were drawn on top of each other at the sheet's corner. In
// landscape the whole page sat 22 points right of its margins.
TEST_F(PrintPreviewTest, PrintedTextAndLineNumbersLieWithinTheMarginsInBothOrientations)
{
    constexpr double kPointsPerMm = 72.0 / 25.4;
    constexpr double kSlack = kPointsPerMm;  // 1 mm
    app::PrintSettingsRec& print = Frame()->GetRecords().Print;
    print.Metric = true;
    print.MarginLeft = 2500;
    print.MarginTop = 1200;
    print.MarginRight = 2000;
    print.MarginBottom = 2000;
    print.PrintHeader = print.PrintFooter = true;
    print.PrintLineNumbers = true;
    const double left = 25 * kPointsPerMm, top = 12 * kPointsPerMm, right = 20 * kPointsPerMm,
                 bottom = 20 * kPointsPerMm;

    auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("rows.txt", NumberedRows(150))));
    ASSERT_NE(doc, nullptr);
    editor::CWispenView* view = doc->GetFirstTextView();
    wxGetApp().SetActiveView(view);
    PumpEvents(10);

    for (const wxPrintOrientation orientation : {wxPORTRAIT, wxLANDSCAPE}) {
        SCOPED_TRACE(orientation == wxPORTRAIT ? "portrait" : "landscape");
        wxPrintData& data = Frame()->GetPrintData();
        data.SetPaperId(wxPAPER_A4);
        data.SetOrientation(orientation);
        std::unique_ptr<editor::CWispenPrintout> printed = view->MakePrintout();
        ASSERT_NE(printed, nullptr);
        const std::string pdf = m_dir.File(orientation == wxPORTRAIT ? "portrait.pdf" : "landscape.pdf");
        ASSERT_TRUE(platform::testing::PrintToPdf(*printed, data, pdf));
        printed->Finish();

        const std::vector<platform::testing::PdfPage> pages = platform::testing::PdfTextPositions(pdf);
        ASSERT_EQ(int(pages.size()), printed->GetPageCount());
        ASSERT_GE(pages.size(), 2u);
        std::map<int, int> numberedRows;  // line -> rows found
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const platform::testing::PdfPage& page = pages[p];
            SCOPED_TRACE("page " + std::to_string(p + 1));
            ASSERT_FALSE(page.words.empty());
            std::vector<std::string> outside, unnumbered;
            double leftmost = page.width, rightmost = 0;
            for (const platform::testing::PdfWord& word : page.words) {
                if (word.xMin < left - kSlack || word.xMax > page.width - right + kSlack || word.yMin < top - kSlack ||
                    word.yMax > page.height - bottom + kSlack)
                    outside.push_back(word.text + " at " + std::to_string(int(word.xMin)) + "," +
                                      std::to_string(int(word.yMin)));
                leftmost = std::min(leftmost, word.xMin);
                rightmost = std::max(rightmost, word.xMax);
            }
            EXPECT_THAT(outside, ::testing::IsEmpty()) << "words outside the margins";
            // The header starts at the left margin, the page number ends at the right one.
            EXPECT_NEAR(leftmost, left, kSlack);
            EXPECT_NEAR(rightmost, page.width - right, kSlack);
            // Every printed line has its number on its row, before its text.
            for (const platform::testing::PdfWord& row : page.words) {
                if (row.text.rfind("row", 0) != 0)
                    continue;
                const std::string number = row.text.substr(3);
                const bool beside = std::any_of(page.words.begin(), page.words.end(), [&](const auto& word) {
                    return word.text == number && std::abs(word.yMax - row.yMax) < 1.0 && word.xMax <= row.xMin;
                });
                if (!beside)
                    unnumbered.push_back(row.text);
                ++numberedRows[std::stoi(number)];
            }
            EXPECT_THAT(unnumbered, ::testing::IsEmpty()) << "lines without their number beside them";
        }
        EXPECT_EQ(numberedRows.size(), 150u) << "every line printed";
    }
}

/// The leftmost and rightmost columns of a picture with a dark pixel.
std::pair<int, int> InkColumns(const wxImage& image)
{
    int first = image.GetWidth(), last = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) < 128 || image.GetGreen(x, y) < 128 || image.GetBlue(x, y) < 128) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// At some zooms the preview drew the glyphs wider than measured, and a long
// wrapped row ran past the header's rule into the right margin.
TEST_F(PrintPreviewTest, PreviewedTextLiesWithinTheMarginsAtEveryZoom)
{
    app::PrintSettingsRec& print = Frame()->GetRecords().Print;
    print.Metric = true;
    print.MarginLeft = 2500;
    print.MarginTop = 1200;
    print.MarginRight = 2000;
    print.MarginBottom = 2000;
    print.PrintHeader = print.PrintFooter = true;
    print.PrintLineNumbers = true;
    auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("rows.txt", NumberedRows(150))));
    ASSERT_NE(doc, nullptr);
    editor::CWispenView* view = doc->GetFirstTextView();
    wxGetApp().SetActiveView(view);
    PumpEvents(10);

    for (const wxPrintOrientation orientation : {wxPORTRAIT, wxLANDSCAPE}) {
        SCOPED_TRACE(orientation == wxPORTRAIT ? "portrait" : "landscape");
        wxPrintData& data = Frame()->GetPrintData();
        data.SetPaperId(wxPAPER_A4);
        data.SetOrientation(orientation);
        const double paperMm = orientation == wxPORTRAIT ? 210 : 297;

        Command(ID_FILE_PRINT_PREVIEW);
        ASSERT_TRUE(PumpUntil([] { return ShownPreview() != nullptr; }, 30000)) << "no preview window";
        wxPreviewFrame* frame = ShownPreview();
        auto* shown = dynamic_cast<editor::CWispenPrintout*>(frame->GetControlBar()->GetPrintPreview()->GetPrintout());
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return shown->GetPageCount() > 0; }, 30000));
        ASSERT_TRUE(shown->IsPreview());

        // The first page, with its long wrapped row, as the preview draws it
        // at a few of its zooms.
        int pageX = 0, pageY = 0, screenX = 0, screenY = 0, printerX = 0, printerY = 0;
        shown->GetPageSizePixels(&pageX, &pageY);
        shown->GetPPIScreen(&screenX, &screenY);
        shown->GetPPIPrinter(&printerX, &printerY);
        ASSERT_GT(printerX, 0);
        for (const int zoom : {30, 45, 55, 70, 85, 100, 150}) {
            SCOPED_TRACE("zoom " + std::to_string(zoom) + "%");
            const int width = int(double(pageX) * screenX / printerX * zoom / 100);
            const int height = int(double(pageY) * screenY / printerY * zoom / 100);
            wxBitmap bitmap(width, height);
            {
                wxMemoryDC dc(bitmap);
                dc.SetBackground(*wxWHITE_BRUSH);
                dc.Clear();
                shown->SetDC(&dc);
                ASSERT_TRUE(shown->OnPrintPage(1));
                shown->SetDC(nullptr);
            }
            const double pixelsPerMm = width / paperMm;
            const auto [left, right] = InkColumns(bitmap.ConvertToImage());
            EXPECT_GE(left, (25 - 1) * pixelsPerMm);
            EXPECT_LE(right, (paperMm - 20 + 1) * pixelsPerMm);
        }
        frame->Close(true);
        ASSERT_TRUE(PumpUntil([] { return ShownPreview() == nullptr; }, 30000));
        PumpEvents(10);
    }
}

}  // namespace
