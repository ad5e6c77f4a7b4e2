/// @file CSolutionBarProject: the project pane (59586): folder history and the project tree.
#pragma once

#include <string>
#include <vector>
#include <wx/gdicmn.h>
#include <wx/window.h>

class wxButton;
class wxComboBox;
class CMainFrame;

namespace app {

class CSettingsStore;
class CSolutionBarProjectTree;

/// The project pane: a combo with the history of project folders, a browse
/// button "...", a remove button "X" and the tree of the chosen folder. The
/// history lives in the settings store (ProjectDirectory\value_%d, the
/// current folder in ProjectSettings\Directory). Main thread only.
class CSolutionBarProject : public wxWindow {
public:
    CSolutionBarProject(wxWindow* parent, wxWindowID id, CSettingsStore& store);

    /// The controls' rectangles for a pane of cx by cy whose top row is
    /// `top` high: combo, "...", "X", tree.
    struct Layout {
        wxRect combo, browse, remove, tree;
    };
    static Layout ComputeLayout(int cx, int cy, int top = 24);

    // Forwarders for the main frame's commands and updates; each does
    // nothing (false) while the tree does not exist.
    bool HasSelection() const;
    bool IsFolderSelected() const;
    void NewFile();
    void NewFolder();
    void AddExistingFiles();
    void DeleteSelected();
    void RenameSelected();
    void Refresh();

    /// Applies the combo's text: stores it as the current folder, creates it
    /// with its parents and roots the tree there. An empty text empties the
    /// tree and stores or creates nothing.
    void ApplyDirectory();
    /// Adds a folder to the history (or selects it when it is there), saves
    /// the history and applies it; what "..." does with the chosen folder.
    void AddDirectory(const std::string& path);
    /// Removes the selected entry after question 6341 ("X").
    void RemoveSelectedDirectory();
    /// Writes the history: the section cleared, then every entry in order.
    void SaveHistory();
    std::vector<std::string> GetHistory() const;

    CSolutionBarProjectTree* GetTree() const { return m_tree; }
    wxComboBox* GetCombo() const { return m_combo; }

private:
    void LoadHistory();
    void OnSize(wxSizeEvent& event);
    void OnComboSelected(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);
    void SendToTree(int command);

    CSettingsStore& m_store;
    CSolutionBarProjectTree* m_tree = nullptr;
    wxComboBox* m_combo = nullptr;
    wxButton* m_browse = nullptr;
    wxButton* m_remove = nullptr;
};

/// Forwards the main frame's project commands (6221..6224, 6230, 6234) to
/// the pane while it is shown, with their update rules.
void BindProjectPaneCommands(CMainFrame& frame, CSolutionBarProject& pane);

}  // namespace app
