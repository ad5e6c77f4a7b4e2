/// @file CSolutionBarProjectTree: listing folders and the file commands of the project tree.
#include "app/panes/solution_bar_project_tree.h"

#include "app/application/app_helpers.h"
#include "app/panes/project_command_ids.h"
#include "app/panes/project_file_dialog.h"
#include "app/panes/project_file_ops.h"
#include "app/application/wispen_app.h"
#include "editor/scintilla_helpers.h"
#include "editor/wispen_view.h"
#include "platform/clipboard_state.h"
#include "platform/id_table.h"
#include "platform/message_box.h"
#include "platform/file_chooser_name.h"
#include "platform/native_path.h"
#include "platform/terminal.h"
#include "platform/wx_resources.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filedlg.h>
#include <wx/menu.h>

namespace app {

namespace {

/// The sort key of a path: lower-cased (ASCII directly, the rest through wx).
std::string LowerKey(const std::string& path)
{
    // A path with any byte of 0x80 or above takes the wx route, because lower-casing byte by byte
    // would leave its non-ASCII letters unchanged.
    bool ascii = true;
    // The bytes are read as unsigned char because a signed char would hold them as negative
    // numbers and the test against 0x80 would never match.
    for (unsigned char c : path)
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    if (!ascii)
        return platform::PathFromWx(platform::PathToWx(path).Lower());
    // Only A to Z are shifted, so "Src/README.md" gives "src/readme.md" while digits, dots and
    // slashes keep their values.
    std::string key = path;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return key;
}

// One directory entry while FillFolder sorts. The key is worked out once per entry, so the sort
// does not lower-case both paths again at each comparison.
struct Entry {
    std::string name;
    std::string key;
    bool folder;
};

}  // namespace

// Orders two records: negative puts a first, positive puts b first. A missing record goes after an
// existing one and two missing ones are equal. Folders go before files, so folder "src" precedes
// file "abc.txt". Paths that differ only in case compare as 0.
int CompareProjectItems(const ProjectItemRecord* a, const ProjectItemRecord* b)
{
    if (!a || !b)
        return a ? -1 : (b ? 1 : 0);
    if (a->IsFolder() != b->IsFolder())
        return a->IsFolder() ? -1 : 1;
    return LowerKey(a->path).compare(LowerKey(b->path));
}

// Wires the tree up: mouse, keyboard and menu events lead to the On... handlers, which act on the
// current selection. The two questions that need a dialog are held as function members, so the
// handlers call them without knowing which dialog answers.
CSolutionBarProjectTree::CSolutionBarProjectTree(wxWindow* parent, wxWindowID id)
    : CBaseTreeCtrl(parent, id,
                    wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS | wxTR_FULL_ROW_HIGHLIGHT | wxBORDER_NONE)
{
    LoadImageList(kBitmapId);
    Bind(wxEVT_TREE_ITEM_EXPANDING, &CSolutionBarProjectTree::OnItemExpanding, this, GetId());
    Bind(wxEVT_TREE_ITEM_ACTIVATED, &CSolutionBarProjectTree::OnItemActivated, this, GetId());
    Bind(wxEVT_RIGHT_DOWN, &CSolutionBarProjectTree::OnRightDown, this);
    // The Delete key deletes the selected file or folder, as the menu's
    // Delete does (and asks the same question first).
    Bind(wxEVT_TREE_KEY_DOWN, [this](wxTreeEvent& event) {
        // Any other key, or Delete with a modifier held (Shift included), is skipped so that
        // normal key handling goes on.
        if (event.GetKeyCode() != WXK_DELETE || event.GetKeyEvent().HasAnyModifiers()) {
            event.Skip();
            return;
        }
        // The key is turned into the menu's own command event, so key and menu share one path
        // through OnDelete.
        wxCommandEvent command(wxEVT_MENU, platform::ToWxId(project::kCmdDelete));
        command.SetEventObject(this);
        ProcessWindowEvent(command);
    }, GetId());
    using namespace project;
    // Menu commands and their handlers in one table. A new command needs a line here, or its menu
    // event never reaches this class.
    const std::pair<int, void (CSolutionBarProjectTree::*)(wxCommandEvent&)> commands[] = {
        {kCmdOpen, &CSolutionBarProjectTree::OnOpen},
        {kCmdOpenHex, &CSolutionBarProjectTree::OnOpenHex},
        {kCmdDelete, &CSolutionBarProjectTree::OnDelete},
        {kCmdRename, &CSolutionBarProjectTree::OnRename},
        {kCmdNewFile, &CSolutionBarProjectTree::OnNewFile},
        {kCmdNewFolder, &CSolutionBarProjectTree::OnNewFolder},
        {kCmdCopyText, &CSolutionBarProjectTree::OnCopyText},
        {kCmdInsertText, &CSolutionBarProjectTree::OnInsertText},
        {kCmdAddFiles, &CSolutionBarProjectTree::OnAddFiles},
        {kCmdCopyPath, &CSolutionBarProjectTree::OnCopyPath},
        {kCmdRefresh, &CSolutionBarProjectTree::OnRefresh},
        {kCmdTerminal, &CSolutionBarProjectTree::OnTerminal},
    };
    for (const auto& [command, handler] : commands)
        Bind(wxEVT_MENU, handler, this, platform::ToWxId(command));

    // Returns false when the dialog is cancelled, and name is then left as it was. OnNewFile
    // creates a file only on true.
    m_askName = [this](std::string& name) {
        CProjectFileDialog dialog(this);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        name = dialog.GetFileName();
        return true;
    };
    // Same contract as m_askName: false means cancelled and paths stays untouched. The dialog may
    // give several files at once, and they must exist.
    m_askFiles = [this](std::vector<std::string>& paths) {
        wxFileDialog dialog(this, wxFileSelectorPromptStr, wxString(), wxString(), "All Files (*.*)|*",
                            wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        paths = platform::ChosenPaths(dialog);
        return true;
    };
}

// Gives null for an invalid item, an item without data, or data of another type. Callers can
// therefore pass GetSelection() or GetItemParent() straight in and test only the result.
ProjectItemRecord* CSolutionBarProjectTree::Record(const wxTreeItemId& item) const
{
    return item.IsOk() ? dynamic_cast<ProjectItemRecord*>(GetItemData(item)) : nullptr;
}

const ProjectItemRecord* CSolutionBarProjectTree::GetRecord(const wxTreeItemId& item) const
{
    return Record(item);
}

// Replaces the whole tree, which also deletes the old records. Only the root is made here; its
// contents come from expanding it, because OnItemExpanding lists a folder whose record is not yet
// marked filled.
void CSolutionBarProjectTree::SetProjectFolder(const std::string& path)
{
    DeleteAllItems();
    // Without a folder the tree stays empty: a root of "" would list "/".
    if (path.empty())
        return;
    const wxTreeItemId root =
        AddRoot(platform::PathToWx(path), kImageFolder, kImageFolderOpen, new ProjectItemRecord(path, path, true));
    // Must come before Expand: the root has no children yet, and an item without children has
    // nothing to expand.
    SetItemHasChildren(root, true);
    Expand(root);
}

// Searches the direct children only, by the record's name and with case counting. The result is an
// invalid id when nothing matches.
wxTreeItemId CSolutionBarProjectTree::FindChild(const wxTreeItemId& parent, const std::string& name) const
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk(); child = GetNextChild(parent, cookie))
        if (const ProjectItemRecord* record = Record(child); record && record->name == name)
            return child;
    return {};
}

