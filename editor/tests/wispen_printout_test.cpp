/// @file Printing a text view's document: page counting, any-order pages, header, footer, margins, line numbers.
#include "editor_fixture.h"

#include "editor/wispen_host.h"
#include "editor/wispen_printout.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <wx/dcmemory.h>
#include <wx/dcps.h>
#include <wx/image.h>

using namespace editor;

namespace {

/// `count` numbered lines ("line 0001" ...), each ending in LF.
std::string NumberedLines(int count)
{
    std::string text;
    char buffer[32];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(buffer, sizeof buffer, "line %04d\n", i);
        text += buffer;
    }
    return text;
}

/// A page of a fixed size in screen pixels: a white bitmap the printout
/// draws into at scale 1.
struct MemoryPage {
    MemoryPage(int width, int height) : bitmap(width, height, 24) { Clear(); }
    void Clear()
    {
        dc.SelectObject(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    }
    void Attach(CWispenPrintout& printout)
    {
        printout.SetDC(&dc);
        printout.SetPPIScreen(96, 96);
        printout.SetPPIPrinter(96, 96);
        printout.SetPageSizePixels(bitmap.GetWidth(), bitmap.GetHeight());
    }
    wxImage Image()
    {
        dc.SelectObject(wxNullBitmap);
        wxImage image = bitmap.ConvertToImage();
        dc.SelectObject(bitmap);
        return image;
    }
    wxBitmap bitmap;
    wxMemoryDC dc;
};

bool IsInk(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) < 160 && image.GetGreen(x, y) < 160 && image.GetBlue(x, y) < 160;
}

/// The leftmost and rightmost column with ink in rows [top, bottom); -1 when none.
std::pair<int, int> InkColumns(const wxImage& image, int top, int bottom)
{
    int left = -1, right = -1;
    for (int y = std::max(0, top); y < std::min(bottom, image.GetHeight()); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (IsInk(image, x, y)) {
                if (left < 0 || x < left)
                    left = x;
                right = std::max(right, x);
            }
    return {left, right};
}

/// The topmost row with ink; -1 when none.
int FirstInkRow(const wxImage& image)
{
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (IsInk(image, x, y))
                return y;
    return -1;
}

PrintJob PlainJob()
{
    PrintJob job;
    job.print.MarginLeft = job.print.MarginTop = job.print.MarginRight = job.print.MarginBottom = 0;
    job.fontFace = "Monospace";
    return job;
}

/// The standalone host with the screen's line-number setting chosen.
class LineNumberHost final : public CStandaloneHost {
public:
    bool lineNumbers = false;
    app::ViewSettingsRec GetViewSettings() const override
    {
        app::ViewSettingsRec s;
        s.LineNumbers = lineNumbers;
        return s;
    }
};

class PrintoutTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        m_previousHost = SetWispenHost(&m_host);
        m_editor->SetDefaultStyles();  // the margins of a text view, line numbers in margin 2
        m_editor->StyleSetFaceName(wxSTC_STYLE_DEFAULT, "Monospace");
        m_editor->StyleClearAll();
    }
    void TearDown() override
    {
        SetWispenHost(m_previousHost);
        EditorFixture::TearDown();
    }

    /// Prints every page in order into page; the characters each one drew.
    std::vector<std::pair<intptr_t, intptr_t>> PrintAll(CWispenPrintout& printout, MemoryPage& page)
    {
        std::vector<std::pair<intptr_t, intptr_t>> printed;
        for (int n = 1; n <= printout.GetPageCount(); ++n) {
            page.Clear();
            EXPECT_TRUE(printout.OnPrintPage(n));
            printed.push_back(printout.GetLastPrinted());
        }
        return printed;
    }

    LineNumberHost m_host;
    IWispenHost* m_previousHost = nullptr;
};

