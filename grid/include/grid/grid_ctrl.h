/// @file CGridCtrlBase: the grid control window, its cell view and its component windows.
#pragma once

#include "grid/grid_cell_type.h"
#include "grid/grid_check_box_cell_type.h"
#include "grid/grid_core.h"
#include "grid/grid_drop_list_cell_type.h"
#include "grid/grid_inplace_edit.h"
#include "grid/grid_mask_editor.h"
#include "grid/grid_side_arrows_cell_type.h"
#include "grid/grid_draw_hints.h"
#include "grid/grid_gdi.h"
#include "grid/grid_index_table.h"

#include "grid/grid_headings.h"
#include "grid/grid_scroll_bars.h"

#include <functional>
#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/cursor.h>
#include <wx/dnd.h>
#include <wx/fdrepdlg.h>
#include <wx/menu.h>
#include <wx/scrolbar.h>
#include <wx/textctrl.h>
#include <wx/timer.h>


namespace grid {

class CGridCtrlBase;

/// Print settings: kept for the cell types' printer drawing; the grid itself
/// never prints.
struct GridPrintSettings {
    struct ColumnRecord {
        int col = 0;
        int width = 0;
    };
    struct PageRecord {
        int firstCol = 0, lastCol = 0;
        long firstRow = 0, lastRow = 0;
    };
    int marginLeft = 25, marginTop = 25, marginRight = 25, marginBottom = 25;
    int value7 = 7;
    int value0 = 0;
    int scale = 100;  ///< percent
    int flag = 1;
    std::vector<ColumnRecord> columns;
    std::vector<PageRecord> pages;
    CGridCtrlBase* grid = nullptr;
    CGridSheetData* sheet = nullptr;
};

/// Drops of text on the cell view, once an application registers it.
class CGridDropTarget : public wxTextDropTarget {
public:
    explicit CGridDropTarget(CGridCtrlBase* grid) : m_grid(grid) {}
    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    bool OnDropText(wxCoord x, wxCoord y, const wxString& text) override;
    /// Scroll one column or row when the point lies within 10 pixels of an edge.
    void DragScroll(wxCoord x, wxCoord y);

private:
    CGridCtrlBase* m_grid;
};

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
    /// A sizing line drawn over the cells (a column or row border being
    /// dragged); -1 removes it. Drawn over the shown buffer, never into it.
    void SetTrackLine(int pos, bool vertical);
    int GetTrackLine() const { return m_trackLine; }
    /// The drag selection's auto-scroll is running.
    bool IsDragScrolling() const { return m_dragTimer.IsRunning(); }
    /// The key-repeat counter (arrow-key acceleration).
    int KeyRepeatCount() const { return m_keyRepeat; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDouble(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnDragTimer(wxTimerEvent& event);
    void OnHelp(wxHelpEvent& event);
    void DragTo(const wxPoint& pt);
    bool DragScrollStep(const wxPoint& pt);
    void EndDrag();
    void UpdateCellTip(const wxPoint& pt);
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
    int m_wheelRemainder = 0;    ///< wheel delta not yet worth a notch
    bool m_painting = false;     ///< inside the cell painter
    bool m_redrawAfterPaint = false;  ///< a redraw asked for while painting
    int m_trackLine = -1;
    bool m_trackVertical = true;
    wxTimer m_dragTimer;
    wxPoint m_dragPoint;
    int m_tipCol = -2;
    long m_tipRow = -2;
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
    CGridInplaceEdit* GetTextEditor() const { return m_textEditor; }
    CGridMaskEditor* GetMaskEditor() const { return m_maskEditor; }
    wxWindow* GetComponent(int section) const;
    /// The pens of three-dimensional frames and the sheet's grid-line pen.
    const wxPen& HighlightPen() const { return m_highlightPen; }
    const wxPen& ShadowPen() const { return m_shadowPen; }
    const wxPen& GridLinePen();
    /// Whether the find dialog is open or an in-cell edit is active.
    bool IsFindOpen() const { return m_findOpen; }
    bool IsEditing() const { return m_editing; }
    CGridHeadingWindow* GetTopHeading() const { return m_topHeading; }
    CGridHeadingWindow* GetSideHeading() const { return m_sideHeading; }
    CGridCornerButton* GetCorner() const { return m_corner; }
    CGridHScrollBar* GetHScrollBar() const { return m_hScroll; }
    CGridVScrollBar* GetVScrollBar() const { return m_vScroll; }
    CGridSheetTabs* GetSheetTabs() const { return m_sheetTabs; }
    CGridHintWnd* GetHintWnd() const { return m_hint; }
    /// The grid's own scroll bar for an orientation (wxHORIZONTAL or wxVERTICAL).
    wxScrollBar* GetScrollBarCtrl(int orient) const;
    GridPrintSettings& GetPrintSettings() { return m_print; }
    const wxCursor& ArrowCursor() const { return m_arrowCursor; }
    const wxCursor& SizeWECursor() const { return m_sizeWECursor; }
    const wxCursor& SizeNSCursor() const { return m_sizeNSCursor; }

    // Clipboard.
    int CopySelection() { return CopyOrCutSelection(false); }
    /// 0, or 1 when the clipboard refused the text (a cut then clears nothing).
    int CopyOrCutSelection(bool cut);
    int CopySelectionWithHeadings();
    /// Put UTF-8 text on the clipboard: 0, or 1 when the clipboard could not be opened.
    virtual int SetClipboardText(const std::string& text);

    // Find.
    int ShowFindDialog();
    wxFindReplaceDialog* GetFindDialog() const { return m_findDialog; }
    /// One step of the find dialog (also what its events run).
    int FindStep(const std::string& findText, const std::string& replaceText, int frFlags, bool replace,
                 bool replaceAll);

    // Popup menu.
    void ClearPopupMenu();
    int AddPopupMenuItem(int id, const std::string& text);
    /// 0 shown; 1 disabled for the sheet; 2 refused by OnPopupMenuStart; 3 failed.
    int StartPopupMenu(int col, long row, const wxPoint& screenPoint, int section);
    wxMenu& GetPopupMenu() { return m_popupMenu; }
    /// Tests choose an item here instead of a user: answers an item id or wxID_NONE.
    using PopupMenuChooser = std::function<int(wxMenu& menu)>;
    static void SetPopupMenuChooser(PopupMenuChooser chooser);

    // Fitting.
    virtual int BestFitColumns(int startCol, int endCol, int rowsToCheck, int flags);

    // Drops (inactive until registered).
    /// Register the drop target for the cell view; 0.
    int RegisterDropTarget();

    // Sheet tabs.
    /// Add a tab to the strip; answers its index, or -1 when 64 exist.
    int AddSheetTab(const std::string& name, int id);

    /// Ask the cell type of (col, row) from a fetched record (no second fetch).
    CGridCellType* CellTypeOf(CGridCellInfo& cell) { return GetCellTypeByIndex(cell.IsPropertySet(kPropCellType) ? cell.GetCellType() : 0); }

    // In-cell editing (one edit at a time for all sheets).
    /// Edit (col, row) in place; a key above 0 is typed into the editor.
    /// 0 started, 1 refused (editing, cell type, read-only, OnBeginEdit),
    /// 2 the move to the cell was refused.
    int BeginCellEdit(int col, long row, unsigned int key = 0);
    /// End the edit with the editor's text: store it unless cancelled, then
    /// with moveOn edit the target (wrapped at the sheet's edges). 1 ended,
    /// 0 refused by the source or the grid: the edit stays open.
    int FinishEdit(const std::string& text, bool cancelled, bool moveOn, int newCol, long newRow);
    int GetEditCol() const { return m_editCol; }
    long GetEditRow() const { return m_editRow; }
    /// The control of the current edit (an editor a source or the grid chose).
    wxWindow* GetEditor() const { return m_editor; }
    /// The component hosting the editor: the view, the top or the side heading.
    int GetEditHost() const { return m_editHost; }
    /// Counts the edits begun; an editor ignores events of an edit it no longer holds.
    long GetEditSerial() const { return m_editSerial; }
    /// Drop an edit whose focus leaves the grid (a sheet setting, off by default).
    int SetCancelOnLeave(bool on) { Sheet()->m_cancelOnLeave = on ? 1 : 0; return 0; }
    /// The focus is about to leave an edit for `newFocus`: the editor hands its text over now.
    void LeaveEdit(wxWindow* newFocus);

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
    virtual void OnTopHeadingLeftClick(int /*col*/, long /*row*/, bool /*down*/, wxRect* /*rect*/, wxPoint* /*pt*/, bool /*processed*/) {}
    virtual void OnTopHeadingRightClick(int /*col*/, long /*row*/, bool /*down*/, wxRect* /*rect*/, wxPoint* /*pt*/, bool /*processed*/) {}
    virtual void OnTopHeadingDoubleClick(int /*col*/, long /*row*/, wxRect* /*rect*/, wxPoint* /*pt*/, bool /*processed*/) {}
    virtual void OnSideHeadingLeftClick(int /*col*/, long /*row*/, bool /*down*/, wxRect* /*rect*/, wxPoint* /*pt*/, bool /*processed*/) {}
    virtual void OnSideHeadingRightClick(int /*col*/, long /*row*/, bool /*down*/, wxRect* /*rect*/, wxPoint* /*pt*/, bool /*processed*/) {}
    virtual void OnSideHeadingDoubleClick(int /*col*/, long /*row*/, wxRect* /*rect*/, wxPoint* /*pt*/, bool /*processed*/) {}
    virtual void OnCornerLeftClick(bool /*down*/, wxRect* /*rect*/, wxPoint* /*pt*/, bool /*processed*/) {}
    virtual void OnCornerRightClick(bool /*down*/, wxRect* /*rect*/, wxPoint* /*pt*/, bool /*processed*/) {}
    virtual void OnCornerDoubleClick(wxRect* /*rect*/, wxPoint* /*pt*/, bool /*processed*/) {}
    virtual wxDragResult OnOleDragEnter(const wxString& /*text*/) { return wxDragNone; }
    virtual wxDragResult OnOleDragOver(int /*col*/, long /*row*/) { return wxDragNone; }
    virtual bool OnOleDrop(const wxString& /*text*/, int /*col*/, long /*row*/) { return false; }
    /// Show a help context id with the application's context help: false
    /// for id 0 (nothing to show) or when the application has no help.
    virtual bool ShowContextHelp(int helpId);
    /// Never called: the grid holds no tracking window.
    virtual void OnTrackingWindowMoved(wxRect* /*oldRect*/, wxRect* /*newRect*/) {}
    void AddToRedrawList(int startCol, long startRow, int endCol, long endRow) override;

protected:
    void GetGridClientSize(int* width, int* height) const override;
    void ApplyComponentRects(bool tabsOnly) override;
    void RedrawComponents() override;
    void RedrawIncremental() override;
    void NotifyColumnWidthChanged(int col, int* width) override;
    void NotifyRowHeightChanged(long row, int* height) override;
    bool IsEditActive() const override { return m_editing; }
    void NotifyCellFocusMoved(int oldCol, long oldRow, int newCol, long newRow) override;
    void NotifyViewMoved(int oldLeft, long oldTop) override;
    void UpdateScrollBars() override;
    void OnCurrentSheetSwitched() override { m_print.sheet = Sheet(); }
    void CancelEdit() override;

private:
    void OnFindEvent(wxFindDialogEvent& event);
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

    GridPrintSettings m_print;
    wxMenu m_popupMenu;
    CGridView* m_view = nullptr;
    CGridHeadingWindow* m_topHeading = nullptr;
    CGridHeadingWindow* m_sideHeading = nullptr;
    CGridCornerButton* m_corner = nullptr;
    CGridSheetTabs* m_sheetTabs = nullptr;
    CGridVScrollBar* m_vScroll = nullptr;
    CGridHScrollBar* m_hScroll = nullptr;
    CGridHintWnd* m_hint = nullptr;
    CGridInplaceEdit* m_textEditor = nullptr;
    CGridMaskEditor* m_maskEditor = nullptr;

    wxPen m_highlightPen;
    wxPen m_shadowPen;
    wxPen m_gridLinePen;
    GridColor m_gridLinePenColor = 0xFFFFFFFF;
    int m_popupCol = -1;
    long m_popupRow = -1;
    int m_popupSection = 0;
    bool m_findOpen = false;
    bool m_findFirst = false;
    bool m_findAllColumns = false;
    wxFindReplaceDialog* m_findDialog = nullptr;
    wxFindReplaceData m_findData;
    wxDataObject* m_dragSource = nullptr;  ///< what a drag from the grid would offer (none in this system)
    CGridDropTarget* m_dropTarget = nullptr;  ///< owned by the view once registered
    bool m_editing = false;
    int m_editCol = -1;
    long m_editRow = -1;
    wxWindow* m_editor = nullptr;
    int m_editHost = kSectionView;
    long m_editSerial = 0;
    wxCursor m_arrowCursor;
    wxCursor m_sizeWECursor;
    wxCursor m_sizeNSCursor;
};

}  // namespace grid
