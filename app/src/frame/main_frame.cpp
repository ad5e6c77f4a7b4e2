/// @file CMainFrame: creation, settings, status bar, toolbar, themes, documents and closing.
#include "app/frame/main_frame.h"
#include "main_frame_tool_state.h"
#include "main_frame_macro_state.h"
#include "editor/hosts/hex_edit_view.h"
#include "platform/hex_text.h"

#include "app/application/builtin_resources.h"
#include "app/frame/command_ids.h"
#include "app/application/app_helpers.h"
#include "app/panes/database_pane.h"
#include "app/panes/process_output_view.h"
#include "database_sql/sql_window_ids.h"
#include "app/frame/find_service.h"
#include "app/options/properties_sheet.h"
#include "app/frame/shortcut_table.h"
#include "app/frame/spell_tidy_commands.h"
#include "app/application/settings_folder.h"
#include "app/application/wispen_app.h"
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_helpers.h"
#include "editor/scintilla_frame.h"
#include "editor/text_command_ids.h"
#include "editor/toolbar_find_combo.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "editor/wispen_view_commands.h"
#include "editor/wispen_view_notify.h"
#include "platform/atomic_file.h"
#include "platform/id_table.h"
#include "platform/message_box.h"
#include "platform/registry_store.h"
#include "platform/window_manager.h"
#include "platform/resource_abi.h"
#include "platform/resources.h"
#include "platform/wx_resources.h"

#include <filesystem>
#include <wx/display.h>
#include <wx/iconbndl.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {
const std::string kPlacementKey = platform::AppRegistrySubKey("Window Placement");
enum ShowState : std::uint32_t { kShowNormal = 0, kShowMinimized = 1, kShowMaximized = 2 };

constexpr int kStatusBarId = 59393;
constexpr int kProgressPaneIndex = 7;
constexpr int kProgressWidth = 150;
// The smallest the user can make the window, small enough for half of a
// laptop's screen. The docked panes give way to a small window (see
// CPaneManager) down to their own minimum; below that a pane is squeezed.
const wxSize kMinimumWindowSize(640, 480);

/// The entries of an accelerator table of the resources (commands as wx ids).
std::vector<wxAcceleratorEntry> AcceleratorEntries(int tableId)
{
    std::vector<wxAcceleratorEntry> entries;
    const QorvResAccelTable* table = platform::Resources::Instance().Accelerators(tableId);
    for (int i = 0; table && i < table->count; ++i) {
        const QorvResAccel& item = table->items[i];
        int flags = wxACCEL_NORMAL;
        if (item.flags & QORVRES_CTRL)
            flags |= wxACCEL_CTRL;
        if (item.flags & QORVRES_ALT)
            flags |= wxACCEL_ALT;
        if (item.flags & QORVRES_SHIFT)
            flags |= wxACCEL_SHIFT;
        entries.emplace_back(flags, item.key, platform::ToWxId(item.command));
    }
    return entries;
}

/// The typing aids' view of the main frame: its general settings and its
/// status bar. The function list and the macro store keep the no-op hooks
/// until they exist.
class FrameTypingServices : public editor::ITypingServices {
public:
    explicit FrameTypingServices(CMainFrame& frame) : m_frame(frame) {}
    app::ViewSettingsRec GetViewSettings() const override { return m_frame.GetViewSettings(); }
    bool GetAutoFinishHtml() const override { return m_frame.GetRecords().General.AutoFinishHtml; }
    bool GetAutoComplete() const override { return m_frame.GetRecords().General.AutoComplete; }
    void SetStatusPaneText(int pane, const std::string& text) override { m_frame.SetStatusPaneText(pane, text); }
    void SyncFunctionList() override { m_frame.SyncFunctionList(); }
    void RefreshFunctionList(editor::CWispenView* view) override { m_frame.RefreshFunctionList(view); }
    editor::CFunctionList* GetFunctionList() override { return m_frame.GetFunctionList(); }
    void RecordMacroStep(const editor::MacroRecordStep& step) override { m_frame.RecordMacroStep(step); }

private:
    CMainFrame& m_frame;
};

/// The frame whose hooks the text views use, and the hooks it replaced.
CMainFrame* g_hooksOwner = nullptr;
editor::ViewCommandHooks g_previousHooks;

}  // namespace

