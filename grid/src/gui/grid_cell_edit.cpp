/// @file CGridCtrlBase in-cell editing: starting an edit, finishing it and moving on.
#include "grid/grid_ctrl.h"

#include <wx/dcclient.h>

namespace grid {

// Runs one in-cell edit at a time, from placing an editor over a cell to storing its text and
// opening the next cell. BeginCellEdit makes a body cell current, lets the data source and the
// grid swap or veto the editor, then shows it in the view or heading that hosts the cell. The
// editor reports back through FinishEdit, which can be refused, and which stores the text and may
// call BeginCellEdit again for the next cell; CancelEdit drops the edit without asking. They share
// m_editing, m_editor and the edit cell, and m_editing must be cleared before another edit can
// begin.
int CGridCtrlBase::BeginCellEdit(int col, long row, unsigned int key)
{
    if (m_editing || !m_view)
        return 1;
    CGridSheetData& s = *Sheet();
    if (col >= s.m_colCount || row >= s.m_rowCount || (col < 0 && row < 0))
        return 1;
    // Set before the calls below, so that a BeginCellEdit made from inside one of them returns 1.
    // Each early return after this point has to clear it again, or no later edit could start.
    m_editing = true;
    m_editCol = col;
    m_editRow = row;

    // The selection goes; its cells are redrawn unless it was the edit cell alone.
    int left = 0, right = 0;
    long top = 0, bottom = 0;
    CGridMultiSelect* selection = GetMultiSelect();
    const bool hadSelection = selection && selection->GetBounds(&left, &top, &right, &bottom) == 0;
    ClearSelection();
    if (hadSelection && !(left == col && right == col && top == row && bottom == row)) {
        AddToRedrawList(left, top, right, bottom);
        if (IsUpdateEnabled())
            m_view->RedrawIncremental();
    }
    if (col >= 0 && row >= 0 && (col != s.m_currentCol || row != s.m_currentRow)) {
        if (GotoCell(col, row) != 0) {
            m_editing = false;
            return 2;
        }
        // A joined target lands on its block's origin.
        m_editCol = col = s.m_currentCol;
        m_editRow = row = s.m_currentRow;
    }

    CGridCellInfo cell;
    GetCell(col, row, &cell);
    if (!CellTypeOf(cell)->CanEdit() || cell.GetReadOnly()) {
        m_editing = false;
        return 1;
    }

    // The rectangle inside its host, one pixel smaller, narrowed by the type.
    int host = kSectionView;
    GridRect rect;
    if (col < 0) {
        host = kSectionSideHeading;
        if (!m_sideHeading || m_sideHeading->GetCellRect(col, row, &rect) != 0)
            host = 0;
    } else if (row < 0) {
        host = kSectionTopHeading;
        if (!m_topHeading || m_topHeading->GetCellRect(col, row, &rect) != 0)
            host = 0;
    } else if (GetCellRect(col, row, &rect) != 0) {
        host = 0;
    }
    if (host == 0) {
        m_editing = false;
        return 1;
    }
    rect.right -= 1;
    rect.bottom -= 1;
    CellTypeOf(cell)->GetContentArea(&rect);

    // Both hooks get the address of the pointer, so either can put another window in place of the
    // default or set it to null, which ends the attempt. The source is asked first, by data
    // column; if it refuses, the grid's hook is not called.
    wxWindow* editor = cell.IsPropertySet(kPropMask) ? static_cast<wxWindow*>(m_maskEditor) : m_textEditor;
    CGridDataSource* src = SourceForColumn(col);
    if ((src && !src->OnBeginEdit(GetDataColumn(col), row, &editor)) || !OnBeginEdit(col, row, &editor) || !editor) {
        m_editing = false;
        RedrawCell(col, row);
        return 1;
    }
    m_editor = editor;
    m_editHost = host;
    // StartEdit copies this number and OwnsEdit compares it, so a focus change left over from an
    // earlier edit in the same editor is ignored. It must therefore change before StartEdit runs.
    ++m_editSerial;

    wxWindow* hostWindow = GetComponent(host);
    if (editor->GetParent() != hostWindow)
        editor->Reparent(hostWindow);
    wxFont font;
    if (CGridFont* f = cell.GetFont())
        font = f->m_font;
    else if (s.m_font)
        font = s.m_font->m_font;
    else
        font = GetFont();
    const std::string* text = cell.GetText();
    const wxString shown = text ? wxString::FromUTF8(*text) : wxString();
    editor->SetFont(font);
    editor->SetSize(rect.left, rect.top, std::max(rect.Width(), 1), std::max(rect.Height(), 1));
    auto* ours = dynamic_cast<CGridCellEditBase*>(editor);
    if (ours)
        ours->ChangeValue(shown);
    editor->Show();
    editor->Raise();
    if (ours)
        ours->StartEdit();
    // The focus comes after StartEdit, which clears m_focusSeen: the editor then takes this first
    // focus as the start of the edit and not as a return to it.
    editor->SetFocus();
    if (key > 0) {
        if (ours) {
            ours->TypeChar(key);
        } else {
            wxKeyEvent ev(wxEVT_CHAR);
            ev.m_keyCode = static_cast<int>(key);
            ev.m_uniChar = static_cast<wxChar>(key);
            ev.SetEventObject(editor);
            editor->GetEventHandler()->ProcessEvent(ev);
        }
    }
    return 0;
}

// Returns 0 when the source or the grid refuses; the editor then stays visible and the edit open.
// The source's hook runs before the grid's, and both also hear of a cancelled edit. newCol and
// newRow matter only with moveOn.
int CGridCtrlBase::FinishEdit(const std::string& text, bool cancelled, bool moveOn, int newCol, long newRow)
{
    if (!m_editing)
        return 1;  // nothing open: as good as cancelled
    const int col = m_editCol;
    const long row = m_editRow;
    wxWindow* editor = m_editor;
    CGridDataSource* src = SourceForColumn(col);
    if (src && !src->OnFinishEdit(GetDataColumn(col), row, editor, text, cancelled))
        return 0;
    if (!OnFinishEdit(col, row, editor, text, cancelled))
        return 0;
    // A hidden editor keeps no focus: when it had it, the view takes it once
    // no new edit has begun (an application may finish an edit itself).
    const bool hadFocus = editor && wxWindow::FindFocus() == editor;
    if (editor)
        editor->Hide();
    auto settleFocus = [&] {
        if (hadFocus && !m_editing && m_view)
            m_view->SetFocus();
    };
    CGridSheetData& s = *Sheet();
    if (!cancelled) {
        // The source's own record takes the new text: what a fetch adds
        // (column defaults, OnFetchCell tints) never reaches the store.
        CGridCellInfo shown;
        GetCell(col, row, &shown);
        CGridCellInfo cell;
        GetSourceCell(col, row, &cell);
        cell.SetText(text);
        if (shown.GetDataType() != kTypeText)
            cell.SetDataType(shown.GetDataType());
        SetCell(col, row, &cell);
    }
    // A text that now runs over its empty right neighbour needs the whole view.
    bool redrawAll = false;
    if (!cancelled && editor && col >= 0 && row >= 0 && s.m_textOverflow && col < s.m_colCount - 1 &&
        editor->GetClientSize().x > GetColumnWidth(col)) {
        CGridCellInfo next;
        GetCell(col + 1, row, &next);
        const std::string* nextText = next.GetText();
        if (!nextText || nextText->empty()) {
            wxClientDC dc(editor);
            dc.SetFont(editor->GetFont());
            if (dc.GetMultiLineTextExtent(wxString::FromUTF8(text)).x > GetColumnWidth(col))
                redrawAll = true;
        }
    }
    // Cleared before moving on, because BeginCellEdit refuses while it is set; settleFocus also
    // reads it to see whether a new edit has taken over.
    m_editing = false;
    m_editor = nullptr;
    if (redrawAll)
        RedrawAll();

    if (moveOn && m_editHost == kSectionView) {
        if (s.m_joinsEnabled && newCol >= 0 && newCol < s.m_colCount && newRow >= 0 && newRow < s.m_rowCount) {
            int originCol = newCol, endCol = newCol;
            long originRow = newRow, endRow = newRow;
            // For a block over columns 2 to 4 edited at column 2, Tab asks for column 3, still
            // inside the block, and endCol + 1 makes it 5. Any other block is entered at its
            // origin.
            if (GetJoinRange(&originCol, &originRow, &endCol, &endRow) == 0) {
                if (originCol == col && originRow == row) {
                    // From a block's origin into the block: past it.
                    if (newCol > col)
                        newCol = endCol + 1;
                    if (newRow > row)
                        newRow = endRow + 1;
                } else {
                    newCol = originCol;
                    newRow = originRow;
                }
            }
        }
        // Each index wraps without changing the other: with 10 columns, 10 becomes 0 and -1
        // becomes 9, in the same row.
        if (newCol < 0)
            newCol = s.m_colCount - 1;
        else if (newCol >= s.m_colCount)
            newCol = 0;
        if (newRow < 0)
            newRow = s.m_rowCount - 1;
        else if (newRow >= s.m_rowCount)
            newRow = 0;
        RedrawCell(col, row);
        if ((!src || src->OnEditMoveNext(col, row, &newCol, &newRow)) && OnEditMoveNext(col, row, &newCol, &newRow))
            BeginCellEdit(newCol, newRow, 0);
        settleFocus();
        return 1;
    }
    RedrawCell(col, row);
    settleFocus();
    return 1;
}

// Unlike FinishEdit with cancelled set, this calls neither OnFinishEdit hook, so nothing can
// refuse it. The edit cell's indices outlive the reset and serve the redraw.
void CGridCtrlBase::CancelEdit()
{
    if (!m_editing)
        return;
    if (m_editor)
        m_editor->Hide();
    m_editing = false;
    m_editor = nullptr;
    RedrawCell(m_editCol, m_editRow);
}

void CGridCtrlBase::LeaveEdit(wxWindow* newFocus)
{
    if (!m_editing)
        return;
    if (auto* editor = dynamic_cast<CGridCellEditBase*>(m_editor))
        editor->FocusLeft(newFocus);
}

}  // namespace grid
