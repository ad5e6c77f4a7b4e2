/// @file CGridCtrlBase services: clipboard, find dialog, popup menu, best fit, drops and context help.
#include "grid/grid_ctrl.h"

#include "platform/id_table.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <wx/clipbrd.h>
#include <wx/cshelp.h>
#include <wx/dcclient.h>
#include <wx/fdrepdlg.h>
#include <wx/help.h>

namespace grid {

namespace {
/// Text for the clipboard kept as the UTF-8 bytes it is offered in: no
/// wide-character copy of a large selection is ever made.
class Utf8TextData : public wxDataObject {
public:
    explicit Utf8TextData(std::string text) : m_text(std::move(text)) {}
    wxDataFormat GetPreferredFormat(Direction) const override { return wxDataFormat(wxDF_UNICODETEXT); }
    // One format for reading and none for writing: the object can be offered on the clipboard but
    // not filled from it, which is why SetData refuses.
    size_t GetFormatCount(Direction dir) const override { return dir == Get ? 1 : 0; }
    void GetAllFormats(wxDataFormat* formats, Direction dir) const override
    {
        if (dir == Get)
            formats[0] = wxDataFormat(wxDF_UNICODETEXT);
    }
    // The byte count without a terminating zero; GetDataHere copies exactly this many bytes.
    size_t GetDataSize(const wxDataFormat&) const override { return m_text.size(); }
    bool GetDataHere(const wxDataFormat&, void* buf) const override
    {
        if (!m_text.empty())
            std::memcpy(buf, m_text.data(), m_text.size());
        return true;
    }
    bool SetData(const wxDataFormat&, size_t, const void*) override { return false; }

private:
    std::string m_text;
};

// One chooser shared by all grids, created empty at first use. While it is empty, StartPopupMenu
// shows the toolkit's own menu.
CGridCtrlBase::PopupMenuChooser& Chooser()
{
    static CGridCtrlBase::PopupMenuChooser chooser;
    return chooser;
}
}  // namespace

// ---- Clipboard --------------------------------------------------------------

int CGridCtrlBase::SetClipboardText(const std::string& text)
{
    // Opens the clipboard and closes it again on every way out of the function. It tests false
    // when the clipboard could not be opened.
    wxClipboardLocker locker;
    if (!locker)
        return 1;
    // The clipboard takes ownership of the data object, so it must not be deleted here. The result
    // is 0 for success and 1 for failure.
    return wxTheClipboard->SetData(new Utf8TextData(text)) ? 0 : 1;
}

// Copies the selection and, for a cut, empties its cells. If the clipboard refuses the text, both
// the cells and the selection stay as they were, so the user can try again.
int CGridCtrlBase::CopyOrCutSelection(bool cut)
{
    std::string text;
    SelectionToText(&text, false, false);
    // A cut clears its cells only once the clipboard holds their text.
    if (SetClipboardText(text) != 0)
        return 1;
    // Must come before ClearSelection, which would leave no selected cells to empty.
    if (cut)
        ClearSelectedCells();
    ClearSelection();
    RedrawAll();
    return 0;
}

// Unlike CopyOrCutSelection, this drops the selection even when the clipboard failed; the caller
// learns of it from the result.
int CGridCtrlBase::CopySelectionWithHeadings()
{
    std::string text;
    SelectionToText(&text, false, true);
    const int rc = SetClipboardText(text);
    ClearSelection();
    RedrawAll();
    return rc;
}

// ---- Find -------------------------------------------------------------------

int CGridCtrlBase::ShowFindDialog()
{
    // One dialog at a time. The flag is cleared again when OnFindEvent handles the close event.
    if (m_findOpen)
        return 1;
    m_findOpen = true;
    m_findFirst = true;
    // Each opening starts with an empty text, searching down, with neither match-case nor
    // whole-word set. The data is a member because the dialog keeps a pointer to it for as long as
    // it lives.
    m_findData.SetFindString(wxEmptyString);
    m_findData.SetFlags(wxFR_DOWN);
    m_findDialog = new wxFindReplaceDialog(this, &m_findData, "Find");
    // The dialog's events first reach the dialog itself: take them there.
    for (wxEventType type : {wxEVT_FIND, wxEVT_FIND_NEXT, wxEVT_FIND_REPLACE, wxEVT_FIND_REPLACE_ALL, wxEVT_FIND_CLOSE})
        m_findDialog->Bind(wxEventTypeTag<wxFindDialogEvent>(type), &CGridCtrlBase::OnFindEvent, this);
    // The whole-word box asks for the whole cell here.
    for (wxWindow* child : m_findDialog->GetChildren()) {
        // Mnemonic marks can stand inside the words, as in "&Whole word", and would defeat the
        // comparison.
        wxString label = child->GetLabel();
        label.Replace("&", "");
        label.Replace("_", "");
        if (label.Lower().Contains("whole word")) {
            child->SetLabel("Match &entire cell text");
            break;
        }
    }
    // The dialog is modeless: this returns at once, and the searches arrive later through
    // OnFindEvent.
    m_findDialog->Show();
    return 0;
}

// Handles every event of the find dialog. Find and find-next take the same path; events arriving
// after the dialog is gone are ignored.
void CGridCtrlBase::OnFindEvent(wxFindDialogEvent& event)
{
    if (!m_findDialog)
        return;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_FIND_CLOSE) {
        m_findOpen = false;
        m_findFirst = false;
        // Destroy rather than delete, because this runs inside one of the dialog's own events; the
        // toolkit deletes the window once it is no longer in use. Clearing the pointer and the
        // flag lets ShowFindDialog open a new one.
        m_findDialog->Destroy();
        m_findDialog = nullptr;
        Refresh(false);
        RedrawAll();
        return;
    }
    FindStep(event.GetFindString().utf8_string(), event.GetReplaceString().utf8_string(), event.GetFlags(),
             type == wxEVT_FIND_REPLACE, type == wxEVT_FIND_REPLACE_ALL);
}

