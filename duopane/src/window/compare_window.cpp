/// @file The compare window: painting, caret, selection, keys, mouse, scrolling and the host's messages.
#include "duopane/compare_window.h"

#include "platform/scroll_bars.h"
#include "platform/text.h"

#include <wx/caret.h>
#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>

namespace duopane {

namespace {

// Line backgrounds by marker kind: first file's lines red, second file's yellow.
const wxColour kLineColours[] = {
    wxColour(0xFF, 0xFF, 0xFF),  // plain
    wxColour(0xF8, 0x85, 0x76),  // " <! "
    wxColour(0xF7, 0xF3, 0x79),  // " !> "
    wxColour(0xF8, 0x85, 0x76),  // " <- "
    wxColour(0xF7, 0xF3, 0x79),  // " -> "
};

// Orders by line, then by column, so (2, 9) comes before (3, 0). Equal positions are not before
// each other.
bool Before(const ReportPos& a, const ReportPos& b)
{
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

wxString ToWx(std::u16string_view text)
{
    return wxString::FromUTF8(platform::Utf16ToUtf8(text));
}

}  // namespace

CompareWindow::CompareWindow(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL | wxWANTS_CHARS, name),
      m_font(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE)),
      m_timer(this)
{
    // With this style nothing erases the background before a paint, so Draw has to cover every
    // pixel itself, including the area below the last line.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Overlay scroll bars would repaint both panes at every frame of their fading.
    platform::UseClassicScrollBars(this);
    SetBackgroundColour(*wxWHITE);
    SetFont(m_font);
    {
        // The cell comes from the font's real metrics: one fixed-pitch
        // character wide, the character height plus one pixel high.
        wxClientDC dc(this);
        dc.SetFont(m_font);
        wxCoord width = 0, height = 0;
        dc.GetTextExtent("M", &width, &height);
        // Both cell sizes are kept at 1 or more because the layout, painting and hit testing
        // divide by them.
        m_cellWidth = std::max(1, static_cast<int>(width));
        m_cellHeight = std::max(1, static_cast<int>(std::max(height, dc.GetCharHeight())) + 1);
    }
    // The window takes ownership of the caret. A new caret starts hidden, hence the Show call.
    SetCaret(new wxCaret(this, m_cellWidth, m_cellHeight));
    GetCaret()->Show();

    Bind(wxEVT_PAINT, &CompareWindow::OnPaint, this);
    Bind(wxEVT_SIZE, &CompareWindow::OnSize, this);
    Bind(wxEVT_KEY_DOWN, &CompareWindow::OnKeyDown, this);
    Bind(wxEVT_LEFT_DOWN, &CompareWindow::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CompareWindow::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CompareWindow::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CompareWindow::OnCaptureLost, this);
    Bind(wxEVT_MOUSEWHEEL, &CompareWindow::OnWheel, this);
    Bind(wxEVT_TIMER, &CompareWindow::OnTimer, this);
    // One handler takes all these events and tells them apart by type.
    for (const wxEventTypeTag<wxScrollWinEvent>& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                             wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                             wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &CompareWindow::OnScroll, this);
    // Has to come after the cell is measured, since it divides the client area by the cell size.
    UpdateLayout();
}

CompareWindow::~CompareWindow()
{
    m_timer.Stop();
    if (HasCapture())  // destroyed in the middle of a drag
        ReleaseMouse();
}

// For WM_COMPARE_FILES, wParam is the address of a CompareFilesRequest, which is used during this
// call and gets the status and error written into it. The result is 1 only when the new report is
// on show. Copying and selecting all return 0 whatever happened.
std::intptr_t CompareWindow::OnMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t)
{
    switch (msg) {
    case WM_COMPARE_FILES:
        if (!wParam)
            return 0;
        return CompareFiles(*reinterpret_cast<CompareFilesRequest*>(wParam)) ? 1 : 0;
    case WM_COMPARE_HASSELECTION:
        return HasSelection() ? 1 : 0;
    case WM_COMPARE_COPY:
        CopySelection();
        return 0;
    case WM_COMPARE_SELECTALL:
        SelectAll();
        return 0;
    default:
        return 0;
    }
}

