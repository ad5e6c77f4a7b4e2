/// @file CGridCheckBoxCellType: box placement, frame looks, marks and toggling.
#include "grid/grid_check_box_cell_type.h"

#include "grid/grid_ctrl.h"
#include "grid/grid_gdi.h"

#include <algorithm>
#include <cmath>
#include <wx/dc.h>
#include <wx/image.h>

namespace grid {

namespace {

// The three channels are equal, so the value reads the same whichever end red is stored at.
constexpr GridColor kLightGrey = 0xE1E1E1;

/// One exact pixel (the DC may antialias lines).
void Pixel(wxDC& dc, int x, int y)
{
    dc.DrawRectangle(x, y, 1, 1);
}

// Sets the state that Pixel, HLine and VLine draw with. The transparent pen makes DrawRectangle
// fill exactly the given size, so call this before them and again for each new colour.
void UseColour(wxDC& dc, GridColor colour)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ToWxColour(colour)));
}

// Covers x1 up to but not including x2: 4 and 7 fill the pixels 4, 5 and 6. An empty or reversed
// range draws nothing.
void HLine(wxDC& dc, int x1, int x2, int y)
{
    if (x2 > x1)
        dc.DrawRectangle(x1, y, x2 - x1, 1);
}

// As HLine, with y2 left out.
void VLine(wxDC& dc, int x, int y1, int y2)
{
    if (y2 > y1)
        dc.DrawRectangle(x, y1, 1, y2 - y1);
}

/// A line of single pixels from (x1, y1) to (x2, y2), both ends included.
void PixelSegment(wxDC& dc, int x1, int y1, int x2, int y2)
{
    // One step per pixel along the longer axis leaves no gaps. A segment whose ends coincide has
    // zero steps and still draws its one pixel, which is why t avoids the division.
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int i = 0; i <= steps; ++i) {
        const double t = steps ? static_cast<double>(i) / steps : 0.0;
        Pixel(dc, static_cast<int>(std::lround(x1 + (x2 - x1) * t)), static_cast<int>(std::lround(y1 + (y2 - y1) * t)));
    }
}

/// Whether the pixel (x, y) of a w x h box lies on the outline of its inscribed circle.
bool OnCircle(int x, int y, int w, int h)
{
    // The centre falls between pixels for even sizes. In a 12 x 12 box the centre and radius are
    // 5.5, so (5, 0) at distance 5.52 is on the outline and (0, 0) at 7.78 is not.
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, r = (std::min(w, h) - 1) / 2.0;
    const double d = std::hypot(x - cx, y - cy);
    return d <= r + 0.5 && d > r - 0.5;
}

// Uses the same centre as OnCircle, so a dot drawn with a smaller r is concentric with the round
// frame.
bool InCircle(int x, int y, int w, int h, double r)
{
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
    return std::hypot(x - cx, y - cy) <= r;
}

}  // namespace

CGridCheckBoxCellType::CGridCheckBoxCellType()
{
    m_canEdit = 0;
    m_overflowAllowed = 0;
    // Builds m_checker now, so that DrawCell has a brush before any colour change arrives.
    OnSysColorChange();
}

// The brush keeps a bitmap of the colours as they were, so it must be rebuilt whenever the system
// colours change.
int CGridCheckBoxCellType::OnSysColorChange()
{
    // Alternating pixels of button face and button highlight.
    wxImage img(8, 8);
    const wxColour face = ToWxColour(GetSysColor(SysColor::BtnFace));
    const wxColour light = ToWxColour(GetSysColor(SysColor::BtnHighlight));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The size of 8 is even, so the alternation carries on unbroken where the tiles of the
            // brush meet.
            const wxColour& c = ((x + y) % 2) ? light : face;
            img.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
        }
    m_checker = wxBrush(wxBitmap(img));
    return 0;
}

// Leaves 6 scaled pixels of the height free and stops at 12. At scale 1 a height of 20 gives 12,
// 15 gives 9 and 11 gives 5; callers treat anything below 6 as no box.
int CGridCheckBoxCellType::BoxSize(int height, double scale)
{
    return std::min(static_cast<int>(height - 6 * scale), static_cast<int>(12 * scale));
}