// Does one search step from the current cell. For a replace, the current cell is rewritten first
// and the search then moves to the next match; a replace-all repeats this until no match is left.
// Returns 0 on success, and 1 without a current cell, a data source or a match.
int CGridCtrlBase::FindStep(const std::string& findText, const std::string& replaceText, int frFlags, bool replace,
                            bool replaceAll)
{
    CGridSheetData& s = *Sheet();
    // Three of the dialog's flags mean the opposite of the grid's. With wxFR_DOWN alone the result
    // is kFindIgnoreCase and kFindPartial, searching forwards.
    int flags = 0;
    if (!(frFlags & wxFR_MATCHCASE))
        flags |= kFindIgnoreCase;
    if (!(frFlags & wxFR_WHOLEWORD))
        flags |= kFindPartial;
    if (!(frFlags & wxFR_DOWN))
        flags |= kFindBackwards;
    if (m_findAllColumns)
        flags |= kFindAllColumns;
    m_findFirst = false;
    if (s.m_currentCol < 0 || s.m_currentRow < 0)
        return 1;
    if (replace || replaceAll) {
        SetCellText(s.m_currentCol, s.m_currentRow, replaceText);
        RedrawCell(s.m_currentCol, s.m_currentRow);
    }
    // Equal texts, two empty ones included, end the step here as a success without a search.
    if (replaceText == findText)
        return 0;
    if ((flags & kFindPartial) && (replace || replaceAll) && replaceText.find(findText) != std::string::npos)
        return 0;  // a replace-all would find its own replacements forever
    CGridDataSource* src = s.m_currentSource;
    if (!src)
        return 1;
    // The data source counts in data columns, the grid in its own. If grid columns 0, 1 and 2 show
    // data columns 2, 0 and 1, data column 0 gives grid column 1. A data column that is not shown
    // is returned unchanged.
    auto gridColumn = [&](int dataCol) {
        for (int c = 0; c < s.m_colCount; ++c)
            if (GetDataColumn(c) == dataCol)
                return c;
        return dataCol;
    };
    // FindNext gets a pointer to the text, so it works on a copy, which is filled afresh before
    // the next call in the loop.
    std::string text = findText;
    int col = GetDataColumn(s.m_currentCol);
    long row = s.m_currentRow;
    if (src->FindNext(&text, &col, &row, flags) != 0) {
        // The message belongs to the dialog while there is one, and the focus returns there so
        // that the user can change the text.
        platform::ShowMessageText("Item not found", "Not Found", wxOK, m_findDialog ? static_cast<wxWindow*>(m_findDialog) : this);
        if (m_findDialog)
            m_findDialog->SetFocus();
        return 1;
    }
    GotoCell(gridColumn(col), row);
    if (!replaceAll)
        return 0;
    // Each cell is visited once: a replacement that matches again (other
    // case) cannot keep the loop going.
    std::set<std::pair<int, long>> visited;
    // The insertion fails for a cell already in the set, which ends the loop. Replacing "abc" by
    // "ABC" with case ignored is such a case: the new text still matches, so the search can come
    // back to it.
    while (visited.insert({col, row}).second) {
        const int gc = gridColumn(col);
        SetCellText(gc, row, replaceText);
        RedrawCell(gc, row);
        text = findText;
        if (src->FindNext(&text, &col, &row, flags) != 0)
            break;
        GotoCell(gridColumn(col), row);
    }
    return 0;
}

