/// @file CGridCellType: draws, measures and handles cells; the base of every cell type and the grid's normal type.
#pragma once

#include "grid/grid_cell_info.h"
#include "grid/grid_types.h"

#include <string>
#include <string_view>
#include <wx/gdicmn.h>

class wxDC;
class wxWindow;

namespace grid {

class CGridCtrlBase;

/// Cell-type style bits the base type reads.
enum GridCellTypeStyle : int {
    kStyleSingleLine = 1,
    kStyleWordWrap = 2,
    kStyleEllipsis = 4,
    kStyleShowLabel = 8,
    kStyleDisabled = 0x4000,
};

/// The part of a cell's text that cells draw and measure: at most
/// kShownTextLines lines, each cut after kShownLineBytes bytes (at a
/// character's start). A cell never shows more than that, and a text of a
/// megabyte would otherwise be laid out whole on every paint.
constexpr std::size_t kShownLineBytes = 1024;
constexpr std::size_t kShownTextLines = 64;
std::string ShownCellText(std::string_view text);

/// A cell type keeps no per-cell state, only per-drawing fields (visual-style
/// flag, scale). Owned by its grid, used on the grid's thread.
class CGridCellType {
public:
    CGridCellType() = default;
    virtual ~CGridCellType() = default;
    CGridCellType(const CGridCellType&) = delete;
    CGridCellType& operator=(const CGridCellType&) = delete;

    /// Draws the bitmap at the rectangle's left; answers the width used.
    virtual int DrawBitmap(wxDC& dc, CGridBitmap* bitmap, const GridRect& rect, GridColor back);
    virtual void DrawBorder(wxDC& dc, const GridRect& rect, GridRect* inner, CGridCellInfo& cell);
    virtual void DrawText(wxDC& dc, const GridRect& rect, int overflowOffset, int col, long row, CGridCellInfo& cell,
                          int selected, bool current);
    virtual void DrawBackground(wxDC& dc, const GridRect& rect, GridColor color, long row, int col, CGridCellInfo* cell,
                                bool current, int selected);
    /// A cell to the left whose text runs into (col, row): answers the negative
    /// pixel offset and fills the source column and cell, or 0 for none.
    virtual int FindOverflowSource(wxDC& dc, int col, long row, int* sourceCol, CGridCellInfo* sourceCell);
    virtual std::string GetName() const { return "Normal Cell Type (default)"; }
    virtual std::string GetUuid() const { return "5b0f3c2e-8f1d-4c7a-9e21-6a3d0c7f1a01"; }
    virtual int GetContentArea(GridRect* /*rect*/) { return 0; }
    virtual int OnLeftClick(int /*col*/, long /*row*/, bool /*down*/, const GridRect& /*rect*/, wxPoint /*point*/) { return 0; }
    virtual int OnRightClick(int /*col*/, long /*row*/, bool /*down*/, const GridRect& /*rect*/, wxPoint /*point*/) { return 0; }
    virtual int OnDoubleClick(int /*col*/, long /*row*/, const GridRect& /*rect*/, wxPoint /*point*/) { return 0; }
    virtual int OnKeyDown(int /*col*/, long /*row*/, unsigned int* /*key*/) { return 0; }
    virtual int OnKeyUp(int /*col*/, long /*row*/, unsigned int* /*key*/) { return 0; }
    virtual int OnChar(int /*col*/, long /*row*/, unsigned int* /*key*/) { return 0; }
    virtual int OnMouseMove(int /*col*/, long /*row*/, wxPoint /*point*/, int /*flags*/) { return 0; }
    virtual void DrawCell(wxDC& dc, const GridRect& rect, int col, long row, CGridCellInfo& cell, int selected, bool current);
    /// Draws the type's own focus; 0 lets the grid draw its frame.
    virtual int DrawFocusRect(wxDC& /*dc*/, const GridRect& /*rect*/, int /*col*/, long /*row*/) { return 0; }
    virtual void PrintCell(wxDC& dc, const GridRect& rect, int col, long row, CGridCellInfo& cell, int selected, bool current);
    virtual void DrawCellScaled(wxDC& dc, const GridRect& rect, int col, long row, CGridCellInfo& cell);
    virtual void OnCellGotFocus(int /*col*/, long /*row*/, CGridCellInfo* /*cell*/) {}
    virtual void OnCellLostFocus(int /*col*/, long /*row*/, CGridCellInfo* /*cell*/) {}
    virtual void OnColumnWidthChanged(int /*col*/, long /*row*/, int* /*width*/) {}
    virtual void OnColumnResizing(int /*col*/, long /*row*/, int* /*width*/) {}
    virtual void OnRowHeightChanged(int /*col*/, long /*row*/, int* /*height*/) {}
    virtual void OnRowResizing(int /*col*/, long /*row*/, int* /*height*/) {}
    /// Best size: on entry the cell's current size.
    virtual void GetBestSize(wxDC& dc, wxSize* size, CGridCellInfo& cell);
    virtual void OnViewMoved(int /*col*/, long /*row*/, CGridCellInfo* /*cell*/) {}
    virtual int OnSysColorChange() { return 0; }
    virtual int OnUserMessage(long /*param*/) { return 0; }
    virtual int NotifyGrid(int typeId, int col, long row, int message, long param);

    /// Whether this cell's text may run over empty neighbours.
    int CanOverflow(CGridCellInfo& cell) const;
    void SetGrid(CGridCtrlBase* grid) { m_grid = grid; }
    CGridCtrlBase* GetGrid() const { return m_grid; }
    void SetTypeId(int id) { m_typeId = id; }
    int GetTypeId() const { return m_typeId; }
    void SetLabelMode(bool on) { m_labelMode = on ? 1 : 0; }
    void SetOverflowAllowed(bool on) { m_overflowAllowed = on ? 1 : 0; }
    /// Whether cells of this type are edited in place (BeginCellEdit refuses otherwise).
    bool CanEdit() const { return m_canEdit != 0; }
    void SetCanEdit(bool on) { m_canEdit = on ? 1 : 0; }

protected:
    /// True for a printer device context.
    static bool IsPrinting(wxDC& dc);

    bool m_fixedStyle = false;
    bool m_visualStyle = true;
    int m_labelMode = 0;
    int m_overflowAllowed = 1;
    int m_canEdit = 1;
    double m_scale = 1.0;
    CGridCtrlBase* m_grid = nullptr;
    int m_typeId = 0;
};

}  // namespace grid
