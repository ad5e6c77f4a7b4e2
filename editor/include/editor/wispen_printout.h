/// @file CWispenPrintout: one print job or preview of a text view's document or selection.
#pragma once

#include "settings/print_settings_rec.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <wx/bitmap.h>
#include <wx/datetime.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/prntbase.h>
#include <wx/weakref.h>

class wxMemoryDC;

namespace editor {

class CMFCScintilla;

/// The text view's print commands.
constexpr int kCmdFilePrint = 57607;
constexpr int kCmdFilePrintDirect = 57608;
constexpr int kCmdFilePrintPreview = 57609;

/// What a job prints with: the print settings of the run plus the view's
/// font and line-number setting and the header text.
struct PrintJob {
    app::PrintSettingsRec print;
    std::string fontFace = "Courier New";  ///< header and footer font (FontStyle)
    int fontSize = 10;                     ///< in points (FontSize)
    std::string headerText;                ///< the path, or the title for a long path
    bool selectionOnly = false;            ///< only the editor's selection
};

/// The header of a document: its path when shorter than 69 characters, else
/// its title.
std::string ChooseHeaderText(const std::string& path, const std::string& title);

/// A margin of the print settings (1/100 mm when metric, else 1/1000 inch)
/// in units of `ppi` per inch, rounded as MulDiv rounds.
int MarginToUnits(int margin, int ppi, bool metric);

/// A page length of `pixels` at the printer's `printerPpi`, to the whole
/// millimetre, in units of `unitsPerInch`.
int PaperToUnits(int pixels, int printerPpi, int unitsPerInch);

/// The footer's date: the local date of `when` in the locale's long form.
wxString FooterDate(const wxDateTime& when);

/// Prints the editor's text or selection page by page with Scintilla's
/// page formatting, a header (path or title, and a rule) and a footer (a
/// rule, the date and "Page n").
///
/// The pages are counted in OnPreparePrinting, where wx has set the DC: each
/// page's first position is kept, so any page prints on its own, in any
/// order (a preview jump, a range starting at page 5). wx's preview renders
/// every page between OnBeginPrinting and OnEndPrinting, so those keep no
/// job state. The line-number margin set for printing goes back to the
/// view's setting and Scintilla's print cache is freed in Finish, which the
/// destructor runs when nobody did (the preview deletes its printouts when
/// it closes).
///
/// Coordinates: the DC is scaled so that one logical unit is one screen
/// pixel of the paper (the screen's PPI against the printer's), so the
/// editor's fonts come out at their point size on any printer and in the
/// preview at any zoom. Text is measured on an offscreen DC of the job's
/// own at that unit, never on the DC drawn on, so that the preview and the
/// print break lines and pages alike; the preview draws each page at that
/// unit too and scales the picture to its zoom, so its rows keep to the
/// margins as the print's do. Main thread only.
class CWispenPrintout : public wxPrintout {
public:
    CWispenPrintout(CMFCScintilla& editor, PrintJob job, const wxString& title = "Plumora");
    ~CWispenPrintout() override;

    void OnPreparePrinting() override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;

    /// End of the job: frees Scintilla's print cache and puts the editor's
    /// line-number margin back to the view setting. Runs once.
    void Finish();

    /// The date the footer shows (now unless set).
    void SetPrintTime(const wxDateTime& when) { m_when = when; }

    // The job's state, as counted.
    int GetPageCount() const { return int(m_pageStarts.size()); }
    /// Entry n - 1 holds the first position of page n.
    const std::vector<intptr_t>& GetPageStarts() const { return m_pageStarts; }
    intptr_t GetRangeStart() const { return m_rangeStart; }
    intptr_t GetRangeEnd() const { return m_rangeEnd; }
    int GetLineHeight() const { return m_lineHeight; }
    int GetLinesPerPage() const { return m_linesPerPage; }
    int GetHeaderHeight() const { return m_headerHeight; }
    /// The page and the text's rectangle in logical units.
    const wxRect& GetPageRect() const { return m_pageRect; }
    const wxRect& GetPrintRect() const { return m_printRect; }
    /// The characters the last OnPrintPage drew: [first, next page's first).
    std::pair<intptr_t, intptr_t> GetLastPrinted() const { return m_lastPrinted; }
    const PrintJob& GetJob() const { return m_job; }

private:
    /// Scales the DC to screen pixels and computes font, line height, page
    /// and print rectangles: the page from the printer's page size and
    /// resolution, the text's measures from the measuring DC.
    bool Layout(wxDC& dc);
    /// The DC every page is measured on, in print and preview alike.
    wxDC& MeasuringDC();
    intptr_t Format(wxDC& dc, bool draw, intptr_t from);
    /// Header, the page's text and footer on `dc`, laid out already.
    void DrawPage(wxDC& dc, int page);
    void DrawHeader(wxDC& dc);
    void DrawFooter(wxDC& dc, int page);

    wxWeakRef<CMFCScintilla> m_editor;
    PrintJob m_job;
    wxDateTime m_when;
    bool m_prepared = false;
    bool m_finished = false;

    // Print state of the job.
    int m_linesPerPage = 0;
    int m_lineHeight = 0;
    int m_headerHeight = 0;
    wxFont m_font;
    wxBitmap m_measureBitmap;
    std::unique_ptr<wxMemoryDC> m_measure;
    intptr_t m_rangeStart = 0;
    intptr_t m_rangeEnd = 0;
    wxRect m_pageRect;
    wxRect m_printRect;
    std::vector<intptr_t> m_pageStarts;
    std::pair<intptr_t, intptr_t> m_lastPrinted{-1, -1};
};

}  // namespace editor