// ---- Popup menu -------------------------------------------------------------

void CGridCtrlBase::SetPopupMenuChooser(PopupMenuChooser chooser)
{
    // Replaces the chooser for all grids; an empty one brings back the toolkit's menu.
    Chooser() = std::move(chooser);
}

void CGridCtrlBase::ClearPopupMenu()
{
    // Destroy deletes the item as well, whereas Remove would only detach it. The items move up
    // after each deletion, so position 0 is taken every time.
    while (m_popupMenu.GetMenuItemCount() > 0)
        m_popupMenu.Destroy(m_popupMenu.FindItemByPosition(0));
}

// An empty text or the id -1 adds a separator. Ids are converted with ToWxId here and back with
// FromWxId in StartPopupMenu.
int CGridCtrlBase::AddPopupMenuItem(int id, const std::string& text)
{
    wxMenuItem* item = nullptr;
    if (!text.empty() && id != -1)
        item = m_popupMenu.Append(platform::ToWxId(id), wxString::FromUTF8(text));
    else
        item = m_popupMenu.AppendSeparator();
    return item ? 0 : 1;
}

// Shows the popup menu and delivers the choice before it returns. The result is 1 when popup menus
// are disabled, 2 when OnPopupMenuStart refuses, 3 without a native window, and 0 otherwise, also
// when the menu was closed without a choice.
int CGridCtrlBase::StartPopupMenu(int col, long row, const wxPoint& screenPoint, int section)
{
    if (!Sheet()->m_popupMenuEnabled)
        return 1;
    // A cell inside a join is reported as the join's first cell. For the sheet tabs col is a tab
    // index, not a column, so no join may be looked up.
    if (section != kSectionSheetTabs && Sheet()->m_joinsEnabled && col >= 0 && row >= 0) {
        int oc = col;
        long orow = row;
        if (GetJoinRange(&oc, &orow, nullptr, nullptr) == 0) {
            col = oc;
            row = orow;
        }
    }
    if (!OnPopupMenuStart(col, row, section))
        return 2;
    if (!GetHandle())
        return 3;
    m_popupCol = col;
    m_popupRow = row;
    m_popupSection = section;
    // The menu answers here: a GTK popup runs its own loop, and the chosen
    // id must reach the grid, never the frame, when it is the grid's own.
    const int chosen = Chooser() ? Chooser()(m_popupMenu)
                                 : GetPopupMenuSelectionFromUser(m_popupMenu, ScreenToClient(screenPoint));
    if (chosen == wxID_NONE)
        return 0;
    const int id = platform::FromWxId(chosen);
    // Ids from 1000 up go straight to OnPopupMenuCommand. Smaller ones are sent as an ordinary
    // menu event, which passes up through the parent windows if the grid does not handle it; it
    // carries the toolkit's id, not the converted one.
    if (id >= 1000) {
        OnPopupMenuCommand(col, row, section, id);
    } else {
        wxCommandEvent menuEvent(wxEVT_MENU, chosen);
        menuEvent.SetEventObject(this);
        ProcessWindowEvent(menuEvent);
    }
    return 0;
}

