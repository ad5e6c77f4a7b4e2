/// @file CGridDropListBox: choosing, committing and closing a drop-list cell's list.
#include "grid/grid_drop_list_box.h"

#include "grid/grid_ctrl.h"
#include "grid/grid_drop_list_cell_type.h"

namespace grid {

bool CGridDropListBox::CreateList(wxWindow* parent, wxWindowID id)
{
    if (!Create(parent, id, wxDefaultPosition, wxSize(0, 0), 0, nullptr, wxLB_SINGLE | wxLB_NEEDED_SB | wxBORDER_SIMPLE))
        return false;
    Bind(wxEVT_SET_FOCUS, &CGridDropListBox::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CGridDropListBox::OnKillFocus, this);
    // Escape and Enter reach the list as a key or, inside a dialog, as a char hook.
    Bind(wxEVT_KEY_DOWN, &CGridDropListBox::OnKeyDown, this);
    Bind(wxEVT_CHAR_HOOK, &CGridDropListBox::OnKeyDown, this);
    Bind(wxEVT_LEFT_UP, &CGridDropListBox::OnLeftUp, this);
    Bind(wxEVT_LISTBOX, &CGridDropListBox::OnListBox, this);
    // GTK's list takes Enter on a chosen row itself and reports it as a double click.
    Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { Commit(); });
    m_open = 1;
    return true;
}

void CGridDropListBox::FitRowsLater(int attempts)
{
    wxWeakRef<CGridDropListBox> self(this);
    CallAfter([self, attempts] {
        if (!self || !self->m_open || self->GetCount() == 0)
            return;
        // The first y below row 0 that belongs to another row or to none.
        int rowHeight = 0;
        if (self->HitTest(4, 1) == 0) {
            for (int y = 2; y < 200; ++y)
                if (self->HitTest(4, y) != 0) {
                    rowHeight = y - 1;
                    break;
                }
        }
        if (rowHeight > 0)
            self->m_type->SetItemHeight(rowHeight);
        else if (attempts > 1)
            self->FitRowsLater(attempts - 1);
    });
}

void CGridDropListBox::OnSetFocus(wxFocusEvent& event)
{
    event.Skip();
    m_open = 1;
    m_chosen = 0;
}

void CGridDropListBox::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    if (!m_open)
        return;
    // The list closes once the focus change has settled (never inside this
    // handler); a click on its own button has closed it by then.
    wxWeakRef<CGridDropListBox> self(this);
    CGridDropListCellType* type = m_type;
    m_grid->CallAfter([self, type] {
        if (!self || type->GetListBox() != self.get() || !self->m_open)
            return;
        if (wxWindow::FindFocus() == self.get())
            return;  // the focus came back
        self->m_open = 0;
        type->CloseList(self->m_chosen != 0);
    });
}

void CGridDropListBox::Cancel()
{
    m_open = 0;
    m_type->CloseList(false);
    if (m_grid->GetView())
        m_grid->GetView()->SetFocus();
}

void CGridDropListBox::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
        Cancel();
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (GetSelection() != wxNOT_FOUND)
            Commit();
        else
            Cancel();
        return;
    default:
        event.Skip();
    }
}

void CGridDropListBox::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    if (m_open && GetSelection() != wxNOT_FOUND)
        Commit();
}

void CGridDropListBox::OnListBox(wxCommandEvent& event)
{
    event.Skip();
    // GTK reports a click by the selection it makes while the button is
    // down; arrow keys move the selection without choosing.
    if (!wxGetMouseState().LeftIsDown())
        return;
    wxWeakRef<CGridDropListBox> self(this);
    CallAfter([self] {
        if (self && self->m_open && self->GetSelection() != wxNOT_FOUND)
            self->Commit();
    });
}

void CGridDropListBox::Commit()
{
    if (!m_open)
        return;
    const int col = m_type->GetListCol();
    const long row = m_type->GetListRow();
    const int index = GetSelection();
    m_chosen = 1;
    m_open = 0;
    CGridCellInfo shown;
    if (col >= 0 && row >= 0 && index != wxNOT_FOUND && m_grid->GetCell(col, row, &shown) == 0 && !shown.GetReadOnly()) {
        const int typeId = m_type->GetTypeId();
        m_type->NotifyGrid(typeId, col, row, kMsgDropListChosen, index);
        std::string text = GetString(static_cast<unsigned int>(index)).utf8_string();
        if (m_type->NotifyGrid(typeId, col, row, kMsgDropListChoosing, reinterpret_cast<long>(&text)) != 0) {
            // The source's own record takes the text: what a fetch adds stays out of the store.
            CGridCellInfo cell;
            m_grid->GetSourceCell(col, row, &cell);
            cell.SetText(text);
            m_grid->SetCell(col, row, &cell);
            m_type->NotifyGrid(typeId, col, row, kMsgDropListStored, reinterpret_cast<long>(&text));
            m_grid->RedrawCell(col, row);
        }
    }
    m_type->SetListCell(-1, -1);
    m_type->CloseList(true);
    if (m_grid->GetView())
        m_grid->GetView()->SetFocus();
}

}  // namespace grid
