/// @file CMainFrame: the program's main window (MDI over wxAUI with the document manager).
#pragma once

#include "app/frame/control_view_as_parser.h"
#include "app/frame/pane_manager.h"
#include "app/tools/external_tool.h"
#include "settings/settings_records.h"
#include "settings/settings_store.h"
#include "editor/language_config.h"
#include "platform/message_window.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <wx/defs.h>
#include <wx/aui/aui.h>
#include <wx/aui/tabmdi.h>
#include <wx/docview.h>
#include <wx/accel.h>
#include <wx/timer.h>

class CHTMLTableControl;
class wxGauge;
class wxPageSetupDialogData;
class wxPrintData;
class wxTextCtrl;
class CProcessOutputView;

namespace app {
class CFindService;
class CShortcutTable;
}
struct CFindResultsPanes;
namespace editor {
class CFunctionList;
class CWispenView;
class CFindInFilesResults;
class CToolbarFindComboBox;
class ITypingServices;
class CMFCScintilla;
class CWispenDoc;
class CMacroStore;
struct MacroStep;
}  // namespace editor

using CMainFrameBase = wxDocParentFrameAny<wxAuiMDIParentFrame>;

/// The main window. Owns the settings store and records, the language list,
/// the status bar with its indicators and progress gauge, and the docking
/// panes (one wxAUI notebook per pane group). Lives on the main thread for the
/// whole run.
class CMainFrame : public CMainFrameBase, public platform::MessageTarget {
public:
    /// The workspace panes by command id.
    enum PaneId : int {
        kPaneProject = 59586,
        kPaneFolderTree = 59585,
        kPaneHtmlList = 59510,
        kPaneOpenFiles = 6218,
        kPaneFunctionList = 59599,
        kPaneDatabase = 59589,
        kPaneToolOutput = 59590,
        kPaneFindResults = 59601,
    };

    CMainFrame();
    ~CMainFrame() override;

    /// Create the window from resource 128: title, menu 128, accelerator
    /// table 128, the settings, status bar, panes, tools and theme, at 80% of
    /// the screen, centred, asking to be maximised. False when the window,
    /// its menu or its status bar cannot be made.
    bool LoadFrame(wxDocManager* manager, int resourceId);

    /// Apply the saved window placement and show the window with the saved
    /// show state (maximised when nothing was saved).
    void RestoreWindowPlacement();
    /// Write the window placement to the registry store.
    void SaveWindowPlacement() const;

    /// True once the frame asked to be maximised (Xvfb has no window manager
    /// to honour it, so tests look at the request).
    bool WasMaximizeRequested() const { return m_maximizeRequested; }
    /// The Ctrl+Tab counter: 2 or more while the user cycles through windows.
    int GetCtrlTabCount() const { return m_ctrlTabCount; }
    /// Every key event of the program passes here first: Tab pressed while
    /// the left Ctrl key is down counts, releasing Ctrl resets the count.
    void CountCtrlTab(const wxKeyEvent& event);

    // Accessors for the rest of the program.
    app::CSettingsStore& GetSettingsStore() { return *m_store; }
    app::SettingsRecords& GetRecords() { return m_records; }
    const app::ViewSettingsRec& GetViewSettings() const { return m_records.View; }
    int* GetUseTransactionsPtr() { return &m_records.UseTransactions; }
    const editor::CLanguageConfigList& GetLanguageList() const { return m_languages; }
    int GetLanguageCount() const { return m_languages.GetCount(); }
    app::CExternalToolList& GetExternalTools() { return m_tools; }

    // Services.
    void SetStatusPaneText(int pane, const std::string& text);
    /// The status-bar progress gauge: shown with a range and position, or hidden.
    void SetProgress(bool show, std::uint64_t range, std::uint64_t position);
    bool IsProgressShown() const { return m_progressShown; }
    wxGauge* GetProgressGauge() const { return m_progress; }
    /// Brings forward the text frame whose document has this path (compared
    /// exactly after making both canonical); false when none has.
    bool ActivateDocument(const std::string& path, wxDocument** out = nullptr);
    /// Refills the open-files pane (when it exists), leaving out a window
    /// that is being closed. Inside a document batch it waits for the end.
    void RefreshOpenFilesPane(wxWindow* leaveOut);

