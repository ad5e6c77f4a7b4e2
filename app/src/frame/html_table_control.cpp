/// @file The HTML table size picker.
#include "app/frame/html_table_control.h"

#include <algorithm>
#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

// Stacks the painted grid over the size label and routes the grid's mouse events to HoverCell and
// Choose. The final Resize gives the popup its first size, so it needs both children and the sizer
// in place.
CHTMLTableControl::CHTMLTableControl(wxWindow* parent, Chosen chosen)
    : wxPopupTransientWindow(parent, wxBORDER_SIMPLE), m_chosen(std::move(chosen))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_grid = new wxWindow(this, wxID_ANY);
    m_grid->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_label = new wxStaticText(this, kCommand, GetLabelText(), wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    sizer->Add(m_grid, wxSizerFlags().Border(wxALL, 2));
    sizer->Add(m_label, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 2));
    SetSizer(sizer);
    m_grid->Bind(wxEVT_PAINT, &CHTMLTableControl::OnPaint, this);
    m_grid->Bind(wxEVT_MOTION, &CHTMLTableControl::OnMotion, this);
    m_grid->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) { HoverCell(0, 0); });
    m_grid->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        // Takes the release position first, so the cell under the pointer counts even if no motion
        // event came before.
        OnMotion(event);
        Choose();
    });
    Resize();
}

wxString CHTMLTableControl::GetLabelText() const
{
    return wxString::Format("%i x %i Table", m_hoverColumns, m_hoverRows);
}

void CHTMLTableControl::HoverCell(int columns, int rows)
{
    m_hoverColumns = std::clamp(columns, 0, kMaxColumns);
    m_hoverRows = std::clamp(rows, 0, kMaxRows);
    // A size needs both parts, so one zero clears both, and Choose then reports nothing.
    if (m_hoverColumns == 0 || m_hoverRows == 0)
        m_hoverColumns = m_hoverRows = 0;
    // Reaching the last column or row opens one more, up to 12.
    const int columnsWanted = std::clamp(std::max(kInitialColumns, m_hoverColumns + 1), kInitialColumns, kMaxColumns);
    const int rowsWanted = std::clamp(std::max(kInitialRows, m_hoverRows + 1), kInitialRows, kMaxRows);
    // The grid grows but does not shrink: leaving it clears the hover and keeps the opened cells.
    if (columnsWanted > m_columns || rowsWanted > m_rows) {
        m_columns = std::max(m_columns, columnsWanted);
        m_rows = std::max(m_rows, rowsWanted);
        Resize();
    }
    m_label->SetLabel(GetLabelText());
    m_grid->Refresh();
}

// The size is copied before dismissing, since closing can bring further events that change the
// hover. The callback runs after the popup is dismissed.
void CHTMLTableControl::Choose()
{
    const int columns = m_hoverColumns, rows = m_hoverRows;
    DismissAndNotify();
    if (columns > 0 && rows > 0 && m_chosen)
        m_chosen(columns, rows);
}

void CHTMLTableControl::Resize()
{
    // The extra pixel holds the last cell's right and bottom border.
    m_grid->SetMinSize(wxSize(m_columns * kCell + 1, m_rows * kCell + 1));
    GetSizer()->SetSizeHints(this);
    Layout();
}

void CHTMLTableControl::OnMotion(wxMouseEvent& event)
{
    const wxPoint p = event.GetPosition();
    if (p.x < 0 || p.y < 0)
        return HoverCell(0, 0);
    // Cells count from 1: pixels 0 to kCell - 1 give column 1, and pixel kCell gives column 2.
    HoverCell(p.x / kCell + 1, p.y / kCell + 1);
}

void CHTMLTableControl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(m_grid);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.Clear();
    const wxColour chosen = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c) {
            dc.SetBrush(c < m_hoverColumns && r < m_hoverRows ? wxBrush(chosen) : *wxTRANSPARENT_BRUSH);
            // Each rectangle is one pixel larger than the cell step, so neighbours share a border
            // line.
            dc.DrawRectangle(c * kCell, r * kCell, kCell + 1, kCell + 1);
        }
}

void CHTMLTableControl::OnDismiss()
{
    wxPopupTransientWindow::OnDismiss();
    // Deletion is deferred because Choose still uses m_chosen after DismissAndNotify returns.
    if (m_destroyOnDismiss && wxTheApp)
        wxTheApp->ScheduleForDestruction(this);
}
