/// @file CGridCtrlBase: creation, component windows, cell-type registry, redraw and system colours.
#include "grid/grid_ctrl.h"

#include "grid/grid_themes.h"

#include <wx/cshelp.h>
#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>

namespace grid {

namespace {

// Assembles the grid window from child windows, lays them out and turns changes in the sheet into
// repaints and cell-type callbacks. CreateGrid makes the view, headings, corner, tabs, scroll bars
// and editors; until it has run, m_view is null and the layout and redraw methods return without
// doing anything. Afterwards a resize computes rectangles for the selected sheet, and
// ApplyComponentRects moves the children to them. Cell redraws collect ranges in the view's hints
// and paint them when updates are enabled. Colours go from the toolkit into a shared table first,
// and pens and cell types are refreshed from there.
GridColor ToolkitColor(SysColor which)
{
    // A SysColor value without a case below keeps this one, so the function always asks the
    // toolkit for a valid colour.
    wxSystemColour id = wxSYS_COLOUR_WINDOW;
    switch (which) {
    case SysColor::WindowText: id = wxSYS_COLOUR_WINDOWTEXT; break;
    case SysColor::Window: id = wxSYS_COLOUR_WINDOW; break;
    case SysColor::HighlightText: id = wxSYS_COLOUR_HIGHLIGHTTEXT; break;
    case SysColor::Highlight: id = wxSYS_COLOUR_HIGHLIGHT; break;
    case SysColor::BtnFace: id = wxSYS_COLOUR_BTNFACE; break;
    case SysColor::BtnHighlight: id = wxSYS_COLOUR_BTNHIGHLIGHT; break;
    case SysColor::BtnShadow: id = wxSYS_COLOUR_BTNSHADOW; break;
    }
    return FromWxColour(wxSystemSettings::GetColour(id));
}

/// The window ids of the components inside the grid.
enum ComponentId {
    kIdView = 1, kIdTopHeading = 2, kIdSideHeading = 3, kIdCorner = 4, kIdSheetTabs = 5, kIdVScroll = 6, kIdHScroll = 7,
    kIdTextEditor = 123, kIdMaskEditor = 124,
};

}  // namespace

CGridCtrlBase::CGridCtrlBase()
{
    m_print.grid = this;
    m_print.sheet = Sheet();
    // Runs before the built-in types are registered, so its loop over m_cellTypes does not reach
    // them here; it fills the colour table and makes the pens.
    OnSysColorChange();
    CGridCellType* types[] = {&m_normalType, &m_dropListType, &m_checkBoxType, &m_sideArrowsType};
    for (CGridCellType* type : types) {
        type->SetGrid(this);
        // The index that Add returns becomes the type's own id, the same number GetCellTypeByIndex
        // later looks up for a cell.
        type->SetTypeId(m_cellTypes.Add(type));
    }
}

CGridCtrlBase::~CGridCtrlBase()
{
    // Headings handed in but never created are not wx children yet.
    for (CGridHeadingWindow* h : {m_topHeading, m_sideHeading})
        if (h && !h->GetHandle())
            delete h;
    // The components call back into the grid (focus, painting); destroy them
    // while the model part of the grid still exists.
    DestroyChildren();
    // The windows are gone once DestroyChildren returns. Clearing the pointers makes the null
    // tests in the other methods hold if anything still calls them during the rest of the
    // destruction.
    m_view = nullptr;
    m_topHeading = m_sideHeading = nullptr;
    m_corner = nullptr;
    m_sheetTabs = nullptr;
    m_vScroll = nullptr;
    m_hScroll = nullptr;
    m_hint = nullptr;
    m_textEditor = nullptr;
    m_maskEditor = nullptr;
    m_editor = nullptr;
    m_editing = false;
}

// Takes ownership of the heading. The one it replaces is destroyed through wx if it has a window
// and deleted directly if not, since only a created window belongs to the wx parent. Passing the
// present heading again destroys nothing, and passing null leaves the grid without one until
// CreateGrid supplies a default.
int CGridCtrlBase::SetTopHeadingWindow(CGridTopHeading* heading)
{
    if (m_topHeading && m_topHeading != heading) {
        if (m_topHeading->GetHandle())
            m_topHeading->Destroy();
        else
            delete m_topHeading;
    }
    m_topHeading = heading;
    if (heading) {
        heading->SetGrid(this);
        // Before the grid has a window the heading is only stored, and CreateGrid creates it
        // later. Afterwards it must be created here, because nothing else would do so.
        if (GetHandle() && !heading->GetHandle())
            heading->Create(this, kIdTopHeading);
    }
    return 0;
}

// Follows the same ownership and creation rules as SetTopHeadingWindow, for the heading at the
// side.
int CGridCtrlBase::SetSideHeadingWindow(CGridSideHeading* heading)
{
    if (m_sideHeading && m_sideHeading != heading) {
        if (m_sideHeading->GetHandle())
            m_sideHeading->Destroy();
        else
            delete m_sideHeading;
    }
    m_sideHeading = heading;
    if (heading) {
        heading->SetGrid(this);
        if (GetHandle() && !heading->GetHandle())
            heading->Create(this, kIdSideHeading);
    }
    return 0;
}

// Returns false with no components built if the window itself cannot be created. Otherwise it
// builds the children, sizes the bars for each sheet, binds events, runs the setup hooks and only
// then lays everything out.
bool CGridCtrlBase::CreateGrid(long style, const wxRect& rect, wxWindow* parent, wxWindowID id)
{
    // wxBORDER_DEFAULT is zero, so a style without border bits would let the toolkit choose a
    // border. Asking for none keeps the client area equal to what the caller requested.
    if (!(style & wxBORDER_MASK))
        style |= wxBORDER_NONE;
    // wxWANTS_CHARS brings Tab, Enter and the arrow keys to the grid instead of letting a dialog
    // use them for navigation.
    if (!wxControl::Create(parent, id, rect.GetPosition(), rect.GetSize(), style | wxWANTS_CHARS | wxCLIP_CHILDREN))
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_view = new CGridView(this, this, kIdView);
    if (!m_topHeading)
        m_topHeading = new CGridTopHeading();
    if (!m_sideHeading)
        m_sideHeading = new CGridSideHeading();
    m_corner = new CGridCornerButton();
    for (CGridHeadingWindow* h : {m_topHeading, m_sideHeading})
        h->SetGrid(this);
    m_corner->SetGrid(this);
    m_topHeading->Create(this, kIdTopHeading);
    m_sideHeading->Create(this, kIdSideHeading);
    m_corner->Create(this, kIdCorner);
    m_sheetTabs = new CGridSheetTabs(this, this, kIdSheetTabs);
    m_vScroll = new CGridVScrollBar(this, this, kIdVScroll);
    m_hScroll = new CGridHScrollBar(this, this, kIdHScroll);
    // The hint belongs to the grid: a parentless topmost window cannot be
    // placed beside the grid here.
    m_hint = new CGridHintWnd(this);
    m_arrowCursor = wxCursor(wxCURSOR_ARROW);
    m_sizeWECursor = wxCursor(wxCURSOR_SIZEWE);
    m_sizeNSCursor = wxCursor(wxCURSOR_SIZENS);
    m_print.grid = this;
    // The editors live in the cell view, where most edits happen; an edit
    // of a heading cell moves its editor into that heading.
    m_textEditor = new CGridInplaceEdit(this);
    m_textEditor->CreateEditor(m_view, kIdTextEditor);
    m_maskEditor = new CGridMaskEditor(this);
    m_maskEditor->CreateEditor(m_view, kIdMaskEditor);
    // The configured bar sizes are the toolkit's.
    for (int i = 0; i < GetSheetCount(); ++i) {
        // Sheet() gives the selected sheet, so each one has to be selected before its fields can
        // be set. Sheet 0 is selected again after the loop.
        SelectSheet(i, false);
        // The lower limit of one pixel keeps a best size of zero or less out of the layout.
        Sheet()->m_vScrollWidth = std::max(m_vScroll->GetBestSize().x, 1);
        Sheet()->m_hScrollHeight = std::max(m_hScroll->GetBestSize().y, 1);
    }
    SelectSheet(0, false);

    // Bound after the children exist, so size events sent while they are being made do not start a
    // layout.
    Bind(wxEVT_SIZE, &CGridCtrlBase::OnSize, this);
    Bind(wxEVT_PAINT, &CGridCtrlBase::OnPaint, this);
    Bind(wxEVT_SET_FOCUS, &CGridCtrlBase::OnSetFocus, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &CGridCtrlBase::OnSysColourChanged, this);
    Bind(wxEVT_MENU, &CGridCtrlBase::OnMenu, this);

    // The hooks run before m_created is set. The sheet count is read again afterwards, so sheets
    // added by a hook also get their layout enabled, and the single layout at the end works with
    // whatever the hooks configured.
    OnGridSetup();
    OnGridSetupDone();
    OnSheetSetup(0);
    m_created = true;
    for (int i = 0; i < GetSheetCount(); ++i) {
        SelectSheet(i, false);
        Sheet()->m_layoutEnabled = 1;
    }
    SelectSheet(0, false);
    // Comes after the setup hooks so that the snapshot sees what they put into the sheet.
    if (GetKeepOriginals())
        TakeOriginalsSnapshot();
    AdjustComponentLayout();
    return true;
}

// The result is null for an unknown section and for a component that does not exist yet, so
// callers must test it.
wxWindow* CGridCtrlBase::GetComponent(int section) const
{
    switch (section) {
    case kSectionView: return m_view;
    case kSectionTopHeading: return m_topHeading;
    case kSectionSideHeading: return m_sideHeading;
    case kSectionCorner: return m_corner;
    case kSectionHScroll: return m_hScroll;
    case kSectionVScroll: return m_vScroll;
    case kSectionSheetTabs: return m_sheetTabs;
    default: return nullptr;
    }
}

// ---- Cell types -----------------------------------------------------------

CGridCellType* CGridCtrlBase::GetCellTypeByIndex(int index)
{
    // Zero and negative indexes mean the normal type without a lookup. An index with nothing
    // registered falls back to it as well, so the result is never null and callers can use it
    // directly.
    if (index < 1)
        return &m_normalType;
    auto* type = static_cast<CGridCellType*>(m_cellTypes.Get(index));
    return type ? type : &m_normalType;
}

CGridCellType* CGridCtrlBase::GetCellType(int col, long row)
{
    CGridCellInfo cell;
    // The stored type number counts only if the cell has the property set; a failed read or an
    // unset property gives the normal type.
    if (GetCell(col, row, &cell) != 0 || !cell.IsPropertySet(kPropCellType))
        return &m_normalType;
    return GetCellTypeByIndex(cell.GetCellType());
}

int CGridCtrlBase::AddCellType(CGridCellType* type)
{
    const int index = m_cellTypes.Add(type);
    // A negative index means the registry did not take the type. It then gets neither a grid nor
    // an id, and the caller sees the failure in the return value.
    if (index >= 0) {
        type->SetGrid(this);
        type->SetTypeId(index);
    }
    return index;
}

int CGridCtrlBase::SendCellTypeMessage(int typeIndex, long param)
{
    return GetCellTypeByIndex(typeIndex)->OnUserMessage(param);
}

// ---- Layout hooks ---------------------------------------------------------

void CGridCtrlBase::GetGridClientSize(int* width, int* height) const
{
    // Without a window there is no client area to measure, so the size kept by the core is used.
    if (!GetHandle()) {
        CGridCore::GetGridClientSize(width, height);
        return;
    }
    GetClientSize(width, height);
}

// Moves the children to the rectangles already stored in the selected sheet. With tabsOnly just
// the horizontal bar and the tabs move, as when the split between them changes, and the scroll
// bars are not updated.
void CGridCtrlBase::ApplyComponentRects(bool tabsOnly)
{
    if (!m_view)
        return;
    const GridComponentRects& r = Sheet()->m_rects;
    auto place = [](wxWindow* w, const GridRect& rect) {
        if (!w)
            return;
        // wxWindow::SetSize reads -1 as a default rather than a size, so a negative width or
        // height is raised to 0. An empty rectangle also hides its window.
        w->SetSize(rect.left, rect.top, std::max(rect.Width(), 0), std::max(rect.Height(), 0));
        w->Show(!rect.IsEmpty());
    };
    place(m_hScroll, r.hScroll);
    place(m_sheetTabs, r.sheetTabs);
    if (tabsOnly)
        return;
    place(m_vScroll, r.vScroll);
    place(m_topHeading, r.topHeading);
    place(m_sideHeading, r.sideHeading);
    place(m_corner, r.corner);
    place(m_view, r.view);
    UpdateScrollBars();
}

void CGridCtrlBase::UpdateScrollBars()
{
    if (m_hScroll)
        m_hScroll->UpdateBar();
    if (m_vScroll)
        m_vScroll->UpdateBar();
}

wxScrollBar* CGridCtrlBase::GetScrollBarCtrl(int orient) const
{
    // Anything other than wxHORIZONTAL yields the vertical bar. Either result is null before
    // CreateGrid.
    if (orient == wxHORIZONTAL)
        return m_hScroll;
    return m_vScroll;
}

void CGridCtrlBase::AddToRedrawList(int startCol, long startRow, int endCol, long endRow)
{
    // Only records the range; nothing is painted until the view's next incremental redraw.
    if (m_view)
        m_view->Hints().AddRange(startCol, startRow, endCol, endRow);
}

void CGridCtrlBase::NotifyCellFocusMoved(int oldCol, long oldRow, int newCol, long newRow)
{
    CGridCellInfo cell;
    // The old position is checked against the present counts because rows or columns may have been
    // removed since it had the focus. Negative positions are headings or no cell at all, and no
    // type is told about them.
    if (oldCol >= 0 && oldRow >= 0 && oldCol < GetColCount() && oldRow < GetRowCount()) {
        GetCell(oldCol, oldRow, &cell);
        CellTypeOf(cell)->OnCellLostFocus(oldCol, oldRow, &cell);
    }
    if (newCol >= 0 && newRow >= 0) {
        GetCell(newCol, newRow, &cell);
        CellTypeOf(cell)->OnCellGotFocus(newCol, newRow, &cell);
    }
}

// Tells the cell types at the edge that moved, so that a type can react when its cell scrolls in
// or out. If the left column goes from 2 to 3 while rows 10 to 12 are visible, the cells of
// columns 2 and 3 in those rows are told, then the current cell.
void CGridCtrlBase::NotifyViewMoved(int oldLeft, long oldTop)
{
    const CGridSheetData& s = *Sheet();
    CGridCellInfo cell;
    auto tell = [&](int col, long row) {
        if (col < 0 || row < 0 || col >= s.m_colCount || row >= s.m_rowCount)
            return;
        GetCell(col, row, &cell);
        CellTypeOf(cell)->OnViewMoved(col, row, &cell);
    };
    const long bottom = VisibleBottomRow();
    const int right = VisibleRightCol();
    // A horizontal move takes precedence: when both the left column and the top row changed, only
    // the two columns are reported.
    if (oldLeft != s.m_leftCol) {
        for (long r = s.m_topRow; r <= bottom; ++r) {
            tell(oldLeft, r);
            tell(s.m_leftCol, r);
        }
    } else if (oldTop != s.m_topRow) {
        for (int c = s.m_leftCol; c <= right; ++c) {
            tell(c, oldTop);
            tell(c, s.m_topRow);
        }
    }
    // The current cell is told even if it lies outside the visible range, and may be told twice if
    // it lies on the moved edge.
    tell(s.m_currentCol, s.m_currentRow);
}

void CGridCtrlBase::RedrawComponents()
{
    if (!m_view)
        return;
    m_view->InvalidateAll();
    for (wxWindow* w : {static_cast<wxWindow*>(m_topHeading), static_cast<wxWindow*>(m_sideHeading),
                        static_cast<wxWindow*>(m_corner), static_cast<wxWindow*>(m_sheetTabs), static_cast<wxWindow*>(m_vScroll),
                        static_cast<wxWindow*>(m_hScroll)})
        if (w)
            w->Refresh(false);
}

// Compares the sheet's previous position with the present one to find the headings that need a
// refresh, then leaves the cells to the view.
void CGridCtrlBase::RedrawIncremental()
{
    if (!m_view)
        return;
    const CGridSheetData& s = *Sheet();
    // The side heading follows the top row and the current row (a marker of
    // the current row moves with it); the top heading the left column.
    if ((s.m_prevTopRow != s.m_topRow || s.m_prevCurrentRow != s.m_currentRow) && m_sideHeading)
        m_sideHeading->Refresh(false);
    if (s.m_prevLeftCol != s.m_leftCol && m_topHeading)
        m_topHeading->Refresh(false);
    m_view->RedrawIncremental();
}

void CGridCtrlBase::RedrawCell(int col, long row)
{
    if (!m_view)
        return;
    // Negative coordinates address headings, which are refreshed whole: (-1, 4) refreshes the side
    // heading, (2, -1) the top heading and (-1, -1) the corner.
    if (col < 0 || row < 0) {
        wxWindow* heading = col < 0 && row < 0 ? static_cast<wxWindow*>(m_corner) : (col < 0 ? static_cast<wxWindow*>(m_sideHeading) : m_topHeading);
        if (heading && IsUpdateEnabled())
            heading->Refresh(false);
        return;
    }
    // The hint is stored even while updates are off, so the cell is still painted by a later
    // incremental redraw.
    m_view->Hints().AddCell(col, row);
    if (IsUpdateEnabled())
        m_view->RedrawIncremental();
}

void CGridCtrlBase::RedrawRow(long row)
{
    if (!m_view)
        return;
    if (row < 0) {
        if (IsUpdateEnabled() && m_topHeading)
            m_topHeading->Refresh(false);
        return;
    }
    // The last column is the count minus one, held at 0 so that a sheet without columns does not
    // produce an end before the start.
    m_view->Hints().AddRange(0, row, std::max(GetColCount() - 1, 0), row);
    if (IsUpdateEnabled())
        m_view->RedrawIncremental();
}

void CGridCtrlBase::RedrawColumn(int col)
{
    if (!m_view)
        return;
    if (col < 0) {
        if (IsUpdateEnabled() && m_sideHeading)
            m_sideHeading->Refresh(false);
        return;
    }
    // Works like RedrawRow with the axes swapped; the 0L matches the long row count that std::max
    // compares it with.
    m_view->Hints().AddRange(col, 0, col, std::max(GetRowCount() - 1, 0L));
    if (IsUpdateEnabled())
        m_view->RedrawIncremental();
}

int CGridCtrlBase::EnableDoubleBuffer(int mode)
{
    return m_view ? m_view->SetDoubleBufferMode(mode) : 0;
}

// Passes the width by pointer to the type of each visible cell in the column, so a type may adjust
// it and the next one sees the adjusted value. Nothing is sent while the grid is off screen or the
// sheet's layout is disabled, as during setup.
void CGridCtrlBase::NotifyColumnWidthChanged(int col, int* width)
{
    if (!m_view || !IsShownOnScreen() || !Sheet()->m_layoutEnabled)
        return;
    const CGridSheetData& s = *Sheet();
    // The loop stops at both the bottom row and the row count, since the stored bottom row may lie
    // beyond the last row.
    for (long r = std::max(s.m_topRow, 0L); r <= s.m_bottomRow && r < s.m_rowCount; ++r)
        GetCellType(col, r)->OnColumnWidthChanged(col, r, width);
}

// The counterpart of NotifyColumnWidthChanged: it walks the visible columns of one row and hands
// each type the same height pointer.
void CGridCtrlBase::NotifyRowHeightChanged(long row, int* height)
{
    if (!m_view || !IsShownOnScreen() || !Sheet()->m_layoutEnabled)
        return;
    const CGridSheetData& s = *Sheet();
    for (int c = std::max(s.m_leftCol, 0); c <= s.m_rightCol && c < s.m_colCount; ++c)
        GetCellType(c, row)->OnRowHeightChanged(c, row, height);
}

const wxPen& CGridCtrlBase::GridLinePen()
{
    const GridColor color = Sheet()->m_gridLineColor;
    // The pen is rebuilt only when the selected sheet's line colour differs from the one it was
    // made with. The colour and the pen must therefore change together, or a stale pen would be
    // returned.
    if (color != m_gridLinePenColor) {
        m_gridLinePen = wxPen(ToWxColour(color), 1, wxPENSTYLE_SOLID);
        // Square ends: a round cap would spill half a pixel into the next cell.
        m_gridLinePen.SetCap(wxCAP_BUTT);
        m_gridLinePenColor = color;
    }
    return m_gridLinePen;
}

int CGridCtrlBase::DrawFocusFrame(wxDC& dc, const GridRect& rect)
{
    const CGridSheetData& s = *Sheet();
    const int drawn = GetCellTypeByIndex(0) && s.m_currentCol >= 0 && s.m_currentRow >= 0
                          ? GetCellType(s.m_currentCol, s.m_currentRow)->DrawFocusRect(dc, rect, s.m_currentCol, s.m_currentRow)
                          : 0;
    // Zero from the cell type means it drew no frame, so the platform's focus rectangle is used.
    // The same happens when there is no current cell.
    if (drawn == 0) {
        const wxRect r(rect.left, rect.top, std::max(rect.Width() - 1, 0), std::max(rect.Height() - 1, 0));
        wxRendererNative::Get().DrawFocusRect(m_view, dc, r);
    }
    return drawn;
}

// ---- Events ---------------------------------------------------------------

void CGridCtrlBase::OnSize(wxSizeEvent& event)
{
    const bool update = IsUpdateEnabled();
    // Updates are off during the layout so that moving the parts leads to one redraw at the end.
    // The earlier state is restored rather than forced on, which respects a caller that had
    // switched updates off.
    EnableUpdate(false);
    AdjustComponentLayout();
    EnableUpdate(update);
    RedrawAll();
    event.Skip();
}

void CGridCtrlBase::OnPaint(wxPaintEvent&)
{
    // Only the box between the two scroll bars shows the grid window itself.
    wxPaintDC dc(this);
    const GridComponentRects& r = Sheet()->m_rects;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ToWxColour(GetSysColor(SysColor::BtnFace))));
    int w = 0, h = 0;
    GetClientSize(&w, &h);
    // Fills from the left of the vertical bar and the top of the horizontal bar to the client
    // corner. With a client area of 400 by 300 and bars starting at x 384 and y 284, that is a 16
    // by 16 box.
    dc.DrawRectangle(r.vScroll.left, r.hScroll.top, w - r.vScroll.left, h - r.hScroll.top);
}