wxBEGIN_EVENT_TABLE(CMainFrame, CMainFrameBase)
    EVT_MENU(platform::ToWxId(ID_APP_EXIT), CMainFrame::OnAppExit)
    EVT_MENU(platform::ToWxId(ID_FILE_SAVE), CMainFrame::OnFileSave)
    EVT_MENU(platform::ToWxId(ID_FILE_SAVE_AS), CMainFrame::OnFileSaveAs)
    EVT_MENU(platform::ToWxId(ID_FILE_CLOSE), CMainFrame::OnFileClose)
    EVT_UPDATE_UI(platform::ToWxId(ID_FILE_SAVE), CMainFrame::OnUpdateNeedsDocument)
    EVT_UPDATE_UI(platform::ToWxId(ID_FILE_SAVE_AS), CMainFrame::OnUpdateNeedsDocument)
    EVT_UPDATE_UI(platform::ToWxId(ID_FILE_CLOSE), CMainFrame::OnUpdateNeedsDocument)
    EVT_MENU(platform::ToWxId(ID_CLOSE_ALL), CMainFrame::OnCloseAll)
    EVT_UPDATE_UI(platform::ToWxId(ID_CLOSE_ALL), CMainFrame::OnUpdateCloseAll)
    EVT_MENU(platform::ToWxId(ID_CLOSE_OTHERS), CMainFrame::OnCloseOthers)
    EVT_UPDATE_UI(platform::ToWxId(ID_CLOSE_OTHERS), CMainFrame::OnUpdateCloseOthers)
    EVT_MENU(platform::ToWxId(CMainFrame::kPaneProject), CMainFrame::OnTogglePane)
    EVT_MENU(platform::ToWxId(CMainFrame::kPaneFolderTree), CMainFrame::OnTogglePane)
    EVT_MENU(platform::ToWxId(CMainFrame::kPaneHtmlList), CMainFrame::OnTogglePane)
    EVT_MENU(platform::ToWxId(CMainFrame::kPaneOpenFiles), CMainFrame::OnTogglePane)
    EVT_MENU(platform::ToWxId(CMainFrame::kPaneFunctionList), CMainFrame::OnTogglePane)
    EVT_MENU(platform::ToWxId(CMainFrame::kPaneDatabase), CMainFrame::OnTogglePane)
    EVT_MENU(platform::ToWxId(CMainFrame::kPaneToolOutput), CMainFrame::OnTogglePane)
    EVT_MENU(platform::ToWxId(ID_SHOW_ALL_PANES), CMainFrame::OnShowAllPanes)
    EVT_UPDATE_UI(platform::ToWxId(CMainFrame::kPaneProject), CMainFrame::OnUpdateTogglePane)
    EVT_UPDATE_UI(platform::ToWxId(CMainFrame::kPaneFolderTree), CMainFrame::OnUpdateTogglePane)
    EVT_UPDATE_UI(platform::ToWxId(CMainFrame::kPaneHtmlList), CMainFrame::OnUpdateTogglePane)
    EVT_UPDATE_UI(platform::ToWxId(CMainFrame::kPaneOpenFiles), CMainFrame::OnUpdateTogglePane)
    EVT_UPDATE_UI(platform::ToWxId(CMainFrame::kPaneFunctionList), CMainFrame::OnUpdateTogglePane)
    EVT_UPDATE_UI(platform::ToWxId(CMainFrame::kPaneDatabase), CMainFrame::OnUpdateTogglePane)
    EVT_UPDATE_UI(platform::ToWxId(CMainFrame::kPaneToolOutput), CMainFrame::OnUpdateTogglePane)
    // Overlapping-window commands have no meaning with tabbed documents.
    EVT_UPDATE_UI(platform::ToWxId(ID_WINDOW_CASCADE), CMainFrame::OnDisabledCommand)
    EVT_UPDATE_UI(platform::ToWxId(ID_WINDOW_TILE_HORZ), CMainFrame::OnDisabledCommand)
    EVT_UPDATE_UI(platform::ToWxId(ID_WINDOW_ARRANGE), CMainFrame::OnDisabledCommand)
    EVT_UPDATE_UI(platform::ToWxId(ID_FIND_BOX), CMainFrame::OnUpdateFindBox)
    EVT_MENU_RANGE(platform::ToWxId(ID_TAB_POSITION_LEFT), platform::ToWxId(ID_TAB_POSITION_BOTTOM),
                   CMainFrame::OnTabPosition)
    EVT_UPDATE_UI_RANGE(platform::ToWxId(ID_TAB_POSITION_LEFT), platform::ToWxId(ID_TAB_POSITION_BOTTOM),
                        CMainFrame::OnUpdateTabPosition)
    EVT_DROP_FILES(CMainFrame::OnDropFiles)
    EVT_MENU(platform::ToWxId(ID_PAGE_SETUP), CMainFrame::OnPageSetup)
    // The query commands are the active SQL window's (its view answers them
    // first): with another window or none active they are greyed.
    EVT_UPDATE_UI(platform::ToWxId(database_sql::ID_QUERY_EXECUTE), CMainFrame::OnDisabledCommand)
    EVT_UPDATE_UI(platform::ToWxId(database_sql::ID_QUERY_STOP), CMainFrame::OnDisabledCommand)
    EVT_UPDATE_UI(platform::ToWxId(database_sql::ID_QUERY_COMMIT), CMainFrame::OnDisabledCommand)
    EVT_UPDATE_UI(platform::ToWxId(database_sql::ID_QUERY_ROLLBACK), CMainFrame::OnDisabledCommand)
    // Printing is the text view's: with no text view active nothing prints.
    EVT_UPDATE_UI_RANGE(platform::ToWxId(ID_FILE_PRINT), platform::ToWxId(ID_FILE_PRINT_PREVIEW),
                        CMainFrame::OnDisabledCommand)
