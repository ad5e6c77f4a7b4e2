/// @file CGridInplaceEdit: the grid's multi-line text editor that grows over the following cells while typing.
#pragma once

#include "grid/grid_cell_edit_base.h"

namespace grid {

/// The text editor (id 123). In a cell whose text may overflow it grows to
/// the right, and downwards once it is as wide as its host, never shrinking.
class CGridInplaceEdit : public CGridCellEditBase {
public:
    explicit CGridInplaceEdit(CGridCtrlBase* grid) : CGridCellEditBase(grid) {}
    bool CreateEditor(wxWindow* parent, wxWindowID id);

    void StartEdit() override;
    /// Grow to fit the text (see the class comment).
    void FitToText();
    void SetGrowAllowed(bool on) { m_growAllowed = on ? 1 : 0; }
    bool IsGrowActive() const { return m_growActive != 0; }

private:
    void OnText(wxCommandEvent& event);

    int m_growAllowed = 1;
    int m_growActive = 0;
    int m_startHeight = 0;
    int m_currentHeight = 0;
};

}  // namespace grid
