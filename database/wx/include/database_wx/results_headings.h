/// @file The result grids' headings: a press selects whole rows or columns, a drag extends, Shift and Ctrl as in spreadsheets.
#pragma once

#include "grid/grid_headings.h"

namespace database_wx {

/// The side heading of a result grid. Row borders still size rows; with the
/// sheet's multi-select mode off every press is the base heading's click.
class CResultsSideHeading : public grid::CGridSideHeading {
public:
    CResultsSideHeading() = default;
    bool Create(wxWindow* parent, wxWindowID id);
    bool IsSelecting() const { return m_selecting != 0; }
    long LastRow() const { return m_lastRow; }

private:
    void OnSelectDown(wxMouseEvent& event);
    void OnSelectMove(wxMouseEvent& event);
    void OnSelectUp(wxMouseEvent& event);
    long RowAt(const wxPoint& pt) const;

    int m_selecting = 0;
    long m_lastRow = -1;
};

/// The top heading of a result grid: the same for columns.
class CResultsTopHeading : public grid::CGridTopHeading {
public:
    CResultsTopHeading() = default;
    bool Create(wxWindow* parent, wxWindowID id);
    bool IsSelecting() const { return m_selecting != 0; }
    int LastCol() const { return m_lastCol; }

private:
    void OnSelectDown(wxMouseEvent& event);
    void OnSelectMove(wxMouseEvent& event);
    void OnSelectUp(wxMouseEvent& event);
    int ColAt(const wxPoint& pt) const;

    int m_selecting = 0;
    int m_lastCol = -1;
};

}  // namespace database_wx