TEST_F(PrintoutTest, PagesCoverTheTextOrTheSelectionExactlyOnce)
{
    // The lines a page holds depend on the machine's fonts; the texts below
    // are measured in pages of this machine, so that every machine meets the
    // same cases, a text that fills its last page exactly among them. The
    // empty line after a final line end is no line to print.
    SetText(NumberedLines(100));
    intptr_t perPage = 0;
    {
        CWispenPrintout probe(*m_editor, PlainJob());
        MemoryPage page(300, 200);
        page.Attach(probe);
        probe.OnPreparePrinting();
        ASSERT_GT(probe.GetPageCount(), 1);
        perPage = m_editor->LineFromPosition(probe.GetPageStarts()[1]);
    }
    ASSERT_GT(perPage, 1);
    const int lines = int(perPage) * 3;
    struct Case {
        const char* name;
        std::string text;
        bool selectionOnly;
        intptr_t firstLine, endLine, endColumn;  // the selection: its start line, its end
        int pages;
    };
    const Case cases[] = {
        {"whole text filling its last page", NumberedLines(lines), false, 0, 0, 0, 3},
        {"whole text, a last line without line end", NumberedLines(lines) + "tail", false, 0, 0, 0, 4},
        {"selection ending inside a line", NumberedLines(lines), true, 1, perPage + 1, 4, 2},
        {"selection ending at a line start", NumberedLines(lines), true, 1, perPage + 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.text);
        const intptr_t selStart = m_editor->PositionFromLine(c.firstLine);
        const intptr_t selEnd = m_editor->PositionFromLine(c.endLine) + c.endColumn;
        m_editor->SetSel(selStart, selEnd);
        const intptr_t start = c.selectionOnly ? selStart : 0;
        const intptr_t end = c.selectionOnly ? selEnd : m_editor->GetLength();
        PrintJob job = PlainJob();
        job.selectionOnly = c.selectionOnly;
        CWispenPrintout printout(*m_editor, job);
        MemoryPage page(300, 200);
        page.Attach(printout);
        printout.OnPreparePrinting();

        EXPECT_EQ(printout.GetRangeStart(), start);
        EXPECT_EQ(printout.GetRangeEnd(), end);
        EXPECT_EQ(printout.GetPageCount(), c.pages);
        int minPage = 0, maxPage = 0, from = 0, to = 0;
        printout.GetPageInfo(&minPage, &maxPage, &from, &to);
        EXPECT_EQ(maxPage, c.pages);

        // Drawing ends each page where the count put the next one; every
        // page but the last is full, and the last holds the range's end:
        // nothing doubled or lost.
        const auto printed = PrintAll(printout, page);
        ASSERT_EQ(printed.size(), size_t(c.pages));
        EXPECT_EQ(printed.front().first, start);
        for (std::size_t i = 0; i + 1 < printed.size(); ++i) {
            EXPECT_EQ(printed[i].second, printed[i + 1].first) << "page " << i + 1;
            EXPECT_EQ(m_editor->LineFromPosition(printed[i].second) - m_editor->LineFromPosition(printed[i].first),
                      perPage)
                << "page " << i + 1;
        }
        EXPECT_EQ(printed.back().second, end);
    }
}

TEST_F(PrintoutTest, EmptyTextIsOnePage)
{
    SetText("");
    CWispenPrintout printout(*m_editor, PlainJob());
    MemoryPage page(300, 200);
    page.Attach(printout);
    printout.OnPreparePrinting();
    EXPECT_EQ(printout.GetPageCount(), 1);
    EXPECT_TRUE(printout.HasPage(1));
    EXPECT_FALSE(printout.HasPage(2));
    EXPECT_TRUE(printout.OnPrintPage(1));
}