// ---- Best fit ---------------------------------------------------------------

int CGridCtrlBase::BestFitColumns(int startCol, int endCol, int rowsToCheck, int flags)
{
    CGridSheetData& s = *Sheet();
    // Side heading columns are negative, counted from -1: with two of them the smallest valid
    // start is -2.
    if (startCol < -GetSideHeadingCols())
        return 1;
    if (endCol >= s.m_colCount)
        return 2;
    if (startCol > endCol)
        return 3;
    // The rows to measure are collected once and used for every column. Heading rows are added
    // when bit 0 of flags is set and do not count towards rowsToCheck.
    std::vector<long> rows;
    if (flags & 1)
        for (int k = GetTopHeadingRows(); k >= 1; --k)
            rows.push_back(-k);
    long checked = 0;
    // Locked rows come first, then rows from the top of the view, under one shared limit. With 2
    // locked rows, top row 50 and a limit of 10, rows 0, 1 and 50 to 57 are measured.
    for (long r = 0; r < s.m_lockedRows && r < s.m_rowCount && checked < rowsToCheck; ++r, ++checked)
        rows.push_back(r);
    for (long r = std::max(s.m_topRow, s.m_lockedRows); r < s.m_rowCount && checked < rowsToCheck; ++r, ++checked)
        rows.push_back(r);
    wxClientDC dc(m_view ? static_cast<wxWindow*>(m_view) : static_cast<wxWindow*>(this));
    dc.SetFont(s.m_font ? s.m_font->m_font : GetFont());
    const int viewWidth = m_view ? m_view->GetClientSize().x : 0;
    // No column grows wider than the visible view less the vertical bar, or 300 while the view has
    // no width.
    const int limit = viewWidth > 0 ? viewWidth - s.m_vScrollWidth : 300;
    CGridCellInfo cell;
    int headingSum = 0;
    for (int col = startCol; col <= endCol; ++col) {
        // A column in which nothing could be measured ends up 3 + 2 = 5 wide, so it does not
        // vanish.
        int best = 3;
        for (long row : rows) {
            if (col < 0 && row < 0)
                continue;  // corner cells belong to neither
            GetCell(col, row, &cell);
            int origin = 0, dc2 = 0, dr = 0;
            // A joined cell spreads over its neighbours, so its content says nothing about the
            // width of this one column.
            if (cell.GetJoin(&origin, &dc2, &dr) == 0)
                continue;
            // A cell without a value or a picture has nothing to fit.
            if (!cell.IsPropertySet(kPropValue) && !cell.IsPropertySet(kPropBitmap))
                continue;
            wxSize size(GetColumnWidth(col), row < 0 ? GetRowHeight(row) : GetRowHeight(row));
            CellTypeOf(cell)->GetBestSize(dc, &size, cell);
            best = std::max(best, size.x);
        }
        int width = best > limit ? limit : best + 2;
        if (col >= 0) {
            SetColumnWidth(col, width);  // the cell types and OnColumnResized are told first
        } else {
            SetColumnWidth(col, width);
            headingSum += GetColumnWidth(col);
        }
    }
    // The sum runs over all side heading columns, since the range may have covered only some of
    // them. A sum of 0 leaves the old heading width in place.
    if (startCol < 0) {
        int sum = 0;
        for (int k = 1; k <= GetSideHeadingCols(); ++k)
            sum += GetColumnWidth(-k);
        if (sum >= 1)
            s.m_sideHeadingWidth = std::min(sum, kMaxHeadingSize);
    }
    // Once, after all the widths are set, rather than for each column.
    AdjustComponentLayout();
    return 0;
}