    /// Several documents opened in one go (the command line, a hand-over, a
    /// session): while one lives, what follows the active tab (menu bar,
    /// tooltips, focus, the open-files pane) waits, the tab strip keeps the
    /// height it has, and paths are made canonical once. At its end that
    /// work is done once for the documents as they then stand. Batches nest.
    class DocumentBatch {
    public:
        explicit DocumentBatch(CMainFrame* frame);
        ~DocumentBatch();
        DocumentBatch(const DocumentBatch&) = delete;
        DocumentBatch& operator=(const DocumentBatch&) = delete;

    private:
        CMainFrame* m_frame;
    };
    bool InDocumentBatch() const { return m_batchDepth > 0; }
    /// Reload the language files; with restyle every text frame applies its language again.
    void ReloadLanguages(bool restyle);
    /// Close every text frame (or every one but the active frame).
    void CloseAllDocuments(bool exceptActive);
    /// Every document once, in the order of the tabs as the user sees them;
    /// documents without a tab follow in the document manager's order.
    std::vector<wxDocument*> DocumentsInTabOrder() const;
    /// The exit's question round: each document is asked through its own
    /// OnSaveModified in tab order (a text document: Yes saves, No lets it go
    /// unsaved, Cancel stops). Nothing is closed here; false when one
    /// document held the exit back.
    bool AskDocumentsBeforeExit();
    /// Applies a theme id 720..724; any other id keeps the look but is stored.
    void ApplyTheme(int themeId);
    /// Put the document tabs at a stored position (0 top, 2 bottom; wxAUI has
    /// no side tabs, so 1 and 3 are kept in the settings and show at the top).
    void SetTabPosition(int position);
    int GetAppliedArtScheme() const { return m_artScheme; }

    // Panes.
    /// Shows or hides a workspace pane (its content window is kept).
    void ShowPane(int paneId, bool show);
    /// Shown and not closed by the user.
    bool IsPaneShown(int paneId) const;
    /// The content window of a pane (null until it was first shown).
    wxWindow* GetPaneWindow(int paneId) const;
    /// The tool output's text window (created on first use).
    CProcessOutputView* GetToolOutputWindow();
    wxAuiManager& GetAuiManager() { return m_aui; }
    /// The function list while its pane is shown and its window exists, else null.
    editor::CFunctionList* GetFunctionList() const;
    /// The function list selects the row holding the caret of the active text view.
    void SyncFunctionList();
    /// A view painted: its document refreshes the function list after 500 ms.
    void RefreshFunctionList(editor::CWispenView* view);

    // Find-results panes (59601 and up), in main_frame_find_results.cpp.
    /// The results window of a search: with reuse the newest pane's when
    /// there is one, else a new pane's (titled "Find Results %d").
    editor::CFindInFilesResults* GetFindResultsWindow(bool reuse);
    /// Shows the newest find-results pane (made again when it was closed).
    void ShowFindResultsPane();
    /// The 59601 toggle: on shows every find-results pane (making one when
    /// there is none); off destroys them all.
    void SetFindResultsShown(bool show);
    bool AreFindResultsShown() const;
    int GetNextFindResultsId() const;
    /// The results window of a pane id, null when there is none.
    editor::CFindInFilesResults* GetFindResultsById(int id) const;

    /// The layout as stored in WinSettings.cfg.
    std::string SaveLayoutText();
    /// Applies a stored layout; false (and the default layout) when it is
    /// garbage or names panes this program does not have.
    bool LoadLayoutText(const std::string& text);
    /// The docking layout of a first start.
    void ApplyDefaultLayout();

