/// @file CWispenApp: start-up in its fixed order, shut-down, application commands.
#include "app/application/wispen_app.h"
#include "platform/child_environment.h"
#include "platform/instance_checker.h"

#include "database/background_closer.h"

#include "app/frame/about_dlg.h"
#include "app/application/app_helpers.h"
#include "app/application/help_controller.h"
#include "app/application/builtin_resources.h"
#include "app/frame/command_ids.h"
#include "app/frame/file_dialog_ex.h"
#include "app/frame/main_frame.h"
#include "app/application/recovery_offer.h"
#include "settings/settings_records.h"
#include "editor/scintilla_frame.h"
#include "editor/aspell_functions.h"
#include "editor/folder_watch_service.h"
#include "editor/text/encoding.h"
#include "editor/view_hint.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "app/application/settings_folder.h"
#include "app/panes/solution_bar_fs_container.h"
#include "platform/folders.h"
#include "platform/printer_dc.h"
#include "platform/id_table.h"
#include "platform/held_message_boxes.h"
#include "platform/message_box.h"
#include "platform/message_window.h"
#include "platform/file_chooser_name.h"
#include "platform/native_path.h"
#include "platform/text.h"
#include "platform/registry_config.h"
#include "platform/registry_store.h"
#include "platform/resources.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/cmdline.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/aui/framemanager.h>
#include <wx/aui/tabmdi.h>
#include <wx/docview.h>
#include <wx/html/helpctrl.h>
#include <wx/init.h>
#include <wx/stc/stc.h>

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
    EVT_MENU(platform::ToWxId(ID_FILE_OPEN), CWispenApp::OnFileOpen)
    EVT_MENU(platform::ToWxId(ID_FILE_OPEN_LARGE_START), CWispenApp::OnFileOpenLargeStart)
    EVT_MENU(platform::ToWxId(ID_FILE_OPEN_LARGE_END), CWispenApp::OnFileOpenLargeEnd)
    EVT_MENU(platform::ToWxId(ID_FILE_OPEN_HEX), CWispenApp::OnFileOpenHex)
    EVT_MENU(platform::ToWxId(ID_FILE_COMPARE), CWispenApp::OnCompareFiles)
    EVT_MENU_RANGE(platform::ToWxId(ID_FILE_MRU_FILE1), platform::ToWxId(ID_FILE_MRU_FILE1 + 3), CWispenApp::OnRecentFile)
    EVT_UPDATE_UI_RANGE(platform::ToWxId(ID_FILE_MRU_FILE1), platform::ToWxId(ID_FILE_MRU_FILE1 + 3),
                        CWispenApp::OnUpdateRecentFile)
    EVT_IDLE(CWispenApp::OnIdleFirst)
wxEND_EVENT_TABLE()