// Adds one item at the end of the parent's children, without sorting. The tree takes over the
// record and deletes it together with the item.
wxTreeItemId CSolutionBarProjectTree::AppendEntry(const wxTreeItemId& parent, std::unique_ptr<ProjectItemRecord> record)
{
    // The folder flag and the label are taken first, because release() below empties the pointer.
    const bool folder = record->IsFolder();
    const wxString label = platform::PathToWx(record->name);
    const wxTreeItemId item = AppendItem(parent, label, folder ? kImageFolder : kImageFile,
                                         folder ? kImageFolderOpen : kImageFile, record.release());
    if (folder)
        SetItemHasChildren(item, true);
    return item;
}

// Reads a folder from disk again and rebuilds its children. All earlier child items and their
// records are deleted, so item ids or record pointers below this folder must not be kept across
// the call. Subfolders come back collapsed and are listed when they are opened.
void CSolutionBarProjectTree::FillFolder(const wxTreeItemId& item)
{
    ProjectItemRecord* record = Record(item);
    if (!record || !record->IsFolder())
        return;
    DeleteChildren(item);
    std::vector<Entry> entries;
    // If the folder cannot be opened the list stays empty, but it still counts as filled below. A
    // refresh of the folder tries again.
    if (DIR* dir = ::opendir(record->path.c_str())) {
        while (const dirent* found = ::readdir(dir)) {
            const std::string_view name = found->d_name;
            if (name == "." || name == "..")
                continue;
            // A directory that readdir already reports as such needs no further stat call.
            Entry entry{std::string(name), {}, found->d_type == DT_DIR};
            // A link to a folder is browsed as a folder; delete never follows it.
            if (found->d_type == DT_LNK || found->d_type == DT_UNKNOWN) {
                struct stat st {};
                // The flags value 0 makes fstatat follow links, so a link to a directory gives
                // folder = true. A broken link fails the call and is shown as a file.
                entry.folder = ::fstatat(::dirfd(dir), found->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
            }
            // The key covers the whole path, as in CompareProjectItems, so a fresh listing has the
            // order that comparison defines.
            entry.key = LowerKey(JoinPath(record->path, entry.name));
            entries.push_back(std::move(entry));
        }
        ::closedir(dir);
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Folders first, then by key: folders "Lib" and "app" with files "b.txt" and "A.txt" come
        // out as app, Lib, A.txt, b.txt.
        if (a.folder != b.folder)
            return a.folder;
        return a.key < b.key;
    });
    // Holds back repainting while the items are added, so a large folder is drawn once. Each
    // Freeze needs its Thaw.
    Freeze();
    for (Entry& entry : entries)
        AppendEntry(item, std::make_unique<ProjectItemRecord>(entry.name, JoinPath(record->path, entry.name),
                                                              entry.folder));
    Thaw();
    // Stops OnItemExpanding from listing again, so closing and reopening a folder keeps its items.
    record->filled = true;
    // An empty folder loses its expand button here. AppendEntry had given it one before its
    // contents were known.
    SetItemHasChildren(item, !entries.empty());
}

