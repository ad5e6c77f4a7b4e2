/// @file CGridCellType: background, borders, text with overflow, bitmaps and best size of the normal cell type.
#include "grid/grid_cell_type.h"

#include "grid/grid_ctrl.h"
#include "grid/grid_gdi.h"
#include "grid/grid_themes.h"

#include <algorithm>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/dcprint.h>
#include <wx/dcclient.h>

namespace grid {

namespace {

// A number's text: a sign, digits with one decimal point, an exponent.
bool IsNumberText(const std::string& text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    // At least one digit is needed before any exponent: "5." and ".5" pass, while "-" and "." do
    // not.
    if (!digits)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        if (i == start)
            return false;
    }
    // The scan must have used up the whole text. "1e+5" passes; "12 kg" and "1,000" stop early at
    // the blank and the comma and are not numbers.
    return i == text.size();
}

// A number or currency data type settles it whatever the text looks like, so "1,000" counts in
// such a cell; the text is examined only for the other types.
bool IsNumberCell(CGridCellInfo& cell, const std::string& text)
{
    const int type = cell.GetDataType();
    return type == kTypeNumber || type == kTypeCurrency || IsNumberText(text);
}

// wxRect keeps a size where GridRect keeps exclusive edges. A rectangle turned inside out by
// border insets becomes an empty one, not one of negative size.
wxRect ToWx(const GridRect& r) { return wxRect(r.left, r.top, std::max(r.Width(), 0), std::max(r.Height(), 0)); }

/// An axis-aligned line from (x1, y1) up to, not including, (x2, y2), drawn
/// as a filled one-pixel rectangle: exact pixels whatever the DC's antialiasing.
/// A solid brush of the colour; the last few are kept, since painting a view
/// asks for the same handful of colours for every cell.
const wxBrush& SolidBrush(const wxColour& colour)
{
    static wxBrush cache[4];
    static int next = 0;
    for (const wxBrush& b : cache)
        if (b.IsOk() && b.GetColour() == colour)
            return b;
    // On a miss the slots are overwritten in turn, so a returned reference may show another colour
    // after four more misses. Callers pass it to the DC at once and do not keep it.
    wxBrush& slot = cache[next];
    next = (next + 1) % 4;
    slot = wxBrush(colour);
    return slot;
}

// Only horizontal and vertical lines work here. Thickness grows right or down from the first
// point, and a pen width of 0 counts as 1. From (5, 0) to (5, 10) with width 1 the pixels x = 5, y
// = 0 to 9 are filled.
void PixelLine(wxDC& dc, const wxPen& pen, int x1, int y1, int x2, int y2)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(SolidBrush(pen.GetColour()));
    if (x1 == x2)
        dc.DrawRectangle(x1, std::min(y1, y2), std::max(pen.GetWidth(), 1), std::abs(y2 - y1));
    else
        dc.DrawRectangle(std::min(x1, x2), y1, std::abs(x2 - x1), std::max(pen.GetWidth(), 1));
}