namespace {
const char* const kRecentFilesPath = "/Recent File List";
constexpr int kRecentFileCount = 4;

/// Whether the file opens for reading; errno tells why not. A FIFO is not
/// waited for (the document refuses it with its own message).
bool CanReadFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

/// Events that change nothing a command's state depends on: repaints (the
/// editor's and the docking manager's own events of one included) and the
/// idle pass's own events.
bool IsRepaintOrIdle(wxEventType type)
{
    return type == wxEVT_PAINT || type == wxEVT_ERASE_BACKGROUND || type == wxEVT_NC_PAINT ||
           type == wxEVT_STC_PAINTED || type == wxEVT_AUI_RENDER || type == wxEVT_AUI_FIND_MANAGER ||
           type == wxEVT_IDLE || type == wxEVT_UPDATE_UI;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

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
    LogToolkitAssertions();
    platform::UsePlacedPrinterDc();
    SetAppName(wxString::FromUTF8(platform::LoadStringById(IDS_APP_TITLE)));
    SetVendorName("Kettlewick");

    // 1-2. The resource library comes first: every menu, dialog and message
    // string after this point is looked up there.
    if (!platform::Resources::Instance().Load()) {
        platform::ShowMessageBox(IDS_RESOURCE_LOAD_FAILED, wxOK | wxICON_STOP);
        return false;
    }
    SetAppDisplayName(wxString::FromUTF8(platform::LoadStringById(IDS_APP_TITLE)));
    // From here the registry store's damage is told to the user.
    ReportRegistryProblems();
    // 3-4, 6-7: the GUI kit's resources, common controls, OLE and the control
    // container have no counterpart here.
    ParseCommandLine();
    // 5. A running instance takes this start's files, and this start ends.
    if (HandOverToRunningInstance())
        return false;
    PrepareSettingsFolder();

    // 8. Recent files (four) kept under the application's registry key.
    m_docManager = std::make_unique<CDocManager>();
    m_docManager->SetMaxDocsOpen(10000);
    {
        platform::RegistryConfig config(platform::RegistryStore::Instance(), platform::kAppRegistryKey);
        config.SetPath(kRecentFilesPath);
        m_docManager->FileHistoryLoad(config);
    }

    // 9. Libraries loaded by file name; any failure ends start-up.
    if (!LoadStartupLibraries())
        return false;

    // 10. Aspell; without it spell checking is simply unavailable.
    (void)editor::LoadAspell();

    // 11. Publish the program's path for the shell integration.
    RegisterPathInRegistry();

    // The text editor asks the application for its open request, settings
    // and frame list.
    editor::SetWispenHost(this);
    if (!StartMainWindow())
        return false;
    // 19. Later starts hand their files to this window.
    PublishMainWindow();
    return true;
}

bool CWispenApp::CreateTemplates()
{
    // 12. Document templates, each arriving with its document, frame and
    // view; the hex, compare, preview and SQL ones come with their modules.
    // Closing the main window makes the document manager delete its
    // templates: a new main window gets new ones.
    const wxList& templates = m_docManager->GetTemplates();
    if (m_textTemplate && templates.Find(m_textTemplate))
        return true;
    CreateHostTemplates(true);
    m_textTemplate = new wxDocTemplate(m_docManager.get(), "Text", "*", "", "", "Text Document", "Text View",
                                       wxCLASSINFO(editor::CWispenDoc), wxCLASSINFO(editor::CWispenView));
    CreateHostTemplates(false);
    CreateSqlTemplate();
    return m_textTemplate != nullptr;
}

bool CWispenApp::StartMainWindow()
{
    if (!CreateTemplates())
        return false;

    // 13. The main frame from resource 128.
    auto* frame = new CMainFrame;
    m_mainFrame = frame;
    if (!frame->LoadFrame(m_docManager.get(), IDR_MAINFRAME)) {
        m_mainFrame = nullptr;
        frame->Destroy();
        return false;
    }
    SetTopWindow(frame);
    frame->DragAcceptFiles(true);

    // Contents kept by a save killed while it overwrote a file in place:
    // offered back before any file is opened again.
    app::OfferLeftoverCopies(frame);

    // 14-16. The reopen list, then the command line's file or a new document,
    // opened as one batch.
    bool restored = false;
    bool started = false;
    {
        CMainFrame::DocumentBatch batch(frame);
        if (HasSessionFiles())
            restored = RestoreSession(m_commandLineFile);
        started = ProcessShellCommand(restored);
    }
    if (!started) {
        // The documents reopened from the last session go before the main
        // window: their windows are its children and refer to it. One with
        // changes (recovered text) still asks before it goes.
        m_docManager->CloseDocuments(true);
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
            // A library that loaded but registered nothing has no load error:
            // then it is named itself.
            platform::ShowMessageBox(IDS_LIBRARY_LOAD_FAILED, wxOK | wxICON_STOP,
                                     {lib.Error().empty() ? name : lib.Error()});
            return false;
        }
        m_libraries.push_back(std::move(lib));
    }
    return true;
}

