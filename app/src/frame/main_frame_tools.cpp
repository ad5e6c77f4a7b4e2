/// @file CMainFrame: the external-tool runner, the tools menu, shortcuts, changed files and handed-over files.
#include "app/frame/main_frame.h"
#include "main_frame_tool_state.h"
#include "main_frame_macro_state.h"
#include "app/macros/macro_commands.h"

#include "app/tools/control_tools.h"
#include "app/frame/customize_sheet.h"
#include "app/frame/find_service.h"
#include "app/frame/menu_list_control.h"
#include "app/panes/process_output_view.h"
#include "app/frame/shortcut_table.h"
#include "app/tools/tool_arguments.h"
#include "app/application/wispen_app.h"
#include "editor/mfc_scintilla.h"
#include "editor/process_redirector.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "platform/id_table.h"
#include "platform/main_thread.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <wx/artprov.h>
#include <wx/menu.h>
#include <wx/mimetype.h>
#include <wx/weakref.h>

namespace {

constexpr int kPlaceholderTools = 1227;
constexpr int kStopTool = 651;
constexpr int kFirstToolIcon = 8000;
constexpr int kNoToolMessage = 6335;

/// Customise commands and the sheet page each opens.
const std::pair<int, int> kCustomizeCommands[] = {
    {34000, 4}, {35001, 4}, {34020, 0}, {34021, 3}, {34022, 2}, {34023, 5},
};

/// Starts a program on its own, with no output captured: 0 or the errno.
int SpawnDetached(const std::vector<std::string>& argv, const std::string& folder)
{
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0)
        return errno;
    pid_t pid = 0;
    const int error = editor::CProcessRedirector::LaunchChild(argv, folder, null, null, null, pid);
    ::close(null);
    if (error == 0)
        std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return error;
}

/// The desktop theme's image for a tool: the program's own icon, the
/// executable icon, or the icon of the file type of a document it opens.
wxBitmap ToolImage(const std::string& command)
{
    const std::string program = app::FindExecutable(command);
    const std::string path = program.empty() ? command : program;
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty())
        return {};
    if (!program.empty()) {
        wxBitmap image = wxArtProvider::GetBitmap(wxString::FromUTF8(name), wxART_MENU);
        if (!image.IsOk())
            image = wxArtProvider::GetBitmap("application-x-executable", wxART_MENU);
        return image;
    }
    struct stat st {};
    const std::size_t dot = name.rfind('.');
    if (::stat(path.c_str(), &st) != 0 || dot == std::string::npos || !wxTheMimeTypesManager)
        return {};
    std::unique_ptr<wxFileType> type(
        wxTheMimeTypesManager->GetFileTypeFromExtension(wxString::FromUTF8(name.substr(dot + 1))));
    wxString mime;
    if (!type || !type->GetMimeType(&mime))
        return {};
    mime.Replace("/", "-");
    return wxArtProvider::GetBitmap(mime, wxART_MENU);
}

}  // namespace

void CMainFrame::BindToolCommands()
{
    m_toolState = std::make_unique<ToolState>();
    m_toolState->frame = platform::PostTarget(this);
    m_shortcuts = std::make_unique<app::CShortcutTable>();
    m_shortcuts->SetBaseKeys(m_keys);

    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        RunExternalTool(platform::FromWxId(event.GetId()) - app::CExternalToolList::kFirstCommand);
    }, platform::ToWxId(app::CExternalToolList::kFirstCommand), platform::ToWxId(app::CExternalToolList::kLastCommand));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { StopExternalTools(); }, platform::ToWxId(kStopTool));
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(IsToolRunning()); }, platform::ToWxId(kStopTool));
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, platform::ToWxId(kPlaceholderTools));
    for (const auto& [command, page] : kCustomizeCommands) {
        const int sheetPage = page;
        Bind(wxEVT_MENU, [this, sheetPage](wxCommandEvent&) { RunCustomizeSheet(sheetPage); },
             platform::ToWxId(command));
    }
    Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
        RefreshMenuLists(event.GetMenu());
        event.Skip();
    });

    m_toolState->toolsList = std::make_unique<CControlTools>([this] {
            std::vector<MenuListEntry> entries;
            int index = 0;
            for (const app::CExternalTool& tool : m_tools) {
                MenuListEntry entry;
                entry.id = app::CExternalToolList::kFirstCommand + index++;
                entry.caption = tool.Title;
                app::CShortcutTable::Key key;
                if (app::CShortcutTable::ParseKey(tool.Shortcut, key))
                    entry.shortcut = app::CShortcutTable::KeyText(key);
                if (const wxBitmap* image = GetToolImage(tool.Icon))
                    entry.icon = *image;
                entries.push_back(std::move(entry));
            }
            return entries;
        });
}