wxEND_EVENT_TABLE()

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame()
{
    DeleteHiddenMenuBars();
    // The find box keeps its history through the find services and the
    // settings store: its bar goes while both are still here.
    DeleteCommandBars();
    if (m_findService)
        m_findService->DestroyDialogs();
    m_findService.reset();
    if (m_typingServices && &editor::GetTypingServices() == m_typingServices.get()) {
        editor::SetTypingServices(nullptr);
        editor::CScintillaHelpers::SetFunctionNamesSource({});
    }
    if (g_hooksOwner == this) {
        editor::SetViewCommandHooks(std::move(g_previousHooks));
        g_previousHooks = {};
        g_hooksOwner = nullptr;
    }
    m_aui.UnInit();
}

bool CMainFrame::LoadFrame(wxDocManager* manager, int resourceId)
{
    const wxRect screen = wxDisplay(0u).GetClientArea();
    const wxSize size(screen.width * 8 / 10, screen.height * 8 / 10);
    const wxString title = wxString::FromUTF8(platform::LoadStringById(resourceId));
    if (!Create(manager, nullptr, wxID_ANY, title, wxDefaultPosition, size,
                wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU))
        return false;
    // The close sequence must run before the document manager's own close
    // handler, which the base bound at creation (later bindings run first).
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    app::BindDatabaseExplorerCommands(*this);

    // The settings store and every record, then the language list.
    m_records.General.SettingsFilePath = GetAppSettingsPath();
    m_records.General.LayoutFilePath = GetLayoutFilePath();
    m_store = std::make_unique<app::CSettingsStore>([this] { return m_records.General.SettingsFilePath; });
    m_store->SetProblemHandler([](const app::SettingsLoadProblem& problem) {
        if (problem.What == app::SettingsLoadProblem::Kind::Malformed && problem.KeptAs.empty())
            platform::ShowMessageBox(6995, wxOK | wxICON_EXCLAMATION, {problem.Path});
        else if (problem.What == app::SettingsLoadProblem::Kind::Malformed)
            platform::ShowMessageBox(6990, wxOK | wxICON_EXCLAMATION, {problem.Path, problem.KeptAs});
        else
            platform::ShowMessageBox(6991, wxOK | wxICON_EXCLAMATION, {problem.Path});
    });
    m_store->Load();
    app::LoadViewAndGeneralSettings(*m_store, m_records);
    m_languages.LoadLanguages(GetConfigFolder());

    wxMenuBar* menu = platform::MakeMenuBar(resourceId);
    if (!menu)
        return false;
    SetMenuBar(menu);
    m_menuBars[resourceId] = menu;
    wxIconBundle icons;
    for (int size : {16, 32, 48})
        icons.AddIcon(MakeProgramIcon(size));
    SetIcons(icons);
    SetAcceleratorTable(platform::MakeAcceleratorTable(resourceId));
    m_keys = AcceleratorEntries(resourceId);
    CreateStatusBarPanes();
    InstallEditorServices();
    app::InstallOptionsCommands(*this);
    CreatePanes();
    InitFindResults();
    InstallDocumentFollowers();

    app::LoadAllSettings(*m_store, m_records, GetSettingsFolder());
    m_records.General.SettingsFilePath = GetAppSettingsPath();
    m_records.General.LayoutFilePath = GetLayoutFilePath();
    BindToolCommands();
    LoadExternalTools();
    InstallMacroCommands();
    // After the tools: 1302 and 1309 lie inside the tools' command range.
    app::InstallSpellAndTidyCommands(*this);
    SetTabPosition(m_records.MDITabPosition);
    InstallWindowCommands();
    ApplyTheme(m_records.View.Theme);

    SetMinSize(kMinimumWindowSize);
    Centre();
    Maximize(true);
    m_maximizeRequested = true;
    // The lock and insert panes follow the keys (CWispenApp::FilterEvent),
    // the active view, and the window coming back to the front (a lock key
    // pressed in another program): nothing polls them while the program idles.
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        event.Skip();
        if (event.GetActive())
            UpdateIndicators();
    });
    return true;
}

