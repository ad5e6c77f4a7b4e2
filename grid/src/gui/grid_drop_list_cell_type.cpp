/// @file CGridDropListCellType: the button, its arrow, clicks and keys, and opening the list.
#include "grid/grid_drop_list_cell_type.h"

#include "grid/grid_ctrl.h"
#include "grid/grid_gdi.h"

#include <algorithm>
#include <wx/dc.h>
#include <wx/dcscreen.h>
#include <wx/settings.h>

namespace grid {

namespace {
// Draws a button in a cell and opens, places and closes the option list behind it. A press on the
// button, Enter or Ctrl+Down leads to ShowList, which makes a new CGridDropListBox for the current
// cell; the list later comes back through CloseList. One object serves many cells, so m_listCol
// and m_listRow say which cell the list belongs to and only one list is open at a time. In these
// fields -1 means no cell and -2 a list closed without a choice.
constexpr int kListBoxId = 123;
// A list with more options than this keeps the height of 15 rows and scrolls.
constexpr int kMaxListRows = 15;
}  // namespace

CGridDropListCellType::CGridDropListCellType()
{
    m_overflowAllowed = 0;
    const int width = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X);
    // GetMetric returns -1 where the platform has no such value, hence the fallback of 16 pixels.
    m_buttonWidth = width > 0 ? width : 16;
}

CGridDropListCellType::~CGridDropListCellType() = default;

// Each option has to end with a newline: "Red\nBlue\n" gives two options, while text after the
// last newline is not returned. Two newlines in a row give an empty option.
std::vector<std::string> CGridDropListCellType::SplitOptions(const std::string& label)
{
    std::vector<std::string> options;
    std::size_t start = 0;
    for (std::size_t nl = label.find('\n'); nl != std::string::npos; nl = label.find('\n', start)) {
        options.push_back(label.substr(start, nl - start));
        start = nl + 1;
    }
    return options;
}

int CGridDropListCellType::GetContentArea(GridRect* rect)
{
    // The extra pixel is the gap between text and button. With a 16-pixel button, a right edge of
    // 100 becomes 83.
    if (rect)
        rect->right -= m_buttonWidth + 1;
    return 0;
}

void CGridDropListCellType::GetBestSize(wxDC& dc, wxSize* size, CGridCellInfo& cell)
{
    CGridCellType::GetBestSize(dc, size, cell);
    // Cells that show the button only while current get no additional width for it.
    if (size && !(cell.GetCellTypeStyle() & kDropListButtonInCurrentOnly))
        size->x += m_buttonWidth;
}

int CGridDropListCellType::OnLeftClick(int col, long row, bool down, const GridRect& rect, wxPoint point)
{
    if (!m_grid)
        return 0;
    const CGridSheetData& s = *m_grid->Sheet();
    if (s.m_multiSelectMode && (s.m_selectionKeys & (kMkShift | kMkControl)))
        return 1;  // a multi-select click: the selection's, not the list's
    if (down) {
        if (OnButton(rect, point)) {
            // A second press on the button of the open list closes it. Passing true keeps
            // CloseList from writing the -2 marks, and the cell is then reset to -1.
            if (m_listCol == col && m_listRow == row && IsListOpen()) {
                CloseList(true);
                m_listCol = -1;
                m_listRow = -1;
                return 0;
            }
            // Kept for OnMouseMove, which has no cell rectangle of its own to test the pointer
            // against.
            m_pressedRect = GridRect{rect.right - m_buttonWidth, rect.top, rect.right, rect.bottom};
            m_pressed = 1;
            m_listCol = col;
            m_listRow = row;
            m_grid->RedrawCell(col, row);
            ShowList();
            return 1;
        }
        // A press away from the button clears the marks left by a list that was closed without a
        // choice.
        if (m_listCol == -2 && m_listRow == -2) {
            m_listCol = -1;
            m_listRow = -1;
        }
        return 0;
    }
    if (m_pressed) {
        m_pressed = 0;
        m_grid->RedrawCell(col, row);
        return 1;
    }
    return 0;
}

int CGridDropListCellType::OnDoubleClick(int col, long row, const GridRect& rect, wxPoint point)
{
    // The second press of a quick pair arrives as a double click; treating it as a press lets fast
    // clicks open and close the list in turn.
    if (!OnButton(rect, point))
        return 0;
    return OnLeftClick(col, row, true, rect, point);
}

int CGridDropListCellType::OnMouseMove(int col, long row, wxPoint point, int flags)
{
    if (!(flags & kMkLButton))
        return 1;
    // While the left button is held, the cell button looks pressed only as long as the pointer is
    // over it, and the cell is redrawn only when that changes.
    const int inside = m_pressedRect.Contains(point.x, point.y) ? 1 : 0;
    if (inside != m_pressed && m_grid) {
        m_pressed = inside;
        m_grid->RedrawCell(col, row);
    }
    return 0;
}