void CMainFrame::RefreshMenuLists(wxMenu* menu)
{
    if (m_toolState && m_toolState->toolsList)
        m_toolState->toolsList->Refresh(menu);
    if (m_macroState && m_macroState->list)
        m_macroState->list->Refresh(menu);
    if (m_languageList)
        m_languageList->Refresh(menu);
}

void CMainFrame::RefreshAllMenuLists()
{
    // Also done when the lists change, so that the menu's keys are in place
    // before it is ever opened.
    for (wxMenuBar* bar : GetMenuBars())
        for (std::size_t i = 0; i < bar->GetMenuCount(); ++i)
            RefreshMenuLists(bar->GetMenu(i));
}

// --- Running tools ---------------------------------------------------------

CProcessOutputView* CMainFrame::GetOutputView()
{
    ShowPane(kPaneToolOutput, true);
    auto* view = dynamic_cast<CProcessOutputView*>(GetPaneWindow(kPaneToolOutput));
    if (view) {
        wxWeakRef<CMainFrame> self(this);
        view->SetProcessEndHandler([self] {
            if (self)
                self->ClearToolRunning();
        });
    }
    return view;
}

editor::CMFCScintilla* CMainFrame::GetToolDocumentEditor() const
{
    if (!m_toolState)
        return nullptr;
    for (auto it = m_toolState->documentEditors.rbegin(); it != m_toolState->documentEditors.rend(); ++it)
        if (*it)
            return it->get();
    return nullptr;
}

void CMainFrame::RunExternalTool(int index)
{
    const app::CExternalTool* found = m_tools.GetAt(index);
    if (!found) {
        platform::ShowMessageBox(kNoToolMessage, wxOK | wxICON_EXCLAMATION, {}, this);
        return;
    }
    const app::CExternalTool tool = *found;

    // The active text document: saved first when the tool asks; its path
    // feeds the file macros (none for an untitled one).
    std::string filePath;
    if (auto* view = dynamic_cast<editor::CWispenView*>(wxGetApp().GetActiveView()))
        if (auto* doc = dynamic_cast<editor::CWispenDoc*>(view->GetDocument())) {
            if (tool.SaveFirst && doc->IsModified())
                doc->Save();
            filePath = doc->GetPath();
        }
    const std::vector<app::ToolMacro> macros = app::ExpandedMacros(app::ToolMacroContext::Current(
        filePath, tool.Command, m_store->GetString("ProjectSettings", "Directory")));
    std::vector<std::string> argv = app::BuildToolArgv(tool.Command, tool.Arguments, macros);
    const std::string folder = app::ExpandMacros(tool.Directory, macros);

    switch (tool.Type) {
    case app::kToolDetached: {
        // A program starts on its own in the folder; anything else (a
        // document, an address) is opened by the desktop.
        if (app::FindExecutable(tool.Command).empty())
            argv = {"xdg-open", tool.Command};
        if (const int error = SpawnDetached(argv, folder))
            platform::ShowMessageText(argv[0] + ": " + std::strerror(error), wxOK | wxICON_EXCLAMATION, this);
        break;
    }
    case app::kToolToNewDocument: {
        wxDocTemplate* templ = wxGetApp().GetTextTemplate();
        wxDocument* doc = templ ? templ->CreateDocument(wxString(), wxDOC_NEW) : nullptr;
        if (doc && !doc->OnNewDocument()) {
            doc->DeleteAllViews();
            doc = nullptr;
        }
        auto* text = dynamic_cast<editor::CWispenDoc*>(doc);
        editor::CMFCScintilla* editor = text ? text->GetEditor() : nullptr;
        if (!editor) {
            wxLogDebug("CMAINFRAME::ONTOOLSMANAGER::FAILED TO CREATE A NEW DOCUMENT");
            return;
        }
        wxWeakRef<CMainFrame> self(this);
        editor->SetProcessEndHandler([self] {
            if (self)
                self->ClearToolRunning();
        });
        // Each run writes into a document of its own; every earlier one
        // still writing is kept, so that Stop Tool reaches it.
        ClearToolRunning();
        m_toolState->documentEditors.emplace_back(editor);
        editor->RunProcess(argv, folder);
        break;
    }
    default: {
        if (CProcessOutputView* view = GetOutputView())
            view->RunProcess(argv, folder);
        break;
    }
    }
}

