/// @file CGridSideArrowsCellType: the four arrow glyphs and their best widths.
#include "grid/grid_side_arrows_cell_type.h"

#include "grid/grid_ctrl.h"
#include "grid/grid_gdi.h"

#include <wx/dc.h>

namespace grid {

namespace {

// Draws a cell that holds one of four arrow glyphs and reports how wide such a cell wants to be.
// DrawCell paints the border, the background and then the glyph that GlyphStyle picks from the
// cell's style bits. The bits are tested in a set order and the first match wins; an unset or
// unmatched style gives the right arrow.
int GlyphStyle(CGridCellInfo& cell)
{
    const int style = cell.IsPropertySet(kPropCellTypeStyle) ? cell.GetCellTypeStyle() : 0;
    for (int bit : {kArrowRight, kArrowLeft, kArrowLeftRight, kArrowUpDown})
        if (style & bit)
            return bit;
    return kArrowRight;
}

/// A triangle of 1-pixel lines pointing right (dir 1) or left (-1), its tip at (x, y).
void HorizontalArrow(wxDC& dc, int x, int y, int dir)
{
    // Strip i lies i pixels behind the tip and is 2 * i + 1 high, so the heights run 1, 3, 5, 7
    // and the glyph is 4 by 7 pixels.
    for (int i = 0; i < 4; ++i)
        dc.DrawRectangle(x - dir * i, y - i, 1, 2 * i + 1);
}

/// A triangle pointing down (dir 1) or up (-1), its tip at (x, y).
void VerticalArrow(wxDC& dc, int x, int y, int dir)
{
    for (int i = 0; i < 4; ++i)
        dc.DrawRectangle(x - i, y - dir * i, 2 * i + 1, 1);
}

}  // namespace

void CGridSideArrowsCellType::GetBestSize(wxDC&, wxSize* size, CGridCellInfo& cell)
{
    if (!size)
        return;
    const int style = cell.IsPropertySet(kPropCellTypeStyle) ? cell.GetCellTypeStyle() : 0;
    // Only the width is set; size->y keeps the caller's value.
    size->x = (style == kArrowLeftRight || style == kArrowUpDown) ? 14 : 10;
}

void CGridSideArrowsCellType::DrawCell(wxDC& dc, const GridRect& rect, int col, long row, CGridCellInfo& cell, int selected,
                                       bool current)
{
    if (!m_fixedStyle)
        m_visualStyle = cell.GetVisualStyleFlag();
    GridRect inner = rect;
    DrawBorder(dc, rect, &inner, cell);
    const CGridSheetData* sheet = m_grid ? m_grid->Sheet() : nullptr;
    const bool highlighted = selected || (current && sheet && (sheet->m_highlightFlags & 2));
    DrawBackground(dc, inner, highlighted ? cell.GetHighlightBackColor() : cell.GetBackColor(), row, col, &cell, current,
                   selected);
    if (rect.Width() < 4)
        return;
    // With no pen a rectangle fills just its given size, which the one-pixel strips need.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ToWxColour(highlighted ? cell.GetHighlightTextColor() : cell.GetTextColor())));
    const int cx = (inner.left + inner.right) / 2, cy = (inner.top + inner.bottom) / 2;
    switch (GlyphStyle(cell)) {
    case kArrowRight: HorizontalArrow(dc, cx + 1, cy, 1); break;
    case kArrowLeft: HorizontalArrow(dc, cx - 2, cy, -1); break;
    case kArrowLeftRight:
        // With cx 20 the left arrow covers columns 15 to 18 and the right one 21 to 24, leaving
        // two free between them.
        HorizontalArrow(dc, cx - 5, cy, -1);
        HorizontalArrow(dc, cx + 4, cy, 1);
        break;
    case kArrowUpDown:
        VerticalArrow(dc, cx, cy - 5, -1);
        VerticalArrow(dc, cx, cy + 4, 1);
        break;
    }
}

}  // namespace grid
