/// @file CMainFrame: the program's main window (MDI over wxAUI with the document manager).
#pragma once

#include "app/settings/settings_records.h"
#include "app/settings/settings_store.h"
#include "editor/language_config.h"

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

class wxGauge;
class wxTextCtrl;

namespace app {
class CFindService;
}
namespace editor {
class CToolbarFindComboBox;
class ITypingServices;
}  // namespace editor

using CMainFrameBase = wxDocParentFrameAny<wxAuiMDIParentFrame>;

/// The main window. Owns the settings store and records, the language list,
/// the status bar with its indicators and progress gauge, and the docking
/// panes (one wxAUI notebook per pane group). Lives on the main thread for the
/// whole run.
class CMainFrame : public CMainFrameBase {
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
    const std::vector<app::StoredExternalTool>& GetExternalTools() const { return m_tools; }

    // Services.
    void SetStatusPaneText(int pane, const std::string& text);
    /// The status-bar progress gauge: shown with a range and position, or hidden.
    void SetProgress(bool show, std::uint64_t range, std::uint64_t position);
    bool IsProgressShown() const { return m_progressShown; }
    wxGauge* GetProgressGauge() const { return m_progress; }
    /// Brings forward the text frame whose document has this path (compared
    /// exactly after making both canonical); false when none has.
    bool ActivateDocument(const std::string& path, wxDocument** out = nullptr);
    /// The open-files pane is not built yet: nothing to refill.
    void RefreshOpenFilesPane(wxWindow* leaveOut) { (void)leaveOut; }
    /// Reload the language files; with restyle every text frame applies its language again.
    void ReloadLanguages(bool restyle);
    /// Close every text frame (or every one but the active frame).
    void CloseAllDocuments(bool exceptActive);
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
    wxTextCtrl* GetToolOutputWindow();
    wxAuiManager& GetAuiManager() { return m_aui; }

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

    // Search and typing services.
    /// The frame-level find and replace (installed as the editor's find services).
    app::CFindService& GetFindService() { return *m_findService; }
    /// The toolbar's find box (5000).
    editor::CToolbarFindComboBox* GetFindBox() const { return m_findBox; }
    /// The keys of accelerator table 128 (commands as wx ids).
    const std::vector<wxAcceleratorEntry>& GetAcceleratorEntries() const { return m_keys; }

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
    void InstallDocumentFollowers();
    void CreateStatusBarPanes();
    void CreatePanes();
    void CreateToolbar();
    void InstallEditorServices();
    void LoadExternalTools();
    void PlaceProgressGauge();
    wxAuiNotebook* NotebookFor(int paneId) const;
    wxWindow* MakePaneWindow(int paneId);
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
    void OnIndicatorTimer(wxTimerEvent& event);
    void OnStatusBarSize(wxSizeEvent& event);
    void OnUpdateFindBox(wxUpdateUIEvent& event);
    void OnTabPosition(wxCommandEvent& event);
    void OnUpdateTabPosition(wxUpdateUIEvent& event);

    std::unique_ptr<app::CSettingsStore> m_store;
    app::SettingsRecords m_records;
    std::map<int, std::string> m_pendingStatus;  ///< pane texts waiting to be shown
    bool m_statusFlushQueued = false;
    editor::CLanguageConfigList m_languages;
    std::vector<app::StoredExternalTool> m_tools;
    wxAuiManager m_aui;
    wxAuiNotebook* m_workspace = nullptr;  ///< left pane group
    wxAuiNotebook* m_output = nullptr;     ///< bottom pane group
    std::map<int, wxWindow*> m_paneWindows;
    wxGauge* m_progress = nullptr;
    bool m_progressShown = false;
    wxTimer m_indicatorTimer;
    bool m_maximizeRequested = false;
    bool m_saveFailureReported = false;
    int m_ctrlTabCount = 0;
    bool m_leftCtrlDown = false;
    int m_artScheme = 0;
    std::vector<wxAcceleratorEntry> m_keys;
    std::unique_ptr<app::CFindService> m_findService;
    std::unique_ptr<editor::ITypingServices> m_typingServices;
    editor::CToolbarFindComboBox* m_findBox = nullptr;
    wxWindow* m_statusEditor = nullptr;  ///< the editor the position panes show
    wxRect m_normalRect;                 ///< the window's rectangle when neither maximised nor minimised

    wxDECLARE_EVENT_TABLE();
};