// Lets the tree's own sorting use the same order as the listing.
int CSolutionBarProjectTree::OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b)
{
    return CompareProjectItems(Record(a), Record(b));
}

// Lists a folder the first time it opens, so large projects are read from disk level by level.
// Later openings find filled set and reuse the items.
void CSolutionBarProjectTree::OnItemExpanding(wxTreeEvent& event)
{
    const ProjectItemRecord* record = Record(event.GetItem());
    if (record && record->IsFolder() && !record->filled)
        FillFolder(event.GetItem());
    event.Skip();
}

// The folder that new items go into: the selected folder itself, or the parent of a selected file.
// Without a selection the id is invalid, and FolderOfItem then gives an empty path.
wxTreeItemId CSolutionBarProjectTree::GetSelectedFolder()
{
    const wxTreeItemId selected = GetSelection();
    if (!selected.IsOk())
        return {};
    if (IsFolderItem(selected)) {
        // Expanding first gets the folder listed. Items appended to an unlisted folder would be
        // thrown away and read again at its first opening, since FillFolder begins by deleting the
        // children.
        Expand(selected);
        return selected;
    }
    return GetItemParent(selected);
}

// An empty string means "not a folder". The create and add operations use that as their guard, so
// no path is ever joined to an empty folder.
std::string CSolutionBarProjectTree::FolderOfItem(const wxTreeItemId& item) const
{
    const ProjectItemRecord* record = Record(item);
    return record && record->IsFolder() ? record->path : std::string();
}