void CWispenApp::ParseCommandLine()
{
    // Every file named (a desktop entry passes several); the last one ends
    // up active. The names are taken as the bytes the shell passed.
    m_commandLineFiles = CommandLineFiles(argc, argv);
    m_commandLineFile = m_commandLineFiles.empty() ? std::string() : m_commandLineFiles.back();
}

bool CWispenApp::ProcessShellCommand(bool sessionRestored)
{
    if (!m_commandLineFiles.empty()) {
        // The start fails only when none of the named files could be opened.
        bool opened = false;
        for (const std::string& file : m_commandLineFiles)
            opened = OpenOrCreateFile(file) != nullptr || opened;
        if (opened && m_commandLineFiles.size() > 1)
            m_mainFrame->ActivateDocument(m_commandLineFile);
        return opened;
    }
    if (m_textTemplate && !sessionRestored)
        m_docManager->CreateDocument(wxString(), wxDOC_NEW);
    return true;
}

int CWispenApp::OnExit()
{
    UnpublishMainWindow();
    if (m_docManager) {
        platform::RegistryConfig config(platform::RegistryStore::Instance(), platform::kAppRegistryKey);
        config.SetPath(kRecentFilesPath);
        m_docManager->FileHistorySave(config);
    }
    m_help.reset();
    // A main window whose start failed is still waiting to be deleted, and
    // it refers to the document manager: it goes first.
    DeletePendingObjects();
    m_mainFrame = nullptr;
    editor::SetWispenHost(nullptr);
    m_docManager.reset();
    m_textTemplate = nullptr;
    m_sqlTemplate = nullptr;
    // Statements still ending in the background get a moment, not more.
    database::WaitForBackgroundClosers(2000);
    // Compare window, then hex control, then the resource library.
    while (!m_libraries.empty())
        m_libraries.erase(m_libraries.begin());
    platform::Resources::Instance().Unload();
    editor::UnloadAspell();
    // The folder watches end while wx still runs.
    editor::CFolderWatchService::Get().Shutdown();
    return wxApp::OnExit();
}

int CWispenApp::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (!IsRepaintOrIdle(type))
        m_changedSinceIdle = true;
    if (m_mainFrame && (type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP)) {
        // A released key may have switched a lock or the insert mode: the
        // key's own handling (the editor's, on the key going down) is done.
        if (type == wxEVT_KEY_UP)
            m_mainFrame->UpdateIndicators();
        m_mainFrame->CountCtrlTab(static_cast<wxKeyEvent&>(event));
        // Ctrl+Tab walks the documents before wxAUI's own navigation sees the key.
        if (m_mainFrame->WalkCtrlTab(static_cast<wxKeyEvent&>(event)))
            return true;
    }
    return -1;
}

bool CWispenApp::ProcessIdle()
{
    // A blinking caret repaints twice a second; the pass that follows would
    // ask every command, tool and pane for its state again, which then
    // costs more than the blink itself. Nothing a command's state depends
    // on changes without an event (keys, mouse, focus, timers, workers'
    // results, the clipboard's answers). The pass after a change updates
    // once more, for what idle handlers changed in the first (they run
    // after their own window's update), and a pass whose idle handlers
    // ask for more counts as a change for the next.
    const bool repaintOnly = !m_changedSinceIdle && !m_settlingPass;
    m_settlingPass = m_changedSinceIdle;
    m_changedSinceIdle = false;
    const long interval = wxUpdateUIEvent::GetUpdateInterval();
    if (repaintOnly)
        wxUpdateUIEvent::SetUpdateInterval(-1);
    const bool more = wxApp::ProcessIdle();
    if (repaintOnly)
        wxUpdateUIEvent::SetUpdateInterval(interval);
    if (more)
        m_changedSinceIdle = true;
    return more;
}

