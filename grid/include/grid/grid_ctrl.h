/// @file CGridCtrlBase: the grid control window, its cell view and its component windows.
#pragma once

#include "grid/grid_cell_type.h"
#include "grid/grid_core.h"
#include "grid/grid_draw_hints.h"
#include "grid/grid_gdi.h"
#include "grid/grid_index_table.h"

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/scrolbar.h>
#include <wx/textctrl.h>

namespace grid {

class CGridCtrlBase;

/// The cell area. Paints only the cells its redraw list names, into a back
/// buffer that it keeps between paints: GTK3 keeps no window pixels that
/// could be scrolled, so a scroll moves the buffer's pixels and paints only
/// the uncovered strips into it, then shows the buffer.
class CGridView : public wxWindow {
public:
    CGridView(CGridCtrlBase* grid, wxWindow* parent, wxWindowID id);

    CGridDrawHints& Hints() { return m_hints; }
    /// The cell painter: paints the listed cells into `dc`, then clears the list.
    void PaintCells(wxDC& dc);
    /// Algorithm of an incremental redraw after a move, a scroll or a cell change.
    void RedrawIncremental();
    /// Repaint every cell (at the next paint).
    void InvalidateAll();
    /// Paint the listed cells at once and show the rectangle.
    void RepaintRect(const GridRect& rect);
    int SetDoubleBufferMode(int mode);
    int GetDoubleBufferMode() const { return m_doubleBuffer; }
    /// The back buffer as last painted (for tests and benchmarks).
    const wxBitmap& GetBuffer() const { return m_buffer; }
    /// Cells painted since the counter was last reset.
    long CellsPainted() const { return m_cellsPainted; }
    void ResetCellsPainted() { m_cellsPainted = 0; }
    bool HasGridFocus() const { return m_focus != 0; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    bool EnsureBuffer();
    void AddCurrentCell();
    void PaintIntoBuffer();

    CGridCtrlBase* m_grid;
    CGridDrawHints m_hints;
    wxBitmap m_buffer;
    bool m_bufferValid = false;  ///< the buffer holds the view as last painted
    bool m_blitOnly = false;     ///< the next paint only shows the buffer
    int m_doubleBuffer = 0;
    CGridCellInfo m_scratch;
    int m_buttonDown = 0;
    int m_focus = 0;
    int m_clickHandled = 0;
    int m_keyRepeat = 0;
    int m_skipFocusFrame = 0;
    long m_cellsPainted = 0;
};

/// Top heading, side heading or corner: paints its heading cells with their
/// cell types. Clicks, sizing and column moves come with the headings' own
/// behaviour. Made in two steps (construct, then Create) so that a derived
/// grid can hand in a heading of its own class before the grid window exists.
class CGridHeadingWindow : public wxWindow {
public:
    explicit CGridHeadingWindow(int section) : m_section(section) {}
    bool Create(wxWindow* parent, wxWindowID id);
    void SetGrid(CGridCtrlBase* grid) { m_grid = grid; }
    int Section() const { return m_section; }

protected:
    void OnPaint(wxPaintEvent& event);
    CGridCtrlBase* m_grid = nullptr;
    int m_section;
};

class CGridTopHeading : public CGridHeadingWindow {
public:
    CGridTopHeading() : CGridHeadingWindow(kSectionTopHeading) {}
};

class CGridSideHeading : public CGridHeadingWindow {
public:
    CGridSideHeading() : CGridHeadingWindow(kSectionSideHeading) {}
};

/// The grid control. Owns its component windows (as wx children), the cell
/// types and, through its model, the sheets. Applications derive from it and
/// override the notification virtuals. Main thread only.
class CGridCtrlBase : public wxControl, public CGridCore {
public:
    CGridCtrlBase();
    ~CGridCtrlBase() override;

    /// Create the window and its components, run the setup notifications and lay out.
    bool CreateGrid(long style, const wxRect& rect, wxWindow* parent, wxWindowID id);

    /// Take a heading object (constructed, not yet created) in place of the
    /// present one; called before CreateGrid, which creates its window. 0.
    int SetTopHeadingWindow(CGridTopHeading* heading);
    int SetSideHeadingWindow(CGridSideHeading* heading);

    CGridCellType* GetCellType(int col, long row);
    CGridCellType* GetCellTypeByIndex(int index);
    /// Register a further cell type; answers its index.
    int AddCellType(CGridCellType* type);
    /// The private cell-type message: passes `param` to the type's OnUserMessage.
    int SendCellTypeMessage(int typeIndex, long param);

