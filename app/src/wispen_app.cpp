/// @file CWispenApp: start-up in its fixed order, shut-down, application commands.
#include "app/wispen_app.h"

#include "app/about_dlg.h"
#include "app/builtin_resources.h"
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/settings_folder.h"
#include "platform/folders.h"
#include "platform/id_table.h"
#include "platform/message_box.h"
#include "platform/message_window.h"
#include "platform/registry_config.h"
#include "platform/registry_store.h"
#include "platform/resources.h"

#include <algorithm>
#include <wx/cmdline.h>
#include <wx/docview.h>
#include <wx/html/helpctrl.h>
#include <wx/init.h>

wxIMPLEMENT_APP_NO_MAIN(CWispenApp);

wxBEGIN_EVENT_TABLE(CWispenApp, wxApp)
    EVT_MENU(platform::ToWxId(ID_APP_ABOUT), CWispenApp::OnAppAbout)
    EVT_MENU(platform::ToWxId(ID_FILE_SAVE_ALL), CWispenApp::OnFileSaveAll)
    EVT_UPDATE_UI(platform::ToWxId(ID_FILE_SAVE_ALL), CWispenApp::OnUpdateFileSaveAll)
    EVT_MENU(platform::ToWxId(ID_HELP_CONTENTS), CWispenApp::OnHelpContents)
    EVT_MENU(platform::ToWxId(ID_HELP_CONTENTS_2), CWispenApp::OnHelpContents)
    EVT_MENU(platform::ToWxId(ID_HELP_INDEX), CWispenApp::OnHelpIndex)
    EVT_MENU(platform::ToWxId(ID_HELP_SEARCH), CWispenApp::OnHelpSearch)
    EVT_MENU(platform::ToWxId(ID_FILE_NEW), CWispenApp::OnFileNew)
    EVT_IDLE(CWispenApp::OnIdleFirst)
wxEND_EVENT_TABLE()

namespace {
const char* const kRecentFilesPath = "/Recent File List";
constexpr int kRecentFileCount = 4;
}  // namespace

CWispenApp::CWispenApp()
{
    InstallBuiltinResources();
}

CWispenApp::~CWispenApp() = default;

std::vector<std::string> CWispenApp::StartupLibraryNames()
{
    // The compare window and hex control libraries that this build has.
    std::vector<std::string> names;
#ifdef PLUMORA_STARTUP_LIBRARIES
    std::string list = PLUMORA_STARTUP_LIBRARIES;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
#endif
    return names;
}

bool CWispenApp::OnInit()
{
    SetAppName(wxString::FromUTF8(platform::LoadStringById(IDS_APP_TITLE)));
    SetVendorName("Kettlewick");

    // 1-2. The resource library comes first: every menu, dialog and message
    // string after this point is looked up there.
    if (!platform::Resources::Instance().Load()) {
        platform::ShowMessageBox(IDS_RESOURCE_LOAD_FAILED, wxOK | wxICON_STOP);
        return false;
    }
    SetAppDisplayName(wxString::FromUTF8(platform::LoadStringById(IDS_APP_TITLE)));
    // 3-4, 6-7: the GUI kit's resources, common controls, OLE and the control
    // container have no counterpart here. 5: the single-instance hand-over
    // comes with its own change; this start proceeds as the first instance.
    PrepareSettingsFolder();
    ParseCommandLine();

    // 8. Recent files (four) kept under the application's registry key.
    m_docManager = std::make_unique<wxDocManager>();
    m_docManager->SetMaxDocsOpen(10000);
    m_docManager->FileHistoryUseMenu(nullptr);
    {
        platform::RegistryConfig config(platform::RegistryStore::Instance(), platform::kAppRegistryKey);
        config.SetPath(kRecentFilesPath);
        m_docManager->FileHistoryLoad(config);
    }

    // 9. Libraries loaded by file name; any failure ends start-up.
    if (!LoadStartupLibraries())
        return false;

    // 11. Publish the program's path for the shell integration.
    RegisterPathInRegistry();

    // 12. Document templates: each arrives with its document, frame and view.

    // 13. The main frame from resource 128.
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(m_docManager.get(), IDR_MAINFRAME)) {
        frame->Destroy();
        return false;
    }
    m_mainFrame = frame;
    SetTopWindow(frame);
    frame->DragAcceptFiles(true);

    // 14-16. The command line's file, or a new empty document.
    if (!ProcessShellCommand()) {
        frame->Destroy();
        m_mainFrame = nullptr;
        return false;
    }

    // 17-18. The saved placement and show state, then paint at once.
    frame->RestoreWindowPlacement();
    frame->Update();
    return true;
}

bool CWispenApp::LoadStartupLibraries()
{
    for (const std::string& name : StartupLibraryNames()) {
        platform::DynamicLibrary lib;
        // A library's load-time code cannot fail the load: a library that
        // loaded but did not register its window class counts as missing.
        const char* windowClass = name == "libduopane.so" ? "CompareWin"
                                  : name == "libbytewarden.so" ? "BytewardenWin" : nullptr;
        if (!lib.Load(name) || (windowClass && !platform::IsWindowClassRegistered(windowClass))) {
            // Said aloud rather than ending silently, so a broken install is
            // diagnosed at once.
            platform::ShowMessageBox(IDS_LIBRARY_LOAD_FAILED, wxOK | wxICON_STOP, {lib.Error()});
            return false;
        }
        m_libraries.push_back(std::move(lib));
    }
    return true;
}