bool CompareWindow::CompareFiles(CompareFilesRequest& request)
{
    // The first missing path, in the order first, second, report, decides the status.
    if (!request.firstPath || !request.secondPath || !request.reportPath) {
        request.status = !request.firstPath ? CompareStatus::FirstUnreadable
                         : !request.secondPath ? CompareStatus::SecondUnreadable
                                               : CompareStatus::ReportNotWritable;
        request.error = "no path given";
        return false;
    }
    {
        wxBusyCursor wait;
        // The namespace is spelled out because the plain name would find this method instead of
        // the free function.
        request.status = duopane::CompareFiles(request.firstPath, request.secondPath, request.reportPath, &request.error);
    }
    if (request.status != CompareStatus::Ok)
        return false;
    // A report that was written but cannot be opened for reading also counts as ReportNotWritable.
    if (!m_report.Open(request.reportPath, &request.error)) {
        request.status = CompareStatus::ReportNotWritable;
        return false;
    }
    LoadReport({});
    return true;
}

// If a given path cannot be opened, the method returns before touching any view state, so the old
// report stays on show with its caret and selection.
bool CompareWindow::LoadReport(const std::string& path)
{
    // An empty path means the report was just opened by CompareFiles.
    if (!path.empty() && !m_report.Open(path))
        return false;
    // A drag still going on would keep extending a selection whose lines belong to the previous
    // report, so it ends before the positions are reset.
    StopAutoscroll();
    if (HasCapture())
        ReleaseMouse();
    m_dragging = false;
    m_extending = false;
    m_selStart = m_selEnd = ReportPos{};
    m_topLine = 0;
    m_firstColumn = 0;
    m_caret = {0, 0};
    // The line count and longest line have changed, so the scroll ranges are worked out again
    // before the caret is placed.
    UpdateLayout();
    UpdateCaret();
    Refresh();
    Update();
    return true;
}

// The line break is not counted. A line number outside the report gives 0, so callers need no
// range check of their own.
long CompareWindow::TextLength(long line) const
{
    if (line < 0 || line >= LineCount())
        return 0;
    return static_cast<long>(m_report.Line(static_cast<std::size_t>(line)).textLength);
}

// The last page stays full: 100 lines with 30 to a page give 70. A report shorter than the page
// gives 0.
long CompareWindow::MaxTopLine() const
{
    return std::max(0L, LineCount() - m_pageLines);
}

// The longest line is counted with its line break, so the break can be scrolled into view as well.
long CompareWindow::HorizontalRange() const
{
    return std::max(m_visibleColumns, static_cast<long>(m_report.LongestLine()));
}

long CompareWindow::HorizontalPage() const
{
    return std::min(static_cast<long>(m_clientWidth / m_cellWidth), m_visibleColumns + 1);
}

// Needed whenever the client size or the report changes. The sizes are set first because the
// limits used for clamping are computed from them.
void CompareWindow::UpdateLayout()
{
    GetClientSize(&m_clientWidth, &m_clientHeight);
    m_pageLines = std::max(0, m_clientHeight / m_cellHeight);
    // A few columns more than fit are prepared, so the column cut off at the right edge still gets
    // its text.
    m_visibleColumns = m_clientWidth / m_cellWidth + 4;
    m_topLine = std::clamp(m_topLine, 0L, MaxTopLine());
    // With a client 800 wide and cells of 8, the page is 100 columns and 104 are prepared. A
    // longest line of 300 lets the first column go up to 200, and one of 50 up to 4.
    m_firstColumn = std::clamp(m_firstColumn, 0L, std::max(0L, HorizontalRange() - HorizontalPage()));
    UpdateScrollBars();
}

void CompareWindow::UpdateScrollBars()
{
    SetScrollbar(wxVERTICAL, static_cast<int>(m_topLine), static_cast<int>(m_pageLines), static_cast<int>(LineCount()));
    SetScrollbar(wxHORIZONTAL, static_cast<int>(m_firstColumn), static_cast<int>(HorizontalPage()),
                 static_cast<int>(HorizontalRange()));
}