// Takes the cell's rectangle in rect and replaces it with that of the box. DrawCell and
// OnLeftClick must pass matching arguments, or the clickable area drifts away from the painted
// box.
void CGridCheckBoxCellType::GetCheckBoxRect(GridRect* rect, int alignment, int style, int offset, int size)
{
    GridRect r = *rect;
    // Without kCheckPlaced the alignment is ignored and the box stays at the left, with the label
    // to its right. A round box is one pixel wider here: size 12 gives 13 x 12.
    if (!(style & kCheckPlaced)) {
        r.left = rect->left + 3;
        r.top = rect->top + offset;
        r.right = r.left + size + ((style & kCheckRound) ? 1 : 0);
        r.bottom = r.top + size;
    } else {
        // Centre wins if both horizontal bits are set. For a cell from 0 to 40 and size 12, left
        // becomes 14 centred, 22 right-aligned and 3 otherwise.
        if (alignment & kAlignCenter)
            r.left = rect->left + rect->Width() / 2 - size / 2;
        else if (alignment & kAlignRight)
            r.left = rect->right - size - 6;
        else
            r.left = rect->left + 3;
        if (alignment & 8)
            r.top = rect->top + 3;
        else if (alignment & kAlignBottom)
            r.top = rect->bottom - size - 6;
        else
            r.top = rect->top + offset;
        r.right = r.left + size;
        r.bottom = r.top + size;
    }
    *rect = r;
}

// Returns 1 after a change and 0 if the cell is read-only or disabled. It uses m_grid unchecked,
// so callers test it first.
int CGridCheckBoxCellType::Toggle(int col, long row)
{
    CGridCellInfo shown;
    m_grid->GetCell(col, row, &shown);
    const int style = shown.GetCellTypeStyle();
    if (shown.GetReadOnly() || (style & kCheckDisabled))
        return 0;
    const int states = (style & kCheckThreeState) ? 3 : 2;
    // Two states run 0, 1, 0; three run 0, 1, 2, 0. A 2 left in a two-state cell goes to 1.
    const int value = (static_cast<int>(shown.GetNumber()) + 1) % states;
    // The stored record is the source's own: what the fetch adds (column
    // defaults, tints) stays out of the store.
    CGridCellInfo cell;
    m_grid->GetSourceCell(col, row, &cell);
    cell.SetNumber(value);
    m_grid->SetCell(col, row, &cell);
    m_grid->RedrawCell(col, row);
    NotifyGrid(m_typeId, col, row, 53, value);
    return 1;
}

// Acts on the press only and returns 0 for a release, a locked cell or a point outside the box.
int CGridCheckBoxCellType::OnLeftClick(int col, long row, bool down, const GridRect& rect, wxPoint point)
{
    if (!down || !m_grid)
        return 0;
    CGridCellInfo cell;
    m_grid->GetCell(col, row, &cell);
    if (cell.GetReadOnly() || (cell.GetCellTypeStyle() & kCheckDisabled))
        return 0;
    // DrawCell paints no box below this size, so there is nothing to hit.
    const int size = BoxSize(rect.Height());
    if (size < 6)
        return 0;
    GridRect box = rect;
    GetCheckBoxRect(&box, cell.GetAlignment(), cell.GetCellTypeStyle(), (rect.Height() - size) / 2, size);
    if (!box.Contains(point.x, point.y))
        return 0;
    return Toggle(col, row);
}

// The second press of a fast pair arrives as a double click; treating it as a press lets two quick
// clicks toggle twice.
int CGridCheckBoxCellType::OnDoubleClick(int col, long row, const GridRect& rect, wxPoint point)
{
    return OnLeftClick(col, row, true, rect, point);
}

// The space bar needs no hit test, and Toggle itself refuses locked cells.
int CGridCheckBoxCellType::OnChar(int col, long row, unsigned int* key)
{
    if (!key || *key != ' ' || !m_grid)
        return 0;
    return Toggle(col, row);
}

