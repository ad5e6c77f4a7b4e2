/// @file CWispenApp: the application object, start-up and shut-down.
#pragma once

#include "editor/wispen_host.h"
#include "platform/dynamic_library.h"

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/cmdargs.h>
#include <wx/docview.h>

class CMainFrame;
namespace platform {
class CInstanceChecker;
struct HandOverRequest;
}
class wxDocument;
class wxDocManager;
class wxDocTemplate;
class wxHtmlHelpController;
class wxView;

/// How the next document is opened.
enum OpenMode { kOpenText = 0, kOpenHex = 1, kOpenDetect = 2, kOpenCompare = 3, kOpenPreview = 4 };
/// Which part of a large file is loaded.
enum LargeFileMode { kLargeFileWhole = 0, kLargeFileStart = 1, kLargeFileEnd = 2 };

/// The document manager: new documents are named by the text template.
class CDocManager : public wxDocManager {
public:
    /// Initialised here, so that the file history is this class's.
    CDocManager() : wxDocManager(0, false) { Initialize(); }
    /// "Untitled1", "Untitled2", ... (the template's new-file name).
    wxString MakeNewDocumentName() override;
    /// The recent-file list holds four entries.
    wxFileHistory* OnCreateFileHistory() override;

private:
    int m_untitledCount = 0;
};

/// The one application object. Runs start-up, owns the libraries loaded by
/// name, the document manager and templates, the list of open child frames and
/// the open request. Main thread only.
class CWispenApp : public wxApp, public editor::IWispenHost {
public:
    CWispenApp();
    ~CWispenApp() override;

    /// Start-up (returns false to end the program; OnExit still runs).
    bool OnInit() override;
    /// Shut-down: frees the libraries in order.
    int OnExit() override;
    /// Key events pass the main frame's Ctrl+Tab counter first; every
    /// event but a repaint marks the next idle pass as one that updates
    /// the commands' state.
    int FilterEvent(wxEvent& event) override;
    /// An idle pass woken by repaints alone (the caret's blink) sends no
    /// update events: a repaint changes no command's state.
    bool ProcessIdle() override;

    CMainFrame* GetMainFrame() const { return m_mainFrame; }
    wxDocManager* GetDocManager() const { return m_docManager.get(); }
    wxDocTemplate* GetTextTemplate() const { return m_textTemplate; }

    /// Text and hex views call it with themselves when they get the focus.
    void SetActiveView(wxView* view) override;
    /// A view being destroyed: forgets it only when it is the active one.
    void ViewDestroyed(wxView* view) override;
    wxView* GetActiveView() const { return m_activeView; }

    /// Text, compare and preview child frames register when created and
    /// unregister when destroyed (which also forgets the last active frame).
    void RegisterFrame(wxWindow* frame, bool add) override;
    bool IsFrameRegistered(wxWindow* frame) const override;
    const std::list<wxWindow*>& GetFrames() const { return m_frames; }
    /// Keeps the child frames in most-recently-used order for Ctrl+Tab.
    void SetLastActiveFrame(wxWindow* frame) override;
    wxWindow* GetLastActiveFrame() const { return m_lastActiveFrame; }
    /// Child frames, most recently used first.
    const std::list<wxWindow*>& GetFrameZOrder() const { return m_zOrder; }

    // The open request read by the document being opened.
    bool GetOpenReadOnly() const { return m_openReadOnly; }
    LargeFileMode GetLargeFileMode() const { return m_largeFileMode; }
    OpenMode GetOpenMode() const { return m_openMode; }
    void SetPendingConnection(const std::string& text) { m_pendingConnection = text; }
    std::string TakePendingConnection();

    /// Writes the program's path as `PlumoraPath` under the application key.
    static bool RegisterPathInRegistry();
    /// The registry store's damage (unreadable lines kept aside, a file that
    /// cannot be read) is shown to the user, once per file and kind.
    static void ReportRegistryProblems();
    /// File names of the libraries loaded at start-up after the resource library.
    static std::vector<std::string> StartupLibraryNames();

    // --- Opening (every way in ends in OpenFile)
    /// Opens a file by the open request; an already open file is brought
    /// forward and its document returned. Null when nothing could be opened.
    wxDocument* OpenFile(const std::string& path, bool refresh);
    /// Detect, encoding Auto, writable, whole file; then OpenFile.
    wxDocument* OpenDocumentFile(const std::string& path);
    /// As OpenDocumentFile, read-only when the file itself is.
    wxDocument* OpenFileAutoDetect(const std::string& path);
    wxDocument* OpenFileAsHex(const std::string& path);
    /// After an open from a pane: the last active frame takes the keyboard
    /// focus, or the document's own window when it is a hex window.
    void FocusOpenedDocument(wxDocument* doc);
    /// Fill the whole open request (nothing carries over between opens).
    void SetOpenRequest(OpenMode mode, int encoding, int bomLength, bool hasBom, bool readOnly,
                        LargeFileMode largeFileMode);
    int GetOpenEncoding() const { return m_encoding; }
    const std::string& GetLastFolder() const { return m_lastFolder; }
    /// The template a file opens with for a detected mode: text, hex or SQL.
    wxDocTemplate* ChooseTemplate(const std::string& path, OpenMode mode) const;

