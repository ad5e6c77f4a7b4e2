/// @file CGridCellEditBase: keys that finish, move or cancel an edit, character checks, focus hand-over.
#include "grid/grid_cell_edit_base.h"

#include "grid/grid_ctrl.h"

#include <wx/toplevel.h>

namespace grid {

bool CGridCellEditBase::CreateEditor(wxWindow* parent, wxWindowID id, long style)
{
    if (!parent)
        parent = m_grid;
    if (!Create(parent, id, wxEmptyString, wxDefaultPosition, wxSize(0, 0),
                style | wxTE_PROCESS_TAB | wxTE_PROCESS_ENTER | wxBORDER_NONE))
        return false;
    Bind(wxEVT_KEY_DOWN, &CGridCellEditBase::OnKeyDown, this);
    Bind(wxEVT_CHAR, &CGridCellEditBase::OnChar, this);
    Bind(wxEVT_CHAR_HOOK, &CGridCellEditBase::OnCharHook, this);
    Bind(wxEVT_SET_FOCUS, &CGridCellEditBase::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CGridCellEditBase::OnKillFocus, this);
    Hide();
    return true;
}

bool CGridCellEditBase::OwnsEdit() const
{
    return m_grid && m_grid->IsEditing() && m_grid->GetEditor() == this && m_grid->GetEditSerial() == m_serial;
}

void CGridCellEditBase::StartEdit()
{
    m_serial = m_grid->GetEditSerial();
    m_lastKey = 0;
    m_cancelled = 0;
    m_moveOn = 0;
    m_focusSeen = false;
    CGridCellInfo cell;
    m_grid->GetCell(m_grid->GetEditCol(), m_grid->GetEditRow(), &cell);
    SetEditable(!cell.GetReadOnly());
    // The whole text, the caret at its start.
    SetSelection(GetLastPosition(), 0);
    ShowPosition(0);
}

void CGridCellEditBase::OnFocusRegained()
{
    m_lastKey = 0;
    m_cancelled = 0;
    m_moveOn = 0;
    SelectAll();
    ShowPosition(0);
}

bool CGridCellEditBase::ValidateWithGrid(unsigned int* key)
{
    const int col = m_grid->GetEditCol();
    const long row = m_grid->GetEditRow();
    if (CGridDataSource* src = m_grid->SourceForColumn(col))
        if (!src->OnValidateEditKey(m_grid->GetDataColumn(col), row, this, key))
            return false;
    return m_grid->OnValidateEditKey(col, row, this, key);
}

void CGridCellEditBase::EndWith(bool cancelled, bool moveOn, int col, long row)
{
    m_cancelled = cancelled ? 1 : 0;
    m_moveOn = moveOn ? 1 : 0;
    m_targetCol = col;
    m_targetRow = row;
    if (!OwnsEdit())
        return;
    // GTK's focus changes arrive later (and not at all while the window is
    // inactive): the text goes to the grid now, then the focus follows.
    m_finishing = true;
    const int ended = m_grid->FinishEdit(GetValue().utf8_string(), cancelled, moveOn, col, row);
    m_finishing = false;
    if (!ended) {
        // Refused: the editor kept the focus, so nothing reset this; a later
        // loss of the focus must not replay the refused move.
        m_cancelled = 0;
        m_moveOn = 0;
        return;
    }
    if (!m_grid->IsEditing() && m_grid->GetView())
        m_grid->GetView()->SetFocus();
}

void CGridCellEditBase::FocusLeft(wxWindow* newFocus)
{
    if (!OwnsEdit() || m_finishing || newFocus == this)
        return;
    const bool toGrid = newFocus && (newFocus == m_grid || m_grid->IsDescendant(newFocus));
    if (m_grid->Sheet()->m_cancelOnLeave && !toGrid)
        m_cancelled = 1;
    if (newFocus != m_grid)
        m_grid->OnComponentKillFocus(kSectionView, newFocus);
    if (!OwnsEdit())
        return;
    const int col = m_grid->GetEditCol();
    const long row = m_grid->GetEditRow();
    m_finishing = true;
    const int ended = m_grid->FinishEdit(GetValue().utf8_string(), m_cancelled != 0, m_moveOn != 0, m_targetCol, m_targetRow);
    m_finishing = false;
    if (ended)
        return;
    // Refused: back to the edited cell. The editor takes the focus back only
    // while the focus stays in our window, never out of another one.
    m_grid->GotoCell(col, row);
    if (wxWindow* captured = wxWindow::GetCapture(); captured && (captured == m_grid || m_grid->IsDescendant(captured)))
        captured->ReleaseMouse();
    wxWindow* focus = wxWindow::FindFocus();
    if (focus == this)
        return;
    if (!focus || wxGetTopLevelParent(focus) == wxGetTopLevelParent(this))
        SetFocus();
}

void CGridCellEditBase::OnSetFocus(wxFocusEvent& event)
{
    event.Skip();
    if (!OwnsEdit())
        return;
    if (!m_focusSeen) {
        m_focusSeen = true;  // the focus that BeginCellEdit gave: StartEdit did the rest
        return;
    }
    OnFocusRegained();
}

void CGridCellEditBase::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    if (!OwnsEdit() || m_finishing)
        return;
    // On GTK the event often names no window: the new focus is read once
    // the change has settled.
    const long serial = m_serial;
    CallAfter([this, serial] {
        if (m_serial == serial)
            FocusLeft(wxWindow::FindFocus());
    });
}