std::vector<wxAcceleratorEntry> CMainFrame::AcceleratorEntriesOf128()
{
    return AcceleratorEntries(IDR_MAINFRAME);
}

void CMainFrame::CreateStatusBarPanes()
{
    // The message pane, then HEX, position, INS, CAP, NUM, SCRL and progress.
    const int panes[] = {0, ID_INDICATOR_HEX, ID_INDICATOR_POSITION, ID_INDICATOR_INS,
                         ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL, ID_INDICATOR_PROGRESS};
    const int count = static_cast<int>(sizeof(panes) / sizeof(panes[0]));
    wxStatusBar* bar = CreateStatusBar(count, wxSTB_DEFAULT_STYLE, platform::ToWxId(kStatusBarId));
    int widths[count];
    widths[0] = -1;
    for (int i = 1; i < count; ++i) {
        const wxString text = wxString::FromUTF8(platform::LoadStringById(panes[i]));
        // The view writes "Hex %s " and "Ln %2d Col %2d" into the first two
        // indicators: room for a four-digit code and a large file's position.
        const wxString widest = panes[i] == ID_INDICATOR_HEX        ? wxString("Hex 0000 ")
                                : panes[i] == ID_INDICATOR_POSITION ? wxString("Ln 000000 Col 0000")
                                                                    : text;
        widths[i] = std::max({40, bar->GetTextExtent(text + "  ").x, bar->GetTextExtent(widest + "  ").x});
        bar->SetStatusText(text, i);
    }
    widths[kProgressPaneIndex] = kProgressWidth;
    bar->SetStatusWidths(count, widths);
    bar->SetStatusText(wxString::FromUTF8(platform::LoadStringById(57345)), 0);
    bar->SetStatusText("", kProgressPaneIndex);

    m_progress = new wxGauge(bar, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL | wxGA_SMOOTH);
    m_progress->Hide();
    bar->Bind(wxEVT_SIZE, &CMainFrame::OnStatusBarSize, this);
    PlaceProgressGauge();
    UpdateIndicators();
}

void CMainFrame::PlaceProgressGauge()
{
    wxStatusBar* bar = GetStatusBar();
    wxRect rect;
    // While the window manager tells the toolkit the frame's border size the
    // bar is laid out once too small: a field with no room leaves the gauge
    // where it is rather than giving GTK a negative size.
    if (bar && m_progress && bar->GetFieldRect(kProgressPaneIndex, rect) && rect.width > 0 && rect.height > 0)
        m_progress->SetSize(rect);
}

void CMainFrame::OnStatusBarSize(wxSizeEvent& event)
{
    event.Skip();
    PlaceProgressGauge();
}

std::string CMainFrame::IndicatorText(int indicatorId, bool on)
{
    if (!on)
        return {};
    if (indicatorId == ID_INDICATOR_INS)
        return platform::LoadStringById(ID_INDICATOR_OVR);
    return platform::LoadStringById(indicatorId);
}