void CWispenApp::SetActiveView(wxView* view)
{
    m_activeView = view;
    // The insert pane shows the newly active view's mode once the focus
    // change is over.
    if (m_mainFrame)
        m_mainFrame->RequestIndicatorUpdate();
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
        m_help = std::make_unique<CHelpController>(wxHF_DEFAULT_STYLE, m_mainFrame);
        // Beside the program first (the build tree, where the README starts
        // it), then the installed data folder.
        std::string book;
        for (std::string folder : {GetProgramFolder(), GetInstalledDataFolder()}) {
            if (!folder.empty() && folder.back() != '/')
                folder += '/';
            book = folder + "help/plumora.hhp";
            if (wxFileName::FileExists(wxString::FromUTF8(book)))
                break;
        }
        // Not found anywhere: the controller names the last place it looked.
        m_help->AddBook(wxFileName(wxString::FromUTF8(book)));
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

void CWispenApp::ShowHelpContext(int helpId)
{
    if (m_helpShower) {
        m_helpShower(helpId);
        return;
    }
    // The help book's map ties help ids to topics; an unmapped id shows the contents.
    if (helpId == 0 || !Help()->DisplaySection(helpId))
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
    RefreshOpenFilesPane(nullptr);
}

void CWispenApp::OnIdleFirst(wxIdleEvent& event)
{
    // The folder tree fills itself at the first idle when its pane is shown.
    if (m_firstIdle && m_mainFrame)
        app::FillFolderTreeAtFirstIdle(*m_mainFrame);
    m_firstIdle = false;
    event.Skip();
}

int RunWispenApp(int argc, char** argv)
{
    SetRawCommandLine(argc, argv);
    // A running instance takes this start's files: nothing else starts.
    if (HandOverBeforeStart(argc, argv))
        return 0;
    wxApp::SetInstance(new CWispenApp);
    // The program draws nothing with OpenGL, yet GTK loads the GL driver at
    // its start to choose its visuals: with a software renderer that is a
    // tenth of a second and some 50 MiB. The value stays set in this process
    // (GTK's threads read the environment; unsetting it would race with
    // them) and the programs it starts do not get it. A value the user set
    // is left as it is, for them too.
    if (std::getenv("GDK_GL") == nullptr)
        platform::SetForThisProcessOnly("GDK_GL", "disable");
    // wx drops an argument that is not UTF-8 with a warning box of its own;
    // such an argument can only be a file name, which start-up takes from
    // the kept bytes. wx and GTK see the others.
    std::vector<char*> toolkitArgs;
    for (int i = 0; i < argc; ++i)
        if (i == 0 || platform::IsValidUtf8(argv[i]))
            toolkitArgs.push_back(argv[i]);
    int toolkitArgc = int(toolkitArgs.size());
    toolkitArgs.push_back(nullptr);
    // The toolkit's own start-up comes before OnInit's.
    LogToolkitAssertions();
    if (!wxEntryStart(toolkitArgc, toolkitArgs.data()))
        return 1;
    int status = 1;
    if (wxTheApp->CallOnInit()) {
        status = wxTheApp->OnRun();
        wxTheApp->OnExit();
    } else {
        // wx would skip the clean-up and end with 255: run it and end with 1,
        // or 0 when a running instance took this start's files.
        wxTheApp->OnExit();
        status = wxGetApp().HasHandedOver() ? 0 : 1;
    }
    wxEntryCleanup();
    return status;
}

// --- Opening ----------------------------------------------------------------

void CWispenApp::SetOpenRequest(OpenMode mode, int encoding, int bomLength, bool hasBom, bool readOnly,
                                LargeFileMode largeFileMode)
{
    m_openMode = mode;
    m_encoding = encoding;
    m_bomLength = bomLength;
    m_hasBom = hasBom;
    m_openReadOnly = readOnly;
    m_largeFileMode = largeFileMode;
}

wxDocTemplate* CWispenApp::ChooseTemplate(const std::string& path, OpenMode mode) const
{
    if (mode == kOpenHex)
        return m_hexTemplate;
    const std::string ext = Lower(wxFileName(wxString::FromUTF8(path)).GetExt().utf8_string());
    if (ext == "sql" && m_sqlTemplate)
        return m_sqlTemplate;
    return m_textTemplate;
}

wxDocument* CWispenApp::OpenFile(const std::string& rawPath, bool refresh)
{
    if (m_openMode == kOpenPreview) {
        wxDocument* doc = m_previewTemplate ? m_previewTemplate->CreateDocument(wxString(), wxDOC_NEW) : nullptr;
        if (doc)
            doc->OnNewDocument();
        return doc;
    }
    const std::string path = CanonicalPath(rawPath);
    // Asked for the hex editor, which this build does not have: said so,
    // rather than showing a binary file as text.
    if (m_openMode == kOpenHex && !m_hexTemplate) {
        platform::ShowMessageBox(IDS_HEX_NOT_AVAILABLE, wxOK | wxICON_INFORMATION);
        return nullptr;
    }

    // An open file is brought forward; the caller gets its document so that
    // the recent-file list keeps it.
    wxDocument* existing = nullptr;
    if (m_mainFrame && m_mainFrame->ActivateDocument(path, &existing))
        return existing;

    m_lastFolder = platform::PathFromWx(wxFileName(platform::PathToWx(path)).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR));

    // A file that cannot be read is named before any window is made for it:
    // no tab stands for it while the message is up, in the text and the hex
    // view alike.
    if (!CanReadFile(path)) {
        platform::ShowMessageText(std::string(std::strerror(errno)) + "\n\n" + path, wxOK | wxICON_INFORMATION,
                                  m_mainFrame);
        if (refresh && !m_restoringSession)
            RefreshOpenFilesPane(nullptr);
        return nullptr;
    }

    // Only the first bytes: the mark, UTF-16 and whether the file is binary.
    // An ASCII start leaves UTF-8 or Ansi to the document's load, which reads
    // the bytes anyway (a large-file mode only its part).
    editor::CEncodingDetector detector;
    const bool read = detector.Detect(path, true);
    if (read) {
        const editor::EncodingInfo found = detector.GetResult();
        if (m_encoding == int(editor::TextEncoding::Auto)) {
            if (!detector.IsUndecided()) {
                m_encoding = int(found.encoding);
                m_bomLength = found.bomLength;
                m_hasBom = found.hasBom;
            }
        } else {
            // A chosen encoding has its mark only when the file starts with that very mark.
            m_hasBom = found.hasBom && int(found.encoding) == m_encoding;
            m_bomLength = m_hasBom ? editor::GetBomLength(editor::TextEncoding(m_encoding)) : 0;
        }
    } else if (m_encoding != int(editor::TextEncoding::Auto)) {
        m_hasBom = false;
        m_bomLength = 0;
    }
    if (m_openMode == kOpenDetect)
        m_openMode = read && detector.IsBinary() ? kOpenHex : kOpenText;

    wxDocTemplate* tmpl = ChooseTemplate(path, m_openMode);
    // No hex editor in this build: a binary file opens as text.
    if (!tmpl)
        tmpl = m_textTemplate;
    wxDocument* doc = nullptr;
    if (tmpl) {
        // What a failed open says comes after its window has gone.
        const platform::HeldMessageBoxes held;
        doc = tmpl->CreateDocument(platform::PathToWx(path), wxDOC_SILENT);
        if (doc && !doc->OnOpenDocument(platform::PathToWx(path))) {
            doc->DeleteAllViews();
            doc = nullptr;
        }
        if (doc)
            m_docManager->AddFileToHistory(platform::PathToWx(path));
    }
    if (refresh && !m_restoringSession)
        RefreshOpenFilesPane(nullptr);
    return doc;
}

