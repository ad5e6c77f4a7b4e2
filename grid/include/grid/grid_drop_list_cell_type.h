/// @file CGridDropListCellType: a cell with a button that opens a list of the label's options.
#pragma once

#include "grid/grid_cell_type.h"
#include "grid/grid_drop_list_box.h"

#include <string>
#include <vector>
#include <wx/weakref.h>

namespace grid {

/// Style bit: the button shows only in the current cell.
constexpr int kDropListButtonInCurrentOnly = 0x200;

/// `GridCellTypeMessage`: what cell types tell the grid through OnCellTypeEvent.
enum GridCellTypeMessage : int {
    kMsgCheckBoxChanged = 53,   ///< param: the new value
    kMsgDropListOpening = 100,  ///< param: std::vector<std::string>* options; 0 shows no list
    kMsgDropListChoosing = 101, ///< param: std::string* chosen text; 0 stores nothing
    kMsgDropListChosen = 102,   ///< param: the chosen index
    kMsgDropListStored = 103,   ///< param: std::string* stored text
};

/// The options are the cell's label split at newlines (text after the last
/// newline is no option). Enter, Ctrl+Down or the button opens the list;
/// the choice is stored as the cell's text.
class CGridDropListCellType : public CGridCellType {
public:
    CGridDropListCellType();
    ~CGridDropListCellType() override;
    std::string GetName() const override { return "DropList"; }
    std::string GetUuid() const override { return "5b0f3c2e-8f1d-4c7a-9e21-6a3d0c7f1a02"; }

    int GetContentArea(GridRect* rect) override;
    void GetBestSize(wxDC& dc, wxSize* size, CGridCellInfo& cell) override;
    int OnLeftClick(int col, long row, bool down, const GridRect& rect, wxPoint point) override;
    int OnDoubleClick(int col, long row, const GridRect& rect, wxPoint point) override;
    int OnMouseMove(int col, long row, wxPoint point, int flags) override;
    int OnKeyDown(int col, long row, unsigned int* key) override;
    int OnChar(int col, long row, unsigned int* key) override;
    void OnCellLostFocus(int col, long row, CGridCellInfo* cell) override;
    void DrawCell(wxDC& dc, const GridRect& rect, int col, long row, CGridCellInfo& cell, int selected, bool current) override;

    /// Open the list of the current cell: 0 shown or stopped by the grid,
    /// 1 already open; 0 also for a read-only cell.
    int ShowList();
    /// Close the open list; `chosen` false marks the list cell as just closed (-2, -2).
    void CloseList(bool chosen);
    /// The options of a label.
    static std::vector<std::string> SplitOptions(const std::string& label);

    CGridDropListBox* GetListBox() const { return m_listBox; }
    bool IsListOpen() const { return m_listBox != nullptr; }
    int GetListCol() const { return m_listCol; }
    long GetListRow() const { return m_listRow; }
    void SetListCell(int col, long row) { m_listCol = col; m_listRow = row; }
    int GetButtonWidth() const { return m_buttonWidth; }
    bool IsButtonPressed() const { return m_pressed != 0; }
    /// Item height of the last list opened: the font's, or the toolkit's
    /// row height once the list has measured it.
    int GetItemHeight() const { return m_itemHeight; }
    /// The open list's rows are taller than the font: its height follows them.
    void SetItemHeight(int height);
    /// Size and place the open list below its cell, inside the view.
    void PlaceList();

private:
    bool OnButton(const GridRect& rect, wxPoint point) const { return point.x > rect.right - m_buttonWidth; }

    int m_buttonWidth = 16;
    int m_pressed = 0;
    GridRect m_pressedRect;
    int m_listCol = -1;
    long m_listRow = -1;
    int m_itemHeight = 12;
    wxWeakRef<CGridDropListBox> m_listBox;
};

}  // namespace grid