// --- Operations -------------------------------------------------------------

wxTreeItemId CSolutionBarProjectTree::CreateFileIn(const wxTreeItemId& folder, const std::string& name)
{
    const std::string folderPath = FolderOfItem(folder);
    if (folderPath.empty())
        return {};
    // The name is checked before it becomes part of a path, so a refused name touches nothing on
    // disk.
    if (!IsValidItemName(name)) {
        wxBell();
        return {};
    }
    const std::string path = JoinPath(folderPath, name);
    // Only a missing file is made; an existing one keeps every byte.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // The descriptor is only proof that the file was made; it is closed at once and the file is
    // opened again by path below. EEXIST passes through on purpose: asking for an existing name
    // opens that file.
    if (fd >= 0) {
        ::close(fd);
    } else if (errno != EEXIST) {
        platform::ShowMessageBox(project::kMsgCreateFileFailed, wxOK | wxICON_ERROR, {path, std::strerror(errno)});
        return {};
    }
    // The tree gains an item only after the document has opened.
    if (!wxGetApp().OpenDocumentFile(path))
        return {};
    // A file the tree already shows is not shown twice.
    wxTreeItemId item = FindChild(folder, name);
    if (!item.IsOk())
        item = AppendEntry(folder, std::make_unique<ProjectItemRecord>(name, path, false));
    // A folder that was empty had its expand button taken away by FillFolder, so it is put back.
    SetItemHasChildren(folder, true);
    return item;
}

// Makes a folder under the fixed name kNewFolderName and opens its label for editing, so the
// user's own name arrives as a rename. If that name is already taken, mkdir fails and the call
// ends with a bell and an invalid id.
wxTreeItemId CSolutionBarProjectTree::CreateFolderIn(const wxTreeItemId& folder)
{
    const std::string folderPath = FolderOfItem(folder);
    if (folderPath.empty())
        return {};
    const std::string path = JoinPath(folderPath, kNewFolderName);
    if (::mkdir(path.c_str(), 0777) != 0) {
        wxBell();
        return {};
    }
    Expand(folder);
    const wxTreeItemId item = AppendEntry(folder, std::make_unique<ProjectItemRecord>(kNewFolderName, path, true));
    SetItemHasChildren(folder, true);
    // Selected before editing, so that later commands, which work on the selection, apply to the
    // new folder.
    SelectItem(item);
    EditLabel(item);
    return item;
}

// Copies the given files into the folder and opens each copy. Returns how many were copied, opened
// and added to the tree, so with three files of which one already exists in the folder the result
// is 2.
int CSolutionBarProjectTree::AddFilesTo(const wxTreeItemId& folder, const std::vector<std::string>& paths)
{
    const std::string folderPath = FolderOfItem(folder);
    if (folderPath.empty())
        return 0;
    int added = 0;
    for (const std::string& source : paths) {
        const std::string name = NameOfPath(source);
        const std::string target = JoinPath(folderPath, name);
        // A copy never overwrites; a copy that fails is named, and the
        // other files are still copied.
        if (!IsValidItemName(name))
            continue;
        if (!CopyFileNoReplace(source, target)) {
            // The reason is copied into a string straight away, because later calls may change
            // errno and the buffer strerror returns.
            const std::string reason = std::strerror(errno);
            platform::ShowMessageBox(project::kMsgCopyFailed, wxOK | wxICON_EXCLAMATION, {source, folderPath, reason},
                                     this);
            continue;
        }
        // A copy is shown and counted only once it has opened as a document.
        if (!wxGetApp().OpenDocumentFile(target))
            continue;
        AppendEntry(folder, std::make_unique<ProjectItemRecord>(name, target, false));
        SetItemHasChildren(folder, true);
        ++added;
    }
    return added;
}