wxDocument* CWispenApp::OpenDocumentFile(const std::string& path)
{
    SetOpenRequest(kOpenDetect, int(editor::TextEncoding::Auto), 0, false, false, kLargeFileWhole);
    return OpenFile(path, true);
}

wxDocument* CWispenApp::OpenFileAutoDetect(const std::string& path)
{
    SetOpenRequest(kOpenDetect, int(editor::TextEncoding::Auto), 0, false, 
                   IsFileReadOnly(path) || (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0),
                   kLargeFileWhole);
    wxDocument* doc = OpenFile(path, true);
    FocusOpenedDocument(doc);
    return doc;
}

wxDocument* CWispenApp::OpenFileAsHex(const std::string& path)
{
    SetOpenRequest(kOpenHex, int(editor::TextEncoding::Auto), 0, false, false, kLargeFileWhole);
    wxDocument* doc = OpenFile(path, true);
    FocusOpenedDocument(doc);
    return doc;
}

void CWispenApp::FocusOpenedDocument(wxDocument* doc)
{
    if (!doc)
        return;
    // A hex window stays out of the frame list, so the remembered frame is
    // the window that was active before it: focusing that would bring it
    // back in front of the file just opened. The hex window takes the focus.
    auto* window = dynamic_cast<wxAuiMDIChildFrame*>(doc->GetDocumentWindow());
    if (window && !IsFrameRegistered(window)) {
        window->Activate();
        window->SetFocus();
    } else if (m_lastActiveFrame) {
        m_lastActiveFrame->SetFocus();
    }
}

