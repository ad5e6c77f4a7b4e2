/// @file CWispenPrintout: page counting, header, footer and margins of a text view's print job.
#include "editor/wispen_printout.h"

#include "editor/mfc_scintilla.h"
#include "editor/scintilla_messages.h"
#include "editor/wispen_host.h"

#include <algorithm>
#include <cmath>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/intl.h>

namespace editor {

namespace {

constexpr int kLongPathChars = 69;
constexpr int kFallbackPpi = 96;
constexpr double kMmPerInch = 25.4;

sci::RangeToFormat::Rect ToRect(const wxRect& r)
{
    // Scintilla's rectangles end outside, as Windows rectangles do.
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

}  // namespace

std::string ChooseHeaderText(const std::string& path, const std::string& title)
{
    // Characters, not bytes: a path with accented names counts as it reads.
    return wxString::FromUTF8(path).length() < std::size_t(kLongPathChars) ? path : title;
}

int MarginToUnits(int margin, int ppi, bool metric)
{
    // MulDiv: the product in 64 bits, rounded half away from zero.
    const std::int64_t divisor = metric ? 2540 : 1000;
    const std::int64_t product = std::int64_t(margin) * ppi;
    const std::int64_t half = divisor / 2;
    return int(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
}

int PaperToUnits(int pixels, int printerPpi, int unitsPerInch)
{
    const double millimetres = std::round(pixels * kMmPerInch / printerPpi);
    return int(millimetres * unitsPerInch / kMmPerInch);
}

wxString FooterDate(const wxDateTime& when)
{
    // The local date: the UTC date is a day off on either side of midnight.
    wxString format = wxLocale::GetInfo(wxLOCALE_LONG_DATE_FMT, wxLOCALE_CAT_DATE);
    if (format.empty())
        format = "%x";
    return when.Format(format, wxDateTime::Local);
}

CWispenPrintout::CWispenPrintout(CMFCScintilla& editor, PrintJob job, const wxString& title)
    : wxPrintout(title), m_editor(&editor), m_job(std::move(job)), m_when(wxDateTime::Now())
{
}

CWispenPrintout::~CWispenPrintout()
{
    Finish();
}

wxDC& CWispenPrintout::MeasuringDC()
{
    if (!m_measure) {
        m_measureBitmap = wxBitmap(1, 1);
        m_measure = std::make_unique<wxMemoryDC>(m_measureBitmap);
    }
    return *m_measure;
}

bool CWispenPrintout::Layout(wxDC& dc)
{
    // Screen pixels as logical units, as wx's own styled-text printing does:
    // the printer's PPI against the screen's, and the DC's size against the
    // page's for the preview's zoom.
    int screenX = 0, screenY = 0;
    GetPPIScreen(&screenX, &screenY);
    if (screenX <= 0 || screenY <= 0)
        screenX = screenY = kFallbackPpi;
    int printerX = 0, printerY = 0;
    GetPPIPrinter(&printerX, &printerY);
    if (printerX <= 0 || printerY <= 0) {
        printerX = screenX;
        printerY = screenY;
    }
    const wxSize dcSize = dc.GetSize();
    int pageX = 0, pageY = 0;
    GetPageSizePixels(&pageX, &pageY);
    if (pageX <= 0 || pageY <= 0) {
        pageX = dcSize.x;
        pageY = dcSize.y;
    }
    if (dcSize.x <= 0 || dcSize.y <= 0)
        return false;
    dc.SetUserScale(double(printerX) * dcSize.x / (double(screenX) * pageX),
                    double(printerY) * dcSize.y / (double(screenY) * pageY));

    // The text is measured on a DC of its own, at one screen pixel per
    // logical unit, never on the one drawn on: the preview draws at its zoom,
    // where fonts measure a pixel wider or taller than on paper, and a print
    // measures on the printer. Measured alike, the preview breaks lines and
    // pages where the print does.
    m_font = wxFont(wxFontInfo(std::max(1, m_job.fontSize)).FaceName(wxString::FromUTF8(m_job.fontFace)));
    if (!m_font.IsOk())
        m_font = wxFont(wxFontInfo(std::max(1, m_job.fontSize)).Family(wxFONTFAMILY_TELETYPE));
    wxDC& measure = MeasuringDC();
    measure.SetFont(m_font);
    dc.SetFont(m_font);
    wxCoord width = 0, height = 0, descent = 0, leading = 0;
    measure.GetTextExtent("9", &width, &height, &descent, &leading);
    m_lineHeight = std::max(1, int(height + leading));
    m_headerHeight = 2 * m_lineHeight;

    // The page in logical units, from the printer's page and resolution,
    // taken to the whole millimetre: the preview knows the paper in whole
    // points only, so its page and the printer's differ by a fraction of a
    // millimetre, and rounded alike both lay out the same page.
    m_pageRect = wxRect(0, 0, PaperToUnits(pageX, printerX, screenX), PaperToUnits(pageY, printerY, screenY));
    m_linesPerPage = m_pageRect.height / m_lineHeight;
    if (m_job.print.PrintHeader && m_linesPerPage > 3)
        m_linesPerPage -= 2;
    if (m_job.print.PrintFooter && m_linesPerPage > 3)
        m_linesPerPage -= 2;

    // Margins at the logical resolution: none when all four are 0.
    const app::PrintSettingsRec& p = m_job.print;
    m_printRect = m_pageRect;
    if (p.MarginLeft || p.MarginTop || p.MarginRight || p.MarginBottom) {
        const int left = MarginToUnits(p.MarginLeft, screenX, p.Metric);
        const int right = MarginToUnits(p.MarginRight, screenX, p.Metric);
        const int top = MarginToUnits(p.MarginTop, screenY, p.Metric);
        const int bottom = MarginToUnits(p.MarginBottom, screenY, p.Metric);
        m_printRect = wxRect(wxPoint(m_pageRect.x + left, m_pageRect.y + top),
                             wxPoint(m_pageRect.GetRight() - right, m_pageRect.GetBottom() - bottom));
    }
    if (p.PrintHeader) {
        m_printRect.y += m_headerHeight;
        m_printRect.height -= m_headerHeight;
    }
    if (p.PrintFooter)
        m_printRect.height -= m_headerHeight;
    m_printRect.width = std::max(0, m_printRect.width);
    m_printRect.height = std::max(0, m_printRect.height);

    // The editor prints with the print settings' line numbers and colours.
    if (m_editor) {
        m_editor->SetLineNumberMargin(p.PrintLineNumbers);
        m_editor->SetPrintColourMode(p.PrintFormat);
    }
    return true;
}

intptr_t CWispenPrintout::Format(wxDC& dc, bool draw, intptr_t from)
{
    sci::RangeToFormat range;
    range.hdc = &dc;
    range.hdcTarget = &MeasuringDC();  // lines break where the count found them
    range.rc = ToRect(m_printRect);
    range.rcPage = ToRect(m_pageRect);
    range.cpMin = long(from);
    range.cpMax = long(m_rangeEnd);
    return m_editor->FormatRange(draw, &range);
}

void CWispenPrintout::OnPreparePrinting()
{
    m_pageStarts.clear();
    wxDC* dc = GetDC();
    if (!m_editor || !dc || !Layout(*dc))
        return;
    m_prepared = true;
    m_finished = false;
    if (m_job.selectionOnly) {
        m_rangeStart = m_editor->GetSelectionStart();
        m_rangeEnd = m_editor->GetSelectionEnd();
    } else {
        m_rangeStart = 0;
        m_rangeEnd = m_editor->GetLength();
    }
    // Formatting without drawing finds every page's first position; a page
    // that makes no progress (a rectangle too small for one line) ends the
    // count instead of looping.
    intptr_t pos = m_rangeStart;
    do {
        m_pageStarts.push_back(pos);
        const intptr_t next = Format(*dc, false, pos);
        if (next <= pos)
            break;
        pos = next;
    } while (pos < m_rangeEnd);
}

void CWispenPrintout::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo)
{
    const int count = std::max(1, GetPageCount());
    *minPage = 1;
    *maxPage = count;
    *selPageFrom = 1;
    *selPageTo = count;
}

bool CWispenPrintout::HasPage(int page)
{
    return page >= 1 && page <= std::max(1, GetPageCount());
}

bool CWispenPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!m_editor || !dc || !m_prepared || page < 1 || page > GetPageCount())
        return false;
    const wxFont previous = dc->GetFont();
    if (!Layout(*dc))
        return false;
    if (IsPreview()) {
        // The preview draws at its zoom, where the glyphs come out a pixel
        // wider or narrower than measured and a long row runs past the
        // margin. The page is drawn at the unit it was measured in, one
        // pixel each, and that picture is scaled onto the preview.
        wxBitmap picture(std::max(1, m_pageRect.width), std::max(1, m_pageRect.height));
        {
            wxMemoryDC paper(picture);
            paper.SetBackground(*wxWHITE_BRUSH);
            paper.Clear();
            paper.SetFont(m_font);
            DrawPage(paper, page);
        }
        wxMemoryDC source(picture);
        dc->StretchBlit(m_pageRect.x, m_pageRect.y, m_pageRect.width, m_pageRect.height, &source, 0, 0,
                        picture.GetWidth(), picture.GetHeight());
    } else {
        DrawPage(*dc, page);
    }
    if (previous.IsOk())
        dc->SetFont(previous);
    return true;
}

