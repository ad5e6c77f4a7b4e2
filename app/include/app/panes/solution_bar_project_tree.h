/// @file CSolutionBarProjectTree: the project folder as a tree of files and folders.
#pragma once

#include "app/panes/base_tree_ctrl.h"

#include <memory>
#include <string>
#include <vector>

class wxMenu;

namespace app {

/// The record of every item of the project tree, owned by its item. The
/// root's name is the whole project path. Names and paths have no length
/// limit.
class ProjectItemRecord : public CTreeItemRecord {
public:
    ProjectItemRecord(std::string name, std::string path, bool isFolder)
        : CTreeItemRecord(isFolder), name(std::move(name)), path(std::move(path))
    {
    }
    std::string name;
    std::string path;
    bool filled = false;  ///< a folder whose entries were listed (expanded once)
};

/// Folders first; then the full paths compared lower-cased. A missing record
/// sorts after one that is there. Negative, zero or positive.
int CompareProjectItems(const ProjectItemRecord* a, const ProjectItemRecord* b);

/// The tree of the project pane: lists a folder's entries when it is first
/// expanded, and opens, creates, copies in, deletes, renames and moves files
/// and folders on disk, changing the tree only after the disk changed.
/// Main thread only.
class CSolutionBarProjectTree : public CBaseTreeCtrl {
public:
    /// Images of bitmap 6231.
    enum Image { kImageFolder = 0, kImageFolderOpen = 1, kImageFile = 3 };
    static constexpr int kTreeId = 6235;
    static constexpr int kBitmapId = 6231;
    static constexpr int kContextMenuId = 6220;
    /// The name a new folder gets before the user renames it.
    static constexpr const char* kNewFolderName = "New Folder";

    CSolutionBarProjectTree(wxWindow* parent, wxWindowID id);

    /// Empties the tree and roots it at a folder, expanded; an empty path
    /// leaves the tree empty.
    void SetProjectFolder(const std::string& path);
    const ProjectItemRecord* GetRecord(const wxTreeItemId& item) const;
    /// The child of `parent` with this name, invalid when none.
    wxTreeItemId FindChild(const wxTreeItemId& parent, const std::string& name) const;
    /// Lists a folder item's entries again (also one already listed).
    void FillFolder(const wxTreeItemId& item);

    /// The folder that new files and folders go into: the selection when it
    /// is a folder (which is then expanded), else the selected file's parent.
    wxTreeItemId GetSelectedFolder();

    // The operations behind the commands, for the pane and the tests.
    /// Creates (when missing) the file `name` in a folder item, opens it and,
    /// when it opened, shows it at the end of the folder. Invalid on failure.
    wxTreeItemId CreateFileIn(const wxTreeItemId& folder, const std::string& name);
    /// Makes "New Folder" in a folder item and starts editing its label.
    wxTreeItemId CreateFolderIn(const wxTreeItemId& folder);
    /// Copies files into a folder item; each copy that worked and opened is
    /// shown at the end of the folder. Returns how many were added.
    int AddFilesTo(const wxTreeItemId& folder, const std::vector<std::string>& paths);
    /// Renames on disk and then the item; an empty name starts label editing.
    /// A refused rename beeps and keeps the old label (false).
    bool RenameItem(const wxTreeItemId& item, const std::string& name);
    /// Deletes the item's file or folder after the question; false when
    /// nothing was deleted.
    bool DeleteItemWithQuestion(const wxTreeItemId& item);
    /// Lists the selected folder again.
    void RefreshSelected();
    /// The first sub-menu of menu 6220 with the commands greyed for the item.
    std::unique_ptr<wxMenu> MakeContextMenu(const wxTreeItemId& item) const;

    /// Runs the new-file dialog (tests replace it): true and the name on OK.
    using NameAsker = std::function<bool(std::string& name)>;
    void SetNewFileNameAsker(NameAsker asker) { m_askName = std::move(asker); }
    /// Runs the open dialog of command 6230 (tests replace it).
    using FilesAsker = std::function<bool(std::vector<std::string>& paths)>;
    void SetAddFilesAsker(FilesAsker asker) { m_askFiles = std::move(asker); }

protected:
    void OnItemCopied(const wxTreeItemId& parent, const wxTreeItemId& newItem, const wxTreeItemData* source) override;
    bool OnItemDropped(const wxTreeItemId& dragged, const wxTreeItemId& target) override;
    void SetItemLabel(const wxTreeItemId& item, const wxString& text) override;
    int OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b) override;

private:
    ProjectItemRecord* Record(const wxTreeItemId& item) const;
    wxTreeItemId AppendEntry(const wxTreeItemId& parent, std::unique_ptr<ProjectItemRecord> record);
    void RepathBranch(const wxTreeItemId& item, const std::string& oldPath, const std::string& newPath);
    std::string FolderOfItem(const wxTreeItemId& item) const;
    /// The selected file's text for 6227 and 6228; false for a folder, or
    /// for a file that is not a regular file (the user is told).
    bool ReadSelectedText(std::string& text);

    void OnItemExpanding(wxTreeEvent& event);
    void OnItemActivated(wxTreeEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnOpenHex(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnRename(wxCommandEvent& event);
    void OnNewFile(wxCommandEvent& event);
    void OnNewFolder(wxCommandEvent& event);
    void OnCopyText(wxCommandEvent& event);
    void OnInsertText(wxCommandEvent& event);
    void OnAddFiles(wxCommandEvent& event);
    void OnCopyPath(wxCommandEvent& event);
    void OnRefresh(wxCommandEvent& event);
    void OnTerminal(wxCommandEvent& event);

    NameAsker m_askName;
    FilesAsker m_askFiles;
};

}  // namespace app