void CMainFrame::StopExternalTools()
{
    if (auto* view = dynamic_cast<CProcessOutputView*>(GetPaneWindow(kPaneToolOutput)))
        view->StopProcess();
    StopDocumentTools();
}

void CMainFrame::StopDocumentTools()
{
    if (!m_toolState)
        return;
    // Each stop tells the frame that its run is over, which prunes the list.
    const std::vector<wxWeakRef<editor::CMFCScintilla>> editors = m_toolState->documentEditors;
    for (const auto& editor : editors)
        if (editor)
            editor->StopProcess();
    ClearToolRunning();
}

void CMainFrame::ClearToolRunning()
{
    if (!m_toolState)
        return;
    // The newest editor stays for GetToolDocumentEditor while it lives.
    auto& editors = m_toolState->documentEditors;
    const editor::CMFCScintilla* newest = GetToolDocumentEditor();
    std::erase_if(editors, [newest](const wxWeakRef<editor::CMFCScintilla>& editor) {
        return !editor || (editor.get() != newest && !editor->IsProcessRunning());
    });
}

bool CMainFrame::IsToolRunning() const
{
    auto* view = dynamic_cast<CProcessOutputView*>(GetPaneWindow(kPaneToolOutput));
    if (view && view->IsProcessRunning())
        return true;
    if (!m_toolState)
        return false;
    return std::any_of(m_toolState->documentEditors.begin(), m_toolState->documentEditors.end(),
                       [](const wxWeakRef<editor::CMFCScintilla>& editor) { return editor && editor->IsProcessRunning(); });
}

// --- The tool list, its images and keys ----------------------------------------

void CMainFrame::SetExternalTools(const app::CExternalToolList& tools)
{
    m_tools = tools;
    RefreshExternalToolIcons();
    ApplyShortcuts();
    RefreshAllMenuLists();
}

void CMainFrame::RefreshExternalToolIcons()
{
    if (!m_toolState)
        return;
    m_toolState->images.clear();
    int id = kFirstToolIcon;
    for (app::CExternalTool& tool : m_tools) {
        tool.Icon = 0;
        const wxBitmap image = ToolImage(tool.Command);
        if (!image.IsOk())
            continue;
        m_toolState->images[id] = image;
        tool.Icon = id++;
    }
}

const wxBitmap* CMainFrame::GetToolImage(int iconId) const
{
    if (!m_toolState)
        return nullptr;
    auto found = m_toolState->images.find(iconId);
    return found == m_toolState->images.end() ? nullptr : &found->second;
}

void CMainFrame::ApplyShortcuts()
{
    if (!m_shortcuts)
        return;
    // Every tool's key comes from its own shortcut, so a deleted or moved
    // tool's key never runs another one.
    m_shortcuts->SetToolKeys(m_tools);
    if (m_macroStore)
        m_shortcuts->SetMacroKeys(app::MacroKeysOf(*m_macroStore));
    m_keys = m_shortcuts->GetEntries();
    SetAcceleratorTable(wxAcceleratorTable(int(m_keys.size()), m_keys.data()));
    if (m_findService)
        m_findService->SetAccelerators(m_keys);
    for (wxMenuBar* bar : GetMenuBars())
        SyncMenuKeys(*bar);
}

void CMainFrame::RunCustomizeSheet(int page)
{
    CCustomizeSheet sheet(this, page);
    sheet.ShowModal();
}

// --- Outside requests ------------------------------------------------------

void CMainFrame::PostFileChangedOnDisk(const std::string& path)
{
    if (!m_toolState)
        return;
    // The message carries its own copy: the sender's path may be gone when it arrives.
    std::string copy = path;
    m_toolState->frame.Post([this, copy = std::move(copy)] { OnFileChangedOnDisk(copy); });
}

void CMainFrame::OnFileChangedOnDisk(const std::string& path)
{
    if (path.empty())
        return;
    wxDocTemplate* textTemplate = wxGetApp().GetTextTemplate();
    for (wxDocument* doc : m_docManager->GetDocumentsVector()) {
        auto* text = dynamic_cast<editor::CWispenDoc*>(doc);
        // Paths compare exactly, letter case included.
        if (!text || doc->GetDocumentTemplate() != textTemplate || text->GetPath() != path)
            continue;
        if (m_fileChangedReaction)
            m_fileChangedReaction(*text);
        else
            text->OnFileChangedOutside(1);
        return;
    }
}

void CMainFrame::OpenHandedOverFile(const std::string& path)
{
    // A name that does not exist yet in an existing folder makes a new
    // document there, as on the command line.
    if (!path.empty())
        wxGetApp().OpenOrCreateFile(path);
}