void CMainFrame::UpdateIndicators()
{
    wxStatusBar* bar = GetStatusBar();
    if (!bar)
        return;
    bool overtype = false;
    if (auto* view = dynamic_cast<editor::CWispenView*>(wxGetApp().GetActiveView()))
        if (editor::CMFCScintilla* editor = view->GetScintilla())
            overtype = editor->GetOvertype();
    auto set = [bar](int index, const std::string& text) {
        const wxString value = wxString::FromUTF8(text);
        if (bar->GetStatusText(index) != value)
            bar->SetStatusText(value, index);
    };
    // The insert pane shows OVR while overtyping and nothing while inserting;
    // an active hex view keeps its own insert state there.
    if (!dynamic_cast<editor::CHexEditView*>(wxGetApp().GetActiveView()))
        set(3, IndicatorText(ID_INDICATOR_INS, overtype));
    set(4, IndicatorText(ID_INDICATOR_CAPS, wxGetKeyState(WXK_CAPITAL)));
    set(5, IndicatorText(ID_INDICATOR_NUM, wxGetKeyState(WXK_NUMLOCK)));
    set(6, IndicatorText(ID_INDICATOR_SCRL, wxGetKeyState(WXK_SCROLL)));
}

void CMainFrame::RequestIndicatorUpdate()
{
    if (m_indicatorUpdateRequested)
        return;
    m_indicatorUpdateRequested = true;
    CallAfter([this] {
        m_indicatorUpdateRequested = false;
        UpdateIndicators();
    });
}

void CMainFrame::SetStatusPaneText(int pane, const std::string& text)
{
    // The editor reports its caret from inside its own painting, and wx's
    // status bar repaints at once when its text changes: painting one window
    // inside another's paint crashes GTK. So the texts are kept and shown
    // right after the current event, the latest text of each pane winning.
    m_pendingStatus[pane] = text;
    if (m_statusFlushQueued)
        return;
    m_statusFlushQueued = true;
    CallAfter([this] {
        m_statusFlushQueued = false;
        auto pending = std::move(m_pendingStatus);
        m_pendingStatus.clear();
        if (wxStatusBar* bar = GetStatusBar())
            for (const auto& [index, value] : pending)
                if (index >= 0 && index < bar->GetFieldsCount() && bar->GetStatusText(index).utf8_string() != value)
                    bar->SetStatusText(wxString::FromUTF8(value), index);
    });
}

void CMainFrame::SetProgress(bool show, std::uint64_t range, std::uint64_t position)
{
    if (!m_progress)
        return;
    // The gauge holds an int range: large files are shown in KiB steps.
    const int shift = range > 0x7FFFFFFFull ? 10 : 0;
    if (!show) {
        m_progress->SetRange(1);
        m_progress->SetValue(0);
        m_progress->Hide();
        m_progressShown = false;
        return;
    }
    if (!m_progressShown) {
        m_progress->SetRange(std::max(1, int(range >> shift)));
        m_progress->SetValue(0);
        PlaceProgressGauge();
        m_progress->Show();
        m_progressShown = true;
    }
    m_progress->SetValue(std::min(m_progress->GetRange(), int(position >> shift)));
}

// --- Editor services and the toolbar --------------------------------------

void CMainFrame::InstallEditorServices()
{
    m_typingServices = std::make_unique<FrameTypingServices>(*this);
    editor::SetTypingServices(m_typingServices.get());
    InstallFunctionNamesSource();

    m_findService = std::make_unique<app::CFindService>(
        [this]() -> app::CSettingsStore& { return *m_store; },
        [] {
            app::FindTarget target;
            wxView* view = wxGetApp().GetActiveView();
            if (auto* text = dynamic_cast<editor::CWispenView*>(view)) {
                target.kind = editor::ActiveViewKind::Text;
                target.view = view;
                target.editor = text->GetScintilla();
            } else if (dynamic_cast<editor::CHexEditView*>(view)) {
                target.kind = editor::ActiveViewKind::Hex;
                target.view = view;
            } else if (view) {
                target.kind = editor::ActiveViewKind::Other;
                target.view = view;
            }
            return target;
        });
    m_findService->SetAccelerators(m_keys);
    m_findService->SetHexSearch(
        [](wxView* view, const std::string& text, bool backward, bool flag, bool textIsAscii) {
            auto* hex = dynamic_cast<editor::CHexEditView*>(view);
            // Text that is not hex digit pairs has had its own message.
            if (hex && !textIsAscii && !platform::HexTextToBytes(text)) {
                hex->FindBytes(text, backward, 1, false);
                return true;
            }
            return hex && hex->FindBytes(text, backward, flag ? 1 : 0, textIsAscii) != 0;
        });
    editor::SetFindServices(m_findService.get());

    // The opener of folders keeps its default (the desktop's file manager).
    editor::ViewCommandHooks hooks = editor::GetViewCommandHooks();
    hooks.settingsFolder = [] { return GetSettingsFolder(); };
    hooks.toolOutput = [this](const std::string& text) {
        if (CProcessOutputView* output = GetToolOutputWindow()) {
            output->SetValue(wxString::FromUTF8(text));
            ShowPane(kPaneToolOutput, true);
        }
    };
    // The find-results panes replace this with their newest window (InitFindResults).
    hooks.findResults = []() -> editor::IFindResultsWindow* { return nullptr; };
    // The view that changed a setting broadcasts the hint itself.
    hooks.setViewSettings = [this](const app::ViewSettingsRec& settings) { m_records.View = settings; };
    editor::ViewCommandHooks previous = editor::SetViewCommandHooks(std::move(hooks));
    if (!g_hooksOwner)
        g_previousHooks = std::move(previous);
    g_hooksOwner = this;

    editor::BindNavigationCommands(this);
}