int CGridDropListCellType::OnKeyDown(int col, long row, unsigned int* key)
{
    if (!key || !m_grid)
        return 0;
    const bool ctrl = (m_grid->Sheet()->m_selectionKeys & kMkControl) != 0;
    // Plain Down is left alone because it moves between cells. A key that opens the list is set to
    // zero so that it is not acted on again.
    if (*key == WXK_RETURN || *key == WXK_NUMPAD_ENTER || ((*key == WXK_DOWN || *key == WXK_NUMPAD_DOWN) && ctrl)) {
        m_listCol = col;
        m_listRow = row;
        ShowList();
        *key = 0;
        return 1;
    }
    return 0;
}

int CGridDropListCellType::OnChar(int, long, unsigned int* key)
{
    return key && *key == WXK_RETURN ? 1 : 0;
}

void CGridDropListCellType::OnCellLostFocus(int, long, CGridCellInfo*)
{
    // Reset before closing, and closed with true, so the fields stay at -1 and no mark for a
    // dismissed list remains.
    m_listCol = -1;
    m_listRow = -1;
    if (IsListOpen())
        CloseList(true);
}

void CGridDropListCellType::CloseList(bool chosen)
{
    CGridDropListBox* box = m_listBox;
    // Cleared before the box is hidden: hiding can move the focus, and the box's deferred focus
    // check then finds it is no longer the type's list and stops.
    m_listBox = nullptr;
    if (!chosen) {
        m_listCol = -2;
        m_listRow = -2;
    }
    if (!box)
        return;
    box->Hide();
    // Never destroyed inside its own handlers: the grid destroys it once
    // they have returned (a grid that dies first takes it along).
    wxWeakRef<CGridDropListBox> ref(box);
    if (m_grid)
        m_grid->CallAfter([ref] {
            if (ref)
                ref->Destroy();
        });
    if (m_grid && m_grid->GetView())
        m_grid->GetView()->Refresh(false);
}

// Returns 1 only if a list is already open. Zero covers both a refusal and a newly opened list, so
// the result does not tell those apart.
int CGridDropListCellType::ShowList()
{
    if (!m_grid || !m_grid->GetView())
        return 0;
    if (IsListOpen())
        return 1;
    // The list is built for the current cell, whatever cell the caller stored, so a click must
    // have made its cell current first.
    const int col = m_grid->GetCurrentCol();
    const long row = m_grid->GetCurrentRow();
    CGridCellInfo cell;
    m_grid->GetCell(col, row, &cell);
    if (cell.GetReadOnly())
        return 0;
    m_listCol = col;
    m_listRow = row;
    std::vector<std::string> options;
    if (const std::string* label = cell.GetLabel())
        options = SplitOptions(*label);
    // The handler receives the address of the options and can change them before they are shown;
    // returning 0 stops the opening. The address is valid only during this call.
    if (NotifyGrid(m_typeId, col, row, kMsgDropListOpening, reinterpret_cast<long>(&options)) == 0)
        return 0;

    wxFont font;
    if (CGridFont* f = cell.GetFont())
        font = f->m_font;
    else if (m_grid->Sheet()->m_font)
        font = m_grid->Sheet()->m_font->m_font;
    else
        font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    m_itemHeight = 12;
    if (font.IsOk()) {
        const int pixels = font.GetPixelSize().y;
        // Without a pixel size the height comes from points: 9 points at 96 dots per inch give 9 *
        // 96 / 72 = 12 pixels, with 0.5 added for rounding.
        m_itemHeight = pixels > 0 ? pixels : static_cast<int>(font.GetFractionalPointSize() * wxScreenDC().GetPPI().y / 72.0 + 0.5);
        if (m_itemHeight <= 0)
            m_itemHeight = 12;
    }

    auto* box = new CGridDropListBox(m_grid, this);
    if (!box->CreateList(m_grid->GetView(), kListBoxId)) {
        delete box;
        return 0;
    }
    m_listBox = box;
    if (font.IsOk())
        box->SetFont(font);
    for (const std::string& option : options)
        box->Append(wxString::FromUTF8(option));
    // Needs m_listBox set and the options appended, because the height is computed from the box's
    // row count.
    PlaceList();
    box->Show();
    box->Raise();
    box->SetFocus();
    box->FitRowsLater();
    // The list now has the focus and may receive the mouse release, so the button is raised here
    // without waiting for it.
    m_pressed = 0;
    m_grid->RedrawCell(col, row);
    return 0;
}