// Must follow every change of m_caret, m_topLine or m_firstColumn, since the caret does not move
// with the text by itself. A caret outside the view gets coordinates outside the client area.
void CompareWindow::UpdateCaret()
{
    if (wxCaret* caret = GetCaret())
        caret->Move(ColumnX(m_caret.line, m_caret.column),
                    static_cast<int>(m_caret.line - m_topLine) * m_cellHeight);
}

void CompareWindow::ScrollToLine(long top, CaretOnScroll caretMode)
{
    top = std::clamp(top, 0L, MaxTopLine());
    // Taken after clamping, so the caret moves only as far as the text really does: a page of 30
    // from top 60 with a limit of 70 gives 10.
    const long delta = top - m_topLine;
    if (delta == 0)
        return;
    m_topLine = top;
    if (caretMode == CaretOnScroll::KeepsScreenPlace && LineCount() > 0) {
        m_caret.line = std::clamp(m_caret.line + delta, 0L, LineCount() - 1);
        // The new line may be shorter than the one the caret came from.
        m_caret.column = std::min(m_caret.column, TextLength(m_caret.line));
    }
    SetScrollPos(wxVERTICAL, static_cast<int>(m_topLine));
    UpdateCaret();
    Refresh();
    // Paints at once instead of waiting for the event loop, so the text keeps up while scroll
    // events stream in.
    Update();
}

// The caret keeps its line and column in the report. Only its place on screen changes.
void CompareWindow::ScrollToColumn(long column)
{
    column = std::clamp(column, 0L, std::max(0L, HorizontalRange() - HorizontalPage()));
    if (column == m_firstColumn)
        return;
    m_firstColumn = column;
    SetScrollPos(wxHORIZONTAL, static_cast<int>(m_firstColumn));
    UpdateCaret();
    Refresh();
    Update();
}

void CompareWindow::RefreshLines(long from, long to)
{
    if (from > to)
        std::swap(from, to);
    from = std::max(from, m_topLine);
    // One row more than the full page is allowed, which covers the partly shown row at the bottom.
    to = std::min(to, m_topLine + m_pageLines);
    if (from > to)
        return;
    RefreshRect(wxRect(0, static_cast<int>(from - m_topLine) * m_cellHeight, m_clientWidth,
                       static_cast<int>(to - from + 1) * m_cellHeight));
}

void CompareWindow::ClearSelection()
{
    if (!HasSelection())
        return;
    // The lines are marked for repainting first, because the reset below forgets which ones they
    // were.
    RefreshLines(m_selStart.line, m_selEnd.line);
    m_selStart = m_selEnd = ReportPos{};
}

// Only lines between the old and new end can change their look. The anchor in m_selStart stays
// put.
void CompareWindow::MoveSelectionEnd(ReportPos to)
{
    const ReportPos old = m_selEnd;
    m_selEnd = to;
    RefreshLines(old.line, to.line);
}

// The text is taken as it stands in the report, line breaks included, whichever way the selection
// was made.
std::u16string CompareWindow::SelectedText() const
{
    if (!HasSelection() || LineCount() == 0)
        return {};
    ReportPos a = m_selStart, b = m_selEnd;
    if (Before(b, a))
        std::swap(a, b);
    a.line = std::clamp(a.line, 0L, LineCount() - 1);
    b.line = std::clamp(b.line, 0L, LineCount() - 1);
    const ReportLine& first = m_report.Line(static_cast<std::size_t>(a.line));
    const ReportLine& last = m_report.Line(static_cast<std::size_t>(b.line));
    // For "ab\r\n" at offset 0 and "cde\r\n" at offset 4, a selection from (0, 1) to (1, 0) starts
    // at 1 and ends at 4 + 0 + 1 = 5, giving "b\r\nc".
    const std::size_t start = first.offset + std::min(static_cast<std::size_t>(std::max(0L, a.column)), first.length);
    // The end is inclusive; at or past the end of the text it takes the
    // whole line break, and never anything beyond the line.
    const std::size_t end = static_cast<std::size_t>(b.column) >= last.textLength
                                ? last.offset + last.length
                                : last.offset + static_cast<std::size_t>(std::max(0L, b.column)) + 1;
    // Happens when the selection covers just the end of a last line that has no line break.
    if (end <= start)
        return {};
    // Returns a copy, which outlives the mapping if another report is opened.
    return std::u16string(m_report.Text().substr(start, end - start));
}