// More than a thousand pages, and a page printed alone (a preview jump, a
// print range starting late) shows what it shows in a full run.
TEST_F(PrintoutTest, PageElevenHundredAloneEqualsItsPlaceInAFullRun)
{
    // Pages of three lines: 3,600 lines make 1,200 pages.
    const PrintJob job = PlainJob();
    SetText(NumberedLines(3600));
    MemoryPage probePage(200, 60);
    {
        CWispenPrintout probe(*m_editor, job);
        probePage.Attach(probe);
        probe.OnPreparePrinting();
        ASSERT_GT(probe.GetPageCount(), 1);
        const intptr_t perPage = m_editor->LineFromPosition(probe.GetPageStarts()[1]);
        ASSERT_GT(perPage, 0);
        if (perPage != 3)
            SetText(NumberedLines(int(perPage) * 1200));
    }

    CWispenPrintout full(*m_editor, job);
    MemoryPage fullPage(200, 60);
    fullPage.Attach(full);
    full.OnPreparePrinting();
    ASSERT_EQ(full.GetPageCount(), 1200);
    std::pair<intptr_t, intptr_t> fullRange;
    for (int n = 1; n <= 1100; ++n) {
        fullPage.Clear();
        ASSERT_TRUE(full.OnPrintPage(n));
        fullRange = full.GetLastPrinted();
    }
    const wxImage fullImage = fullPage.Image();

    CWispenPrintout alone(*m_editor, job);
    MemoryPage alonePage(200, 60);
    alonePage.Attach(alone);
    alone.OnPreparePrinting();
    ASSERT_TRUE(alone.OnPrintPage(1100));
    EXPECT_EQ(alone.GetLastPrinted(), fullRange);
    EXPECT_EQ(Text().substr(std::size_t(fullRange.first), 9), "line 3298");
    const wxImage aloneImage = alonePage.Image();
    ASSERT_EQ(aloneImage.GetSize(), fullImage.GetSize());
    EXPECT_TRUE(std::equal(aloneImage.GetData(), aloneImage.GetData() + 200 * 60 * 3, fullImage.GetData()));
    EXPECT_FALSE(alone.OnPrintPage(1201));
}

TEST(PrintHeaderText, PathUpTo68CharactersElseTheTitle)
{
    const std::string path68 = "/" + std::string(67, 'a');
    const std::string path69 = "/" + std::string(68, 'a');
    // Characters, not bytes: 68 accented letters are 136 bytes.
    std::string accented = "/";
    for (int i = 0; i < 67; ++i)
        accented += "\xC3\xA9";
    struct Case {
        std::string path;
        std::string expected;
    } cases[] = {{path68, path68}, {path69, "doc.txt"}, {accented, accented}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.size());
        EXPECT_EQ(ChooseHeaderText(c.path, "doc.txt"), c.expected);
    }
}

TEST(PrintMargins, MarginsBecomeUnitsAtTheResolution)
{
    struct Case {
        int margin;
        bool metric;
        int ppi;
        int expected;
    } cases[] = {
        {1500, true, 600, 354},   // 15 mm = 354.33 dots
        {600, false, 600, 360},   // 0.6 inch = 15.24 mm
        {1500, true, 96, 57},     // 56.69 screen pixels
        {600, false, 96, 58},     // 57.6
        {0, true, 600, 0},
        {2540, true, 300, 300},   // one inch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.margin << (c.metric ? " mm/100 at " : " in/1000 at ") << c.ppi);
        EXPECT_EQ(MarginToUnits(c.margin, c.ppi, c.metric), c.expected);
    }
}

