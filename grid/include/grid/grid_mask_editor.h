/// @file CGridMaskEditor: the single-line editor of cells with an input mask.
#pragma once

#include "grid/grid_cell_edit_base.h"
#include "grid/grid_edit_mask.h"

namespace grid {

/// The mask editor (id 124): types the mask's literals itself, refuses
/// characters the mask does not take and formats its text, pasted text
/// included, into the mask. Single-line, since only a single-line control
/// keeps a text limit.
class CGridMaskEditor : public CGridCellEditBase {
public:
    explicit CGridMaskEditor(CGridCtrlBase* grid) : CGridCellEditBase(grid) {}
    bool CreateEditor(wxWindow* parent, wxWindowID id);

    void StartEdit() override;
    /// Take a mask (null or empty: none); limits the text to the mask's
    /// length and formats the present text.
    void SetMask(const std::string* mask);
    /// Pass the text through FormatText, keeping the selection.
    void Reformat();
    /// Merge a text into the mask (unchanged without one).
    wxString FormatText(const wxString& text) const;
    /// Check a typed character; literals before it are typed. 1 accept, 0 reject.
    int ValidateKey(unsigned int key);
    /// Paste the clipboard's text through the mask.
    void Paste() override;
    const CGridEditMask& GetEditMask() const { return m_mask; }

protected:
    bool CheckChar(unsigned int key) override;
    void OnFocusRegained() override;

private:
    void OnKillFocusMask(wxFocusEvent& event);
    void OnPasteEvent(wxClipboardTextEvent& event);

    CGridEditMask m_mask;
    int m_formatting = 0;
};

}  // namespace grid