    /// The indicator texts: the key's name when on, blank when off.
    static std::string IndicatorText(int indicatorId, bool on);
    /// Re-reads INS/OVR, CAP, NUM and SCRL into their panes.
    void UpdateIndicators();
    /// UpdateIndicators once the events being handled are done (several
    /// requests in a row update once).
    void RequestIndicatorUpdate();

    // Search and typing services.
    /// The frame-level find and replace (installed as the editor's find services).
    app::CFindService& GetFindService() { return *m_findService; }
    /// The toolbar's find box (5000).
    editor::CToolbarFindComboBox* GetFindBox() const { return m_findBox; }
    /// The keys of accelerator table 128 (commands as wx ids).
    const std::vector<wxAcceleratorEntry>& GetAcceleratorEntries() const { return m_keys; }

    // External tools, shortcuts and outside requests (main_frame_tools.cpp).
    /// Runs tool number `index` (command 1229 + index); message 6335 when there is none.
    void RunExternalTool(int index);
    /// Ends the tool of the output pane and the one writing into a document.
    void StopExternalTools();
    /// Re-reads whether a tool still runs (the redirectors call it when a run ends).
    void ClearToolRunning();
    bool IsToolRunning() const { return m_toolRunning; }
    /// The tool-output view, its pane shown.
    CProcessOutputView* GetOutputView();
    /// The editor a type-1 tool writes into (null when none or closed).
    editor::CMFCScintilla* GetToolDocumentEditor() const;
    /// Replaces the tool list (the tools page, when it closes), then icons and keys.
    void SetExternalTools(const app::CExternalToolList& tools);
    /// Gives every tool its icon id (8000 and up) and image; null image for none.
    void RefreshExternalToolIcons();
    const wxBitmap* GetToolImage(int iconId) const;
    /// The keys in force; `ApplyShortcuts` hands them to the window and the find service.
    app::CShortcutTable& GetShortcutTable() { return *m_shortcuts; }
    void ApplyShortcuts();
    /// Runs the customise sheet on a page (4 the external tools).
    void RunCustomizeSheet(int page);
    // Menu bars (main_frame_menus.cpp): the main window's own (128) while no
    // document is active, else the one of the active document's kind (text
    // 129, hex 500, compare 501, SQL 510, preview 520), each made on first use.
    wxMenuBar* GetMenuBarOf(int menuId);
    /// The menu id the active window brings.
    int ActiveMenuId() const;
    /// Shows the active window's menu bar (run when the active window changes).
    void FollowActiveMenuBar();
    /// Every menu bar made so far, the one shown first.
    std::vector<wxMenuBar*> GetMenuBars() const;
    /// A command's item in any menu bar, the shown one first.
    wxMenuItem* FindMenuItem(int wxId) const;
    /// Refreshes the dynamic lists of a menu that is opening.
    void RefreshMenuLists(wxMenu* menu);
    void RefreshAllMenuLists();
    /// A file changed on disk (any thread may post it; the path is copied):
    /// the first text document with exactly this path reacts.
    void PostFileChangedOnDisk(const std::string& path);
    void OnFileChangedOnDisk(const std::string& path);
    /// How a text document reacts to a change of its file on disk (the
    /// document's own reaction, with 1).
    void SetFileChangedReaction(std::function<void(editor::CWispenDoc&)> reaction)
    {
        m_fileChangedReaction = std::move(reaction);
    }
    /// A second instance's file: opened (or its window brought forward).
    void OpenHandedOverFile(const std::string& path);
    /// Restores the window and brings it to the front (an open modal dialog
    /// above it), presented with the desktop's activation token when given.
    void PresentWindow(const std::string& activationToken);