// Renames on disk first and changes the records and label only when that worked, so the tree keeps
// naming what is really there. The root has no parent record and is refused. An unchanged name
// counts as success.
bool CSolutionBarProjectTree::RenameItem(const wxTreeItemId& item, const std::string& requested)
{
    ProjectItemRecord* record = Record(item);
    const ProjectItemRecord* parent = Record(GetItemParent(item));
    if (!record || !parent) {
        wxBell();
        return false;
    }
    std::string name = requested;
    // An empty request opens the label editor. The name is then set to the current one, so this
    // call ends at the "target == record->path" test and renames nothing; the typed text comes
    // back through SetItemLabel.
    if (name.empty()) {
        EditLabel(item);
        name = record->name;
    }
    // Kept so that a refused name can be replaced by the real one in the tree.
    const wxString oldLabel = platform::PathToWx(record->name);
    if (!IsValidItemName(name)) {
        SetItemText(item, oldLabel);
        wxBell();
        return false;
    }
    const std::string target = JoinPath(parent->path, name);
    if (target == record->path)
        return true;
    // Never onto an existing name: the other file would be lost.
    if (!RenameNoReplace(record->path, target)) {
        SetItemText(item, oldLabel);
        wxBell();
        return false;
    }
    // The old path must be saved before the record is overwritten, since both the children and the
    // open documents are matched against it.
    const std::string oldPath = record->path;
    record->name = name;
    record->path = target;
    SetItemText(item, platform::PathToWx(name));
    if (record->IsFolder())
        RepathBranch(item, oldPath, target);
    // Open documents follow their file: a save never brings the old name back.
    wxGetApp().FollowMovedPath(oldPath, target);
    return true;
}

// Gives the listed items below a renamed folder their new paths by swapping the prefix. With
// "/p/old" renamed to "/p/new", "/p/old/a/b.c" keeps "/a/b.c" and becomes "/p/new/a/b.c". Folders
// not yet listed need only their own path changed, because FillFolder reads from it later.
void CSolutionBarProjectTree::RepathBranch(const wxTreeItemId& item, const std::string& oldPath,
                                           const std::string& newPath)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie)) {
        if (ProjectItemRecord* record = Record(child); record && record->path.compare(0, oldPath.size(), oldPath) == 0)
            record->path = newPath + record->path.substr(oldPath.size());
        RepathBranch(child, oldPath, newPath);
    }
}

// Asks, deletes from disk and then removes the item. Returns true only when the whole path was
// deleted; refusing the root, answering no and a failed delete all give false.
bool CSolutionBarProjectTree::DeleteItemWithQuestion(const wxTreeItemId& item)
{
    const ProjectItemRecord* record = Record(item);
    if (!record)
        return false;
    if (item == GetRootItem() || !GetItemParent(item).IsOk()) {
        platform::ShowMessageBox(project::kMsgCannotDeleteRoot, wxOK | wxICON_INFORMATION);
        return false;
    }
    if (platform::ShowMessageBox(project::kMsgDeleteQuestion, wxYES_NO | wxICON_QUESTION, {record->path}) != wxYES)
        return false;
    // Path and kind are copied because DeleteBranch deletes the record they come from.
    const std::string path = record->path;
    const bool folder = record->IsFolder();
    // The delete is passed as a callback to the application, which also knows the open documents.
    // The item goes only when this reports success.
    if (wxGetApp().RemoveFileOfDocuments(path, [&path] { return DeletePathNoFollow(path); })) {
        DeleteBranch(item, true);
        return true;
    }
    wxBell();
    // Part of a folder may be gone: show what is left.
    if (folder) {
        struct stat st {};
        // lstat looks at the path itself, so a link whose target is missing still counts as
        // present.
        if (::lstat(path.c_str(), &st) == 0)
            FillFolder(item);
        else
            DeleteBranch(item, true);
    }
    return false;
}

// Rereads the selected folder from disk; a selected file is left alone.
void CSolutionBarProjectTree::RefreshSelected()
{
    const wxTreeItemId selected = GetSelection();
    if (IsFolderItem(selected))
        FillFolder(selected);
}

