/// @file CFileSysTreeCtrl: the folder tree of the Folders pane.
#include "app/panes/file_sys_tree_ctrl.h"

#include "editor/file_info_dialog.h"

#include "app/application/app_helpers.h"
#include "app/application/wispen_app.h"
#include "app/panes/base_tree_ctrl.h"
#include "app/panes/workspace_pane_ids.h"
#include "platform/clipboard_state.h"
#include "platform/id_table.h"
#include "platform/native_path.h"
#include "platform/wx_resources.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unordered_set>
#include <wx/artprov.h>
#include <wx/generic/dirctrlg.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/settings.h>

namespace app {

namespace {

constexpr int kBurstTimerId = 1;

// Gives the lower-case form by which names are sorted, so "README.txt" becomes "readme.txt". Plain
// ASCII names are folded by hand; one byte of 0x80 or above sends the whole name through the
// Unicode conversion.
std::string SortKeyOf(const std::string& name)
{
    for (unsigned char c : name)
        if (c >= 0x80)
            return platform::PathFromWx(platform::PathToWx(name).Lower());
    std::string key = name;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return key;
}

// Adds a slash only where one is needed: "/" and "etc" give "/etc", "/home" and "etc" give
// "/home/etc". An empty folder gives the bare name.
std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// The last part of a path, without trailing slashes: "/mnt/usb/" gives "usb". The file system root
// keeps "/" as its name, since it would otherwise be blank.
std::string NameOf(const std::string& path)
{
    if (path == "/")
        return path;
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const std::size_t slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// Links are followed, so a link to a folder counts as one. A path that cannot be examined is not a
// folder.
bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// This also covers "." and "..", so the loops over readdir need no test of their own for them.
bool IsHidden(const char* name)
{
    return name[0] == '.';
}

}  // namespace

// The key is built from the member m_name because the parameter has been moved from by then;
// m_name must therefore be declared before m_key.
ShellItemData::ShellItemData(std::string path, std::string name, bool folder)
    : m_path(std::move(path)), m_name(std::move(name)), m_key(SortKeyOf(m_name)), m_folder(folder)
{
}

// Folders come first, then the order of the lower-case keys, then the exact bytes. "A.txt" and
// "a.txt" share a key, and the exact comparison puts "A.txt" first. The result is 0 only for the
// same kind and name.
int CompareShellItems(const ShellItemData& a, const ShellItemData& b)
{
    if (a.IsFolder() != b.IsFolder())
        return a.IsFolder() ? -1 : 1;
    if (const int order = a.GetSortKey().compare(b.GetSortKey()))
        return order < 0 ? -1 : 1;
    const int exact = a.GetName().compare(b.GetName());
    return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}

namespace {

/// Folder, open folder, computer, drive, CD, floppy, removable, file and
/// program icons at 16 pixels: wxFileIconsTable's first nine, in its order.
wxImageList* MakeBaseIcons()
{
    const wxSize size(16, 16);
    auto* images = new wxImageList(size.x, size.y);
    for (const char* art : {wxART_FOLDER, wxART_FOLDER_OPEN, wxART_HARDDISK, wxART_HARDDISK, wxART_CDROM,
                               wxART_FLOPPY, wxART_REMOVABLE, wxART_NORMAL_FILE, wxART_EXECUTABLE_FILE}) {
        // Each name must yield exactly one image of the list's size, because items refer to images
        // by wxFileIconsTable number. A missing icon is replaced by an empty bitmap, not skipped.
        wxBitmap bitmap = wxArtProvider::GetBitmap(art, wxART_CMN_DIALOG, size);
        if (!bitmap.IsOk())
            bitmap = wxBitmap(size.x, size.y);
        else if (bitmap.GetSize() != size)
            bitmap = wxBitmap(bitmap.ConvertToImage().Rescale(size.x, size.y, wxIMAGE_QUALITY_HIGH));
        images->Add(bitmap);
    }
    return images;
}

}  // namespace

// Sets up icons and handlers but adds no items; the tree stays empty until FillRoot is called.
CFileSysTreeCtrl::CFileSysTreeCtrl(wxWindow* parent, wxWindowID id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_NONE),
      m_roots(DefaultRootFolders()),
      m_burstTimer(this, kBurstTimerId)
{
    // The tree's own icons, in the order of wxFileIconsTable's first ones.
    // That table's own list is not used: making it reads the whole MIME
    // database (every .desktop file) at start-up, while only a listed file
    // needs it, for its extension's icon (see FileIcon).
    AssignImageList(MakeBaseIcons());
    AssignButtonsImageList(MakeExpanderImages(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)));
    Bind(wxEVT_TREE_ITEM_EXPANDING, &CFileSysTreeCtrl::OnItemExpanding, this, GetId());
    Bind(wxEVT_TREE_ITEM_ACTIVATED, &CFileSysTreeCtrl::OnItemActivated, this, GetId());
    Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, &CFileSysTreeCtrl::OnItemMenu, this, GetId());
    Bind(wxEVT_TREE_SEL_CHANGED, &CFileSysTreeCtrl::OnSelChanged, this, GetId());
    Bind(wxEVT_TREE_DELETE_ITEM, &CFileSysTreeCtrl::OnDeleteItem, this, GetId());
    Bind(wxEVT_TIMER, &CFileSysTreeCtrl::OnBurstTimer, this, kBurstTimerId);
    // The menu events reach this window because it is the one that pops the menu up. RunCommand
    // applies them to the selected file.
    for (int command : {panes::kCmdOpen, panes::kCmdOpenHex, panes::kCmdCopyPath, panes::kCmdOpenFolder,
                        panes::kCmdFileInfo})
        Bind(wxEVT_MENU, &CFileSysTreeCtrl::OnMenuCommand, this, platform::ToWxId(command));
    // File properties are for files, not folders.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(SelectionIsFile()); },
         platform::ToWxId(panes::kCmdFileInfo));
}