void CompareWindow::CopySelection()
{
    const std::u16string text = SelectedText();
    // With nothing selected the clipboard keeps what it had.
    if (text.empty())
        return;
    wxClipboardLocker lock;
    if (!lock)
        return;
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(ToWx(text)));
}

void CompareWindow::SelectAll()
{
    if (LineCount() == 0)
        return;
    m_selStart = {0, 0};
    // A column equal to the text length stands for the line break, so the last line's break is
    // selected too. The caret does not move.
    m_selEnd = {LineCount() - 1, TextLength(LineCount() - 1)};
    Refresh();
}

void CompareWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Draw(dc, GetUpdateRegion().GetBox());
}

void CompareWindow::Draw(wxDC& dc, const wxRect& box)
{
    dc.SetFont(m_font);
    // Rounds out to whole rows: with cells 16 high, a box from y 35 to 70 draws rows 2 to 4,
    // starting at y 32.
    const int firstRow = std::max(0, box.y / m_cellHeight);
    const int lastRow = std::max(0, box.GetBottom()) / m_cellHeight;
    int y = firstRow * m_cellHeight;
    for (int row = firstRow; row <= lastRow && m_topLine + row < LineCount(); ++row, y += m_cellHeight)
        DrawLine(dc, m_topLine + row, y);
    // Fills the space below the last line. If the loop ended at the bottom of the box instead,
    // this rectangle lies below the box and the paint DC clips it away; on a DC without that
    // clipping it would cover lines.
    if (y < m_clientHeight) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(0, y, m_clientWidth, m_clientHeight - y);
    }
}

wxString CompareWindow::VisibleText(long line) const
{
    const ReportLine& info = m_report.Line(static_cast<std::size_t>(line));
    const std::u16string_view text = m_report.LineText(static_cast<std::size_t>(line));
    // Starts as all blanks, one unit for each visible column, so a short line still gives an edge
    // to measure beyond its end.
    std::u16string visible(static_cast<std::size_t>(m_visibleColumns), u' ');
    for (long col = 0; col < m_visibleColumns; ++col) {
        const std::size_t at = static_cast<std::size_t>(m_firstColumn + col);
        if (at >= info.textLength)
            break;
        // TAB shows as one blank; so does NUL, which would end the text for the toolkit.
        visible[static_cast<std::size_t>(col)] = text[at] == u'\t' || text[at] == 0 ? u' ' : text[at];
    }
    return ToWx(visible);
}

// Entry i is the left edge of visible column i, and the last entry is the right edge of the last
// one. A line outside the report gives just 0.
std::vector<int> CompareWindow::ColumnEdges(long line) const
{
    // Measured from the text as it is painted, so that the caret, clicks and
    // the selection agree on wide (CJK) characters too.
    std::vector<int> edges{0};
    if (line < 0 || line >= LineCount())
        return edges;
    wxClientDC dc(const_cast<CompareWindow*>(this));
    dc.SetFont(m_font);
    wxArrayInt widths;
    const wxString shown = VisibleText(line);
    // The widths are running totals from the start of the text: three characters of 8 pixels add
    // 8, 16 and 24 after the leading 0.
    if (dc.GetPartialTextExtents(shown, widths))
        for (int w : widths)
            edges.push_back(w);
    return edges;
}

// Gives the x of a column's left edge, relative to the window. Columns scrolled off to the left
// come out negative, counted in whole cells.
int CompareWindow::ColumnX(long line, long column) const
{
    const long visible = column - m_firstColumn;
    if (visible <= 0)
        return static_cast<int>(visible) * m_cellWidth;
    const std::vector<int> edges = ColumnEdges(line);
    if (static_cast<std::size_t>(visible) < edges.size())
        return edges[static_cast<std::size_t>(visible)];
    // Beyond the measured text, cells are added to the last edge: with edges 0, 8, 16 and cells of
    // 8, visible column 4 gives 16 + 2 * 8 = 32.
    return edges.back() + static_cast<int>(visible - static_cast<long>(edges.size()) + 1) * m_cellWidth;
}

