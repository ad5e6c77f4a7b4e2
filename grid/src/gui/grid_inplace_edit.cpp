/// @file CGridInplaceEdit: the multi-line text editor and its growth over the following cells.
#include "grid/grid_inplace_edit.h"

#include "grid/grid_ctrl.h"

#include <wx/dcclient.h>
#include <wx/tokenzr.h>

namespace grid {

namespace {

/// Size of `text` broken at blanks to fit `width` and always at newlines.
wxSize WrappedExtent(wxDC& dc, const wxString& text, int width)
{
    int lines = 0, widest = 0;
    // The '\0' turns off wxSplit's escape character. By default a backslash before a separator
    // would keep the two parts together and give too few lines.
    for (const wxString& para : wxSplit(text, '\n', '\0')) {
        wxString line;
        for (const wxString& word : wxSplit(para, ' ', '\0')) {
            const wxString candidate = line.empty() ? word : line + " " + word;
            // The test needs a non-empty line, so a word wider than `width` gets a line of its own
            // and `widest` may exceed `width`.
            if (!line.empty() && dc.GetTextExtent(candidate).x > width) {
                widest = std::max(widest, dc.GetTextExtent(line).x);
                ++lines;
                line = word;
            } else {
                line = candidate;
            }
        }
        widest = std::max(widest, dc.GetTextExtent(line).x);
        ++lines;
    }
    return wxSize(widest, lines * dc.GetCharHeight());
}

}  // namespace

bool CGridInplaceEdit::CreateEditor(wxWindow* parent, wxWindowID id)
{
    if (!CGridCellEditBase::CreateEditor(parent, id, wxTE_MULTILINE | wxTE_NO_VSCROLL))
        return false;
    SetCursor(wxCursor(wxCURSOR_IBEAM));
    Bind(wxEVT_TEXT, &CGridInplaceEdit::OnText, this);
    return true;
}

void CGridInplaceEdit::StartEdit()
{
    CGridCellInfo cell;
    const int col = m_grid->GetEditCol();
    const long row = m_grid->GetEditRow();
    m_grid->GetCell(col, row, &cell);
    // Growth is settled once per edit: the editor must allow it and the cell's type must let this
    // cell overflow.
    m_growActive = m_growAllowed && m_grid->CellTypeOf(cell)->CanOverflow(cell) ? 1 : 0;
    // The text stays where the cell drew it.
    SetMargins(std::max(m_grid->Sheet()->m_textMargin, 0), -1);
    m_startHeight = m_currentHeight = GetClientSize().y + 4;
    CGridCellEditBase::StartEdit();
    // Comes last because FitToText does nothing while the editor is hidden.
    FitToText();
}

void CGridInplaceEdit::OnText(wxCommandEvent& event)
{
    event.Skip();
    if (OwnsEdit())
        FitToText();
}

void CGridInplaceEdit::FitToText()
{
    if (!m_growActive || !m_grid->Sheet()->m_textOverflow || !IsShown())
        return;
    wxWindow* host = GetParent();
    const int hostRight = host->GetClientSize().x;
    const int hostBottom = host->GetClientSize().y;
    const wxRect old = GetRect();
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    // The extra " X X" leaves room for the next characters, so the editor grows before the text
    // reaches its edge. The text may wrap only at the host's right border.
    const wxSize text = WrappedExtent(dc, GetValue() + " X X", std::max(hostRight - (old.x + 2), 1));
    // The editor may sit in the sheet's view or in a heading window, each with its own hit test.
    // Under another host no cell is found and growth goes to the host's edge.
    auto cellAt = [&](int x, int y, GridRect* rect) {
        int col = 0;
        long row = 0;
        if (host == m_grid->GetView())
            return m_grid->CellFromPoint(x, y, &col, &row, rect) == 0;
        if (auto* heading = dynamic_cast<CGridHeadingWindow*>(host))
            return heading->CellFromPoint(wxPoint(x, y), &col, &row, rect) == 0;
        return false;
    };
    int right = old.GetRight() + 1;
    int bottom = old.GetBottom() + 1;
    GridRect cell;
    // Growth stops at a cell border. An editor at x = 100, 60 wide, with text 90 wide looks at x =
    // 192; if that cell ends at 240, the new right edge is 239, or the host's edge if nearer.
    if (text.x > old.width) {
        const int x = old.x + 2 + text.x;
        right = cellAt(x, old.y + 1, &cell) ? cell.right - 1 : hostRight;
        right = std::min(right, hostRight);
    }
    // Text that needs more height first takes the full width to the host's edge, then as many rows
    // as it covers.
    if (text.y > old.height) {
        right = hostRight;
        const int y = old.y + text.y;
        bottom = cellAt(old.x + 1, y, &cell) ? cell.bottom - 1 : hostBottom - 1;
    }
    bottom = std::min(bottom, hostBottom - 1);
    // The editor only grows here; deleting text doesn't shrink it.
    right = std::max(right, old.GetRight() + 1);
    bottom = std::max(bottom, old.GetBottom() + 1);
    if (right != old.GetRight() + 1 || bottom != old.GetBottom() + 1) {
        SetSize(old.x, old.y, right - old.x, bottom - old.y);
        m_currentHeight = bottom - old.y;
    }
}

}  // namespace grid