void CGridDropListCellType::PlaceList()
{
    CGridDropListBox* box = m_listBox;
    if (!box || !m_grid)
        return;
    CGridView* view = m_grid->GetView();
    GridRect cellRect;
    m_grid->GetCellRect(m_listCol, m_listRow, &cellRect);
    const int viewW = view->GetClientSize().x, viewH = view->GetClientSize().y;
    // With 20 options and a row height of 13 this is 13 * 15 + 6 = 201 pixels.
    const int height = m_itemHeight * std::min(static_cast<int>(box->GetCount()), kMaxListRows) + 6;
    wxRect r(cellRect.left + 10, cellRect.bottom, cellRect.Width(), height);
    // wxRect's bottom is inclusive, hence the + 1. A list that would pass the lower edge moves up,
    // at most to the top of the view, and may then cover its cell.
    if (r.GetBottom() + 1 > viewH)
        r.y = std::max(viewH - r.height, 0);
    if (r.GetRight() + 1 > viewW) {
        // In a view 400 wide, a list at x 310 with width 120 is 30 over and moves to 280. If it is
        // wider than the view it starts at 0 and is cut to the view's width.
        const int over = r.GetRight() + 1 - viewW;
        r.x = std::max(r.x - over, 0);
        r.width = viewW - r.x;
    }
    box->SetSize(r);
}

void CGridDropListCellType::SetItemHeight(int height)
{
    // The height only grows from the font-based estimate, so a smaller measurement from
    // FitRowsLater does not shrink the list.
    if (height <= m_itemHeight)
        return;
    m_itemHeight = height;
    PlaceList();
}

void CGridDropListCellType::DrawCell(wxDC& dc, const GridRect& rect, int col, long row, CGridCellInfo& cell, int selected,
                                     bool current)
{
    const int style = cell.GetCellTypeStyle();
    const bool isCurrent = m_grid && col == m_grid->GetCurrentCol() && row == m_grid->GetCurrentRow();
    if ((style & kDropListButtonInCurrentOnly) && !isCurrent) {
        CGridCellType::DrawCell(dc, rect, col, row, cell, selected, current);
        return;
    }
    if (!m_fixedStyle)
        m_visualStyle = cell.GetVisualStyleFlag();
    GridRect inner = rect;
    DrawBorder(dc, rect, &inner, cell);
    const int bw = static_cast<int>(m_buttonWidth * m_scale);
    GridRect text = inner;
    // The text stops one pixel before the button and never gets a negative width in a cell
    // narrower than the button.
    text.right = std::max(inner.left, rect.right - bw - 1);
    DrawText(dc, text, 0, col, row, cell, selected, current);

    // The button, sunken while pressed in the current cell.
    GridRect button{std::max(inner.right - bw, inner.left), inner.top, inner.right, inner.bottom};
    // A temporary record that only carries the border style, so DrawBorder can draw the button's
    // edge like a cell's.
    CGridCellInfo frame;
    frame.SetBorderStyle(m_pressed && isCurrent ? kBorderSunken : kBorderRaised);
    GridRect face = button;
    DrawBorder(dc, button, &face, frame);
    const wxColour faceColour = ToWxColour(GetSysColor(SysColor::BtnFace));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(faceColour));
    if (!face.IsEmpty())
        dc.DrawRectangle(face.left, face.top, face.Width(), face.Height());
    // Paints the one-pixel gap between text and button, which neither of them covers.
    if (button.left - 1 >= inner.left)
        dc.DrawRectangle(button.left - 1, inner.top, 1, inner.Height());

    // The arrow: lines of 5, 3 and 1 pixels, grey with a white edge when read-only.
    const int cx = (button.left + button.right) / 2 + (m_pressed && isCurrent ? 1 : 0);
    // The arrow moves one pixel right and down with the pressed button.
    const int cy = (button.top + button.bottom) / 2 - 1 + (m_pressed && isCurrent ? 1 : 0);
    auto arrow = [&](int dx, int dy, const wxColour& colour) {
        dc.SetBrush(wxBrush(colour));
        for (int i = 0; i < 3; ++i)
            dc.DrawRectangle(cx - 2 + i + dx, cy + i + dy, 5 - 2 * i, 1);
    };
    if (cell.GetReadOnly()) {
        // The white copy goes first, offset by one pixel, so the grey arrow drawn over it leaves
        // just a light edge.
        arrow(1, 1, *wxWHITE);
        arrow(0, 0, wxColour(0x80, 0x80, 0x80));
    } else {
        arrow(0, 0, *wxBLACK);
    }
}

}  // namespace grid