// Paints in layers: the line's background, the whole text in black, then the highlight with the
// selected part of the text drawn again on top.
void CompareWindow::DrawLine(wxDC& dc, long line, int y)
{
    const ReportLine& info = m_report.Line(static_cast<std::size_t>(line));
    const wxString shown = VisibleText(line);

    dc.SetPen(*wxTRANSPARENT_PEN);
    // The marker kind is the index into the colour table, so the table's order must match the kind
    // values.
    dc.SetBrush(wxBrush(kLineColours[info.kind]));
    dc.DrawRectangle(0, y, m_clientWidth, m_cellHeight);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(shown, 0, y);

    if (!HasSelection())
        return;
    ReportPos a = m_selStart, b = m_selEnd;
    if (Before(b, a))
        std::swap(a, b);
    if (line < a.line || line > b.line)
        return;
    const long textLength = static_cast<long>(info.textLength);
    // Lines between the two ends are selected whole, from column 0 through the line break.
    const long from = line == a.line ? a.column : 0;
    const long to = line == b.line ? b.column : textLength;  // inclusive; textLength is the line break
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    auto xAt = [&](long column) {
        // Columns outside the view are pulled to its nearest edge, so a selection that starts left
        // of the view is painted from x 0.
        const long visibleColumn = std::clamp(column - m_firstColumn, 0L, m_visibleColumns);
        return dc.GetTextExtent(shown.Left(static_cast<std::size_t>(visibleColumn))).GetWidth();
    };
    // Leaves out the line break. On an empty line this is -1, so the character part is skipped.
    const long lastChar = std::min(to, textLength - 1);
    if (from <= lastChar) {
        // With the first column at 10 and cells of 8, a selection of columns 5 to 14 runs from x 0
        // to 40 and redraws five characters.
        const int x1 = xAt(from), x2 = xAt(lastChar + 1);
        // The two are equal when the selected characters all lie outside the view.
        if (x2 > x1) {
            dc.SetBrush(wxBrush(highlight));
            dc.DrawRectangle(x1, y, x2 - x1, m_cellHeight);
            dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
            const long start = std::clamp(from - m_firstColumn, 0L, m_visibleColumns);
            dc.DrawText(shown.Mid(static_cast<std::size_t>(start),
                                  static_cast<std::size_t>(std::clamp(lastChar + 1 - m_firstColumn, 0L, m_visibleColumns) - start)),
                        x1, y);
        }
    }
    // The break is marked only when the selection reaches column textLength. One that ends on the
    // last character, at textLength - 1, leaves it unmarked, and SelectedText leaves it out by the
    // same rule.
    if (to >= textLength && from <= textLength && textLength >= m_firstColumn) {
        // The selected line break shows as half a character.
        dc.SetBrush(wxBrush(highlight));
        dc.DrawRectangle(xAt(textLength), y, std::max(1, m_cellWidth / 2), m_cellHeight);
    }
}

void CompareWindow::OnSize(wxSizeEvent& event)
{
    // The new size can shift the top line and first column, so the caret is placed afterwards and
    // the whole window repainted.
    UpdateLayout();
    UpdateCaret();
    Refresh();
    event.Skip();
}

// Runs before a key moves the caret, because the first shifted key makes the caret's old place the
// anchor. Further shifted keys keep that anchor, and a key without shift drops the selection.
void CompareWindow::BeginMovement(bool shift)
{
    if (HasSelection() && !shift) {
        ClearSelection();
        m_extending = false;
    }
    if (shift && !m_extending) {
        m_selStart = m_selEnd = m_caret;
        m_extending = true;
    }
}

// oldEnd is the selection end before the key. The lines from there to the caret are the ones whose
// highlight may have changed.
void CompareWindow::EndMovement(ReportPos oldEnd)
{
    if (m_extending) {
        m_selEnd = m_caret;
        RefreshLines(oldEnd.line, m_caret.line);
    }
    UpdateCaret();
}