// ---- Drops ------------------------------------------------------------------

int CGridCtrlBase::RegisterDropTarget()
{
    if (!m_view)
        return 1;
    m_dropTarget = new CGridDropTarget(this);
    // The view owns the drop target from here on; m_dropTarget is a plain pointer and must not be
    // deleted.
    m_view->SetDropTarget(m_dropTarget);
    return 0;
}

// Scrolls by one column or row while the pointer is within 10 pixels of an edge. Only one
// direction is taken per call, the horizontal first: in the top left corner the view goes left,
// not up. In a view 400 wide the right zone starts at x = 390.
void CGridDropTarget::DragScroll(wxCoord x, wxCoord y)
{
    const CGridSheetData& s = *m_grid->Sheet();
    if (x < 10)
        m_grid->SetLeftCol(s.m_leftCol - 1);
    else if (x >= s.m_viewWidth - 10)
        m_grid->SetLeftCol(s.m_leftCol + 1);
    else if (y < 10)
        m_grid->SetTopRow(s.m_topRow - 1);
    else if (y >= s.m_viewHeight - 10)
        m_grid->SetTopRow(s.m_topRow + 1);
}

wxDragResult CGridDropTarget::OnEnter(wxCoord, wxCoord, wxDragResult)
{
    return m_grid->OnOleDragEnter(wxString());
}

wxDragResult CGridDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult)
{
    // Scrolls before the hit test, so that the cell reported is looked up in the scrolled view.
    DragScroll(x, y);
    int col = -1;
    long row = -1;
    if (m_grid->CellFromPoint(x, y, &col, &row, nullptr) != 0)
        col = -1, row = -1;
    return m_grid->OnOleDragOver(col, row);
}

// Asks OnOleDrop first, and pastes only when it accepts and the pointer is over a real cell. An
// accepted drop elsewhere, on a heading for instance, is left entirely to OnOleDrop.
bool CGridDropTarget::OnDropText(wxCoord x, wxCoord y, const wxString& text)
{
    int col = -1;
    long row = -1;
    if (m_grid->CellFromPoint(x, y, &col, &row, nullptr) != 0)
        col = -1, row = -1;
    const bool accepted = m_grid->OnOleDrop(text, col, row);
    if (accepted && col >= 0 && row >= 0) {
        // The target cell is made current before the paste, as PasteText is given no cell of its
        // own.
        m_grid->GotoCell(col, row);
        m_grid->PasteText(text.utf8_string());
    }
    return accepted;
}

// ---- Help and tabs ----------------------------------------------------------

bool CGridCtrlBase::ShowContextHelp(int helpId)
{
    // Id 0 means no help is assigned. On any false result the callers skip the event, so another
    // window may answer it.
    if (helpId == 0)
        return false;
    // The cast gives null both when no provider is set and when it is of another kind, one without
    // a help controller.
    auto* provider = dynamic_cast<wxHelpControllerHelpProvider*>(wxHelpProvider::Get());
    if (!provider || !provider->GetHelpController())
        return false;
    return provider->GetHelpController()->DisplayContextPopup(helpId);
}

// Returns the new tab's index, or -1 when there is no tab strip or it is full.
int CGridCtrlBase::AddSheetTab(const std::string& name, int id)
{
    return m_sheetTabs ? m_sheetTabs->AddTab(name, id) : -1;
}

}  // namespace grid