void CWispenApp::RunOpenDialog(LargeFileMode largeFileMode, bool lockOpenAs)
{
    if (!m_mainFrame)
        return;
    m_largeFileMode = largeFileMode;
    CFileDialogEx dialog(m_mainFrame->GetSettingsStore(), true, "", m_mainFrame, m_lastFolder, lockOpenAs);
    if (!dialog.Run())
        return;
    const int encoding = int(dialog.GetEncoding());
    for (const std::string& path : dialog.GetPaths()) {
        // Every file gets the whole request again: nothing of one open
        // (detected encoding, hex mode) carries over to the next.
        SetOpenRequest(OpenMode(dialog.GetOpenAs()), encoding,
                       encoding == int(editor::TextEncoding::Auto) ? 0 : editor::GetBomLength(editor::TextEncoding(encoding)),
                       false, dialog.GetReadOnly() || largeFileMode != kLargeFileWhole, largeFileMode);
        OpenFile(path, false);
    }
    RefreshOpenFilesPane(nullptr);
}

void CWispenApp::OnFileOpen(wxCommandEvent&)
{
    RunOpenDialog(kLargeFileWhole, false);
}

void CWispenApp::OnFileOpenLargeStart(wxCommandEvent&)
{
    RunOpenDialog(kLargeFileStart, true);
}

void CWispenApp::OnFileOpenLargeEnd(wxCommandEvent&)
{
    RunOpenDialog(kLargeFileEnd, true);
}

