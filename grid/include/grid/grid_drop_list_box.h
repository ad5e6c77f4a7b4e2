/// @file CGridDropListBox: the list a drop-list cell opens below itself.
#pragma once

#include <wx/listbox.h>

namespace grid {

class CGridCtrlBase;
class CGridDropListCellType;

/// A list box child of the cell view (id 123). A click, or Enter on a chosen
/// item, commits; Escape or the loss of the focus closes it unchanged. It
/// never captures the mouse and is destroyed after its own handlers ran.
class CGridDropListBox : public wxListBox {
public:
    CGridDropListBox(CGridCtrlBase* grid, CGridDropListCellType* type) : m_grid(grid), m_type(type) {}
    bool CreateList(wxWindow* parent, wxWindowID id);

    /// Store the chosen item through messages 102, 101 and 103; close the list.
    void Commit();
    bool IsOpen() const { return m_open != 0; }
    bool IsChosen() const { return m_chosen != 0; }
    /// Once the toolkit has laid out the rows, measure their height so that
    /// the list shows as many rows as it was sized for.
    void FitRowsLater(int attempts = 5);

private:
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnListBox(wxCommandEvent& event);
    /// Escape, or Enter without a choice: close unchanged.
    void Cancel();

    CGridCtrlBase* m_grid;
    CGridDropListCellType* m_type;
    int m_open = 0;
    int m_chosen = 0;
};

}  // namespace grid
