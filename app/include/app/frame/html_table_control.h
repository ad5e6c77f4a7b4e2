/// @file CHTMLTableControl: the HTML table size picker (6056) with its "%i x %i Table" label.
#pragma once

#include <functional>
#include <wx/popupwin.h>

class wxStaticText;

/// A grid the user sweeps over to choose a table size: 5 columns by 4 rows
/// at first, growing as the mouse reaches its last column or row, to at most
/// 12 by 12; cells 28 by 28 pixels. The label below it reads "%i x %i Table"
/// for the cells under the mouse. A click chooses that size.
class CHTMLTableControl : public wxPopupTransientWindow {
public:
    static constexpr int kCommand = 6056;
    static constexpr int kCell = 28;
    static constexpr int kInitialColumns = 5, kInitialRows = 4, kMaxColumns = 12, kMaxRows = 12;
    using Chosen = std::function<void(int columns, int rows)>;

    CHTMLTableControl(wxWindow* parent, Chosen chosen);

    /// The mouse is over cell (column, row), counted from 1 (0: outside).
    void HoverCell(int columns, int rows);
    /// Chooses the size under the mouse (nothing when there is none) and closes.
    void Choose();
    int GetGridColumns() const { return m_columns; }
    int GetGridRows() const { return m_rows; }
    wxString GetLabelText() const;
    /// A picker that popped up goes away by itself once it closes.
    void SetDestroyOnDismiss(bool destroy) { m_destroyOnDismiss = destroy; }

protected:
    void OnDismiss() override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void Resize();

    Chosen m_chosen;
    wxWindow* m_grid = nullptr;
    wxStaticText* m_label = nullptr;
    int m_columns = kInitialColumns;
    int m_rows = kInitialRows;
    int m_hoverColumns = 0;
    int m_hoverRows = 0;
    bool m_destroyOnDismiss = false;
};