void CWispenApp::OnFileOpenHex(wxCommandEvent&)
{
    // Without the hex editor there is nothing to choose a file for.
    if (!m_hexTemplate) {
        platform::ShowMessageBox(IDS_HEX_NOT_AVAILABLE, wxOK | wxICON_INFORMATION);
        return;
    }
    wxFileDialog dialog(m_mainFrame, "Open", "", "", "All Files (*.*)|*",
                        wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return;
    for (const std::string& path : platform::ChosenPaths(dialog)) {
        SetOpenRequest(kOpenHex, int(editor::TextEncoding::Auto), 0, false, false, kLargeFileWhole);
        OpenFile(path, false);
    }
    RefreshOpenFilesPane(nullptr);
}

void CWispenApp::OnRecentFile(wxCommandEvent& event)
{
    const int index = platform::FromWxId(event.GetId()) - ID_FILE_MRU_FILE1;
    wxFileHistory* history = m_docManager ? m_docManager->GetFileHistory() : nullptr;
    if (!history || index < 0 || size_t(index) >= history->GetCount())
        return;
    const std::string path = platform::PathFromWx(history->GetHistoryFile(size_t(index)));
    if (!OpenDocumentFile(path))
        history->RemoveFileFromHistory(size_t(index));
}

void CWispenApp::OnUpdateRecentFile(wxUpdateUIEvent& event)
{
    const int index = platform::FromWxId(event.GetId()) - ID_FILE_MRU_FILE1;
    wxFileHistory* history = m_docManager ? m_docManager->GetFileHistory() : nullptr;
    const bool present = history && index >= 0 && size_t(index) < history->GetCount();
    event.Enable(present);
    if (present)
        event.SetText(wxString::Format("&%d %s", index + 1, history->GetHistoryFile(size_t(index))));
}

void CWispenApp::BroadcastViewUpdate(wxView* sender, int hint)
{
    editor::CViewHint object(hint);
    for (wxDocument* doc : m_docManager->GetDocumentsVector()) {
        // SQL query documents are text documents too.
        const bool text = doc->GetDocumentTemplate() == m_textTemplate ||
                          (m_sqlTemplate && doc->GetDocumentTemplate() == m_sqlTemplate);
        const bool hex = m_hexTemplate && doc->GetDocumentTemplate() == m_hexTemplate;
        if (text || (hex && hint == editor::kHintLanguage))
            doc->UpdateAllViews(sender, &object);
    }
}

// --- What the text editor asks of the program ------------------------------------

editor::OpenRequest CWispenApp::GetOpenRequest() const
{
    editor::OpenRequest request;
    request.encoding = {editor::TextEncoding(m_encoding), m_bomLength, m_hasBom};
    request.readOnly = m_openReadOnly;
    request.largeFileMode = editor::LargeFileMode(int(m_largeFileMode));
    return request;
}

app::ViewSettingsRec CWispenApp::GetViewSettings() const
{
    return m_mainFrame ? m_mainFrame->GetViewSettings() : app::ViewSettingsRec{};
}

const editor::CLanguageConfigList* CWispenApp::GetLanguageList() const
{
    return m_mainFrame ? &m_mainFrame->GetLanguageList() : nullptr;
}

int CWispenApp::GetFileModification() const
{
    return m_mainFrame ? m_mainFrame->GetRecords().General.FileModification : 2;
}

void CWispenApp::OnEventLoopEnter(wxEventLoopBase* loop)
{
    wxApp::OnEventLoopEnter(loop);
    editor::CFolderWatchService::Get().OnEventLoopEnter();
}

bool CWispenApp::GetResetUndoOnSave() const
{
    return m_mainFrame ? m_mainFrame->GetRecords().Edit.ResetUndoOnSave : true;
}

void CWispenApp::SetProgress(bool show, std::uint64_t range, std::uint64_t position)
{
    if (m_mainFrame)
        m_mainFrame->SetProgress(show, range, position);
}

void CWispenApp::RefreshOpenFilesPane(wxWindow* leaveOut)
{
    if (m_mainFrame)
        m_mainFrame->RefreshOpenFilesPane(leaveOut);
}

bool CWispenApp::RunSaveAsDialog(editor::SaveAsChoice& choice)
{
    if (!m_mainFrame)
        return false;
    CFileDialogEx dialog(m_mainFrame->GetSettingsStore(), false, choice.fileName, m_mainFrame, choice.folder, false);
    dialog.SetEncoding(choice.encoding);
    dialog.SetLineEnding(choice.lineEnding);
    if (!dialog.Run() || dialog.GetPaths().empty())
        return false;
    choice.fileName = dialog.GetPaths().front();
    choice.encoding = dialog.GetEncoding();
    choice.lineEnding = dialog.GetLineEnding();
    choice.filterExtension = dialog.GetFilterExtension();
    return true;
}

wxWindow* CWispenApp::GetMainWindow() const
{
    return m_mainFrame;
}