    /// A file or folder was renamed or moved from `oldPath` to `newPath`
    /// (project pane): every text and hex document of that file, or of a
    /// file under that folder, follows it; the number of documents moved.
    /// The recent-files list follows too.
    int FollowMovedPath(const std::string& oldPath, const std::string& newPath);
    /// The program itself deletes a file or folder (project pane) with
    /// `remove`: the documents of that file, or of files under that folder,
    /// stop watching it first, so that the deletion is not taken for another
    /// program's change. Then each goes by its own file: one that is gone
    /// closes its unmodified document and leaves a modified one open with
    /// its changes (a save writes the file again); one still there is
    /// watched again. Answers `remove`'s result.
    bool RemoveFileOfDocuments(const std::string& path, const std::function<bool()>& remove);

    /// A compare document of two existing files; null for an empty or missing path.
    wxDocument* OpenCompare(const std::string& first, const std::string& second);
    /// Runs the compare dialog; on OK, OpenCompare with its two paths.
    wxDocument* OnFileCompare();
    wxDocTemplate* GetHexTemplate() const { return m_hexTemplate; }
    wxDocTemplate* GetCompareTemplate() const { return m_compareTemplate; }
    wxDocTemplate* GetPreviewTemplate() const { return m_previewTemplate; }
    wxDocTemplate* GetSqlTemplate() const { return m_sqlTemplate; }
    /// The menu bar id of a template's windows: text 129, hex 500, compare
    /// 501, SQL 510, preview 520; 128 (the main window's own) for any other.
    int GetTemplateMenuId(const wxDocTemplate* docTemplate) const;
    /// A new SQL document (command 7624); it connects with the pending connection.
    wxDocument* OnNewSqlDocument();

    /// Sends a view-update hint to every text document (101 also to hex).
    void BroadcastViewUpdate(wxView* sender, int hint) override;

    // --- The reopen list
    void SaveSession();
    bool RestoreSession(const std::string& commandLineFile);
    bool RestoreSessionIfAny();
    bool HasSessionFiles();
    void ClearSession();

    /// Start-up steps 12 to 18 (templates once, main frame, session, command
    /// line, placement); tests call it again to start a new main window.
    bool StartMainWindow();

    // --- editor::IWispenHost
    editor::OpenRequest GetOpenRequest() const override;
    app::ViewSettingsRec GetViewSettings() const override;
    const editor::CLanguageConfigList* GetLanguageList() const override;
    bool GetResetUndoOnSave() const override;
    void SetProgress(bool show, std::uint64_t range, std::uint64_t position) override;
    void RefreshOpenFilesPane(wxWindow* leaveOut) override;
    bool RunSaveAsDialog(editor::SaveAsChoice& choice) override;
    wxWindow* GetMainWindow() const override;
    /// Every text document's backups (defined with the backups).
    std::unique_ptr<editor::IDocumentFileHooks> CreateFileHooks(editor::CWispenDoc& doc) override;
    /// The main frame's print settings and the run's printer (main_frame_print.cpp).
    app::PrintSettingsRec GetPrintSettings() const override;
    wxPrintData* GetPrintData() override;
    int GetFileModification() const override;
    bool CanCompare() const override { return m_compareTemplate != nullptr; }
    bool OpenComparison(const std::string& first, const std::string& second) override
    {
        return OpenCompare(first, second) != nullptr;
    }
    /// The file watches of documents opened before the loop ran start now.
    void OnEventLoopEnter(wxEventLoopBase* loop) override;

    /// The file named on the command line ("" for none; the last of several).
    const std::string& GetCommandLineFile() const { return m_commandLineFile; }
    /// Replaces the command line's files (as a start would parse them).
    void SetCommandLineFiles(std::vector<std::string> files)
    {
        m_commandLineFiles = std::move(files);
        m_commandLineFile = m_commandLineFiles.empty() ? std::string() : m_commandLineFiles.back();
    }
    /// Every file named on the command line, in order.
    const std::vector<std::string>& GetCommandLineFiles() const { return m_commandLineFiles; }
    /// A new empty text document that saves to path (which does not exist yet).
    wxDocument* CreateDocumentAt(const std::string& path);
    /// A file named on the command line or handed over by a second start:
    /// opened, or, when the name does not exist yet in an existing folder,
    /// made as a new empty document with that path.
    wxDocument* OpenOrCreateFile(const std::string& path);