void CWispenPrintout::DrawPage(wxDC& dc, int page)
{
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetPen(*wxBLACK_PEN);
    if (m_job.print.PrintHeader)
        DrawHeader(dc);
    // Every page starts where the count found it, printed in any order.
    const intptr_t first = m_pageStarts[std::size_t(page - 1)];
    const intptr_t next = Format(dc, true, first);
    m_lastPrinted = {first, std::min(std::max(next, first), m_rangeEnd)};
    if (m_job.print.PrintFooter) {
        // Scintilla leaves its own font, colours and pen in the DC.
        dc.SetFont(m_font);
        dc.SetTextForeground(*wxBLACK);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.SetPen(*wxBLACK_PEN);
        DrawFooter(dc, page);
    }
}

void CWispenPrintout::DrawHeader(wxDC& dc)
{
    const wxRect box(m_printRect.x, m_printRect.y - m_headerHeight, m_printRect.width, m_lineHeight);
    {
        wxDCClipper clip(dc, box);
        dc.DrawText(wxString::FromUTF8(m_job.headerText), box.x, box.y);
    }
    const int rule = m_printRect.y - (3 * m_lineHeight) / 4;
    dc.DrawLine(m_printRect.x, rule, m_printRect.x + m_printRect.width, rule);
}

void CWispenPrintout::DrawFooter(wxDC& dc, int page)
{
    const int bottom = m_printRect.y + m_printRect.height;
    const int rule = bottom + m_lineHeight / 4;
    dc.DrawLine(m_printRect.x, rule, m_printRect.x + m_printRect.width, rule);
    const wxRect box(m_printRect.x, bottom + m_lineHeight / 2, m_printRect.width, m_lineHeight);
    const wxString number = wxString::Format("Page %d", page);
    const int numberWidth = dc.GetTextExtent(number).x;
    // The page number ends at the right edge; the date takes what is left.
    const int numberX = std::max(box.x, box.x + box.width - numberWidth);
    {
        wxDCClipper clip(dc, wxRect(box.x, box.y, std::max(0, numberX - box.x), box.height));
        dc.DrawText(FooterDate(m_when), box.x, box.y);
    }
    wxDCClipper clip(dc, box);
    dc.DrawText(number, numberX, box.y);
}

void CWispenPrintout::Finish()
{
    if (m_finished || !m_prepared)
        return;
    m_finished = true;
    if (!m_editor)
        return;
    // Formatting without a range frees the editor's print cache.
    m_editor->FormatRange(false, nullptr);
    m_editor->SetLineNumberMargin(GetWispenHost().GetViewSettings().LineNumbers);
}

}  // namespace editor