CFileSysTreeCtrl::~CFileSysTreeCtrl()
{
    m_burstTimer.Stop();
    // Whoever watches for the tree stops before the tree is gone.
    if (m_watchRequest && !m_watchedFolder.empty())
        m_watchRequest(std::string());
    // Items deleted with the window must not reach the handlers of a half-destroyed tree.
    Unbind(wxEVT_TREE_DELETE_ITEM, &CFileSysTreeCtrl::OnDeleteItem, this, GetId());
    Unbind(wxEVT_TREE_SEL_CHANGED, &CFileSysTreeCtrl::OnSelChanged, this, GetId());
}

// --- Roots --------------------------------------------------------------------------

std::vector<std::string> CFileSysTreeCtrl::DefaultRootFolders()
{
    // The order here is the order of the roots: home, desktop, "/", then the folders found under
    // the volume folders.
    std::vector<std::string> candidates;
    if (const char* home = std::getenv("HOME"); home && *home)
        candidates.emplace_back(home);
    std::string desktop;
    if (GetSpecialFolder(kFolderDesktop, desktop))
        candidates.push_back(desktop);
    candidates.emplace_back("/");
    std::string user;
    if (const char* name = std::getenv("USER"); name && *name)
        user = name;
    std::vector<std::string> volumeFolders = {"/mnt"};
    if (!user.empty()) {
        // Both go in at the front, so the volume folders are searched as /media/user,
        // /run/media/user and /mnt. Without a USER value only /mnt is searched.
        volumeFolders.insert(volumeFolders.begin(), "/run/media/" + user);
        volumeFolders.insert(volumeFolders.begin(), "/media/" + user);
    }
    for (const std::string& folder : volumeFolders) {
        std::vector<Entry> entries;
        if (!ReadFolder(folder, entries))
            continue;
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return SortKeyOf(a.name) < SortKeyOf(b.name); });
        for (const Entry& entry : entries)
            if (entry.folder)
                candidates.push_back(JoinPath(folder, entry.name));
    }
    std::vector<std::string> roots;
    // Candidates that are not folders drop out, and a path found twice keeps its first place. The
    // test compares path text, so two spellings of one folder both stay.
    for (const std::string& path : candidates)
        if (IsDirectory(path) && std::find(roots.begin(), roots.end(), path) == roots.end())
            roots.push_back(path);
    return roots;
}