void CGridCheckBoxCellType::GetBestSize(wxDC& dc, wxSize* size, CGridCellInfo& cell)
{
    if (!size)
        return;
    // Placed boxes have no label to measure. The width of 18 holds the largest box, 12, and 6
    // pixels of margin.
    if ((cell.GetCellTypeStyle() & kCheckPlaced) || !cell.IsPropertySet(kPropValue)) {
        *size = wxSize(18, 2);
        return;
    }
    // The caller's font is put back at the end, since measuring must not change its DC.
    wxFont oldFont = dc.GetFont();
    if (CGridFont* f = cell.GetFont())
        dc.SetFont(f->m_font);
    else if (m_grid && m_grid->Sheet()->m_font)
        dc.SetFont(m_grid->Sheet()->m_font->m_font);
    const std::string* label = cell.GetLabel();
    // DrawCell starts the label 18 pixels in for a full-size box, so 24 leaves 6 after the text. A
    // 50 x 16 label gives 74 x 18; no label still gets one line of height.
    const wxSize ext = label ? dc.GetMultiLineTextExtent(wxString::FromUTF8(*label)) : wxSize(0, dc.GetCharHeight());
    *size = wxSize(ext.x + 24, ext.y + 2);
    dc.SetFont(oldFont);
}

void CGridCheckBoxCellType::DrawFrame(wxDC& dc, const GridRect& b, int style)
{
    // The right and bottom of b lie just outside the box, so r and bt are its last column and row.
    const int l = b.left, t = b.top, r = b.right - 1, bt = b.bottom - 1;
    // Either flat style turns off the round outline and leads to the square frame below.
    if ((style & kCheckRound) && !(style & (kCheckFlatShadow | kCheckFlatBlack))) {
        // Upper-left arcs dark, lower-right arcs light.
        const int w = b.Width(), h = b.Height();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!OnCircle(x, y, w, h))
                    continue;
                // The split runs along the rising diagonal: in a 12 x 12 box, pixels with x + y
                // below 11 are dark.
                UseColour(dc, x + y < (w + h) / 2 - 1 ? GetSysColor(SysColor::BtnShadow) : kLightGrey);
                Pixel(dc, l + x, t + y);
            }
        return;
    }
    if (style & kCheckFlatShadow) {
        UseColour(dc, GetSysColor(SysColor::BtnShadow));
    } else if (style & kCheckFlatBlack) {
        UseColour(dc, 0x000000);
    } else {
        // Sunken: shadow and black above and left, light grey and face below and right.
        UseColour(dc, GetSysColor(SysColor::BtnShadow));
        // The order settles the shared corners: the light lines come later and overwrite the dark
        // ends at top right and bottom left.
        HLine(dc, l, r + 1, t);
        VLine(dc, l, t, bt + 1);
        UseColour(dc, 0x000000);
        HLine(dc, l + 1, r, t + 1);
        VLine(dc, l + 1, t + 1, bt);
        UseColour(dc, kLightGrey);
        HLine(dc, l, r + 1, bt);
        VLine(dc, r, t, bt + 1);
        UseColour(dc, GetSysColor(SysColor::BtnFace));
        HLine(dc, l + 1, r, bt - 1);
        VLine(dc, r - 1, t + 1, bt);
        return;
    }
    HLine(dc, l, r + 1, t);
    HLine(dc, l, r + 1, bt);
    VLine(dc, l, t, bt + 1);
    VLine(dc, r, t, bt + 1);
}