void CGridCtrlBase::OnSetFocus(wxFocusEvent&)
{
    // Keyboard focus is handed to the view, so the outer window does not keep it.
    if (m_view)
        m_view->SetFocus();
}

void CGridCtrlBase::OnSysColourChanged(wxSysColourChangedEvent& event)
{
    OnSysColorChange();
    RedrawAll();
    event.Skip();
}

void CGridCtrlBase::OnSysColorChange()
{
    // Read the toolkit's colours here, on the main thread, into the table
    // that cell records read from any thread.
    for (SysColor c : {SysColor::WindowText, SysColor::Window, SysColor::HighlightText, SysColor::Highlight,
                       SysColor::BtnFace, SysColor::BtnHighlight, SysColor::BtnShadow})
        SetSysColor(c, ToolkitColor(c));
    // The table above must be filled first, because the cell types and the pens below take their
    // colours from it.
    CGridCore::OnSysColorChange();
    // Capacity counts slots rather than types, so empty slots have to be skipped.
    for (int i = 0; i < m_cellTypes.Capacity(); ++i)
        if (auto* type = static_cast<CGridCellType*>(m_cellTypes.Get(i)))
            type->OnSysColorChange();
    m_highlightPen = wxPen(ToWxColour(GetSysColor(SysColor::BtnHighlight)), 1, wxPENSTYLE_SOLID);
    m_shadowPen = wxPen(ToWxColour(GetSysColor(SysColor::BtnShadow)), 1, wxPENSTYLE_SOLID);
    m_highlightPen.SetCap(wxCAP_BUTT);
    m_shadowPen.SetCap(wxCAP_BUTT);
    if (m_sheetTabs)
        m_sheetTabs->SetBackgroundColour(ToWxColour(GetSysColor(SysColor::BtnFace)));
}

void CGridCtrlBase::OnMenu(wxCommandEvent& event)
{
    // Popup items below 1000 travel on as menu events; the grid's own
    // (1000 and above) reach OnPopupMenuCommand from StartPopupMenu.
    event.Skip();
}

}  // namespace grid