// Empties the tree and stops the watch. The new roots appear only at the next FillRoot, which
// m_filled = false makes possible again.
void CFileSysTreeCtrl::SetRootFolders(std::vector<std::string> roots)
{
    m_burstTimer.Stop();
    DeleteAllItems();
    m_roots = std::move(roots);
    m_filled = false;
    m_watchRefreshes = 0;
    m_watchedItem = wxTreeItemId();
    if (!m_watchedFolder.empty()) {
        m_watchedFolder.clear();
        if (m_watchRequest)
            m_watchRequest(m_watchedFolder);
    }
}

// Does its work once; later calls return at once until SetRootFolders clears m_filled.
void CFileSysTreeCtrl::FillRoot()
{
    if (m_filled)
        return;
    m_filled = true;
    // The hidden root is marked by its empty path, which GetItemPath, RefreshItem and others test
    // for. It counts as filled so that no expansion tries to read a folder with that path.
    auto* rootData = new ShellItemData(std::string(), std::string(), true);
    rootData->filled = true;
    const wxTreeItemId root = AddRoot(wxString(), -1, -1, rootData);
    for (const std::string& path : m_roots) {
        auto* record = new ShellItemData(path, NameOf(path), true);
        const wxTreeItemId item = AppendItem(root, platform::PathToWx(record->GetName()), wxFileIconsTable::folder,
                                             wxFileIconsTable::folder_open, record);
        SetItemHasChildren(item, FolderHasContent(path));
    }
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = GetFirstChild(root, cookie);
    if (first.IsOk()) {
        // Expanding reads the folder through OnItemExpanding, and selecting it starts the watch
        // through OnSelChanged.
        Expand(first);
        SelectItem(first);
    }
}

// --- Reading folders -------------------------------------------------------------------

