/// @file CSolutionBarOpenFiles: the open-files pane (6218), the list of document windows.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>
#include <wx/listbox.h>

class wxAuiMDIParentFrame;
class wxDocument;

namespace app {

/// A sorted list of the document windows of the main window. Each line keeps
/// a weak reference to its window and checks it against the live document
/// windows before acting, so a line whose window has gone does nothing.
/// Selecting a line activates its window; the context menu (6067) acts on
/// the line's window, not the active one. Main thread only.
class CSolutionBarOpenFiles : public wxListBox {
public:
    CSolutionBarOpenFiles(wxWindow* parent, wxWindowID id, wxAuiMDIParentFrame& mdiParent);

    /// Rebuilds the list from the document windows, leaving out `skip` (a
    /// window being closed) when given.
    void Refill(wxWindow* skip);
    /// The live window of a line (null when the line is gone or its window
    /// has closed).
    wxWindow* GetLineWindow(int line) const;
    /// The window of the selected line (null as above).
    wxWindow* GetSelectedWindow() const { return GetLineWindow(GetSelection()); }
    /// Brings a line's window forward (the line's selection and 57601).
    void ActivateLine(int line);
    /// Whether a context-menu command applies to the selected line's window.
    bool IsCommandEnabled(int command) const;
    /// Runs a context-menu command on the selected line's window.
    void RunCommand(int command);

    /// The path of a document ("" for an untitled one or one without a file).
    static std::string DocumentPath(const wxDocument* doc);
    /// The document of a document window (null for any other window).
    static wxDocument* DocumentOf(wxWindow* window);

private:
    bool IsLiveFrame(wxWindow* window) const;
    /// A listed window's destruction refills the list without it.
    void FollowWindow(wxWindow* window);
    void OnSelected(wxCommandEvent& event);
    void OnUserInput(wxEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);

    wxAuiMDIParentFrame& m_mdiParent;
    /// A click or key is being handled: only then does a selection change
    /// activate a window (GTK also selects a line when the list takes the focus).
    bool m_userInput = false;
    std::unordered_set<wxWindow*> m_followed;  ///< windows whose destruction refills the list
};

}  // namespace app