void CompareWindow::OnKeyDown(wxKeyEvent& event)
{
    // Modifiers come from each event, so a key released elsewhere never sticks.
    const bool shift = event.ShiftDown();
    const bool ctrl = event.ControlDown();
    int key = event.GetKeyCode();
    // The keypad's navigation keys have codes of their own and are turned into the main ones, so
    // the code below handles one set.
    switch (key) {
    case WXK_NUMPAD_PAGEUP: key = WXK_PAGEUP; break;
    case WXK_NUMPAD_PAGEDOWN: key = WXK_PAGEDOWN; break;
    case WXK_NUMPAD_HOME: key = WXK_HOME; break;
    case WXK_NUMPAD_END: key = WXK_END; break;
    case WXK_NUMPAD_LEFT: key = WXK_LEFT; break;
    case WXK_NUMPAD_RIGHT: key = WXK_RIGHT; break;
    case WXK_NUMPAD_UP: key = WXK_UP; break;
    case WXK_NUMPAD_DOWN: key = WXK_DOWN; break;
    default: break;
    }
    switch (key) {
    case WXK_PAGEUP: case WXK_PAGEDOWN: case WXK_HOME: case WXK_END:
    case WXK_LEFT: case WXK_RIGHT: case WXK_UP: case WXK_DOWN:
        break;
    default:
        // Other keys are passed on, so that they can still be processed elsewhere.
        event.Skip();
        return;
    }
    if (LineCount() == 0)
        return;

    BeginMovement(shift);
    // Read after BeginMovement, which may have just reset m_selEnd.
    const ReportPos oldEnd = m_selEnd;
    const long lastLine = LineCount() - 1;
    switch (key) {
    case WXK_PAGEUP:
        // Moves at least one line, even in a window too low for a full row. When the view is
        // already at the top, the caret stays where it is too.
        ScrollToLine(m_topLine - std::max(1L, m_pageLines), CaretOnScroll::KeepsScreenPlace);
        break;
    case WXK_PAGEDOWN:
        ScrollToLine(m_topLine + std::max(1L, m_pageLines), CaretOnScroll::KeepsScreenPlace);
        break;
    case WXK_HOME:
        if (ctrl) {
            ScrollToLine(0, CaretOnScroll::MovesWithText);
            m_caret = {0, 0};
        }
        ScrollToColumn(0);
        m_caret.column = 0;
        break;
    case WXK_END:
        if (ctrl) {
            // The caret is set directly afterwards, so the scroll need not carry it along.
            ScrollToLine(MaxTopLine(), CaretOnScroll::MovesWithText);
            m_caret.line = lastLine;
        }
        m_caret.column = TextLength(m_caret.line);
        break;
    case WXK_LEFT:
        if (m_caret.column > 0)
            --m_caret.column;
        else if (m_caret.line > 0)
            m_caret = {m_caret.line - 1, TextLength(m_caret.line - 1)};
        break;
    case WXK_RIGHT:
        // The caret may stand just after the last character, at column TextLength. One more step
        // takes it to the next line.
        if (m_caret.column < TextLength(m_caret.line))
            ++m_caret.column;
        else if (m_caret.line < lastLine)
            m_caret = {m_caret.line + 1, 0};
        break;
    case WXK_UP:
        // The column is cut to the new line's length and the former one is not remembered: passing
        // a 5-character line from column 40 leaves the caret at 5.
        if (m_caret.line > 0)
            m_caret = {m_caret.line - 1, std::min(m_caret.column, TextLength(m_caret.line - 1))};
        break;
    case WXK_DOWN:
        if (m_caret.line < lastLine)
            m_caret = {m_caret.line + 1, std::min(m_caret.column, TextLength(m_caret.line + 1))};
        break;
    }
    // Keep the caret's line on screen, a line at a time at the edges.
    if (m_caret.line < m_topLine)
        ScrollToLine(m_caret.line, CaretOnScroll::MovesWithText);
    else if (m_pageLines > 0 && m_caret.line >= m_topLine + m_pageLines)
        ScrollToLine(m_caret.line - m_pageLines + 1, CaretOnScroll::MovesWithText);
    // Comes after any scroll, since it picks the rows to repaint and places the caret by the new
    // m_topLine.
    EndMovement(oldEnd);
}