bool CFileSysTreeCtrl::ReadFolder(const std::string& path, std::vector<Entry>& entries)
{
    // Names are appended to whatever the caller's list holds. False means only that the folder
    // could not be opened; an empty folder gives true and no entries.
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return false;
    while (const dirent* found = ::readdir(dir)) {
        if (IsHidden(found->d_name))
            continue;
        Entry entry{found->d_name, found->d_type == DT_DIR};
        // A link is shown as what it points to; an unknown type is asked for.
        if (found->d_type == DT_LNK || found->d_type == DT_UNKNOWN) {
            struct stat st {};
            // The flag 0 makes the call follow links. A link whose target is missing fails here
            // and is listed as a file.
            entry.folder = ::fstatat(::dirfd(dir), found->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    return true;
}

// Decides whether a folder gets an expander button, stopping at the first visible name. A folder
// with only hidden names counts as empty, in line with ReadFolder.
bool CFileSysTreeCtrl::FolderHasContent(const std::string& path)
{
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir))
        if (!IsHidden(entry->d_name)) {
            found = true;
            break;
        }
    ::closedir(dir);
    return found;
}

// Only the part after the last dot counts: "a.tar.gz" is looked up as "gz". "README", ".bashrc"
// and "name." have no extension here and get the plain file icon.
int CFileSysTreeCtrl::FileIcon(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
    if (extension.empty())
        return wxFileIconsTable::file;
    auto found = m_iconByExtension.find(extension);
    if (found != m_iconByExtension.end())
        return found->second;
    // The extension's icon from the MIME database, copied into the tree's list.
    int icon = wxTheFileIconsTable->GetIconID(wxString::FromUTF8(extension));
    // Numbers up to executable mean the same picture in both lists, since MakeBaseIcons follows
    // the table's order. Higher ones exist only in the shared list and need a copy, whose index in
    // the tree's own list is the one to use.
    if (icon > wxFileIconsTable::executable) {
        wxImageList* shared = wxTheFileIconsTable->GetSmallImageList();
        wxImageList* own = GetImageList();
        icon = shared && own ? own->Add(shared->GetBitmap(icon)) : int(wxFileIconsTable::file);
        if (icon < 0)
            icon = wxFileIconsTable::file;
    }
    // The plain icon is remembered too, so an extension without an icon is looked up once.
    m_iconByExtension.emplace(extension, icon);
    return icon;
}

// The cast is unchecked: each item of this tree must be created with a ShellItemData. Callers must
// expect null for an invalid item.
ShellItemData* CFileSysTreeCtrl::Record(const wxTreeItemId& item) const
{
    return item.IsOk() ? static_cast<ShellItemData*>(GetItemData(item)) : nullptr;
}

const ShellItemData* CFileSysTreeCtrl::GetShellItemData(const wxTreeItemId& item) const
{
    return Record(item);
}

// Adds one entry at the end of the parent. Order is the caller's concern: FillChildren appends in
// sorted order and AddNewChildren sorts afterwards.
wxTreeItemId CFileSysTreeCtrl::AppendEntry(const wxTreeItemId& parent, const std::string& folderPath,
                                           const Entry& entry)
{
    auto* record = new ShellItemData(JoinPath(folderPath, entry.name), entry.name, entry.folder);
    const int image = entry.folder ? int(wxFileIconsTable::folder) : FileIcon(entry.name);
    const int selected = entry.folder ? int(wxFileIconsTable::folder_open) : image;
    const wxTreeItemId item = AppendItem(parent, platform::PathToWx(entry.name), image, selected, record);
    // A look into the subfolder decides on its button, so that a folder can be opened before its
    // own children are read.
    if (entry.folder && FolderHasContent(record->GetPath()))
        SetItemHasChildren(item, true);
    return item;
}

// Reads the folder into an item that must have no children yet, as names are not checked against
// existing ones. ResetItem keeps to this by deleting the children whenever it clears the filled
// mark.
void CFileSysTreeCtrl::FillChildren(const wxTreeItemId& item)
{
    ShellItemData* record = Record(item);
    if (!record || !record->IsFolder())
        return;
    // Marked before reading, so a folder that cannot be read is not tried again at each expansion.
    record->filled = true;
    std::vector<Entry> entries;
    // A folder that cannot be read (or is gone) simply has no children.
    if (!ReadFolder(record->GetPath(), entries) || entries.empty()) {
        SetItemHasChildren(item, false);
        return;
    }
    // Sorted as CompareShellItems orders the records, each key computed once.
    std::vector<std::pair<std::string, const Entry*>> order;
    order.reserve(entries.size());
    // The pairs point into entries, which must not change until the loop below is done.
    for (const Entry& entry : entries)
        order.emplace_back(SortKeyOf(entry.name), &entry);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        if (a.second->folder != b.second->folder)
            return a.second->folder;
        if (const int c = a.first.compare(b.first))
            return c < 0;
        return a.second->name < b.second->name;
    });
    Freeze();
    for (const auto& [key, entry] : order)
        AppendEntry(item, record->GetPath(), *entry);
    Thaw();
}

void CFileSysTreeCtrl::OnItemExpanding(wxTreeEvent& event)
{
    // A folder is read at its first expansion and kept until a refresh resets it.
    ShellItemData* record = Record(event.GetItem());
    if (record && record->IsFolder() && !record->filled)
        FillChildren(event.GetItem());
}

// SortChildren calls this for each pair it compares. An item without a record sorts after those
// with one.
int CFileSysTreeCtrl::OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b)
{
    const ShellItemData* first = Record(a);
    const ShellItemData* second = Record(b);
    if (!first || !second)
        return first ? -1 : (second ? 1 : 0);
    return CompareShellItems(*first, *second);
}

