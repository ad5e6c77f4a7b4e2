/// @file The top heading, the side heading and the corner button of the grid.
#pragma once

#include "grid/grid_core.h"
#include "grid/grid_draw_hints.h"

#include <wx/timer.h>
#include <wx/window.h>

namespace grid {

class CGridCtrlBase;

/// Top or side heading: paints its heading cells with their cell types,
/// follows the view, passes clicks on, resizes columns, rows and heading
/// rows or columns by their borders, and (top heading, when the sheet allows
/// it) moves a column by dragging its heading. Made in two steps (construct,
/// then Create) so that a derived grid can hand in a heading of its own class
/// before the grid window exists.
class CGridHeadingWindow : public wxWindow {
public:
    explicit CGridHeadingWindow(int section) : m_section(section) {}
    bool Create(wxWindow* parent, wxWindowID id);
    void SetGrid(CGridCtrlBase* grid) { m_grid = grid; }
    int Section() const { return m_section; }
    bool IsTop() const { return m_section == kSectionTopHeading; }

    /// The heading cell under a point of this window: 0, or 1 (col and row -1).
    int CellFromPoint(const wxPoint& pt, int* col, long* row, GridRect* rect);
    /// A heading cell's rectangle in this window.
    int GetCellRect(int col, long row, GridRect* rect);
    /// The outermost heading row (column) takes what the others leave, then repaint at once.
    void Update() override;

    // The sizing state, for tests.
    bool IsHovering() const { return m_hovering; }
    bool IsSizing() const { return m_dragging; }
    bool IsHeadingBorder() const { return m_vertical; }
    long SizingIndex() const { return m_index; }
    int DragSourceColumn() const { return m_dragSource; }
    int InsertionColumn() const { return m_insertCol; }
    int RowDivisor() const { return m_rowDivisor; }

protected:
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDouble(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnSetCursor(wxSetCursorEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnHelp(wxHelpEvent& event);
    void OnSwapTimer(wxTimerEvent& event);
    /// The border under the pointer: sets the hover state and the cursor.
    void HoverTest(const wxPoint& pt);
    void DragTo(const wxPoint& pt);
    /// End of a border drag: the final notifications and a new layout.
    void FinishSizing();
    void EndColumnDrag();
    void UpdateTip(const wxPoint& pt);
    /// Coordinates along the heading's cells (x for the top heading, y for the side).
    int Along(const wxPoint& pt) const { return IsTop() ? pt.x : pt.y; }
    int Across(const wxPoint& pt) const { return IsTop() ? pt.y : pt.x; }
    void NotifyClick(bool right, bool down, int col, long row, GridRect rect, wxPoint pt, bool processed);
    /// When `cell` (fetched at col, row) is part of a joined block: true, with
    /// the block's origin in col and row, its record in `cell` and its rectangle.
    bool JoinedBlock(CGridCellInfo& cell, int* col, long* row, GridRect* rect);

    CGridCtrlBase* m_grid = nullptr;
    int m_section;
    bool m_dragging = false;
    bool m_hovering = false;
    bool m_vertical = false;  ///< the border is a heading row's (column's), not a column's (row's)
    long m_index = -1;        ///< column, row, or heading row (column) being sized
    int m_startSize = 0;
    int m_startPos = 0;
    int m_startHeading = 0;
    int m_rowDivisor = 1;     ///< side heading, uniform heights: rows above the pointer
    int m_tipCol = -2;
    long m_tipRow = -2;
    int m_dragSource = -1;    ///< column being moved
    int m_insertCol = -1;     ///< where it would go
    bool m_clickDown = false;
    wxTimer m_swapTimer;
    wxPoint m_swapPoint;
};

class CGridTopHeading : public CGridHeadingWindow {
public:
    CGridTopHeading() : CGridHeadingWindow(kSectionTopHeading) {}
};

class CGridSideHeading : public CGridHeadingWindow {
public:
    CGridSideHeading() : CGridHeadingWindow(kSectionSideHeading) {}
};

/// The corner cell where the headings meet; its right and bottom edges size
/// the side heading's width and the top heading's height.
class CGridCornerButton : public wxWindow {
public:
    CGridCornerButton() = default;
    bool Create(wxWindow* parent, wxWindowID id);
    void SetGrid(CGridCtrlBase* grid) { m_grid = grid; }
    bool IsHovering() const { return m_hovering; }
    bool IsSizing() const { return m_dragging; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDouble(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnSetCursor(wxSetCursorEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnHelp(wxHelpEvent& event);
    void EndSizing();

    CGridCtrlBase* m_grid = nullptr;
    bool m_dragging = false;
    bool m_hovering = false;
    bool m_vertical = false;    ///< sizing the top heading's height
    bool m_horizontal = false;  ///< sizing the side heading's width
    int m_tipShown = 0;
};

}  // namespace grid
