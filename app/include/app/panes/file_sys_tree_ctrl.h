/// @file CFileSysTreeCtrl: the folder tree of the Folders pane, read lazily from the file system.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>
#include <wx/timer.h>
#include <wx/treectrl.h>

namespace app {

/// The record of every item of the folder tree: its path, whether it is a
/// folder and whether its children were read. The tree owns it.
class ShellItemData : public wxTreeItemData {
public:
    ShellItemData(std::string path, std::string name, bool folder);

    const std::string& GetPath() const { return m_path; }
    const std::string& GetName() const { return m_name; }
    bool IsFolder() const { return m_folder; }
    /// The children were read (the folder was expanded once since its last reset).
    bool filled = false;
    /// Names compare without regard to case through this key.
    const std::string& GetSortKey() const { return m_key; }

private:
    std::string m_path;
    std::string m_name;
    std::string m_key;
    bool m_folder;
};

/// Folders first, then names without regard to case (exact names break ties).
int CompareShellItems(const ShellItemData& a, const ShellItemData& b);

/// The tree of the Folders pane. Its roots are the home folder, the desktop,
/// "/" and the mounted volumes; folders are read on their first expansion;
/// hidden entries (a leading ".") are left out; a symbolic link is an
/// ordinary entry of what it points to. The folder of the selected item is
/// the watched folder: whoever watches it calls OnWatchedFolderChanged, and
/// a burst of changes brings that folder up to date once. Main thread only.
class CFileSysTreeCtrl : public wxTreeCtrl {
public:
    /// Changes of the watched folder gathered before one refresh.
    static constexpr int kBurstDelayMs = 150;

    CFileSysTreeCtrl(wxWindow* parent, wxWindowID id);
    ~CFileSysTreeCtrl() override;

    /// The roots of this machine: home, desktop (XDG), "/" and the folders
    /// under /media/$USER, /run/media/$USER and /mnt; each once, existing ones only.
    static std::vector<std::string> DefaultRootFolders();
    /// Replaces the roots and empties the tree (nothing watched, the refresh
    /// count back to 0); the next FillRoot shows them.
    void SetRootFolders(std::vector<std::string> roots);

    /// Fills the roots once, expands the first and selects it.
    void FillRoot();
    bool IsFilled() const { return m_filled; }

    /// An item's path: a file gives its folder's path when filesGiveFolder
    /// is set; a folder gives a path only when foldersAllowed is set.
    std::string GetItemPath(const wxTreeItemId& item, bool filesGiveFolder, bool foldersAllowed) const;
    /// Brings an expanded folder up to date: vanished entries go, new ones
    /// come in sorted place, expand buttons follow the contents; expanded
    /// sub-folders are refreshed too when recursive, else collapsed and read
    /// again at their next expansion. The hidden root refreshes its roots.
    void RefreshItem(const wxTreeItemId& item, bool recursive);
    /// Whether an item's entry still exists in its parent folder.
    bool IsItemStillThere(const wxTreeItemId& item) const;
    /// Inserts the entries of an item's folder that it does not show yet.
    void AddNewChildren(const wxTreeItemId& item);
    /// Inserts one entry of a folder under its item (unsorted).
    wxTreeItemId InsertShellItem(const wxTreeItemId& parent, const std::string& name);

    const ShellItemData* GetShellItemData(const wxTreeItemId& item) const;
    /// The child of `parent` with this name (invalid when none).
    wxTreeItemId FindChild(const wxTreeItemId& parent, const std::string& name) const;
    /// Names of an item's children in tree order.
    std::vector<std::string> GetChildNames(const wxTreeItemId& parent) const;

    // --- The watched folder
    /// Told the folder to watch ("" for none) whenever it changes, at once
    /// when set, and "" when the tree is destroyed.
    using WatchRequest = std::function<void(const std::string& folder)>;
    void SetWatchRequest(WatchRequest request);
    /// The item whose folder is watched (the selection, or a selected
    /// file's folder) and its path.
    wxTreeItemId GetWatchedItem() const { return m_watchedItem; }
    const std::string& GetWatchedFolder() const { return m_watchedFolder; }
    /// The watched folder changed: its refresh runs once the burst is over.
    void OnWatchedFolderChanged();
    /// How many refreshes changes of the watched folder caused.
    int GetWatchRefreshCount() const { return m_watchRefreshes; }

    /// Runs a context-menu command (180) on the selected item.
    void RunCommand(int command);
    /// The selected item is a file (its properties can be shown).
    bool SelectionIsFile() const;

protected:
    int OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b) override;

private:
    struct Entry {
        std::string name;
        bool folder = false;
    };
    using EntryMap = std::unordered_map<std::string, bool>;  ///< name -> is a folder

    ShellItemData* Record(const wxTreeItemId& item) const;
    /// Reads a folder's visible entries; false when it cannot be read.
    static bool ReadFolder(const std::string& path, std::vector<Entry>& entries);
    /// True when a folder holds at least one visible entry.
    static bool FolderHasContent(const std::string& path);
    wxTreeItemId AppendEntry(const wxTreeItemId& parent, const std::string& folderPath, const Entry& entry);
    int FileIcon(const std::string& name);
    void FillChildren(const wxTreeItemId& item);
    /// Collapses a folder and forgets its children, to be read at its next expansion.
    void ResetItem(const wxTreeItemId& item);
    void AddNewChildren(const wxTreeItemId& item, const std::vector<Entry>& entries);
    void WatchSelection();

    void OnItemExpanding(wxTreeEvent& event);
    void OnItemActivated(wxTreeEvent& event);
    void OnItemMenu(wxTreeEvent& event);
    void OnSelChanged(wxTreeEvent& event);
    void OnDeleteItem(wxTreeEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
    void OnBurstTimer(wxTimerEvent& event);

    std::vector<std::string> m_roots;
    bool m_filled = false;
    WatchRequest m_watchRequest;
    wxTreeItemId m_watchedItem;
    std::string m_watchedFolder;
    wxTimer m_burstTimer;
    int m_watchRefreshes = 0;
    std::unordered_map<std::string, int> m_iconByExtension;
};

}  // namespace app
