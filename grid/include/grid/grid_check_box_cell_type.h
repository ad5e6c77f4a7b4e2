/// @file CGridCheckBoxCellType: a check box of two or three states drawn in the cell, toggled by click and Space.
#pragma once

#include "grid/grid_cell_type.h"

#include <wx/brush.h>

namespace grid {

/// Style bits of the check box (the cell's cell-type style).
enum GridCheckBoxStyle : int {
    kCheckFlatShadow = 0x100,   ///< a flat frame in the shadow colour
    kCheckFlatBlack = 0x200,    ///< a flat black frame
    kCheckRound = 0x400,        ///< a round box with a round mark
    kCheckPlaced = 0x800,       ///< placed by the cell's alignment, no label
    kCheckTick = 0x1000,        ///< a check-mark instead of a cross
    kCheckThreeState = 0x2000,  ///< 0, 1 and the undetermined 2
    kCheckDisabled = 0x4000,    ///< the value cannot be changed
};

/// The value is the cell's number: 0 unchecked, 1 checked, 2 undetermined.
/// Not edited in place; a click on the box, a double click or Space toggles
/// it, stores the cell and sends message 53 with the new value.
class CGridCheckBoxCellType : public CGridCellType {
public:
    CGridCheckBoxCellType();
    std::string GetName() const override { return "CheckBox"; }
    std::string GetUuid() const override { return "5b0f3c2e-8f1d-4c7a-9e21-6a3d0c7f1a03"; }

    int OnLeftClick(int col, long row, bool down, const GridRect& rect, wxPoint point) override;
    int OnDoubleClick(int col, long row, const GridRect& rect, wxPoint point) override;
    int OnChar(int col, long row, unsigned int* key) override;
    void GetBestSize(wxDC& dc, wxSize* size, CGridCellInfo& cell) override;
    void DrawCell(wxDC& dc, const GridRect& rect, int col, long row, CGridCellInfo& cell, int selected, bool current) override;
    int OnSysColorChange() override;

    /// Place a box of `size` pixels in `rect` (see the style bits).
    static void GetCheckBoxRect(GridRect* rect, int alignment, int style, int offset, int size);
    /// The box size DrawCell uses for a rectangle height (below 6: none drawn).
    static int BoxSize(int height, double scale = 1.0);

private:
    /// Advance the value of (col, row), store it, redraw and tell the grid. 1, or 0 when refused.
    int Toggle(int col, long row);
    void DrawFrame(wxDC& dc, const GridRect& box, int style);
    void DrawMark(wxDC& dc, const GridRect& box, int style, int value, bool highlighted);

    wxBrush m_checker;  ///< 8 x 8 checker of button face and highlight
};

}  // namespace grid