// Looks at direct children only and compares the name exactly, case included.
wxTreeItemId CFileSysTreeCtrl::FindChild(const wxTreeItemId& parent, const std::string& name) const
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk(); child = GetNextChild(parent, cookie))
        if (const ShellItemData* record = Record(child); record && record->GetName() == name)
            return child;
    return {};
}

std::vector<std::string> CFileSysTreeCtrl::GetChildNames(const wxTreeItemId& parent) const
{
    std::vector<std::string> names;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk(); child = GetNextChild(parent, cookie))
        if (const ShellItemData* record = Record(child))
            names.push_back(record->GetName());
    return names;
}

// --- Paths ---------------------------------------------------------------------------

std::string CFileSysTreeCtrl::GetItemPath(const wxTreeItemId& item, bool filesGiveFolder, bool foldersAllowed) const
{
    // With file /a/b.txt, filesGiveFolder gives "/a" if folders are allowed, and without it the
    // result is the file's own path. A folder with foldersAllowed false gives an empty string, as
    // the hidden root does, so callers read empty as "nothing to act on".
    const ShellItemData* record = Record(item);
    if (!record || record->GetPath().empty())
        return {};
    if (filesGiveFolder && !record->IsFolder())
        return GetItemPath(GetItemParent(item), filesGiveFolder, foldersAllowed);
    if (record->IsFolder() && !foldersAllowed)
        return {};
    return record->GetPath();
}

// --- Refreshing --------------------------------------------------------------------------

bool CFileSysTreeCtrl::IsItemStillThere(const wxTreeItemId& item) const
{
    const ShellItemData* record = Record(item);
    const ShellItemData* parent = Record(GetItemParent(item));
    if (!record || !parent)
        return false;
    // A root's parent has no folder to read, so the root is judged by its own path.
    if (parent->GetPath().empty())  // a root
        return IsDirectory(record->GetPath());
    std::vector<Entry> entries;
    ReadFolder(parent->GetPath(), entries);
    // The kind must match as well: a file replaced by a folder of the same name counts as gone. If
    // the parent cannot be read, the list is empty and the answer is false.
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& entry) {
        return entry.name == record->GetName() && entry.folder == record->IsFolder();
    });
}

// Returns a folder to its unread state. It is collapsed first so that the next expansion sends the
// expanding event that reads it again.
void CFileSysTreeCtrl::ResetItem(const wxTreeItemId& item)
{
    if (IsExpanded(item))
        Collapse(item);
    DeleteChildren(item);
    if (ShellItemData* record = Record(item))
        record->filled = false;
}