    // Document tabs, Ctrl+Tab, full screen, web pages and help
    // (main_frame_tabs.cpp, main_frame_window.cpp).
    /// Binds the tabs, full-screen, bracket, web and help commands.
    void InstallWindowCommands();
    /// Tabs on (the strip shows) or off (only Ctrl+Tab and the menus switch documents).
    void SetTabsShown(bool shown);
    bool AreTabsShown() const { return m_records.MDITabsActive; }
    /// A tab's tooltip: its document's full path, else the tab's caption.
    static std::string TabToolTip(wxWindow* child, const std::string& caption);
    void RefreshTabToolTips();
    /// A right click on tab `page`: activates it, focuses its view and pops
    /// up the tab menu (142). False when there is no such tab.
    bool OnTabContextMenu(int page);
    /// Tests see the tab menu instead of a real popup.
    void SetPopupHook(std::function<void(wxMenu&)> hook) { m_popupHook = std::move(hook); }
    int GetTabMenuCount() const { return m_tabMenuCount; }
    /// While the left Ctrl key is held, each Tab activates the next window of
    /// the most-recently-used order as it stood at the first Tab (Shift+Tab
    /// the previous one). True when the key was used.
    bool WalkCtrlTab(const wxKeyEvent& event);
    void SetFullScreen(bool on);
    bool IsFullScreenOn() const { return m_fullScreen; }
    /// Opens an address in the user's web browser (or the opener tests set).
    void OpenWebPage(const std::string& address);
    void SetBrowserOpener(std::function<void(const std::string&)> opener) { m_browserOpener = std::move(opener); }
    /// The help topic of a help id (0: the contents).
    void ShowHelp(int helpId);
    // The command bars (main_frame_bars.cpp): keys over table 128, which
    // bars show, where they sit and the icon size, kept under the registry
    // key ...\CommandBars.
    void LoadCommandBarsState();
    void SaveCommandBarsState();
    /// Menu items show the keys the user gave their commands.
    void ShowUserKeysInMenus();
    void SetBarShown(int barId, bool shown);
    bool IsBarShown(int barId) const;
    const std::map<int, bool>& GetBarsShown() const { return m_barsShown; }
    /// Table 128's keys again and every bar shown in its first place.
    void ResetCommandBars();
    /// Toolbar art at 24 (large) or 16 pixels; the options and customise sheets call it.
    void SetLargeToolbarIcons(bool large);
    /// The size the main toolbar's buttons are drawn at.
    wxSize GetToolbarIconSize() const;
    /// Tooltips on the toolbar buttons (kept with the bars).
    void SetToolbarToolTips(bool shown);
    bool AreToolbarToolTipsShown() const { return m_toolbarToolTips; }
    /// The keys of accelerator table 128 as the resource library has them.
    static std::vector<wxAcceleratorEntry> AcceleratorEntriesOf128();
    /// A command bar by toolbar id: "Toolbar" 311, "Database" 7613, "HTML
    /// Toolbox" 6054 (null for another id).
    wxAuiToolBar* GetCommandBar(int barId) const;
    wxAuiToolBar* GetHtmlToolbox() const { return GetCommandBar(6054); }
    /// The HTML table picker (6056) beside its button on the HTML toolbox; the size chosen
    /// goes into the active text view. The picker destroys itself.
    CHTMLTableControl* ShowHtmlTablePicker(bool popup);
    /// Numbered messages to the main window: 0x501 reopens the last session.
    std::intptr_t OnMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override;

    // Macros (macro_commands.cpp).
    editor::CMacroStore& GetMacroStore() { return *m_macroStore; }
    /// A text view's macro command: 6025 record, 6012 stop, 6045 the macro
    /// dialog, 6100..6198 play that macro.
    void OnMacroCommand(editor::CWispenView& view, int command);
    /// A step of the recording (from the typing services).
    void RecordMacroStep(const editor::MacroStep& step);
    /// The view that records, null when none.
    editor::CWispenView* GetRecordingView() const;
    /// Keys and menu entries follow the macro store.
    void RefreshMacroKeys();