void CMainFrame::OnUpdateFindBox(wxUpdateUIEvent& event)
{
    event.Enable(m_findService && m_findService->IsFindBoxEnabled());
}

// --- Themes -------------------------------------------------------------

void CMainFrame::ApplyTheme(int themeId)
{
    // The themes become a few wxAUI art schemes; an unknown id keeps the
    // default look and is stored as it is.
    int scheme = 0;
    switch (themeId) {
    case 720: scheme = 0; break;
    case 721: scheme = 1; break;
    case 722: scheme = 2; break;
    case 723: scheme = 3; break;
    case 724: scheme = 4; break;
    default: scheme = -1; break;
    }
    if (scheme >= 0) {
        auto* art = new wxAuiDefaultDockArt;
        if (scheme == 2 || scheme == 4)
            art->SetMetric(wxAUI_DOCKART_GRADIENT_TYPE, wxAUI_GRADIENT_HORIZONTAL);
        else if (scheme == 3)
            art->SetMetric(wxAUI_DOCKART_GRADIENT_TYPE, wxAUI_GRADIENT_NONE);
        m_aui.SetArtProvider(art);
        for (wxAuiNotebook* book : {m_workspace, m_output})
            if (book) {
                if (scheme == 0 || scheme == 3)
                    book->SetArtProvider(new wxAuiSimpleTabArt);
                else
                    book->SetArtProvider(new wxAuiGenericTabArt);
            }
        m_artScheme = scheme;
    }
    m_records.View.Theme = themeId;
    m_aui.Update();
    Layout();
    Refresh();
}

// --- External tools ------------------------------------------------------

void CMainFrame::LoadExternalTools()
{
    // Only a store without the section at all gets the two default tools:
    // a terminal and the desktop's file manager opened on the current
    // folder, both started on their own.
    if (m_tools.LoadExternalTools(*m_store) == 0) {
        app::CExternalTool terminal("Terminal", "x-terminal-emulator");
        terminal.Directory = "$CurrentDir";
        terminal.Type = app::kToolDetached;
        app::CExternalTool files("File Manager", "xdg-open");
        files.Arguments = "$CurrentDir";
        files.Type = app::kToolDetached;
        m_tools.AddTail(terminal);
        m_tools.AddTail(files);
    }
    RefreshExternalToolIcons();
    ApplyShortcuts();
    RefreshAllMenuLists();
}

// --- Documents -----------------------------------------------------------

