/// @file CGridCellEditBase: the in-cell edit control's keys, character checks and the hand-over of its text to the grid.
#pragma once

#include <wx/textctrl.h>

namespace grid {

class CGridCtrlBase;

/// An edit control that the grid shows over a cell. Tab, Enter and the arrows
/// at the text's ends finish the edit with a move, Escape cancels it, every
/// character is offered to the data source and the grid first, and losing the
/// focus finishes the edit. Hidden between edits; main thread only.
class CGridCellEditBase : public wxTextCtrl {
public:
    explicit CGridCellEditBase(CGridCtrlBase* grid) : m_grid(grid) {}
    /// Create as a child of `parent` (the grid when `parent` is null).
    bool CreateEditor(wxWindow* parent, wxWindowID id, long style);

    /// A new edit begins with the cell's text already in: reset the state,
    /// select the whole text with the caret at its start.
    virtual void StartEdit();
    /// Offer a character as if it were typed (the key that started the edit).
    void TypeChar(unsigned int key);
    /// The focus went to `newFocus` (null: no window of ours): hand the text to
    /// the grid. Does nothing once this edit has ended.
    void FocusLeft(wxWindow* newFocus);

    int GetTargetCol() const { return m_targetCol; }
    long GetTargetRow() const { return m_targetRow; }
    bool IsCancelled() const { return m_cancelled != 0; }
    bool IsMoveOn() const { return m_moveOn != 0; }
    unsigned int GetLastKey() const { return m_lastKey; }
    CGridCtrlBase* GetGrid() const { return m_grid; }

protected:
    /// Record what follows the edit and hand the text to the grid at once;
    /// when the grid takes it and no new edit began, the grid gets the focus.
    void EndWith(bool cancelled, bool moveOn, int col, long row);
    /// Source's then grid's OnValidateEditKey; either may replace the key.
    bool ValidateWithGrid(unsigned int* key);
    /// Further checks of a derived editor, run after the grid's; may type
    /// text of its own before the character goes in. false swallows it.
    virtual bool CheckChar(unsigned int /*key*/) { return true; }
    /// The focus came back during an edit.
    virtual void OnFocusRegained();
    /// Whether this control still edits the grid's current edit.
    bool OwnsEdit() const;

    CGridCtrlBase* m_grid;
    int m_targetCol = 0;
    long m_targetRow = 0;
    int m_cancelled = 0;
    int m_moveOn = 0;
    unsigned int m_lastKey = 0;
    bool m_focusSeen = false;   ///< the first focus of an edit changes nothing
    bool m_finishing = false;   ///< the text is with the grid right now
    bool m_typedBefore = false; ///< CheckChar typed text: the character goes in by us, at the caret
    /// The text and selection before a key went to the toolkit, which
    /// removes the selection before it reports the character.
    wxString m_keyText;
    long m_keyFrom = 0;
    long m_keyTo = 0;
    bool m_haveKeyText = false;
    long m_serial = 0;          ///< the grid's edit this control was given

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    /// Run the character checks; on acceptance insert it (natively when
    /// `event` is given and the key is unchanged).
    void HandleChar(unsigned int key, wxKeyEvent* event);
};

}  // namespace grid