// Brings a folder that was read before into line with the disk, keeping the items that still
// match. A folder not yet read is skipped, since its first expansion will read it.
void CFileSysTreeCtrl::RefreshItem(const wxTreeItemId& item, bool recursive)
{
    ShellItemData* record = Record(item);
    if (!record || !record->filled || !record->IsFolder())
        return;
    Freeze();
    if (record->GetPath().empty()) {
        // The hidden root: its roots stay; their read branches are refreshed or reset.
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie)) {
            const ShellItemData* root = Record(child);
            if (!root || !root->filled)
                continue;
            if (IsExpanded(child))
                RefreshItem(child, recursive);
            else
                ResetItem(child);
            SetItemHasChildren(child, GetChildrenCount(child, false) > 0 || FolderHasContent(root->GetPath()));
        }
        Thaw();
        return;
    }
    // The folder is read once; every child is looked up in that reading.
    std::vector<Entry> entries;
    // If the reading fails, the list stays empty and the children are removed below.
    ReadFolder(record->GetPath(), entries);
    EntryMap present;
    present.reserve(entries.size());
    for (const Entry& entry : entries)
        present.emplace(entry.name, entry.folder);

    // The children are collected first, because deleting items during the walk would upset the
    // cookie.
    std::vector<wxTreeItemId> children;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie))
        children.push_back(child);
    std::vector<wxTreeItemId> kept;
    for (const wxTreeItemId& child : children) {
        ShellItemData* data = Record(child);
        auto found = data ? present.find(data->GetName()) : present.end();
        // An entry that changed between file and folder is deleted here, and AddNewChildren then
        // adds it again as its new kind.
        if (found == present.end() || found->second != data->IsFolder()) {
            Delete(child);
            continue;
        }
        kept.push_back(child);
        if (!data->IsFolder())
            continue;
        const bool hadButton = ItemHasChildren(child);
        const bool hasContent = FolderHasContent(data->GetPath());
        // The folder has lost its visible content, so the children read earlier go along with the
        // button.
        if (hadButton && !hasContent)
            ResetItem(child);
        SetItemHasChildren(child, hasContent);
    }
    for (const wxTreeItemId& child : kept) {
        if (GetChildrenCount(child, false) == 0)
            continue;
        // Without recursive, even an expanded subfolder is closed and will be read anew when it is
        // next opened.
        if (recursive && IsExpanded(child))
            RefreshItem(child, recursive);
        else
            ResetItem(child);
    }
    // This has to follow the deletions: it skips names still shown, so an entry of the old kind
    // would block the new one.
    AddNewChildren(item, entries);
    if (GetChildrenCount(item, false) == 0)
        SetItemHasChildren(item, false);
    Thaw();
}

void CFileSysTreeCtrl::AddNewChildren(const wxTreeItemId& item)
{
    const ShellItemData* record = Record(item);
    if (!record || !record->IsFolder() || record->GetPath().empty())
        return;
    std::vector<Entry> entries;
    ReadFolder(record->GetPath(), entries);
    AddNewChildren(item, entries);
}

void CFileSysTreeCtrl::AddNewChildren(const wxTreeItemId& item, const std::vector<Entry>& entries)
{
    const ShellItemData* record = Record(item);
    if (!record)
        return;
    std::unordered_set<std::string> shown;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie))
        if (const ShellItemData* data = Record(child))
            shown.insert(data->GetName());
    bool inserted = false;
    // Names already shown are left alone, so their items keep their state, and sorting is needed
    // only if something was added.
    for (const Entry& entry : entries)
        if (!shown.count(entry.name)) {
            AppendEntry(item, record->GetPath(), entry);
            inserted = true;
        }
    if (inserted) {
        SetItemHasChildren(item, true);
        SortChildren(item);
    }
}

// Adds one named entry without waiting for a refresh, and returns an invalid id for a file, the
// hidden root or an empty name. The item goes last, with no sorting and no check for a child of
// the same name. A name that is not a folder on disk is added as a file.
wxTreeItemId CFileSysTreeCtrl::InsertShellItem(const wxTreeItemId& parent, const std::string& name)
{
    const ShellItemData* record = Record(parent);
    if (!record || !record->IsFolder() || record->GetPath().empty() || name.empty())
        return {};
    Entry entry{name, IsDirectory(JoinPath(record->GetPath(), name))};
    return AppendEntry(parent, record->GetPath(), entry);
}

// --- The watched folder ------------------------------------------------------------------

void CFileSysTreeCtrl::SetWatchRequest(WatchRequest request)
{
    m_watchRequest = std::move(request);
    // A new watcher is told the present folder at once; an empty string means there is nothing to
    // watch.
    if (m_watchRequest)
        m_watchRequest(m_watchedFolder);
}

void CFileSysTreeCtrl::WatchSelection()
{
    wxTreeItemId item = GetSelection();
    const ShellItemData* record = Record(item);
    if (record && !record->IsFolder())
        item = GetItemParent(item);
    const std::string folder = GetItemPath(item, true, true);
    // Set before the early return below, because the same path may now belong to a new item after
    // a refresh.
    m_watchedItem = folder.empty() ? wxTreeItemId() : item;
    if (folder == m_watchedFolder)
        return;
    m_watchedFolder = folder;
    // A refresh still waiting was meant for the folder watched before.
    m_burstTimer.Stop();
    if (m_watchRequest)
        m_watchRequest(m_watchedFolder);
}