TEST_F(PrintoutTest, MarginsPlaceTheTextAndZeroMarginsMeanThePageEdge)
{
    SetText(NumberedLines(40));
    struct Case {
        const char* name;
        int margin;
        bool metric;
        bool header;
        int expectedLeft;  // at 96 pixels per inch
        bool topIsHeader;
    } cases[] = {
        {"none", 0, true, false, 0, false},
        {"none with header", 0, true, true, 0, true},
        {"15 mm", 1500, true, false, 57, false},
        {"0.6 inch", 600, false, false, 58, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintJob job = PlainJob();
        job.print.MarginLeft = job.print.MarginTop = job.print.MarginRight = job.print.MarginBottom = c.margin;
        job.print.Metric = c.metric;
        job.print.PrintHeader = c.header;
        CWispenPrintout printout(*m_editor, job);
        MemoryPage page(400, 400);
        page.Attach(printout);
        printout.OnPreparePrinting();
        ASSERT_TRUE(printout.OnPrintPage(1));
        const wxRect rect = printout.GetPrintRect();
        EXPECT_EQ(rect.x, c.expectedLeft);
        EXPECT_EQ(rect.y, c.expectedLeft + (c.topIsHeader ? 2 * printout.GetLineHeight() : 0));
        EXPECT_EQ(400 - rect.GetRight() - 1, c.expectedLeft);
        if (!c.header) {
            // The first line's ink starts right at the rectangle.
            const wxImage image = page.Image();
            const int top = FirstInkRow(image);
            EXPECT_GE(top, rect.y);
            EXPECT_LT(top, rect.y + printout.GetLineHeight());
            EXPECT_GE(InkColumns(image, 0, 400).first, rect.x);
            EXPECT_LT(InkColumns(image, 0, 400).first, rect.x + 10);
        }
    }
}

// At a printer's resolution the margins hold exactly: the test scales the
// logical units to the PostScript DC's own dots.
TEST_F(PrintoutTest, MarginsInDotsOfAPostScriptPage)
{
    platform::testing::TempDir dir;
    SetText(NumberedLines(10));
    for (auto [margin, metric, expected] : {std::tuple{1500, true, 354}, std::tuple{600, false, 360}}) {
        PrintJob job = PlainJob();
        job.print.MarginLeft = job.print.MarginTop = job.print.MarginRight = job.print.MarginBottom = margin;
        job.print.Metric = metric;
        wxPrintData data;
        data.SetFilename(dir.File("margins.ps"));
        data.SetPrintMode(wxPRINT_MODE_FILE);
        wxPostScriptDC dc(data);
        ASSERT_TRUE(dc.IsOk());
        const int ppi = dc.GetPPI().x;
        ASSERT_EQ(ppi, 600);
        CWispenPrintout printout(*m_editor, job);
        printout.SetDC(&dc);
        printout.SetPPIScreen(ppi, ppi);
        printout.SetPPIPrinter(ppi, ppi);
        printout.SetPageSizePixels(dc.GetSize().x, dc.GetSize().y);
        printout.OnPreparePrinting();
        EXPECT_EQ(printout.GetPrintRect().x, expected);
        EXPECT_EQ(printout.GetPrintRect().y, expected);
    }
}

TEST_F(PrintoutTest, HeaderFooterAndPageNumberInThePostScript)
{
    platform::testing::TempDir dir;
    SetText(NumberedLines(1000));
    PrintJob job = PlainJob();
    job.print.PrintHeader = job.print.PrintFooter = true;
    job.headerText = "/home/user/notes/plan.txt";
    // Near midnight the local date differs from UTC's: 02:00 on 2 March
    // here is 12:00 on 1 March in UTC.
    const char* oldTz = std::getenv("TZ");
    const std::string savedTz = oldTz ? oldTz : "";
    setenv("TZ", "XYZ-14", 1);
    tzset();
    const wxDateTime when(time_t(1772366400));  // 2026-03-01 12:00 UTC
    const wxString localDate = FooterDate(when);
    const wxString expectedDate = FooterDate(wxDateTime(2, wxDateTime::Mar, 2026, 2, 0));
    const wxString utcDate = FooterDate(wxDateTime(1, wxDateTime::Mar, 2026, 12, 0));
    if (oldTz)
        setenv("TZ", savedTz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(localDate, expectedDate);
    EXPECT_NE(localDate, utcDate);

    wxPrintData data;
    data.SetFilename(dir.File("job.ps"));
    data.SetPrintMode(wxPRINT_MODE_FILE);
    {
        wxPostScriptDC dc(data);
        ASSERT_TRUE(dc.IsOk());
        CWispenPrintout printout(*m_editor, job);
        printout.SetPrintTime(wxDateTime(2, wxDateTime::Mar, 2026, 2, 0));
        printout.SetDC(&dc);
        printout.SetPPIScreen(96, 96);
        printout.SetPPIPrinter(dc.GetPPI().x, dc.GetPPI().y);
        printout.SetPageSizePixels(dc.GetSize().x, dc.GetSize().y);
        dc.StartDoc("job");
        printout.OnPreparePrinting();
        ASSERT_GE(printout.GetPageCount(), 7);
        dc.StartPage();
        ASSERT_TRUE(printout.OnPrintPage(7));
        dc.EndPage();
        dc.EndDoc();
    }
    std::ifstream in(dir.File("job.ps"));
    std::stringstream content;
    content << in.rdbuf();
    const std::string ps = content.str();
    EXPECT_NE(ps.find("(/home/user/notes/plan.txt)"), std::string::npos);
    EXPECT_NE(ps.find("(Page 7)"), std::string::npos);
    EXPECT_NE(ps.find("(" + expectedDate.utf8_string() + ")"), std::string::npos) << expectedDate;
}

TEST_F(PrintoutTest, PageNumberEndsAtTheRightEdgeAndTheRulesFrameTheText)
{
    SetText(NumberedLines(40));
    PrintJob job = PlainJob();
    job.print.PrintHeader = job.print.PrintFooter = true;
    job.print.MarginLeft = job.print.MarginTop = job.print.MarginRight = job.print.MarginBottom = 1000;
    job.headerText = "header";
    CWispenPrintout printout(*m_editor, job);
    MemoryPage page(500, 500);
    page.Attach(printout);
    printout.OnPreparePrinting();
    ASSERT_TRUE(printout.OnPrintPage(1));
    const wxImage image = page.Image();
    const wxRect rect = printout.GetPrintRect();
    const int line = printout.GetLineHeight();
    const int footerTop = rect.y + rect.height + line / 2;
    const auto footer = InkColumns(image, footerTop, footerTop + line);
    EXPECT_NEAR(footer.second, rect.GetRight(), 2);  // "Page 1" ends at the edge
    EXPECT_NEAR(footer.first, rect.x, 2);              // the date starts at the left
    // The header's rule and the footer's rule run across the text's width.
    const int headerRule = rect.y - (3 * line) / 4;
    EXPECT_TRUE(IsInk(image, rect.x + 1, headerRule));
    EXPECT_TRUE(IsInk(image, rect.GetRight() - 1, headerRule));
    const int footerRule = rect.y + rect.height + line / 4;
    EXPECT_TRUE(IsInk(image, rect.x + rect.width / 2, footerRule));
    // The header text sits two lines above the text.
    const auto header = InkColumns(image, rect.y - 2 * line, rect.y - line);
    EXPECT_NEAR(header.first, rect.x, 2);
}

TEST_F(PrintoutTest, LineNumbersPrintByThePrintSettingAndTheScreenMarginComesBack)
{
    SetText(NumberedLines(30));
    struct Case {
        bool screen;
        bool print;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    int plainEnd = -1;  // where "line 0001" ends without line numbers
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " print " << c.print);
        m_host.lineNumbers = c.screen;
        m_editor->SetLineNumberMargin(c.screen);
        const int screenMargins = m_editor->GetTotalMarginWidth();
        PrintJob job = PlainJob();
        job.print.PrintLineNumbers = c.print;
        CWispenPrintout printout(*m_editor, job);
        MemoryPage page(400, 300);
        page.Attach(printout);
        printout.OnPreparePrinting();
        ASSERT_TRUE(printout.OnPrintPage(1));
        const int end = InkColumns(page.Image(), 0, printout.GetLineHeight()).second;
        if (plainEnd < 0)
            plainEnd = end;
        if (c.print)
            EXPECT_GT(end, plainEnd + 10);  // the text moved right of the numbers
        else
            EXPECT_NEAR(end, plainEnd, 1);
        printout.Finish();
        EXPECT_EQ(m_editor->GetTotalMarginWidth(), screenMargins);
    }
}

}  // namespace