void CGridCellEditBase::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE && OwnsEdit()) {
        m_lastKey = WXK_ESCAPE;
        EndWith(true, false, m_grid->GetEditCol(), m_grid->GetEditRow());
        return;
    }
    event.Skip();
}

void CGridCellEditBase::OnKeyDown(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    m_lastKey = static_cast<unsigned int>(code);
    if (!OwnsEdit()) {
        event.Skip();
        return;
    }
    const int col = m_grid->GetEditCol();
    const long row = m_grid->GetEditRow();
    switch (code) {
    case WXK_TAB:
        EndWith(false, true, event.ShiftDown() ? col - 1 : col + 1, row);
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: {
        if (event.ControlDown()) {
            CGridCellInfo cell;
            m_grid->GetCell(col, row, &cell);
            if (cell.GetCellTypeStyle() & kStyleWordWrap) {
                // The line break that Ctrl+Enter types, through the usual checks.
                HandleChar('\n', nullptr);
                return;
            }
        }
        EndWith(false, true, col, row + 1);
        return;
    }
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        EndWith(false, true, col, row + 1);
        return;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        EndWith(false, true, col, row - 1);
        return;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: {
        long from = 0, to = 0;
        GetSelection(&from, &to);
        const long last = GetLastPosition();
        if ((from == to && GetInsertionPoint() >= last) || (from == 0 && to == last && to > 0)) {
            EndWith(false, true, col + 1, row);
            return;
        }
        break;
    }
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT: {
        long from = 0, to = 0;
        GetSelection(&from, &to);
        if (from == to && GetInsertionPoint() == 0) {
            EndWith(false, true, col - 1, row);
            return;
        }
        break;
    }
    case WXK_ESCAPE:
        EndWith(true, false, col, row);
        return;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: {
        unsigned int key = 127;
        if (!ValidateWithGrid(&key))
            return;
        break;
    }
    default:
        // GTK deletes the selection before it reports the typed character:
        // keep what a refused character has to leave as it was.
        m_keyText = GetValue();
        GetSelection(&m_keyFrom, &m_keyTo);
        m_haveKeyText = true;
        break;
    }
    event.Skip();
}

void CGridCellEditBase::OnChar(wxKeyEvent& event)
{
    const unsigned int key = event.GetUnicodeKey() != WXK_NONE ? static_cast<unsigned int>(event.GetUnicodeKey())
                                                               : static_cast<unsigned int>(event.GetKeyCode());
    if (!OwnsEdit()) {
        event.Skip();
        return;
    }
    HandleChar(key, &event);
}

void CGridCellEditBase::TypeChar(unsigned int key)
{
    if (OwnsEdit())
        HandleChar(key, nullptr);
}

void CGridCellEditBase::HandleChar(unsigned int key, wxKeyEvent* event)
{
    m_lastKey = key;
    if (key == WXK_TAB || key == WXK_RETURN || key == WXK_ESCAPE)
        return;  // the key-down side acts on these
    const unsigned int typed = key;
    m_typedBefore = false;
    const bool restore = event && m_haveKeyText;
    m_haveKeyText = false;
    if (!ValidateWithGrid(&key) || !CheckChar(key)) {
        if (restore && GetValue() != m_keyText) {
            ChangeValue(m_keyText);
            SetSelection(m_keyFrom, m_keyTo);
        }
        return;
    }
    if (event && key == typed && !m_typedBefore) {
        event->Skip();  // the control inserts it itself
        return;
    }
    if (key >= 32 || key == '\n')
        WriteText(wxString(wxUniChar(key)));
}

}  // namespace grid