    // Page setup (main_frame_print.cpp).
    /// The run's printer and paper: Page Setup changes it, print and preview use it.
    wxPrintData& GetPrintData();
    /// Command 32800: the page-setup dialog preset with the run's margins and
    /// printer; OK keeps both for this run. `runDialog` stands in for the
    /// dialog (tests); false when cancelled.
    bool RunPageSetup(const std::function<bool(wxPageSetupDialogData&)>& runDialog = {});

    /// Runs the writes of the close sequence (settings, layout, tools,
    /// session, settings file, placement). Called by the close handler before
    /// the documents are asked about; public for the tests.
    void WriteStateBeforeClose();

    /// The main window's title for an active document (null: none).
    static std::string TitleFor(wxDocument* doc);
    /// Titles and status panes follow the active document (run at idle).
    void FollowActiveDocument();
    /// The active document's editor takes the keyboard focus.
    void FocusActiveDocument();
    /// Closes the completion lists and call tips of every editor but keep.
    void ClosePopups(wxWindow* keep);

private:
    void InitFindResults();
    void InstallDocumentFollowers();
    void CreateStatusBarPanes();
    void CreatePanes();
    /// Gives each docked pane and the documents the minimum size their
    /// pages' bars and scroll bars need: a dock gives way to a small window
    /// down to it (a loaded layout brings the minimums it was saved with).
    void KeepPaneMinimums();
    /// True when `area` (client coordinates) lies wholly inside one shown child window.
    bool PaintLiesInsideAChild(const wxRect& area) const;
    /// The bars as toolbar panes: "Toolbar" (with the find box) and
    /// "Database" at the top, "HTML Toolbox" at the bottom.
    void CreateCommandBars();
    void DeleteCommandBars();
    void PlaceBarAtDefault(int barId);
    /// The bars show as the user chose (hidden in full screen).
    void ShowBarPanes();
    /// Shows the floating panes of the loaded layout again over this window
    /// once it is on the screen.
    void ShowFloatingPanesAbove();
    /// The docking layout of the panes alone, as WinSettings.cfg keeps it.
    std::string PerspectiveOfPanes();
    void InstallEditorServices();
    /// Completion takes the function list's names while its pane is shown.
    void InstallFunctionNamesSource();
    void LoadExternalTools();
    void InstallMacroCommands();
    /// Loads a macro (load) and plays it in a view, keeping a recording's steps.
    void PlayStoredMacro(editor::CWispenView& view, const std::function<bool()>& load);
    void BindToolCommands();
    /// A bar's items show the keys in force (see ApplyShortcuts).
    void SyncMenuKeys(wxMenuBar& bar);
    void DeleteHiddenMenuBars();
    void PlaceProgressGauge();
    wxAuiNotebook* NotebookFor(int paneId) const;
    wxWindow* MakePaneWindow(int paneId);
    /// The notebook page of a pane: its window, or the empty stand-in of a
    /// pane whose content is made when it is first shown.
    wxWindow* PanePage(int paneId);
    /// The pane whose page (window or stand-in) this is; 0 for none.
    int PaneOfPage(const wxWindow* page) const;
    std::string PaneTitle(int paneId) const;

    void OnClose(wxCloseEvent& event);
    void OnAppExit(wxCommandEvent& event);
    void OnTogglePane(wxCommandEvent& event);
    void OnUpdateTogglePane(wxUpdateUIEvent& event);
    void OnShowAllPanes(wxCommandEvent& event);
    void OnCloseAll(wxCommandEvent& event);
    void OnUpdateCloseAll(wxUpdateUIEvent& event);
    void OnCloseOthers(wxCommandEvent& event);
    void OnUpdateCloseOthers(wxUpdateUIEvent& event);
    void OnFileSave(wxCommandEvent& event);
    void OnFileSaveAs(wxCommandEvent& event);
    void OnFileClose(wxCommandEvent& event);
    void OnUpdateNeedsDocument(wxUpdateUIEvent& event);
    void OnDisabledCommand(wxUpdateUIEvent& event);
    void OnDropFiles(wxDropFilesEvent& event);
    void OnStatusBarSize(wxSizeEvent& event);
    void OnUpdateFindBox(wxUpdateUIEvent& event);
    void OnTabPosition(wxCommandEvent& event);
    void OnPageSetup(wxCommandEvent& event);
    void OnUpdateTabPosition(wxUpdateUIEvent& event);