    // --- One instance per user and display
    /// Start-up step 5: waits for the start-up lock; when an instance already
    /// runs, hands it this start's files (made absolute, in order) and the
    /// desktop's activation token, and answers true: this start then ends
    /// with status 0. Answers false when this start is the first.
    bool HandOverToRunningInstance();
    /// Start-up step 19: later starts find this instance from now on, and
    /// the start-up lock is released.
    void PublishMainWindow();
    /// A second start's request on the main thread: its files open in the
    /// main window, which comes to the front.
    void ReceiveHandOver(const platform::HandOverRequest& request);
    bool HasHandedOver() const { return m_handedOver; }
    /// Shows the help topic mapped to a help id in the help book, the
    /// contents when the id is 0 or not mapped.
    void ShowHelpContext(int helpId);
    /// Tests see the help ids asked for instead of a help window.
    void SetHelpShower(std::function<void(int)> shower) { m_helpShower = std::move(shower); }
    bool IsPublished() const;
    /// Stops answering second starts (at exit).
    void UnpublishMainWindow();

private:
    bool LoadStartupLibraries();
    void ParseCommandLine();
    bool ProcessShellCommand(bool sessionRestored);
    wxHtmlHelpController* Help();

    void OnAppAbout(wxCommandEvent& event);
    void OnFileSaveAll(wxCommandEvent& event);
    void OnUpdateFileSaveAll(wxUpdateUIEvent& event);
    void OnHelpContents(wxCommandEvent& event);
    void OnHelpIndex(wxCommandEvent& event);
    void OnHelpSearch(wxCommandEvent& event);
    void OnFileNew(wxCommandEvent& event);
    void OnFileOpen(wxCommandEvent& event);
    void OnFileOpenLargeStart(wxCommandEvent& event);
    void OnFileOpenLargeEnd(wxCommandEvent& event);
    void OnFileOpenHex(wxCommandEvent& event);
    void OnRecentFile(wxCommandEvent& event);
    void OnUpdateRecentFile(wxUpdateUIEvent& event);
    /// The open dialog for the three text open commands.
    void RunOpenDialog(LargeFileMode largeFileMode, bool lockOpenAs);
    bool CreateTemplates();
    /// The compare and hex templates (before the text one) or the preview template.
    void CreateHostTemplates(bool beforeText);
    void OnCompareFiles(wxCommandEvent& event);
    /// The SQL query template (510), its host and its new-document command.
    void CreateSqlTemplate();
    void OnIdleFirst(wxIdleEvent& event);

    std::string m_lastFolder;
    CMainFrame* m_mainFrame = nullptr;
    wxWindow* m_lastActiveFrame = nullptr;
    wxView* m_activeView = nullptr;
    /// Something but a repaint happened since the last idle pass.
    bool m_changedSinceIdle = true;
    /// The next idle pass updates the commands once more after a change.
    bool m_settlingPass = false;
    std::list<wxWindow*> m_frames;
    std::list<wxWindow*> m_zOrder;
    std::unique_ptr<wxDocManager> m_docManager;
    wxDocTemplate* m_textTemplate = nullptr;
    wxDocTemplate* m_compareTemplate = nullptr;
    wxDocTemplate* m_hexTemplate = nullptr;
    wxDocTemplate* m_previewTemplate = nullptr;
    wxDocTemplate* m_sqlTemplate = nullptr;
    bool m_firstIdle = true;
    bool m_restoringSession = false;
    std::vector<platform::DynamicLibrary> m_libraries;  ///< loaded at start-up, freed in order
    OpenMode m_openMode = kOpenDetect;
    int m_encoding = 4;  ///< Auto
    int m_bomLength = 0;
    bool m_hasBom = false;
    bool m_openReadOnly = false;
    LargeFileMode m_largeFileMode = kLargeFileWhole;
    std::string m_pendingConnection;
    std::string m_commandLineFile;
    std::vector<std::string> m_commandLineFiles;
    std::unique_ptr<wxHtmlHelpController> m_help;
    std::function<void(int)> m_helpShower;
    std::unique_ptr<platform::CInstanceChecker> m_instanceChecker;
    bool m_handedOver = false;

    wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(CWispenApp);

/// The program's main: brings up wx, runs start-up, the message loop and
/// shut-down. Returns 1 when start-up fails.
int RunWispenApp(int argc, char** argv);

/// Sends every assertion of the toolkit and its libraries to standard error
/// instead of wx's dialog, whose Stop button ends the program with every
/// unsaved document. Run first by start-up.
void LogToolkitAssertions();

/// Keeps the program's arguments as the bytes it was given (file names need
/// not be valid UTF-8).
void SetRawCommandLine(int argc, char** argv);
/// The file names among the arguments wx kept (options starting with "-"
/// left out) and those wx never saw for not being UTF-8, as the bytes kept
/// by SetRawCommandLine; wx's strings when none were kept.
std::vector<std::string> CommandLineFiles(int argc, const wxCmdLineArgsArray& argv);
/// Start-up step 5 before the GUI toolkit starts: waits for the start-up
/// lock and, when an instance already runs, hands it the files of argv and
/// answers true (the program then ends with status 0).
bool HandOverBeforeStart(int argc, char** argv);
/// True for a path that names nothing yet inside an existing folder.
bool IsNewFileName(const std::string& path);