// The point may lie outside the window during a drag, so it is clamped to the client area after
// the direction is taken. There must be at least one line, or the hit line would be -1.
ReportPos CompareWindow::HitTest(wxPoint point, int* direction)
{
    // The direction is -1 above the window, 1 from the first row that is not fully shown, and 0
    // between: with 20 full rows of 16 pixels, y 320 already gives 1.
    if (direction)
        *direction = point.y < 0 ? -1 : (m_pageLines > 0 && point.y / m_cellHeight >= m_pageLines ? 1 : 0);
    const int x = std::clamp(point.x, 0, std::max(0, m_clientWidth - 1));
    const int y = std::clamp(point.y, 0, std::max(0, m_clientHeight - 1));
    ReportPos hit;
    // A point below the last line counts as being on it.
    hit.line = std::min(y / m_cellHeight + m_topLine, LineCount() - 1);
    // An empty line gives column 0.
    const std::vector<int> edges = ColumnEdges(hit.line);
    // Finds the first edge to the right of x; the column is the one before it. With edges 0, 8,
    // 16, an x of 8 gives visible column 1. Past the last edge the columns are counted in cells.
    const auto past = std::upper_bound(edges.begin(), edges.end(), x);
    const long visible = past == edges.end() ? static_cast<long>(edges.size()) - 1 +
                                                   (x - edges.back()) / m_cellWidth
                                             : static_cast<long>(past - edges.begin()) - 1;
    // Ends on the last character rather than the line break, so a click far to the right of 12
    // characters gives column 11.
    hit.column = std::min(visible + m_firstColumn, std::max(0L, TextLength(hit.line) - 1));
    return hit;
}

void CompareWindow::OnLeftDown(wxMouseEvent& event)
{
    if (LineCount() == 0)
        return;
    SetFocus();
    // Must precede the new anchor below, because it repaints the lines of the old selection.
    ClearSelection();
    m_extending = false;
    int direction = 0;
    // The hit holds a line of the report, not a row on screen, so it stays right after the scroll
    // below.
    const ReportPos hit = HitTest(event.GetPosition(), &direction);
    if (direction > 0)  // the partly shown row under the window: bring it in
        ScrollToLine(m_topLine + 1, CaretOnScroll::MovesWithText);
    // With the mouse captured, movement and the button's release arrive here even from outside the
    // window.
    if (!HasCapture())
        CaptureMouse();
    m_selStart = m_selEnd = hit;
    m_dragging = true;
    m_caret = hit;
    UpdateCaret();
    RefreshLines(hit.line, hit.line);
}

void CompareWindow::OnMotion(wxMouseEvent& event)
{
    if (!m_dragging || LineCount() == 0)
        return;
    // Lets a later shifted key go on from this drag's anchor instead of starting a new selection.
    m_extending = true;
    int direction = 0;
    ReportPos hit = HitTest(event.GetPosition(), &direction);
    m_autoscrollDirection = direction;
    if (direction == 0) {
        StopAutoscroll();
    } else {
        if (direction > 0) {
            hit.line = std::min(m_topLine + std::max(1L, m_pageLines) - 1, LineCount() - 1);
            hit.column = std::min(hit.column, TextLength(hit.line));
        }
        // Starting a running timer again would restart its interval, so constant mouse movement
        // could hold back the ticks.
        if (!m_timer.IsRunning()) {
            // Hide and Show calls on a caret are counted, so m_caretHidden pairs each Hide here
            // with one Show in StopAutoscroll.
            if (GetCaret() && !m_caretHidden) {
                GetCaret()->Hide();
                m_caretHidden = true;
            }
            m_timer.Start(kAutoscrollMs);
        }
    }
    MoveSelectionEnd(hit);
    m_caret = m_selEnd;
    UpdateCaret();
}

// Each tick moves the selection end and the view by one line in the drag's direction. At either
// end of the report the timer keeps running but nothing moves any further.
void CompareWindow::OnTimer(wxTimerEvent&)
{
    if (m_autoscrollDirection < 0 && m_topLine > 0) {
        MoveSelectionEnd({std::max(0L, m_selEnd.line - 1), m_selEnd.column});
        ScrollToLine(m_topLine - 1, CaretOnScroll::MovesWithText);
    } else if (m_autoscrollDirection > 0 && m_topLine + m_pageLines < LineCount()) {
        MoveSelectionEnd({std::min(LineCount() - 1, m_selEnd.line + 1), m_selEnd.column});
        ScrollToLine(m_topLine + 1, CaretOnScroll::MovesWithText);
    }
    // The line just reached may be shorter than the one before, so the column is cut to fit before
    // the caret takes it over.
    m_selEnd.column = std::min(m_selEnd.column, TextLength(m_selEnd.line));
    m_caret = m_selEnd;
    UpdateCaret();
}