// Expects a value above 0. The third state keeps the shadow colour even when highlighted;
// otherwise the mark turns white to stand out from the highlight background.
void CGridCheckBoxCellType::DrawMark(wxDC& dc, const GridRect& b, int style, int value, bool highlighted)
{
    GridColor colour = 0x000000;
    if (value > 1)
        colour = GetSysColor(SysColor::BtnShadow);
    else if (highlighted)
        colour = 0xFFFFFF;
    UseColour(dc, colour);
    const int size = std::min(b.Width(), b.Height());
    const bool thick = size > 9;
    if (style & kCheckRound) {
        const int w = b.Width(), h = b.Height();
        // Two pixels less than the outline's radius keeps the dot clear of the frame: 3.5 for a
        // box of 12.
        const double r = (std::min(w, h) - 1) / 2.0 - 2.0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (InCircle(x, y, w, h, r))
                    Pixel(dc, b.left + x, b.top + y);
        return;
    }
    // Skips the two-pixel frame on each side; both ends are inclusive, so a box from 3 to 15 gives
    // 5 to 12.
    const int l = b.left + 2, t = b.top + 2, r = b.right - 3, bt = b.bottom - 3;
    if (style & kCheckTick) {
        // Short stroke down to the elbow, long stroke up one pixel past the top-right corner.
        const int ex = l + (r - l) / 3, ey = bt;
        // With a box from 0 to 12, l is 2, the elbow is (4, 9) and this stroke starts at (2, 7).
        PixelSegment(dc, l, ey - (ex - l), ex, ey);
        PixelSegment(dc, ex, ey, b.right, b.top - 1);
        if (thick) {
            PixelSegment(dc, l, ey - (ex - l) - 1, ex, ey - 1);
            PixelSegment(dc, ex, ey - 1, b.right, b.top - 2);
        }
        return;
    }
    PixelSegment(dc, l, t, r, bt);
    PixelSegment(dc, l, bt, r, t);
    if (thick) {
        // The copies are shifted by one pixel and shortened at one end, so the thicker cross stays
        // within l to r and t to bt.
        PixelSegment(dc, l + 1, t, r, bt - 1);
        PixelSegment(dc, l + 1, bt, r, t + 1);
    }
}

// Paints in layers, each over the last: border, background, frame, checker, mark and label.
void CGridCheckBoxCellType::DrawCell(wxDC& dc, const GridRect& rect, int col, long row, CGridCellInfo& cell, int selected,
                                     bool current)
{
    if (!m_fixedStyle)
        m_visualStyle = cell.GetVisualStyleFlag();
    m_scale = 1.0;
    // Background and label use inner, while the box is placed from the full rect, as in
    // OnLeftClick.
    GridRect inner = rect;
    DrawBorder(dc, rect, &inner, cell);
    const CGridSheetData* sheet = m_grid ? m_grid->Sheet() : nullptr;
    const bool highlighted = selected || (current && sheet && (sheet->m_highlightFlags & 2));
    DrawBackground(dc, inner, highlighted ? cell.GetHighlightBackColor() : cell.GetBackColor(), row, col, &cell, current,
                   selected);
    const int style = cell.GetCellTypeStyle();
    const int size = BoxSize(rect.Height(), m_scale);
    const int offset = (rect.Height() - size) / 2;
    // Too low a row shows border and background only, without the label.
    if (size < 6)
        return;
    GridRect box = rect;
    GetCheckBoxRect(&box, cell.GetAlignment(), style, offset, size);
    DrawFrame(dc, box, style);
    // A cell without a value counts as unchecked.
    const int value = cell.IsPropertySet(kPropValue) ? static_cast<int>(cell.GetNumber()) : 0;
    // The checker marks the third state and read-only cells. It must precede DrawMark, which would
    // otherwise be covered.
    if (value > 1 || cell.GetReadOnly()) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(m_checker);
        const bool round = (style & kCheckRound) && !(style & (kCheckFlatShadow | kCheckFlatBlack));
        if (round)
            dc.DrawEllipse(box.left + 2, box.top + 2, box.Width() - 4, box.Height() - 4);
        else
            dc.DrawRectangle(box.left + 2, box.top + 2, box.Width() - 4, box.Height() - 4);
    }
    if (value > 0)
        DrawMark(dc, box, style, value, highlighted);
    if (!(style & kCheckPlaced)) {
        GridRect label = inner;
        // The clamp keeps a narrow cell from giving an inverted rectangle: with size 12 and a cell
        // from 0 to 15, left stops at 15 instead of 18.
        label.left = std::min(rect.left + size + 6, label.right);
        const int oldMode = m_labelMode;
        // The mode is a member that outlives this call, so it is set for this one DrawText and
        // then restored.
        m_labelMode = 1;
        DrawText(dc, label, 0, col, row, cell, selected, current);
        m_labelMode = oldMode;
    }
}

}  // namespace grid
