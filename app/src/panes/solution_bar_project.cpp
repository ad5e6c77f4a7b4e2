/// @file CSolutionBarProject: the project pane's folder history, layout and command forwarders.
#include "app/panes/solution_bar_project.h"

#include "platform/scroll_bars.h"
#include "app/application/app_helpers.h"
#include "app/frame/main_frame.h"
#include "app/panes/project_command_ids.h"
#include "settings/settings_store.h"
#include "app/panes/solution_bar_project_tree.h"
#include "platform/file_chooser_name.h"
#include "platform/id_table.h"
#include "platform/message_box.h"
#include "platform/native_path.h"
#include "platform/scroll_bars.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dirdlg.h>
#include <wx/settings.h>

namespace app {

namespace {
// Keeps a history of project folders in a combo box and shows the selected one in the tree below.
// The combo is the working copy of the history: LoadHistory fills it from the settings store,
// SaveHistory writes it back, and ApplyDirectory hands the selected folder to the tree and
// remembers it as the current one. Picking, browsing and removing all end in ApplyDirectory. File
// commands from the frame reach the tree as menu events through small forwarders.
const char* const kSettingsSection = "ProjectSettings";
const char* const kDirectoryKey = "Directory";
const char* const kHistorySection = "ProjectDirectory";
const char* const kHistoryPrefix = "value_";
}  // namespace

CSolutionBarProject::CSolutionBarProject(wxWindow* parent, wxWindowID id, CSettingsStore& store)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL), m_store(store)
{
    using namespace project;
    // The tree has to exist before ApplyDirectory runs at the end of this constructor. Being
    // created first, it also comes first in the tab order.
    m_tree = new CSolutionBarProjectTree(this, CSolutionBarProjectTree::kTreeId);
    m_combo = new wxComboBox(this, kIdDirectoryCombo, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                             wxCB_READONLY | wxCB_DROPDOWN);
    m_browse = new wxButton(this, kIdBrowse, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_remove = new wxButton(this, kIdRemove, "X", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    for (wxWindow* control : {static_cast<wxWindow*>(m_combo), static_cast<wxWindow*>(m_browse),
                              static_cast<wxWindow*>(m_remove)})
        control->SetFont(font);
    // The directory row above the tree and the tree's scroll bars.
    SetMinSize(platform::ScrollBarsMinimumSize() + wxSize(0, m_combo->GetBestSize().y));
    Bind(wxEVT_SIZE, &CSolutionBarProject::OnSize, this);
    m_combo->Bind(wxEVT_COMBOBOX, &CSolutionBarProject::OnComboSelected, this);
    m_browse->Bind(wxEVT_BUTTON, &CSolutionBarProject::OnBrowse, this);
    m_remove->Bind(wxEVT_BUTTON, &CSolutionBarProject::OnRemove, this);
    // The order matters: ApplyDirectory works on the selection that LoadHistory has just made, and
    // setting that selection sends no event of its own.
    LoadHistory();
    ApplyDirectory();
}

// Works out the rectangles from the client size alone and moves no window. With cx 200, cy 300 and
// top 24 the combo is 147 wide, the buttons start at 150 and 175 with height 22, and the tree
// takes 200 by 276 below them.
CSolutionBarProject::Layout CSolutionBarProject::ComputeLayout(int cx, int cy, int top)
{
    const int buttonHeight = top - 2;
    Layout layout;
    layout.combo = wxRect(1, 0, std::max(1, cx - 53), buttonHeight);
    // In a narrow pane the buttons stop at the left edge instead of leaving it: cx 30 would put
    // this one at -20, so it goes to 1, and the combo shrinks to a width of 1.
    const int browseX = cx - 50 < 2 ? 1 : cx - 50;
    const int removeX = cx - 25 < 2 ? 1 : cx - 25;
    layout.browse = wxRect(browseX, 0, 25, buttonHeight);
    layout.remove = wxRect(removeX, 0, 25, buttonHeight);
    layout.tree = wxRect(1, top, std::max(1, cx), std::max(1, cy - top));
    return layout;
}

void CSolutionBarProject::OnSize(wxSizeEvent& event)
{
    const wxSize size = GetClientSize();
    // GTK's combo is taller than 22 pixels; the top row grows to hold it.
    const int top = std::max(24, m_combo->GetBestSize().GetHeight() + 2);
    const Layout layout = ComputeLayout(size.GetWidth(), size.GetHeight(), top);
    m_combo->SetSize(layout.combo);
    m_browse->SetSize(layout.browse);
    m_remove->SetSize(layout.remove);
    m_tree->SetSize(layout.tree);
    event.Skip();
}

// Fills the combo from the stored history and selects the entry equal to the remembered directory.
// It selects nothing when no entry matches, and ApplyDirectory then leaves the tree without a
// project.
void CSolutionBarProject::LoadHistory()
{
    const std::string current = m_store.GetString(kSettingsSection, kDirectoryKey);
    // The set yields the keys in text order, in which "value_10" comes before "value_2", so they
    // are sorted again by number below.
    std::set<std::string> names;
    m_store.EnumKeys(kHistorySection, &names);
    // The entries come in the order of their numbers.
    std::vector<std::pair<long, std::string>> keys;
    for (const std::string& name : names) {
        if (name.rfind(kHistoryPrefix, 0) != 0)
            continue;
        char* end = nullptr;
        const long number = std::strtol(name.c_str() + std::char_traits<char>::length(kHistoryPrefix), &end, 10);
        // The rest of the name must be read up to its end: "value_12" is taken as 12, while
        // "value_1x" is passed over.
        if (end && *end == '\0')
            keys.emplace_back(number, name);
    }
    std::sort(keys.begin(), keys.end());
    m_combo->Clear();
    // Without a stored history the documents folder is offered as the only entry and selected. It
    // is not written to the history here; that happens at the next SaveHistory.
    if (keys.empty()) {
        std::string documents;
        GetMyDocumentsFolder(documents);
        m_combo->Append(platform::PathToWx(documents));
        m_combo->SetSelection(0);
        return;
    }
    int selection = wxNOT_FOUND;
    for (const auto& [number, key] : keys) {
        const std::string value = m_store.GetString(kHistorySection, key);
        if (value.empty())
            continue;
        // The index comes from the combo and not from a loop counter, because empty values are
        // skipped and would shift the count.
        const int index = m_combo->Append(platform::PathToWx(value));
        // If the same folder is stored twice, the first entry wins.
        if (selection == wxNOT_FOUND && value == current)
            selection = index;
    }
    if (selection != wxNOT_FOUND)
        m_combo->SetSelection(selection);
    else
        m_combo->SetValue(wxString());
}

// Reads the entries straight from the combo, so it includes changes that are not saved yet.
std::vector<std::string> CSolutionBarProject::GetHistory() const
{
    std::vector<std::string> history;
    for (unsigned i = 0; i < m_combo->GetCount(); ++i)
        history.push_back(platform::PathFromWx(m_combo->GetString(i)));
    return history;
}

void CSolutionBarProject::SaveHistory()
{
    // The section is emptied first: after going from three entries to two, the old "value_2" would
    // otherwise come back at the next load. The numbers are given anew from 0 in the order of the
    // combo.
    m_store.ClearSection(kHistorySection);
    const std::vector<std::string> history = GetHistory();
    for (std::size_t i = 0; i < history.size(); ++i)
        m_store.WriteString(kHistorySection, kHistoryPrefix + std::to_string(i), history[i]);
}

// Makes the selected folder the project: it is remembered in the settings, created when missing
// and then shown in the tree.
void CSolutionBarProject::ApplyDirectory()
{
    const int selection = m_combo->GetSelection();
    std::string path = selection == wxNOT_FOUND ? std::string() : platform::PathFromWx(m_combo->GetString(selection));
    // Trailing slashes are removed, but the root "/" is kept by the length test.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // With nothing selected the tree is emptied, while the remembered directory in the settings
    // stays as it was.
    if (path.empty()) {
        m_tree->SetProjectFolder(std::string());
        return;
    }
    m_store.WriteString(kSettingsSection, kDirectoryKey, path);
    // The folder is created before the tree gets it, so the tree has something to read.
    CreateFolderPath(path);
    m_tree->SetProjectFolder(path);
}

// Adds a folder to the history, or just selects it when it is already listed, and makes it the
// project. An empty path is ignored.
void CSolutionBarProject::AddDirectory(const std::string& path)
{
    if (path.empty())
        return;
    const wxString entry = platform::PathToWx(path);
    // The search respects case, since "/src" and "/Src" are different folders on Linux, whereas
    // FindString ignores case by default.
    int index = m_combo->FindString(entry, true);
    if (index == wxNOT_FOUND)
        index = m_combo->Append(entry);
    m_combo->SetSelection(index);
    SaveHistory();
    // Selecting from code raises no combo event, so the folder has to be applied explicitly.
    ApplyDirectory();
}

void CSolutionBarProject::RemoveSelectedDirectory()
{
    const int selection = m_combo->GetSelection();
    if (selection == wxNOT_FOUND)
        return;
    const std::string entry = platform::PathFromWx(m_combo->GetString(selection));
    // The question names the entry, and any answer but yes leaves the history untouched. Only the
    // history entry goes; the folder on disk is not deleted.
    if (platform::ShowMessageBox(project::kMsgRemoveDirectory, wxYES_NO | wxICON_QUESTION, {entry}) != wxYES)
        return;
    m_combo->Delete(selection);
    // Saved before the next entry is applied, so the removal is stored even when no entry is left.
    SaveHistory();
    if (m_combo->GetCount() > 0) {
        // Deleting the selected entry leaves the combo without a selection, so the first of the
        // remaining folders takes over as the project.
        m_combo->SetSelection(0);
        ApplyDirectory();
    }
}

void CSolutionBarProject::OnComboSelected(wxCommandEvent&)
{
    ApplyDirectory();
}

void CSolutionBarProject::OnBrowse(wxCommandEvent&)
{
    wxDirDialog dialog(this, wxDirSelectorPromptStr, m_combo->GetValue(), wxDD_DEFAULT_STYLE | wxDD_NEW_DIR_BUTTON);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // Applying a project folder creates it when it is missing: a folder
    // chosen here exists, and one that does not (a name typed into the
    // chooser) is named rather than made.
    const std::string folder = platform::ChosenFolder(dialog);
    // With an error code the check does not throw; a folder that cannot be examined simply counts
    // as missing.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        platform::ShowMessageBox(project::kMsgFolderMissing, wxOK | wxICON_EXCLAMATION, {folder}, this);
        return;
    }
    AddDirectory(folder);
}

void CSolutionBarProject::OnRemove(wxCommandEvent&)
{
    RemoveSelectedDirectory();
}

// --- Forwarders ----------------------------------------------------------------

bool CSolutionBarProject::HasSelection() const
{
    // Also false while there is no tree, so the update handlers may ask at any time.
    return m_tree && m_tree->GetSelection().IsOk();
}

bool CSolutionBarProject::IsFolderSelected() const
{
    return m_tree && m_tree->IsFolderItem(m_tree->GetSelection());
}

// Runs a command as if it had been chosen from the tree's own menu. The event is processed at
// once, so the command has been handled when this returns.
void CSolutionBarProject::SendToTree(int command)
{
    if (!m_tree)
        return;
    wxCommandEvent event(wxEVT_MENU, platform::ToWxId(command));
    event.SetEventObject(m_tree);
    // Going through the event handler lets any handler pushed onto the tree see the command first.
    m_tree->GetEventHandler()->ProcessEvent(event);
}

// These forwarders share one signature without arguments, so BindProjectPaneCommands can keep them
// in a table of member pointers.
void CSolutionBarProject::NewFile() { SendToTree(project::kCmdNewFile); }
void CSolutionBarProject::NewFolder() { SendToTree(project::kCmdNewFolder); }
void CSolutionBarProject::AddExistingFiles() { SendToTree(project::kCmdAddFiles); }
void CSolutionBarProject::DeleteSelected() { SendToTree(project::kCmdDelete); }
void CSolutionBarProject::RenameSelected() { SendToTree(project::kCmdRename); }
void CSolutionBarProject::Refresh() { SendToTree(project::kCmdRefresh); }

// Connects the frame's project commands to the pane. Both the action and its enabled state depend
// on the pane being alive and shown.
void BindProjectPaneCommands(CMainFrame& frame, CSolutionBarProject& pane)
{
    using namespace project;
    // The handlers stay bound to the frame and may outlive the pane, so they hold it weakly.
    wxWeakRef<CSolutionBarProject> weak(&pane);
    // The weak reference is tested first, and callers go on to use the pane only after this has
    // returned true.
    const auto shown = [&frame, weak]() { return weak && frame.IsPaneShown(CMainFrame::kPaneProject); };
    const std::pair<int, void (CSolutionBarProject::*)()> commands[] = {
        {kCmdNewFile, &CSolutionBarProject::NewFile},         {kCmdNewFolder, &CSolutionBarProject::NewFolder},
        {kCmdAddFiles, &CSolutionBarProject::AddExistingFiles}, {kCmdDelete, &CSolutionBarProject::DeleteSelected},
        {kCmdRename, &CSolutionBarProject::RenameSelected},   {kCmdRefresh, &CSolutionBarProject::Refresh},
    };
    // The names of a structured binding are copied into the lambdas by explicit captures; the
    // table itself is gone once this function returns.
    for (const auto& [command, action] : commands) {
        frame.Bind(
            wxEVT_MENU,
            [weak, shown, action = action](wxCommandEvent&) {
                // Tested again at the time of the command, because a shortcut can arrive after the
                // pane was hidden.
                if (shown())
                    (weak.get()->*action)();
            },
            platform::ToWxId(command));
        frame.Bind(
            wxEVT_UPDATE_UI,
            [weak, shown, command = command](wxUpdateUIEvent& event) {
                // A hidden pane disables the whole group. In a shown one, delete and rename need a
                // selected item and refresh needs a selected folder, while new file, new folder
                // and add files are available without a selection.
                bool enable = shown();
                if (enable && (command == kCmdDelete || command == kCmdRename))
                    enable = weak->HasSelection();
                else if (enable && command == kCmdRefresh)
                    enable = weak->IsFolderSelected();
                event.Enable(enable);
            },
            platform::ToWxId(command));
    }
}

}  // namespace app