    std::unique_ptr<app::CSettingsStore> m_store;
    app::SettingsRecords m_records;
    std::map<int, std::string> m_pendingStatus;  ///< pane texts waiting to be shown
    bool m_statusFlushQueued = false;
    editor::CLanguageConfigList m_languages;
    app::CExternalToolList m_tools;
    bool m_toolRunning = false;  ///< written on the main thread only
    struct ToolState;
    std::unique_ptr<ToolState> m_toolState;
    std::unique_ptr<app::CShortcutTable> m_shortcuts;
    std::unique_ptr<editor::CMacroStore> m_macroStore;
    struct MacroState;
    std::unique_ptr<MacroState> m_macroState;
    std::function<void(editor::CWispenDoc&)> m_fileChangedReaction;
    app::CPaneManager m_aui;
    wxAuiNotebook* m_workspace = nullptr;  ///< left pane group
    wxAuiNotebook* m_output = nullptr;     ///< bottom pane group
    std::map<int, wxWindow*> m_paneWindows;
    std::map<int, wxWindow*> m_paneStandIns;  ///< pages of panes not shown yet
    bool m_indicatorUpdateRequested = false;
    wxGauge* m_progress = nullptr;
    bool m_progressShown = false;
    bool m_maximizeRequested = false;
    bool m_saveFailureReported = false;
    int m_ctrlTabCount = 0;
    bool m_leftCtrlDown = false;
    int m_artScheme = 0;
    std::vector<wxAcceleratorEntry> m_keys;
    std::unique_ptr<app::CFindService> m_findService;
    std::unique_ptr<editor::ITypingServices> m_typingServices;
    editor::CToolbarFindComboBox* m_findBox = nullptr;
    std::shared_ptr<CFindResultsPanes> m_findResultsPanes;  ///< shared: its type is private to its file
    wxWindow* m_statusEditor = nullptr;  ///< the editor the position panes show
    wxRect m_normalRect;                 ///< the window's rectangle when neither maximised nor minimised
    std::shared_ptr<wxPrintData> m_printData;  ///< made on first use (shared: its type stays out of this header)
    void InstallTabCommands();
    std::unique_ptr<CControlViewAsParser> m_languageList;  ///< the View menu's languages (25102)
    std::vector<wxWindow*> m_ctrlTabWalk;  ///< the order walked since the first Ctrl+Tab
    int m_ctrlTabIndex = 0;
    bool m_fullScreen = false;
    std::string m_fullScreenLayout;        ///< "FullScreenLayout": the layout to return to
    std::function<void(const std::string&)> m_browserOpener;
    std::function<void(wxMenu&)> m_popupHook;
    int m_tabMenuCount = 0;
    int m_batchDepth = 0;  ///< open document batches
    std::map<std::string, std::string> m_batchCanonical;  ///< paths made canonical during a batch
    void BeginDocumentBatch();
    void EndDocumentBatch();
    /// Inside a batch with a tab shown: the tab strip keeps its height.
    void PinTabStripHeight();
    /// A path made canonical (remembered while a batch lasts: nothing moves
    /// files during one, and every open compares with every open document).
    std::string BatchCanonicalPath(const std::string& path);
    std::map<int, bool> m_barsShown = {{311, true}, {6054, true}, {7613, true}};  ///< toolbar id -> shown
    std::map<int, wxAuiToolBar*> m_bars;  ///< toolbar id -> its bar
    std::map<int, wxMenuBar*> m_menuBars;  ///< menu id -> its bar; the shown one is the frame's
    bool m_toolbarToolTips = true;

    wxDECLARE_EVENT_TABLE();
};
