/// @file CTreeEditCtrl: the text a tree's label edit holds while it is open.
#pragma once

#include <string>
#include <wx/string.h>

class wxTextCtrl;
class wxCommandEvent;
class wxKeyEvent;
class wxWindowDestroyEvent;

namespace app {

/// Follows the edit control that a tree opens for a label: every change of
/// its text is kept, and Enter or Escape released in it gives the focus back
/// to the tree. The tree owns the edit control; this object only watches it
/// while it lives (main thread).
class CTreeEditCtrl {
public:
    CTreeEditCtrl() = default;
    ~CTreeEditCtrl() { Detach(); }
    CTreeEditCtrl(const CTreeEditCtrl&) = delete;
    CTreeEditCtrl& operator=(const CTreeEditCtrl&) = delete;

    /// Starts following `edit` (null: stops); the kept text starts as `label`.
    void Attach(wxTextCtrl* edit, const wxString& label);
    void Detach();
    wxTextCtrl* GetEdit() const { return m_edit; }
    /// A copy of the edit's text as it was last changed.
    const wxString& GetKeptText() const { return m_kept; }

private:
    void OnChange(wxCommandEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnDestroy(wxWindowDestroyEvent& event);

    wxTextCtrl* m_edit = nullptr;
    wxString m_kept;
};

}  // namespace app