    void RedrawCell(int col, long row) override;
    void RedrawRow(long row) override;
    void RedrawColumn(int col) override;
    int EnableDoubleBuffer(int mode);

    CGridView* GetView() const { return m_view; }
    /// The two in-cell editors (hidden until an edit starts).
    wxTextCtrl* GetTextEditor() const { return m_textEditor; }
    wxTextCtrl* GetMaskEditor() const { return m_maskEditor; }
    wxWindow* GetComponent(int section) const;
    /// The pens of three-dimensional frames and the sheet's grid-line pen.
    const wxPen& HighlightPen() const { return m_highlightPen; }
    const wxPen& ShadowPen() const { return m_shadowPen; }
    const wxPen& GridLinePen();
    /// Whether the find dialog is open or an in-cell edit is active.
    bool IsFindOpen() const { return m_findOpen; }
    bool IsEditing() const { return m_editing; }

    // Window-side virtuals with harmless defaults.
    virtual void OnGridSetFocus(int /*section*/) {}
    virtual void OnCellLeftClick(int /*col*/, long /*row*/, bool /*down*/, wxRect* /*rect*/, wxPoint* /*pt*/, bool /*processed*/) {}
    virtual void OnCellRightClick(int /*col*/, long /*row*/, bool /*down*/, wxRect* /*rect*/, wxPoint* /*pt*/, bool /*processed*/) {}
    virtual void OnCellDoubleClick(int /*col*/, long /*row*/, wxRect* /*rect*/, wxPoint* /*pt*/, bool /*processed*/) {}
    virtual void OnCellMouseMove(int /*col*/, long /*row*/, wxPoint* /*pt*/, int /*flags*/, bool /*processed*/) {}
    virtual void OnGridKeyDown(unsigned int* /*key*/, bool /*processed*/) {}
    virtual void OnGridKeyUp(unsigned int* /*key*/, bool /*processed*/) {}
    virtual void OnGridChar(unsigned int* /*key*/, bool /*processed*/) {}
    virtual bool OnBeginEdit(int /*col*/, long /*row*/, wxWindow** /*editor*/) { return true; }
    virtual bool OnValidateEditKey(int /*col*/, long /*row*/, wxWindow* /*editor*/, unsigned int* /*key*/) { return true; }
    virtual bool OnFinishEdit(int /*col*/, long /*row*/, wxWindow* /*editor*/, const std::string& /*text*/, bool /*cancelled*/) { return true; }
    virtual bool OnEditMoveNext(int /*oldCol*/, long /*oldRow*/, int* /*newCol*/, long* /*newRow*/) { return true; }
    virtual void PrepareComponentDC(wxDC& /*dc*/, wxDC* /*memoryDc*/, int /*section*/) {}
    /// Draw the current cell's focus frame; answers what the cell type answered.
    virtual int DrawFocusFrame(wxDC& dc, const GridRect& rect);
    virtual void OnComponentKillFocus(int section, wxWindow* /*newFocus*/) { OnGridKillFocus(section); }
    void OnSysColorChange() override;

protected:
    void GetGridClientSize(int* width, int* height) const override;
    void ApplyComponentRects(bool tabsOnly) override;
    void RedrawComponents() override;
    void RedrawIncremental() override;
    void NotifyColumnWidthChanged(int col, int* width) override;
    void NotifyRowHeightChanged(long row, int* height) override;

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);
    void OnMenu(wxCommandEvent& event);

    CGridCellType m_normalType;
    CGridDropListCellType m_dropListType;
    CGridCheckBoxCellType m_checkBoxType;
    CGridSideArrowsCellType m_sideArrowsType;
    CGridIndexTable m_cellTypes;

    CGridView* m_view = nullptr;
    CGridHeadingWindow* m_topHeading = nullptr;
    CGridHeadingWindow* m_sideHeading = nullptr;
    CGridHeadingWindow* m_corner = nullptr;
    wxWindow* m_sheetTabs = nullptr;
    wxScrollBar* m_vScroll = nullptr;
    wxScrollBar* m_hScroll = nullptr;
    wxTextCtrl* m_textEditor = nullptr;
    wxTextCtrl* m_maskEditor = nullptr;

    wxPen m_highlightPen;
    wxPen m_shadowPen;
    wxPen m_gridLinePen;
    GridColor m_gridLinePenColor = 0xFFFFFFFF;
    int m_popupCol = -1;
    long m_popupRow = -1;
    int m_popupSection = 0;
    bool m_findOpen = false;
    bool m_editing = false;
};

}  // namespace grid