// Also called when no autoscroll is running. The caret is shown again only if OnMotion hid it.
void CompareWindow::StopAutoscroll()
{
    m_timer.Stop();
    m_autoscrollDirection = 0;
    if (m_caretHidden && GetCaret()) {
        GetCaret()->Show();
        m_caretHidden = false;
    }
}

// Ends the drag but keeps the selection and the caret where the last movement put them.
void CompareWindow::OnLeftUp(wxMouseEvent&)
{
    m_dragging = false;
    if (HasCapture())
        ReleaseMouse();
    StopAutoscroll();
}

// The capture is already gone here, so it must not be released again. The toolkit expects a window
// that captures the mouse to handle this event.
void CompareWindow::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_dragging = false;
    StopAutoscroll();
}

void CompareWindow::OnWheel(wxMouseEvent& event)
{
    // Sideways wheel movement is left to the default handling.
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) {
        event.Skip();
        return;
    }
    const bool down = event.GetWheelRotation() < 0;
    const int lines = event.GetLinesPerAction();
    // The system may be set to scroll a page per notch. Then the caret keeps its row, while
    // scrolling by lines leaves it on its text.
    if (event.IsPageScroll() || lines <= 0) {
        const long page = std::max(1L, m_pageLines);
        ScrollToLine(m_topLine + (down ? page : -page), CaretOnScroll::KeepsScreenPlace);
    } else {
        ScrollToLine(m_topLine + (down ? lines : -lines), CaretOnScroll::MovesWithText);
    }
}

void CompareWindow::OnScroll(wxScrollWinEvent& event)
{
    const wxEventType type = event.GetEventType();
    // Dragging the thumb scrolls while it moves, and the release sets the final position.
    const bool thumb = type == wxEVT_SCROLLWIN_THUMBTRACK || type == wxEVT_SCROLLWIN_THUMBRELEASE;
    if (event.GetOrientation() == wxVERTICAL) {
        const long page = std::max(1L, m_pageLines);
        // No limits are checked here: a target such as -1 is clamped in ScrollToLine and
        // ScrollToColumn, which do nothing if the position stays the same.
        if (type == wxEVT_SCROLLWIN_LINEUP)
            ScrollToLine(m_topLine - 1, CaretOnScroll::MovesWithText);
        else if (type == wxEVT_SCROLLWIN_LINEDOWN)
            ScrollToLine(m_topLine + 1, CaretOnScroll::MovesWithText);
        else if (type == wxEVT_SCROLLWIN_PAGEUP)
            ScrollToLine(m_topLine - page, CaretOnScroll::KeepsScreenPlace);
        else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
            ScrollToLine(m_topLine + page, CaretOnScroll::KeepsScreenPlace);
        else if (type == wxEVT_SCROLLWIN_TOP)
            ScrollToLine(0, CaretOnScroll::KeepsScreenPlace);
        else if (type == wxEVT_SCROLLWIN_BOTTOM)
            ScrollToLine(LineCount() - m_pageLines, CaretOnScroll::KeepsScreenPlace);
        else if (thumb)
            ScrollToLine(event.GetPosition(), CaretOnScroll::MovesWithText);
    } else {
        const long page = std::max(1, m_clientHeight / m_cellHeight);
        if (type == wxEVT_SCROLLWIN_LINEUP)
            ScrollToColumn(m_firstColumn - 1);
        else if (type == wxEVT_SCROLLWIN_LINEDOWN)
            ScrollToColumn(m_firstColumn + 1);
        else if (type == wxEVT_SCROLLWIN_PAGEUP)
            ScrollToColumn(m_firstColumn - page);
        else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
            ScrollToColumn(m_firstColumn + page);
        else if (type == wxEVT_SCROLLWIN_TOP)
            ScrollToColumn(0);
        else if (thumb)
            ScrollToColumn(event.GetPosition());
    }
}

}  // namespace duopane