// Builds a fresh menu for one item, owned by the caller. The result is null when the menu cannot
// be made, so callers must test it.
std::unique_ptr<wxMenu> CSolutionBarProjectTree::MakeContextMenu(const wxTreeItemId& item) const
{
    std::unique_ptr<wxMenu> menu(platform::MakePopupMenu(kContextMenuId));
    if (!menu)
        return menu;
    const auto grey = [&menu](int command) {
        // Looks the command up first, because wx asserts when Enable is given an id the menu does
        // not have.
        if (menu->FindItem(platform::ToWxId(command)))
            menu->Enable(platform::ToWxId(command), false);
    };
    using namespace project;
    // Opening and text commands need a file, while refreshing needs a folder; the commands that do
    // not fit are greyed rather than removed.
    if (IsFolderItem(item)) {
        for (int command : {kCmdOpen, kCmdOpenHex, kCmdInsertText, kCmdCopyText})
            grey(command);
    } else {
        grey(kCmdRefresh);
    }
    return menu;
}

// --- Base hooks ----------------------------------------------------------------

void CSolutionBarProjectTree::OnItemCopied(const wxTreeItemId& parent, const wxTreeItemId& newItem,
                                           const wxTreeItemData* source)
{
    const auto* from = dynamic_cast<const ProjectItemRecord*>(source);
    const ProjectItemRecord* folder = Record(parent);
    if (!from || !folder)
        return;
    // The copy gets a record of its own, since each item deletes its data and a shared record
    // would be freed twice. The path is built from the new parent, so that parent must already
    // have its record for a copied branch to get correct paths.
    auto* record = new ProjectItemRecord(from->name, JoinPath(folder->path, from->name), from->IsFolder());
    // A listed folder brings its listed children along: the copy is listed too.
    record->filled = from->filled;
    SetItemData(newItem, record);
    SetItemHasChildren(parent, true);
}

// Moves the file or folder on disk for a drag. False means that nothing was moved. The records are
// not changed here; OnItemCopied makes new ones for the copied items.
bool CSolutionBarProjectTree::OnItemDropped(const wxTreeItemId& dragged, const wxTreeItemId& target)
{
    const ProjectItemRecord* moved = Record(dragged);
    // A file as target stands for its folder.
    const ProjectItemRecord* folder = IsFolderItem(target) ? Record(target) : Record(GetItemParent(target));
    if (!moved || !folder) {
        wxBell();
        return false;
    }
    const std::string movedTo = JoinPath(folder->path, moved->name);
    if (!MoveNoReplace(moved->path, movedTo)) {
        wxBell();
        return false;
    }
    // The dragged record still holds the old path at this point, which is what open documents are
    // matched by.
    wxGetApp().FollowMovedPath(moved->path, movedTo);
    return true;
}

// Takes the edited label as a rename request. The result can be ignored because RenameItem puts
// the old label back itself when the name is refused.
void CSolutionBarProjectTree::SetItemLabel(const wxTreeItemId& item, const wxString& text)
{
    RenameItem(item, platform::PathFromWx(text));
}

// --- Events and commands ---------------------------------------------------------

void CSolutionBarProjectTree::OnItemActivated(wxTreeEvent& event)
{
    const ProjectItemRecord* record = Record(event.GetItem());
    // Activating a file opens it; for a folder the event is skipped, so the tree's default action
    // still happens.
    if (record && !record->IsFolder())
        wxGetApp().OpenDocumentFile(record->path);
    else
        event.Skip();
}

void CSolutionBarProjectTree::OnRightDown(wxMouseEvent& event)
{
    int flags = 0;
    const wxTreeItemId hit = HitTest(event.GetPosition(), flags);
    // Clicks beside an item, on empty space or on the expand button, do not open the menu.
    if (!hit.IsOk() || !(flags & wxTREE_HITTEST_ONITEM)) {
        event.Skip();
        return;
    }
    // The menu's commands act on the selection, so it must move to the clicked item before the
    // menu opens.
    SelectItem(hit);
    if (std::unique_ptr<wxMenu> menu = MakeContextMenu(hit))
        PopupMenu(menu.get(), event.GetPosition());
}