/// Lines of `text` broken at blanks to fit `width` (and always at newlines).
std::vector<wxString> WrapWords(wxDC& dc, const wxString& text, int width)
{
    std::vector<wxString> lines;
    wxString line;
    // The '\0' turns off wxSplit's escape character; with the default one, a backslash before a
    // separator would be swallowed and the split skipped.
    for (const wxString& para : wxSplit(text, '\n', '\0')) {
        line.clear();
        for (const wxString& word : wxSplit(para, ' ', '\0')) {
            const wxString candidate = line.empty() ? word : line + " " + word;
            // With words 20 wide, blanks 5 and a width of 50, "aa bb" takes 45 and stays, and
            // adding "cc" makes 70, so "cc" starts a new line. A single word wider than the limit
            // keeps a line of its own and is not split.
            if (!line.empty() && dc.GetTextExtent(candidate).x > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
        }
        // Runs once per paragraph even when it is empty, so a blank line in the text keeps its
        // height.
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

// Bounds the work of measuring and drawing huge texts. A text within kShownLineBytes comes back
// whole; a longer one keeps at most kShownTextLines lines, each cut to kShownLineBytes. DrawText
// and GetBestSize both go through it, so the measured and the drawn text agree.
std::string ShownCellText(std::string_view text)
{
    if (text.size() <= kShownLineBytes)
        return std::string(text);
    std::string out;
    std::size_t lines = 0;
    std::size_t start = 0;
    while (start <= text.size() && lines < kShownTextLines) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last)
            end = text.size();
        std::size_t cut = end;
        // If the limit were 4, "abcé" (5 bytes) would be cut at index 4, the second byte of "é";
        // stepping back to 3 leaves "abc" and no half character that would make the UTF-8
        // conversion fail.
        if (cut - start > kShownLineBytes) {
            cut = start + kShownLineBytes;
            // Back to the start of a character: UTF-8 continuation bytes are 10xxxxxx.
            while (cut > start && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
                --cut;
        }
        if (lines > 0)
            out += '\n';
        out.append(text.substr(start, cut - start));
        ++lines;
        if (last)
            break;
        // After a final newline start equals the text's size, which the loop condition still
        // admits: one empty last line is added and the newline survives.
        start = end + 1;
    }
    return out;
}

bool CGridCellType::IsPrinting(wxDC& dc)
{
#if wxUSE_PRINTING_ARCHITECTURE
    return dc.IsKindOf(wxCLASSINFO(wxPrinterDC));
#else
    (void)dc;
    return false;
#endif
}

// Applies to both ends of an overflow: DrawCell asks it for the empty cell that would show the
// text, FindOverflowSource for the cell that owns it. Left alignment has to be set on the cell
// itself; an unset alignment does not qualify.
int CGridCellType::CanOverflow(CGridCellInfo& cell) const
{
    if (cell.IsPropertySet(kPropCellTypeStyle) && cell.GetCellTypeStyle() != 0)
        return 0;
    if (cell.GetJoin(nullptr, nullptr, nullptr) == 0)
        return 0;
    if (!cell.IsPropertySet(kPropAlignment) || !(cell.GetAlignment() & kAlignLeft))
        return 0;
    return m_overflowAllowed;
}

void CGridCellType::DrawCell(wxDC& dc, const GridRect& rect, int col, long row, CGridCellInfo& cell, int selected, bool current)
{
    if (!m_fixedStyle)
        m_visualStyle = cell.GetVisualStyleFlag();
    if (IsPrinting(dc)) {
        PrintCell(dc, rect, col, row, cell, selected, current);
        return;
    }
    CGridSheetData* sheet = m_grid ? m_grid->Sheet() : nullptr;
    // An empty cell may have to show the tail of a text that starts further left. A negative
    // offset says so; 0 falls through to normal drawing. The right neighbour is passed to the
    // view's hints whenever this cell shows text that could run on into it.
    if (sheet && sheet->m_textOverflow && CanOverflow(cell) && row >= 0 && col >= 0) {
        const std::string* own = cell.IsPropertySet(kPropValue) ? cell.GetText() : nullptr;
        if (!own || own->empty()) {
            int sourceCol = -1;
            CGridCellInfo source;
            const int offset = FindOverflowSource(dc, col, row, &sourceCol, &source);
            if (offset < 0) {
                GridRect inner = rect;
                DrawBorder(dc, rect, &inner, cell);
                // The source's text, placed from the source's left edge and
                // clipped to this cell.
                DrawText(dc, inner, offset, col, row, source, selected, current);
                m_grid->GetView()->Hints().AddCell(col + 1, row);
                return;
            }
        } else {
            m_grid->GetView()->Hints().AddCell(col + 1, row);
        }
    }
    // The text and its background go inside the border.
    GridRect inner = rect;
    DrawBorder(dc, rect, &inner, cell);
    DrawText(dc, inner, 0, col, row, cell, selected, current);
}

// Returns 0 when no text reaches this cell, otherwise the negative distance from this cell back to
// the source's left edge, with the source in sourceCell. With columns 50, 60 and 70 wide and a
// text needing 150 in column 0, column 2 gets -110, while column 3 gets 0 because 180 exceeds 150.
int CGridCellType::FindOverflowSource(wxDC& dc, int col, long row, int* sourceCol, CGridCellInfo* sourceCell)
{
    if (!m_grid || !m_grid->Sheet()->m_textOverflow || !sourceCell)
        return 0;
    CGridDataSource* src = m_grid->Sheet()->m_currentSource;
    if (!src)
        return 0;
    // The source knows data columns; the view walks grid columns. They agree
    // unless columns were moved, in which case the nearest grid column to the
    // left is searched by its data column.
    int dataCol = m_grid->GetDataColumn(col);
    if (dataCol < 0 || src->FindPrevNonEmptyCol(&dataCol, row) != 0)
        return 0;  // -1 (not available) and 1 both mean none
    int from = -1;
    for (int c = col - 1; c >= 0; --c) {
        if (m_grid->GetDataColumn(c) == dataCol) {
            from = c;
            break;
        }
    }
    if (from < 0)
        return 0;
    m_grid->GetCell(from, row, sourceCell);
    CGridCellType* type = m_grid->GetCellType(from, row);
    // GetBestSize reads the height passed in to scale a bitmap, so the size must start as the
    // cell's own and not as zero.
    wxSize best(m_grid->GetColumnWidth(from), m_grid->GetRowHeight(row));
    type->GetBestSize(dc, &best, *sourceCell);
    if (best.x <= m_grid->GetColumnWidth(from) || !type->CanOverflow(*sourceCell))
        return 0;
    long sum = 0;
    int c = from;
    for (; c < col; ++c) {
        sum += m_grid->GetColumnWidth(c);
        if (sum > best.x)
            break;
    }
    if (c < col)
        return 0;  // the text ends before this cell
    if (sourceCol)
        *sourceCol = from;
    if (!IsPrinting(dc))
        m_scale = 1.0;
    return -static_cast<int>(static_cast<double>(sum) * m_scale);
}

// The transparent pen keeps the fill exactly on the rectangle, without an outline. DrawBitmap
// passes a null cell and -1 for row and column, so code that starts to use the unnamed parameters
// must allow for that.
void CGridCellType::DrawBackground(wxDC& dc, const GridRect& rect, GridColor color, long, int, CGridCellInfo*, bool, int)
{
    dc.SetBrush(SolidBrush(ToWxColour(color)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(ToWx(rect));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
}

// Draws the edges and reports through innerOut what is left for the content. Plain grid lines on a
// 100 by 20 cell at the origin fill x = 99 and y = 19, leaving 99 by 19; the left and top lines
// come from the neighbouring cells.
void CGridCellType::DrawBorder(wxDC& dc, const GridRect& rect, GridRect* innerOut, CGridCellInfo& cell)
{
    GridRect inner = rect;
    if (m_visualStyle && GridThemes::DrawEdge(m_grid, dc, cell.GetVisualStyleElement(), 1, rect, cell.GetBorderStyle(), 0, &inner)) {
        if (innerOut)
            *innerOut = inner;
        return;
    }
    const std::uint16_t style = cell.GetBorderStyle();
    bool gridLines = m_grid ? m_grid->Sheet()->m_gridLines != 0 : false;
    if (style == 0 && !gridLines) {
        if (innerOut)
            *innerOut = rect;
        return;
    }
    if (style & (kBorderSunken | kBorderRaised))
        gridLines = false;
    wxPen pen;
    if (CGridPen* p = cell.GetBorderPen())
        pen = p->m_pen;
    else if (m_grid)
        pen = m_grid->GridLinePen();
    else
        pen = wxPen(ToWxColour(0xDCDCDC));
    const int l = rect.left, t = rect.top, r = rect.right - 1, b = rect.bottom - 1;
    wxPen current = pen;
    // The lambda holds current by reference, so assigning current below changes the pen of later
    // calls. Ends are given as b + 1 and r + 1 because PixelLine leaves the end point out; without
    // that the corners would lack a pixel.
    auto lines = [&](int count, bool left, bool top, bool right, bool bottom) {
        for (int i = 0; i < count; ++i) {
            if (left) PixelLine(dc, current, l + i, t, l + i, b + 1);
            if (top) PixelLine(dc, current, l, t + i, r + 1, t + i);
            if (right) PixelLine(dc, current, r - i, t, r - i, b + 1);
            if (bottom) PixelLine(dc, current, l, b - i, r + 1, b - i);
        }
    };
    // Single lines; grid lines add the right and bottom edges in the grid-line pen.
    if (style & kBorderLeft) { lines(1, true, false, false, false); inner.left += 1; }
    if (style & kBorderTop) { lines(1, false, true, false, false); inner.top += 1; }
    if (style & kBorderRight) { lines(1, false, false, true, false); inner.right -= 1; }
    if (style & kBorderBottom) { lines(1, false, false, false, true); inner.bottom -= 1; }
    if (gridLines) {
        if (m_grid)
            current = m_grid->GridLinePen();
        if (!(style & kBorderRight)) { lines(1, false, false, true, false); inner.right -= 1; }
        if (!(style & kBorderBottom)) { lines(1, false, false, false, true); inner.bottom -= 1; }
        current = pen;
    }
    const int doubleBits[] = {kBorderDoubleLeft, kBorderDoubleTop, kBorderDoubleRight, kBorderDoubleBottom};
    const int tripleBits[] = {kBorderTripleLeft, kBorderTripleTop, kBorderTripleRight, kBorderTripleBottom};
    int* sides[] = {&inner.left, &inner.top, &inner.right, &inner.bottom};
    const int dir[] = {1, 1, -1, -1};
    // The four tables share the order left, top, right, bottom. Triple wins when both bits are
    // set, and dir turns the count into an inward move: a double right border lowers inner.right
    // by 2.
    for (int e = 0; e < 4; ++e) {
        const int n = (style & tripleBits[e]) ? 3 : (style & doubleBits[e]) ? 2 : 0;
        if (!n)
            continue;
        lines(n, e == 0, e == 1, e == 2, e == 3);
        *sides[e] += dir[e] * n;
    }
    // Draws m_frameWidth nested rings from the outer edge inwards. Sunken puts the dark pen at the
    // left and top, raised puts it at the right and bottom. A width of 2 takes 2 pixels from each
    // side of the content, and a negative setting counts as 0.
    if (style & (kBorderSunken | kBorderRaised)) {
        const bool sunken = (style & kBorderSunken) != 0;
        const wxPen light = m_grid ? m_grid->HighlightPen() : wxPen(*wxWHITE);
        const wxPen dark = m_grid ? m_grid->ShadowPen() : wxPen(*wxLIGHT_GREY);
        const int width = m_grid ? std::max(m_grid->Sheet()->m_frameWidth, 0) : 1;
        for (int i = 0; i < width; ++i) {
            const int fl = l + i, ft = t + i, fr = r - i, fb = b - i;
            PixelLine(dc, sunken ? dark : light, fl, ft, fr + 1, ft);
            PixelLine(dc, sunken ? dark : light, fl, ft, fl, fb + 1);
            PixelLine(dc, sunken ? light : dark, fl, fb, fr + 1, fb);
            PixelLine(dc, sunken ? light : dark, fr, ft, fr, fb + 1);
        }
        inner.left += width;
        inner.top += width;
        inner.right -= width;
        inner.bottom -= width;
    }
    if (innerOut)
        *innerOut = inner;
}

// Fills the background, then draws the bitmap and the text to its right. An offset of 0 means the
// cell's own content; a negative one means that cell is an overflow source whose content starts
// that far left of rectIn. The DC's font is put back on each way out.
void CGridCellType::DrawText(wxDC& dc, const GridRect& rectIn, int offset, int col, long row, CGridCellInfo& cell,
                             int selected, bool current)
{
    GridRect rect = rectIn;
    const int style = cell.GetCellTypeStyle();
    std::string text;
    if (m_labelMode || (style & kStyleShowLabel)) {
        if (const std::string* label = cell.GetLabel())
            text = ShownCellText(*label);
    } else if (cell.IsPropertySet(kPropValue)) {
        if (const std::string* t = cell.GetText())
            text = ShownCellText(*t);
    }
    wxFont oldFont = dc.GetFont();
    if (CGridFont* f = cell.GetFont())
        dc.SetFont(f->m_font);

    const CGridSheetData* sheet = m_grid ? m_grid->Sheet() : nullptr;
    const bool highlightCurrent = sheet && (sheet->m_highlightFlags & 2);
    GridColor textColor, backColor;
    // Disabled comes first, so such a cell keeps its grey text and own background even when
    // selected. Otherwise a selected cell is highlighted, and a current cell that is not selected
    // only when bit 2 of m_highlightFlags is set.
    if (style & kStyleDisabled) {
        textColor = MakeGridColor(140, 140, 140);
        backColor = cell.GetBackColor();
    } else if ((!selected && !current) || (current && !selected && !highlightCurrent)) {
        textColor = cell.GetTextColor();
        backColor = cell.GetBackColor();
    } else {
        textColor = cell.GetHighlightTextColor();
        backColor = cell.GetHighlightBackColor();
    }
    if (!(cell.GetVisualStyleElement() == kElementUndrawnBackground && GridThemes::IsThemed()))
        DrawBackground(dc, rect, backColor, row, col, &cell, current, selected);

    if (CGridBitmap* bmp = cell.GetBitmap()) {
        GridRect at = rect;
        if (offset != 0)
            at.left += offset;
        const int used = DrawBitmap(dc, bmp, at, backColor);
        // For the cell's own bitmap the text area shrinks from the left. For an overflow source
        // the offset moves instead: -80 with a bitmap taking 20 becomes -60, so the text still
        // follows its bitmap.
        if (offset == 0)
            rect.left += used;
        else
            offset += used;
    }
    if (text.empty()) {
        dc.SetFont(oldFont);
        return;
    }
    if (!(style & kStyleWordWrap)) {
        // Lines below the cell are never seen: a text taller than its cell
        // keeps the lines that fit (partly) and shows from its first line.
        const int lineHeight = std::max(dc.GetCharHeight(), 1);
        // Rounds up, so a partly visible line counts: height 20 and line height 16 give 2 lines,
        // and "a\nb\nc" is cut to "a\nb". The minimum of 1 makes the search below run at least
        // once.
        const std::size_t fit = static_cast<std::size_t>(std::max((rect.Height() + lineHeight - 1) / lineHeight, 1));
        std::size_t end = std::string::npos;
        for (std::size_t line = 0, from = 0; line < fit; ++line, from = end + 1)
            if ((end = text.find('\n', from)) == std::string::npos)
                break;
        if (end != std::string::npos)
            text.resize(end);  // after the last line that fits
    }
    const wxString wtext = wxString::FromUTF8(text.data(), text.size());
    dc.SetTextForeground(ToWxColour(textColor));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const std::uint16_t align = cell.GetAlignment();
    // Left and top placement needs no measuring.
    const bool needExtent = (align & (kAlignCenter | kAlignRight | kAlignVCenter | kAlignBottom)) != 0;
    const wxSize ext = needExtent ? dc.GetMultiLineTextExtent(wtext) : wxSize(0, 0);
    const int margin = sheet ? sheet->m_textMargin : 4;
    int x, y;
    if (align & kAlignCenter)
        x = rect.left + (rect.Width() - ext.x) / 2;
    else if (align & kAlignRight)
        x = rect.right - margin - ext.x;
    else
        x = rect.left + margin + offset;
    if (align & kAlignVCenter)
        y = rect.top + (rect.Height() - ext.y) / 2;
    else if (align & kAlignBottom)
        y = rect.bottom - ext.y - 1;
    else
        y = rect.top + 1;
    // Moves only the clip one pixel to the left, over the edge of the neighbour the text comes
    // from; the background was already filled with the old rectangle.
    if (offset < 0)
        rect.left -= 1;
    // A right-aligned number that does not fit is never cut at its left,
    // where it would read as another number: a fill of "#" as wide as the
    // cell stands for it until the column is wide enough.
    wxString shown = wtext;
    if ((align & kAlignRight) && !(align & kAlignCenter) && !(style & (kStyleWordWrap | kStyleEllipsis)) &&
        x < rect.left && IsNumberCell(cell, text)) {
        // A cell 40 wide with margin 4 and "#" 8 wide gets (40 - 8) / 8 = 4 signs. At least one is
        // shown in the narrowest cell, and hashWidth is kept above 0 for the division.
        const int hashWidth = std::max(dc.GetTextExtent("#").x, 1);
        shown = wxString('#', static_cast<std::size_t>(std::max((rect.Width() - 2 * margin) / hashWidth, 1)));
        x = rect.right - margin - dc.GetTextExtent(shown).x;
    }

    const int state = GridThemes::ElementState(selected != 0, current);
    wxDCClipper clip(dc, ToWx(rect));
    // Wrapped lines start at the top of the area whatever the vertical alignment, and each is
    // measured and aligned by itself. Lines below the cell are cut by the clipper.
    if (style & kStyleWordWrap) {
        GridRect area = rect;
        if (align & kAlignRight)
            area.right -= margin + offset;
        else if (!(align & kAlignCenter))
            area.left += margin + offset;
        if (!(m_visualStyle && GridThemes::DrawText(m_grid, dc, cell.GetVisualStyleElement(), state, text, 0, area))) {
            int ly = area.top;
            for (const wxString& line : WrapWords(dc, wtext, area.Width())) {
                const int w = dc.GetTextExtent(line).x;
                int lx = area.left;
                if (align & kAlignCenter)
                    lx = area.left + (area.Width() - w) / 2;
                else if (align & kAlignRight)
                    lx = area.right - w;
                dc.DrawText(line, lx, ly);
                ly += dc.GetCharHeight();
            }
        }
    } else if (style & kStyleEllipsis) {
        GridRect area = rect;
        area.left += 3;
        area.top = y;
        if (!(m_visualStyle && GridThemes::DrawText(m_grid, dc, cell.GetVisualStyleElement(), state, text, 0, area))) {
            const wxString shown = wxControl::Ellipsize(wtext, dc, wxELLIPSIZE_END, std::max(area.Width(), 0));
            dc.DrawText(shown, area.left, area.top);
        }
    } else if (!(m_visualStyle &&
                 GridThemes::DrawText(m_grid, dc, cell.GetVisualStyleElement(), state, shown.utf8_string(), 0, rect))) {
        dc.DrawText(shown, x, y);
    }
    dc.SetFont(oldFont);
}

// Returns the width taken, margins included, so that DrawText can place the text after it; 0 means
// there was no usable bitmap. The strip behind the bitmap is filled first, which gives transparent
// pixels the cell's colour.
int CGridCellType::DrawBitmap(wxDC& dc, CGridBitmap* bitmap, const GridRect& rect, GridColor back)
{
    if (!bitmap || !bitmap->m_bitmap.IsOk())
        return 0;
    const wxBitmap& bmp = bitmap->m_bitmap;
    int margin = 2;
    int w0 = bmp.GetWidth(), h0 = bmp.GetHeight();
    if (IsPrinting(dc)) {
        margin = static_cast<int>(2 * m_scale);
        w0 = static_cast<int>(w0 * m_scale);
        h0 = static_cast<int>(h0 * m_scale);
    }
    const int h = rect.Height() - 4;
    int drawW = w0, drawH = h0, top;
    if (h0 <= rect.Height() - 2 * margin) {
        top = rect.top + (rect.Height() - h0) / 2;
    } else {
        // Shrinks by whole percents: a 32 by 32 bitmap in a cell 20 high gets height 16, 1600 / 32
        // = 50 percent and width 16, so 20 is returned. A cell lower than 5 pixels leaves no
        // height, and only the margins are filled.
        drawH = std::max(h, 0);
        drawW = h0 > 0 ? w0 * ((drawH * 100) / h0) / 100 : 0;
        top = rect.top + margin;
    }
    drawW = std::min(drawW, std::max(rect.Width() - 2 * margin, 0));
    GridRect fill{rect.left, rect.top, rect.left + drawW + 2 * margin, rect.bottom};
    DrawBackground(dc, fill, back, -1, -1, nullptr, false, 0);
    if (drawW > 0 && drawH > 0) {
        if (drawW == bmp.GetWidth() && drawH == bmp.GetHeight()) {
            dc.DrawBitmap(bmp, rect.left + margin, top, true);
        } else {
            wxImage img = bmp.ConvertToImage();
            img.Rescale(drawW, drawH, wxIMAGE_QUALITY_NORMAL);
            dc.DrawBitmap(wxBitmap(img), rect.left + margin, top, true);
        }
    }
    return drawW + 2 * margin;
}

// size goes in as the cell's size and comes out as the wanted one; only its height is read. A 32
// by 16 bitmap at height 20 counts as 32 * 20 / 16 = 40 wide, and with a text of 50 the width
// becomes 96.
void CGridCellType::GetBestSize(wxDC& dc, wxSize* size, CGridCellInfo& cell)
{
    if (!size)
        return;
    wxFont oldFont = dc.GetFont();
    if (CGridFont* f = cell.GetFont())
        dc.SetFont(f->m_font);
    else if (m_grid && m_grid->Sheet()->m_font)
        dc.SetFont(m_grid->Sheet()->m_font->m_font);
    int bitmapWidth = 0;
    if (CGridBitmap* b = cell.GetBitmap(); b && b->m_bitmap.IsOk() && b->m_bitmap.GetHeight() > 0)
        bitmapWidth = b->m_bitmap.GetWidth() * size->y / b->m_bitmap.GetHeight();
    wxSize text(0, 0);
    if (cell.IsPropertySet(kPropValue)) {
        const std::string* t = cell.GetText();
        const std::string shown = t ? ShownCellText(*t) : std::string();
        const wxString w = wxString::FromUTF8(shown.data(), shown.size());
        const int style = cell.GetCellTypeStyle();
        // Without a style of its own the cell is measured as one line, each newline counted as a
        // blank. Other styles measure the lines as they are broken in the text.
        if (!cell.IsPropertySet(kPropCellTypeStyle) || (style & kStyleSingleLine)) {
            wxString single = w;
            single.Replace("\n", " ");
            text = dc.GetTextExtent(single);
        } else {
            text = dc.GetMultiLineTextExtent(w);
        }
    }
    size->x = text.x + bitmapWidth + 6;
    size->y = text.y + 2;
    // FindOverflowSource measures with the DC that is being painted on, so the font has to be put
    // back here.
    dc.SetFont(oldFont);
}

void CGridCellType::PrintCell(wxDC& dc, const GridRect& rect, int col, long row, CGridCellInfo& cell, int selected, bool current)
{
    // The grid never prints; a printer context gets the plain cell at its rectangle.
    GridRect inner = rect;
    DrawBorder(dc, rect, &inner, cell);
    DrawText(dc, inner, 0, col, row, cell, selected, current);
}

// The scale is the drawn height over the row's height: 30 for a row of 20 gives 1.5, and no grid
// or a zero height gives 1. The cell is drawn neither selected nor current, and its border is
// drawn once more on top of the content.
void CGridCellType::DrawCellScaled(wxDC& dc, const GridRect& rect, int col, long row, CGridCellInfo& cell)
{
    const int h = m_grid ? m_grid->GetRowHeight(row) : 0;
    m_scale = h > 0 ? static_cast<double>(rect.Height()) / h : 1.0;
    DrawCell(dc, rect, col, row, cell, 0, false);
    GridRect inner = rect;
    DrawBorder(dc, rect, &inner, cell);
}

int CGridCellType::NotifyGrid(int typeId, int col, long row, int message, long param)
{
    return m_grid ? m_grid->OnCellTypeEvent(typeId, col, row, message, param) : 1;
}

}  // namespace grid