void CWispenApp::ParseCommandLine()
{
    m_commandLineFile.clear();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i].utf8_string();
        if (arg.empty() || arg[0] == '-')
            continue;
        m_commandLineFile = arg;
        break;
    }
}

bool CWispenApp::ProcessShellCommand()
{
    if (!m_commandLineFile.empty())
        return m_docManager->CreateDocument(wxString::FromUTF8(m_commandLineFile), wxDOC_SILENT) != nullptr;
    if (m_textTemplate)
        m_docManager->CreateDocument(wxString(), wxDOC_NEW);
    return true;
}

int CWispenApp::OnExit()
{
    if (m_docManager) {
        platform::RegistryConfig config(platform::RegistryStore::Instance(), platform::kAppRegistryKey);
        config.SetPath(kRecentFilesPath);
        m_docManager->FileHistorySave(config);
    }
    m_help.reset();
    m_docManager.reset();
    // Compare window, then hex control, then the resource library.
    while (!m_libraries.empty())
        m_libraries.erase(m_libraries.begin());
    platform::Resources::Instance().Unload();
    return wxApp::OnExit();
}

void CWispenApp::ViewDestroyed(wxView* view)
{
    if (m_activeView == view)
        m_activeView = nullptr;
}

void CWispenApp::RegisterFrame(wxWindow* frame, bool add)
{
    if (add) {
        m_frames.push_back(frame);
        return;
    }
    m_frames.remove(frame);
    m_zOrder.remove(frame);
    m_lastActiveFrame = nullptr;
}

bool CWispenApp::IsFrameRegistered(wxWindow* frame) const
{
    return std::find(m_frames.begin(), m_frames.end(), frame) != m_frames.end();
}

void CWispenApp::SetLastActiveFrame(wxWindow* frame)
{
    if (frame) {
        m_zOrder.remove(frame);
        m_zOrder.push_front(frame);
    }
    const int ctrlTab = m_mainFrame ? m_mainFrame->GetCtrlTabCount() : 0;
    if (m_lastActiveFrame && m_lastActiveFrame != frame && ctrlTab <= 1) {
        // The frame used before goes directly behind the new one.
        m_zOrder.remove(m_lastActiveFrame);
        auto pos = m_zOrder.begin();
        if (frame && pos != m_zOrder.end())
            ++pos;
        m_zOrder.insert(pos, m_lastActiveFrame);
    }
    m_lastActiveFrame = frame;
}

std::string CWispenApp::TakePendingConnection()
{
    std::string text;
    text.swap(m_pendingConnection);
    return text;
}

bool CWispenApp::RegisterPathInRegistry()
{
    const std::string exe = platform::GetExecutablePath();
    if (exe.empty())
        return false;
    return platform::RegistryStore::Instance().SetString(platform::Hive::CurrentUser, platform::kAppRegistryKey,
                                                         "PlumoraPath", exe);
}

wxHtmlHelpController* CWispenApp::Help()
{
    if (!m_help) {
        m_help = std::make_unique<wxHtmlHelpController>(wxHF_DEFAULT_STYLE, m_mainFrame);
        m_help->AddBook(wxFileName(wxString::FromUTF8(GetProgramFolder() + "help/plumora.hhp")));
    }
    return m_help.get();
}

void CWispenApp::OnAppAbout(wxCommandEvent&)
{
    CAboutDlg dlg(m_mainFrame);
    dlg.ShowModal();
}

void CWispenApp::OnFileSaveAll(wxCommandEvent&)
{
    if (!m_textTemplate || !m_docManager)
        return;
    for (wxDocument* doc : m_docManager->GetDocumentsVector())
        if (doc->GetDocumentTemplate() == m_textTemplate && doc->IsModified())
            doc->Save();
}

void CWispenApp::OnUpdateFileSaveAll(wxUpdateUIEvent& event)
{
    event.Enable(m_activeView != nullptr);
}

void CWispenApp::OnHelpContents(wxCommandEvent&)
{
    Help()->DisplayContents();
}

void CWispenApp::OnHelpIndex(wxCommandEvent&)
{
    Help()->DisplayIndex();
}

void CWispenApp::OnHelpSearch(wxCommandEvent&)
{
    Help()->KeywordSearch(wxEmptyString);
}

void CWispenApp::OnFileNew(wxCommandEvent&)
{
    if (m_textTemplate && m_docManager)
        m_docManager->CreateDocument(wxString(), wxDOC_NEW);
}

void CWispenApp::OnIdleFirst(wxIdleEvent& event)
{
    // The folder tree fills itself at the first idle once its pane exists.
    m_firstIdle = false;
    event.Skip();
}

int RunWispenApp(int argc, char** argv)
{
    wxApp::SetInstance(new CWispenApp);
    if (!wxEntryStart(argc, argv))
        return 1;
    int status = 1;
    if (wxTheApp->CallOnInit()) {
        status = wxTheApp->OnRun();
        wxTheApp->OnExit();
    } else {
        // wx would skip the clean-up and end with 255: run it and end with 1.
        wxTheApp->OnExit();
        status = 1;
    }
    wxEntryCleanup();
    return status;
}