bool CMainFrame::ActivateDocument(const std::string& path, wxDocument** out)
{
    const std::string wanted = BatchCanonicalPath(path);
    for (wxWindow* window : wxGetApp().GetFrames()) {
        auto* frame = dynamic_cast<wxDocChildFrameAnyBase*>(window);
        wxDocument* doc = frame ? frame->GetDocument() : nullptr;
        auto* text = dynamic_cast<editor::CWispenDoc*>(doc);
        const std::string docPath = text ? text->GetPath() : std::string();
        if (docPath.empty() || BatchCanonicalPath(docPath) != wanted)
            continue;
        if (auto* child = dynamic_cast<wxAuiMDIChildFrame*>(window))
            child->Activate();
        if (wxView* view = doc->GetFirstView())
            view->Activate(true);
        if (out)
            *out = doc;
        return true;
    }
    // SQL windows stay out of the frame list, yet a file opens in one window only.
    for (wxDocument* doc : wxGetApp().GetDocManager()->GetDocumentsVector()) {
        auto* text = dynamic_cast<editor::CWispenDoc*>(doc);
        wxView* view = text ? text->GetFirstView() : nullptr;
        wxWindow* window = view ? view->GetFrame() : nullptr;
        if (!window || wxGetApp().IsFrameRegistered(window) || !text->GetDocumentSaved() || text->GetPath().empty() ||
            BatchCanonicalPath(text->GetPath()) != wanted)
            continue;
        if (auto* child = dynamic_cast<wxAuiMDIChildFrame*>(window))
            child->Activate();
        view->Activate(true);
        if (out)
            *out = doc;
        return true;
    }
    return false;
}

void CMainFrame::ReloadLanguages(bool restyle)
{
    m_languages.LoadLanguages(GetConfigFolder());
    if (!restyle)
        return;
    for (wxWindow* window : wxGetApp().GetFrames())
        if (auto* frame = dynamic_cast<editor::CScintillaFrame*>(window))
            frame->ApplyLanguage();
}

void CMainFrame::CloseAllDocuments(bool exceptActive)
{
    wxWindow* active = GetActiveChild();
    const std::list<wxWindow*> frames = wxGetApp().GetFrames();
    for (wxWindow* window : frames)
        if (!(exceptActive && window == active))
            window->Close();
}

void CMainFrame::OnCloseAll(wxCommandEvent&)
{
    CloseAllDocuments(false);
}

void CMainFrame::OnUpdateCloseAll(wxUpdateUIEvent& event)
{
    event.Enable(!wxGetApp().GetFrames().empty());
}

void CMainFrame::OnCloseOthers(wxCommandEvent&)
{
    CloseAllDocuments(true);
}

void CMainFrame::OnUpdateCloseOthers(wxUpdateUIEvent& event)
{
    event.Enable(wxGetApp().GetFrames().size() >= 2);
}

void CMainFrame::OnFileSave(wxCommandEvent&)
{
    if (wxDocument* doc = m_docManager->GetCurrentDocument())
        doc->Save();
}

void CMainFrame::OnFileSaveAs(wxCommandEvent&)
{
    if (wxDocument* doc = m_docManager->GetCurrentDocument())
        doc->SaveAs();
}

void CMainFrame::OnFileClose(wxCommandEvent&)
{
    if (wxView* view = m_docManager->GetCurrentView())
        if (wxWindow* frame = view->GetFrame())
            frame->Close();
}

void CMainFrame::OnUpdateNeedsDocument(wxUpdateUIEvent& event)
{
    event.Enable(m_docManager->GetCurrentDocument() != nullptr);
}

void CMainFrame::OnDisabledCommand(wxUpdateUIEvent& event)
{
    event.Enable(false);
}

void CMainFrame::OnDropFiles(wxDropFilesEvent& event)
{
    for (int i = 0; i < event.GetNumberOfFiles(); ++i)
        wxGetApp().OpenDocumentFile(event.GetFiles()[i].utf8_string());
}

void CMainFrame::CountCtrlTab(const wxKeyEvent& event)
{
    // GDK's key symbol of the left Ctrl key: only that one counts.
    constexpr unsigned kLeftControlKeySym = 0xFFE3;
    const bool down = event.GetEventType() == wxEVT_KEY_DOWN;
    if (event.GetKeyCode() == WXK_CONTROL) {
        if (event.GetRawKeyCode() == kLeftControlKeySym)
            m_leftCtrlDown = down;
        if (!down)
            m_ctrlTabCount = 0;
    } else if (down && event.GetKeyCode() == WXK_TAB && m_leftCtrlDown) {
        ++m_ctrlTabCount;
    }
}

// --- Placement and closing ------------------------------------------------