void CFileSysTreeCtrl::OnSelChanged(wxTreeEvent& event)
{
    event.Skip();
    WatchSelection();
}

void CFileSysTreeCtrl::OnDeleteItem(wxTreeEvent& event)
{
    event.Skip();
    // The id would point at a deleted item. Once it is cleared, change notices and the timer do
    // nothing until WatchSelection finds an item again.
    if (event.GetItem() == m_watchedItem) {
        m_watchedItem = wxTreeItemId();
        m_burstTimer.Stop();
    }
}

void CFileSysTreeCtrl::OnWatchedFolderChanged()
{
    // The first notice starts the timer and those arriving while it runs are merged into one
    // refresh. The timer is not restarted, so a steady stream of changes cannot put the refresh
    // off for ever.
    if (m_watchedItem.IsOk() && !m_burstTimer.IsRunning())
        m_burstTimer.StartOnce(kBurstDelayMs);
}

void CFileSysTreeCtrl::OnBurstTimer(wxTimerEvent&)
{
    if (!m_watchedItem.IsOk())
        return;
    ++m_watchRefreshes;
    // Only the watched folder's own list is updated; subfolders read earlier are reset and read
    // again when opened.
    RefreshItem(m_watchedItem, false);
    // The refresh may have removed the selection: watch what is selected now.
    WatchSelection();
}

// --- Opening and the context menu -----------------------------------------------------------

void CFileSysTreeCtrl::OnItemActivated(wxTreeEvent& event)
{
    // Passing false twice gives a path for files only.
    const std::string path = GetItemPath(event.GetItem(), false, false);
    if (path.empty()) {
        event.Skip();  // a folder opens and closes as usual
        return;
    }
    wxGetApp().OpenFileAutoDetect(path);
}

void CFileSysTreeCtrl::OnItemMenu(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    if (!item.IsOk())
        return;
    // The commands and SelectionIsFile work on the selection, so the clicked item must become
    // selected before the menu opens.
    SelectItem(item);
    std::unique_ptr<wxMenu> menu(platform::MakePopupMenu(panes::kMenuFolderTree));
    if (!menu)
        return;
    if (menu->FindItem(platform::ToWxId(panes::kCmdFileInfo)))
        menu->Enable(platform::ToWxId(panes::kCmdFileInfo), SelectionIsFile());
    // PopupMenu returns only when the menu has closed, so the menu can be freed at the end of this
    // method.
    PopupMenu(menu.get(), event.GetPoint());
}

void CFileSysTreeCtrl::OnMenuCommand(wxCommandEvent& event)
{
    RunCommand(platform::FromWxId(event.GetId()));
}

void CFileSysTreeCtrl::RunCommand(int command)
{
    // A folder or no selection gives an empty path, so each command below acts on files only,
    // copying the path and opening the containing folder included.
    const std::string path = GetItemPath(GetSelection(), false, false);
    if (path.empty())
        return;
    switch (command) {
    case panes::kCmdOpen:
        wxGetApp().OpenFileAutoDetect(path);
        break;
    case panes::kCmdOpenHex:
        wxGetApp().OpenFileAsHex(path);
        break;
    case panes::kCmdCopyPath:
        platform::CopyPathToClipboard(path);
        break;
    case panes::kCmdOpenFolder:
        OpenContainingFolder(path);
        break;
    case panes::kCmdFileInfo:
        if (SelectionIsFile()) {
            editor::CFileInfoDialog dialog(path, this);
            dialog.ShowModal();
        }
        break;
    default:
        break;
    }
}

bool CFileSysTreeCtrl::SelectionIsFile() const
{
    const ShellItemData* record = Record(GetSelection());
    return record && !record->IsFolder();
}

}  // namespace app
