/// @file CGridSideArrowsCellType: a small arrow glyph drawn centred in the cell.
#pragma once

#include "grid/grid_cell_type.h"

namespace grid {

/// Style bits choosing the glyph (0x10 also when no style is given).
enum GridSideArrowsStyle : int {
    kArrowRight = 0x10,      ///< one arrow pointing right
    kArrowLeft = 0x20,       ///< one arrow pointing left
    kArrowLeftRight = 0x40,  ///< arrows to both sides
    kArrowUpDown = 0x80,     ///< arrows up and down
};

/// Draws one of four arrow glyphs; not edited in place.
class CGridSideArrowsCellType : public CGridCellType {
public:
    CGridSideArrowsCellType() { m_canEdit = 0; }
    std::string GetName() const override { return "Side Arrows"; }
    std::string GetUuid() const override { return "5b0f3c2e-8f1d-4c7a-9e21-6a3d0c7f1a04"; }
    void GetBestSize(wxDC& dc, wxSize* size, CGridCellInfo& cell) override;
    void DrawCell(wxDC& dc, const GridRect& rect, int col, long row, CGridCellInfo& cell, int selected, bool current) override;
};

}  // namespace grid