void CMainFrame::RestoreWindowPlacement()
{
    auto& store = platform::RegistryStore::Instance();
    const auto show = store.GetInt(platform::Hive::CurrentUser, kPlacementKey, "Show");
    const auto x = store.GetInt(platform::Hive::CurrentUser, kPlacementKey, "Left");
    const auto y = store.GetInt(platform::Hive::CurrentUser, kPlacementKey, "Top");
    const auto w = store.GetInt(platform::Hive::CurrentUser, kPlacementKey, "Width");
    const auto h = store.GetInt(platform::Hive::CurrentUser, kPlacementKey, "Height");
    if (x && y && w && h && *w > 0 && *h > 0) {
        SetSize(static_cast<int>(*x), static_cast<int>(*y), static_cast<int>(*w), static_cast<int>(*h));
        m_normalRect = wxRect(static_cast<int>(*x), static_cast<int>(*y), static_cast<int>(*w), static_cast<int>(*h));
    }
    // Mapped at once where it was placed, before the floating panes are
    // shown again above it.
    platform::MakeNativeWindowBeforeShowing(*this);
    Show(true);
    const std::uint32_t state = show.value_or(kShowMaximized);
    if (state == kShowMinimized) {
        Iconize(true);
    } else {
        Maximize(state == kShowMaximized);
        m_maximizeRequested = state == kShowMaximized;
    }
    ShowFloatingPanesAbove();
}

void CMainFrame::SaveWindowPlacement() const
{
    auto& store = platform::RegistryStore::Instance();
    // The normal rectangle is kept while maximised or minimised, so that
    // leaving the maximised state after a restart gives the user's size back.
    const wxRect r = IsMaximized() || IsIconized() ? m_normalRect : GetRect();
    const std::uint32_t state = IsIconized() ? kShowMinimized : (IsMaximized() ? kShowMaximized : kShowNormal);
    store.SetInt(platform::Hive::CurrentUser, kPlacementKey, "Show", state);
    if (r.width > 0 && r.height > 0) {
        store.SetInt(platform::Hive::CurrentUser, kPlacementKey, "Left", static_cast<std::uint32_t>(r.x));
        store.SetInt(platform::Hive::CurrentUser, kPlacementKey, "Top", static_cast<std::uint32_t>(r.y));
        store.SetInt(platform::Hive::CurrentUser, kPlacementKey, "Width", static_cast<std::uint32_t>(r.width));
        store.SetInt(platform::Hive::CurrentUser, kPlacementKey, "Height", static_cast<std::uint32_t>(r.height));
    }
}

void CMainFrame::WriteStateBeforeClose()
{
    // The modeless search dialogs are destroyed by the close handler once
    // the close is confirmed; the find box's history goes into the store now.
    if (m_findBox)
        m_findBox->SaveHistory(m_findBox->GetHistorySection());

    // The view, general and transaction settings.
    app::WriteSettingsAtClose(*m_store, m_records);
    // The docking layout (a file that cannot be written is left alone).
    platform::WriteFileAtomically(m_records.General.LayoutFilePath, SaveLayoutText());
    // Command bars: the menu and accelerators come from the resources and
    // are not customisable, so there is no state to keep.
    m_tools.SaveExternalTools(*m_store);
    if (m_records.General.RememberOpenFiles) {
        wxGetApp().ClearSession();
        wxGetApp().SaveSession();
    }
    std::string error;
    if (!m_store->Save(&error) && !m_saveFailureReported) {
        // Said once: a cancelled close writes again at the next one.
        m_saveFailureReported = true;
        platform::ShowMessageBox(6992, wxOK | wxICON_EXCLAMATION, {m_records.General.SettingsFilePath, error}, this);
    }
    // The macros (a failure is reported by the store's problem handler).
    if (m_macroStore)
        m_macroStore->SaveIfModified();
    SaveWindowPlacement();
}

bool CMainFrame::AskDocumentsBeforeExit()
{
    for (wxDocument* doc : DocumentsInTabOrder())
        if (!doc->OnSaveModified())
            return false;
    return true;
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    WriteStateBeforeClose();
    // Every document is asked before any of them closes: a Cancel vetoes the
    // close and leaves every window, tab and caret as it was, with the state
    // above already written.
    event.Skip();
    if (!AskDocumentsBeforeExit() && event.CanVeto()) {
        event.Veto();
        event.Skip(false);
        return;
    }
    // All agreed: a document let go unsaved is not asked again.
    for (wxDocument* doc : m_docManager->GetDocumentsVector())
        doc->Modify(false);
    m_docManager->CloseDocuments(true);
    // The search dialogs go before the windows they search.
    if (m_findService)
        m_findService->DestroyDialogs();
}

void CMainFrame::OnAppExit(wxCommandEvent&)
{
    Close();
}