void CSolutionBarProjectTree::OnOpen(wxCommandEvent&)
{
    const ProjectItemRecord* record = Record(GetSelection());
    if (record && !record->IsFolder())
        wxGetApp().OpenDocumentFile(record->path);
}

void CSolutionBarProjectTree::OnOpenHex(wxCommandEvent&)
{
    const ProjectItemRecord* record = Record(GetSelection());
    if (record && !record->IsFolder())
        wxGetApp().OpenFileAsHex(record->path);
}

void CSolutionBarProjectTree::OnDelete(wxCommandEvent&)
{
    DeleteItemWithQuestion(GetSelection());
}

void CSolutionBarProjectTree::OnRename(wxCommandEvent&)
{
    RenameItem(GetSelection(), std::string());
}

void CSolutionBarProjectTree::OnNewFile(wxCommandEvent&)
{
    const wxTreeItemId folder = GetSelectedFolder();
    // Checked before asking, so the user is not asked for a name that could not be used.
    if (FolderOfItem(folder).empty())
        return;
    std::string name;
    // An unset function member counts as a cancelled question, since calling an empty
    // std::function would throw.
    if (m_askName && m_askName(name))
        CreateFileIn(folder, name);
}

void CSolutionBarProjectTree::OnNewFolder(wxCommandEvent&)
{
    CreateFolderIn(GetSelectedFolder());
}

// Fetches the selected file's text for copying or inserting. False means no file is selected or
// the file was refused. An empty file still gives true, because only the refusal text decides.
bool CSolutionBarProjectTree::ReadSelectedText(std::string& text)
{
    const ProjectItemRecord* record = Record(GetSelection());
    if (!record || record->IsFolder())
        return false;
    std::string refused;
    text = ReadFileTextForCopy(record->path, &refused);
    if (refused.empty())
        return true;
    // A FIFO or a device in the project folder is named, never read.
    platform::ShowMessageText(refused, wxOK | wxICON_INFORMATION);
    return false;
}

void CSolutionBarProjectTree::OnCopyText(wxCommandEvent&)
{
    std::string text;
    if (ReadSelectedText(text))
        CopyTextToClipboard(text);
}

void CSolutionBarProjectTree::OnInsertText(wxCommandEvent&)
{
    auto* view = dynamic_cast<editor::CWispenView*>(wxGetApp().GetActiveView());
    // The view is tested before the file is read, so without a text view there is neither a read
    // nor a message.
    if (!view || !view->GetScintilla())
        return;
    std::string text;
    if (ReadSelectedText(text))
        editor::CScintillaHelpers(*view->GetScintilla()).InsertSnippet(text);
}

void CSolutionBarProjectTree::OnAddFiles(wxCommandEvent&)
{
    const wxTreeItemId folder = GetSelectedFolder();
    if (FolderOfItem(folder).empty())
        return;
    std::vector<std::string> paths;
    if (m_askFiles && m_askFiles(paths))
        AddFilesTo(folder, paths);
}

void CSolutionBarProjectTree::OnCopyPath(wxCommandEvent&)
{
    if (const ProjectItemRecord* record = Record(GetSelection()))
        platform::CopyPathToClipboard(record->path);
}

void CSolutionBarProjectTree::OnRefresh(wxCommandEvent&)
{
    RefreshSelected();
}

void CSolutionBarProjectTree::OnTerminal(wxCommandEvent&)
{
    const ProjectItemRecord* record = Record(GetSelection());
    if (!record)
        return;
    // The directory part of the item's path: a file's folder, a folder's parent.
    const std::string folder = ParentFolderOf(record->path);
    if (folder.empty() || !platform::StartTerminalIn(folder))
        platform::ShowMessageBox(project::kMsgNoTerminal, wxOK | wxICON_ERROR);
}

}  // namespace app
