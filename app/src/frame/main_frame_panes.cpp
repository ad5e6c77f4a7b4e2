/// @file CMainFrame: the workspace panes (one wxAUI notebook per group), their
/// layout as WinSettings.cfg keeps it, the document tabs' position and the
/// open-files list.
#include "app/frame/main_frame.h"

#include "app/frame/command_ids.h"
#include "app/panes/database_pane.h"
#include "app/frame/layout_check.h"
#include "app/panes/pane_notebook.h"
#include "app/panes/process_output_view.h"
#include "app/panes/solution_bar_fs_container.h"
#include "app/panes/solution_bar_list.h"
#include "app/panes/solution_bar_open_files.h"
#include "app/panes/solution_bar_project.h"
#include "editor/function_list.h"
#include "platform/atomic_file.h"
#include "platform/id_table.h"
#include "platform/resources.h"
#include "platform/scroll_bars.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <wx/dcclient.h>
#include <wx/textctrl.h>

namespace {

/// The panes in creation order with their title strings; the group they sit in.
struct PaneDef {
    int id;
    int titleId;
    enum Group { Workspace, Right, Output } group;
};
const PaneDef kPanes[] = {
    {CMainFrame::kPaneProject, 6303, PaneDef::Workspace},
    {CMainFrame::kPaneFolderTree, 6304, PaneDef::Workspace},
    {CMainFrame::kPaneHtmlList, 6305, PaneDef::Workspace},
    {CMainFrame::kPaneOpenFiles, 6306, PaneDef::Workspace},
    {CMainFrame::kPaneFunctionList, 6309, PaneDef::Right},
    {CMainFrame::kPaneDatabase, 6097, PaneDef::Workspace},
    {CMainFrame::kPaneToolOutput, 6307, PaneDef::Output},
};

/// Panes whose content is made when they are first shown: nothing else
/// refers to their windows before (their commands are bound to the frame
/// elsewhere, or they have none).
bool IsMadeOnFirstShow(int id)
{
    return id == CMainFrame::kPaneHtmlList || id == CMainFrame::kPaneDatabase;
}

const PaneDef* FindPane(int id)
{
    for (const PaneDef& p : kPanes)
        if (p.id == id)
            return &p;
    return nullptr;
}

// wxAUI pane names (the layout file refers to them).
const char* const kWorkspaceName = "Workspace";
const char* const kFunctionListName = "FunctionList";
const char* const kOutputName = "Output";
// wxAuiManager adds an MDI parent's client window itself under this name.
const char* const kDocumentsName = "mdiclient";
const char* const kLayoutSection = "[NormalLayout]";

/// Every value of "name=" in a wxAUI perspective (empty on a malformed one).
bool PerspectivePaneNames(const std::string& perspective, std::vector<std::string>& names)
{
    if (perspective.rfind("layout2|", 0) != 0)
        return false;
    std::size_t pos = 0;
    while ((pos = perspective.find("name=", pos)) != std::string::npos) {
        const std::size_t end = perspective.find(';', pos);
        if (end == std::string::npos)
            return false;
        names.push_back(perspective.substr(pos + 5, end - pos - 5));
        pos = end;
    }
    return !names.empty();
}

/// True when `area` (client coordinates of `window`) lies wholly inside one
/// of its shown child windows other than `leaveOut`.
bool LiesInsideAChild(const wxWindow& window, const wxRect& area, const wxWindow* leaveOut)
{
    for (const wxWindow* child : window.GetChildren())
        if (child != leaveOut && child->IsShown() && !child->IsTopLevel() && child->GetRect().Contains(area))
            return true;
    return false;
}

/// A child's small repaint (the caret's blink, twice a second in an idle
/// editor) reaches every window above it as a paint of that rectangle, and
/// a docking manager then draws every caption, sash, tab and border again.
/// The art lies between the children, so a paint wholly inside one child
/// is left to it; `inside` tells which paints those are. The windows paint
/// nothing but what the manager draws, so they need no erased background
/// (whose drawing context alone cost a look-up of the theme's colours and
/// font at every blink).
void LeaveChildRepaintsToTheChild(wxAuiManager& manager, wxWindow& managed,
                                  std::function<bool(const wxRect&)> inside)
{
    managed.SetBackgroundStyle(wxBG_STYLE_PAINT);
    manager.Bind(wxEVT_PAINT, [&managed, inside = std::move(inside)](wxPaintEvent& event) {
        // Nothing to validate on this platform: the paint is over when the handler returns.
        if (!inside(managed.GetUpdateRegion().GetBox()))
            event.Skip();
    });
}

}  // namespace

// --- Panes ---------------------------------------------------------------

bool CMainFrame::PaintLiesInsideAChild(const wxRect& area) const
{
    return LiesInsideAChild(*this, area, GetStatusBar());
}

void CMainFrame::CreatePanes()
{
    m_aui.SetManagedWindow(this);
    LeaveChildRepaintsToTheChild(m_aui, *this, [this](const wxRect& area) { return PaintLiesInsideAChild(area); });
    // The documents' notebook lays out its tabs with a manager of its own.
    if (wxWindow* documents = GetClientWindow())
        if (wxAuiManager* tabArt = wxAuiManager::GetManager(documents); tabArt && tabArt != &m_aui)
            LeaveChildRepaintsToTheChild(*tabArt, *documents, [documents](const wxRect& area) {
                return LiesInsideAChild(*documents, area, nullptr);
            });
    m_aui.SetFlags(wxAUI_MGR_DEFAULT | wxAUI_MGR_ALLOW_ACTIVE_PANE);
    const long bookStyle = wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_CLOSE_ON_ACTIVE_TAB;
    m_workspace = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxSize(200, 120), bookStyle);
    m_output = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxSize(200, 120), bookStyle);
    // Closing a tab hides the pane; its window stays for the next showing.
    for (wxAuiNotebook* book : {m_workspace, m_output}) {
        ConsumePaneNotebookEvents(*book);
        book->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, [this, book](wxAuiNotebookEvent& event) {
            event.Veto();
            if (const int id = PaneOfPage(book->GetPage(size_t(event.GetSelection()))))
                ShowPane(id, false);
        });
    }
    if (!m_aui.GetPane(kDocumentsName).IsOk())
        m_aui.AddPane(GetClientWindow(), wxAuiPaneInfo().Name(kDocumentsName).CenterPane().PaneBorder(false));
    m_aui.AddPane(m_workspace, wxAuiPaneInfo().Name(kWorkspaceName).Left().BestSize(200, 120)
                                   .Caption(wxString::FromUTF8(platform::LoadStringById(6303))).CloseButton(true));
    m_aui.AddPane(m_output, wxAuiPaneInfo().Name(kOutputName).Bottom().BestSize(200, 120)
                                .Caption(wxString::FromUTF8(platform::LoadStringById(6307))).CloseButton(true));
    auto* functionList = MakePaneWindow(kPaneFunctionList);
    m_aui.AddPane(functionList, wxAuiPaneInfo().Name(kFunctionListName).Right().BestSize(200, 120)
                                    .Caption(wxString::FromUTF8(PaneTitle(kPaneFunctionList))).CloseButton(true));
    CreateCommandBars();
    ApplyDefaultLayout();
    app::BindFolderPaneCommands(*this);

    std::string text;
    if (platform::ReadWholeFile(m_records.General.LayoutFilePath, text))
        LoadLayoutText(text);
    KeepPaneMinimums();
    m_aui.Update();
}

void CMainFrame::KeepPaneMinimums()
{
    const wxSize scrolled = platform::ScrollBarsMinimumSize();
    // A page made on its first showing counts once it is made.
    const auto least = [&scrolled](wxAuiNotebook& book) {
        wxSize size = scrolled;
        for (size_t i = 0; i < book.GetPageCount(); ++i)
            size.IncTo(book.GetPage(i)->GetMinSize());
        return size + wxSize(0, book.GetTabCtrlHeight());
    };
    m_aui.GetPane(kWorkspaceName).MinSize(least(*m_workspace));
    m_aui.GetPane(kOutputName).MinSize(least(*m_output));
    m_aui.GetPane(kFunctionListName).MinSize(scrolled);
    if (wxAuiNotebook* documents = GetNotebook())
        m_aui.GetPane(kDocumentsName).MinSize(least(*documents));
}

std::string CMainFrame::PaneTitle(int paneId) const
{
    const PaneDef* def = FindPane(paneId);
    return def ? platform::LoadStringById(def->titleId) : std::string();
}

wxAuiNotebook* CMainFrame::NotebookFor(int paneId) const
{
    const PaneDef* def = FindPane(paneId);
    if (!def)
        return nullptr;
    if (def->group == PaneDef::Workspace)
        return m_workspace;
    if (def->group == PaneDef::Output)
        return m_output;
    return nullptr;
}

wxWindow* CMainFrame::PanePage(int paneId)
{
    if (wxWindow* window = GetPaneWindow(paneId))
        return window;
    wxAuiNotebook* book = NotebookFor(paneId);
    if (!book || !IsMadeOnFirstShow(paneId))
        return MakePaneWindow(paneId);
    auto found = m_paneStandIns.find(paneId);
    if (found != m_paneStandIns.end())
        return found->second;
    // An empty page until the notebook first shows it.
    auto* standIn = new wxPanel(book, wxID_ANY);
    // Made after the notebook's own page switch, and only when the page is
    // still the one on screen then (a notebook shows the first page added
    // before the saved selection is set).
    const auto makeWhenOnScreen = [this, paneId] {
        auto found = m_paneStandIns.find(paneId);
        if (found != m_paneStandIns.end() && found->second->IsShownOnScreen())
            MakePaneWindow(paneId);
    };
    standIn->Bind(wxEVT_SHOW, [this, makeWhenOnScreen](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown())
            CallAfter(makeWhenOnScreen);
    });
    standIn->Bind(wxEVT_PAINT, [this, standIn, makeWhenOnScreen](wxPaintEvent&) {
        wxPaintDC dc(standIn);
        CallAfter(makeWhenOnScreen);
    });
    m_paneStandIns[paneId] = standIn;
    return standIn;
}

int CMainFrame::PaneOfPage(const wxWindow* page) const
{
    for (const auto* windows : {&m_paneWindows, &m_paneStandIns})
        for (const auto& [id, window] : *windows)
            if (window == page)
                return id;
    return 0;
}

wxWindow* CMainFrame::MakePaneWindow(int paneId)
{
    auto found = m_paneWindows.find(paneId);
    if (found != m_paneWindows.end())
        return found->second;
    wxWindow* parent = NotebookFor(paneId);
    if (!parent)
        parent = this;
    wxWindow* window = nullptr;
    if (paneId == kPaneToolOutput) {
        // Other parts of the program write into this text window.
        window = new CProcessOutputView(parent, platform::ToWxId(paneId));
    } else if (paneId == kPaneFunctionList) {
        window = new editor::CFunctionList(parent, platform::ToWxId(paneId));
    } else if (paneId == kPaneDatabase) {
        window = app::MakeDatabasePane(parent, platform::ToWxId(paneId));
    } else if (paneId == kPaneProject) {
        auto* project = new app::CSolutionBarProject(parent, platform::ToWxId(paneId), *m_store);
        app::BindProjectPaneCommands(*this, *project);
        window = project;
    } else if (paneId == kPaneFolderTree) {
        window = new app::CSolutionBarFSContainer(parent, platform::ToWxId(paneId));
    } else if (paneId == kPaneHtmlList) {
        window = new app::CSolutionBarList(parent, platform::ToWxId(paneId));
    } else if (paneId == kPaneOpenFiles) {
        window = new app::CSolutionBarOpenFiles(parent, platform::ToWxId(paneId), *this);
    } else {
        // The pane's own content arrives with its module; until then an empty panel.
        window = new wxPanel(parent, platform::ToWxId(paneId));
    }
    m_paneWindows[paneId] = window;
    // Shown for the first time: the content takes its stand-in's place.
    auto standIn = m_paneStandIns.find(paneId);
    if (standIn != m_paneStandIns.end()) {
        wxWindow* page = standIn->second;
        m_paneStandIns.erase(standIn);
        auto* book = dynamic_cast<wxAuiNotebook*>(parent);
        const int index = book ? book->GetPageIndex(page) : wxNOT_FOUND;
        if (index != wxNOT_FOUND) {
            const bool selected = book->GetSelection() == index;
            book->InsertPage(size_t(index), window, wxString::FromUTF8(PaneTitle(paneId)), selected);
            book->RemovePage(size_t(index) + 1);
        } else {
            window->Hide();
        }
        page->Destroy();
        KeepPaneMinimums();
    }
    return window;
}

wxWindow* CMainFrame::GetPaneWindow(int paneId) const
{
    auto found = m_paneWindows.find(paneId);
    return found == m_paneWindows.end() ? nullptr : found->second;
}

CProcessOutputView* CMainFrame::GetToolOutputWindow()
{
    return dynamic_cast<CProcessOutputView*>(MakePaneWindow(kPaneToolOutput));
}

void CMainFrame::ShowPane(int paneId, bool show)
{
    if (paneId == kPaneFindResults) {  // the newest find-results pane
        show ? ShowFindResultsPane() : SetFindResultsShown(false);
        return;
    }
    wxAuiNotebook* book = NotebookFor(paneId);
    if (!book) {
        if (paneId == kPaneFunctionList)
            m_aui.GetPane(kFunctionListName).Show(show);
        m_aui.Update();
        return;
    }
    wxWindow* window = show ? MakePaneWindow(paneId) : GetPaneWindow(paneId);
    if (!window && !show) {
        auto standIn = m_paneStandIns.find(paneId);
        window = standIn == m_paneStandIns.end() ? nullptr : standIn->second;
    }
    const int index = window ? book->GetPageIndex(window) : wxNOT_FOUND;
    if (show) {
        if (index == wxNOT_FOUND)
            book->AddPage(window, wxString::FromUTF8(PaneTitle(paneId)), true);
        else
            book->SetSelection(size_t(index));
    } else if (index != wxNOT_FOUND) {
        book->RemovePage(size_t(index));
        window->Hide();
    }
    const char* name = book == m_workspace ? kWorkspaceName : kOutputName;
    m_aui.GetPane(name).Show(book->GetPageCount() > 0);
    m_aui.Update();
}

bool CMainFrame::IsPaneShown(int paneId) const
{
    if (paneId == kPaneFindResults)
        return AreFindResultsShown();
    wxAuiManager& aui = const_cast<app::CPaneManager&>(m_aui);
    if (paneId == kPaneFunctionList)
        return aui.GetPane(kFunctionListName).IsShown();
    wxAuiNotebook* book = NotebookFor(paneId);
    wxWindow* window = GetPaneWindow(paneId);
    if (!window) {
        auto standIn = m_paneStandIns.find(paneId);
        window = standIn == m_paneStandIns.end() ? nullptr : standIn->second;
    }
    if (!book || !window || book->GetPageIndex(window) == wxNOT_FOUND)
        return false;
    return aui.GetPane(book == m_workspace ? kWorkspaceName : kOutputName).IsShown();
}

void CMainFrame::ApplyDefaultLayout()
{
    for (wxAuiNotebook* book : {m_workspace, m_output})
        while (book->GetPageCount() > 0)
            book->RemovePage(0);
    for (const PaneDef& def : kPanes)
        if (wxAuiNotebook* book = NotebookFor(def.id))
            book->AddPage(PanePage(def.id), wxString::FromUTF8(PaneTitle(def.id)), false);
    m_workspace->SetSelection(size_t(m_workspace->GetPageIndex(PanePage(kPaneFolderTree))));
    m_aui.GetPane(kWorkspaceName).Show().Left().Position(0).Row(0).Layer(0);
    m_aui.GetPane(kFunctionListName).Show().Right().Position(0).Row(0).Layer(0);
    m_aui.GetPane(kOutputName).Show().Bottom().Position(0).Row(0).Layer(0);
    m_aui.Update();
}

std::string CMainFrame::SaveLayoutText()
{
    std::ostringstream out;
    out << kLayoutSection << "\n";
    out << "Perspective=" << PerspectiveOfPanes() << "\n";
    for (auto [key, book] : {std::pair{"Workspace", m_workspace}, std::pair{"Output", m_output}}) {
        out << key << "=";
        for (size_t i = 0; i < book->GetPageCount(); ++i)
            if (const int id = PaneOfPage(book->GetPage(i)))
                out << (i ? "," : "") << id;
        out << "\n" << key << "Selection=" << book->GetSelection() << "\n";
    }
    return out.str();
}

bool CMainFrame::LoadLayoutText(const std::string& text)
{
    std::map<std::string, std::string> values;
    std::istringstream in(text);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inSection = line == kLayoutSection;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (inSection && eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    // The perspective must name exactly this program's four panes, each
    // once, the document area among them and shown.
    std::vector<std::string> names;
    bool valid = PerspectivePaneNames(values["Perspective"], names) &&
                 LayoutNamesExactly(names, {kDocumentsName, kWorkspaceName, kOutputName, kFunctionListName}) &&
                 PerspectiveShowsPane(values["Perspective"], kDocumentsName);
    std::set<int> seenPages;
    std::map<wxAuiNotebook*, std::vector<int>> pages;
    for (auto [key, book] : {std::pair{"Workspace", m_workspace}, std::pair{"Output", m_output}}) {
        std::istringstream list(values[key]);
        std::string item;
        while (valid && std::getline(list, item, ',')) {
            char* end = nullptr;
            const long id = std::strtol(item.c_str(), &end, 10);
            valid = end && *end == '\0' && NotebookFor(int(id)) == book && seenPages.insert(int(id)).second;
            if (valid)
                pages[book].push_back(int(id));
        }
    }
    if (!valid) {
        ApplyDefaultLayout();
        return false;
    }
    for (wxAuiNotebook* book : {m_workspace, m_output}) {
        while (book->GetPageCount() > 0) {
            book->GetPage(0)->Hide();
            book->RemovePage(0);
        }
        for (int id : pages[book])
            book->AddPage(PanePage(id), wxString::FromUTF8(PaneTitle(id)), false);
        const char* key = book == m_workspace ? "WorkspaceSelection" : "OutputSelection";
        const long selection = std::strtol(values[key].c_str(), nullptr, 10);
        if (selection >= 0 && size_t(selection) < book->GetPageCount())
            book->SetSelection(size_t(selection));
    }
    if (!m_aui.LoadPerspective(wxString::FromUTF8(values["Perspective"]), true)) {
        ApplyDefaultLayout();
        return false;
    }
    // Loading hid the bars the layout does not name.
    ShowBarPanes();
    KeepPaneMinimums();
    return true;
}

void CMainFrame::ShowFloatingPanesAbove()
{
    // The layout showed its floating panes before this window was on the
    // screen: a window manager took each for a window of its own (it was
    // transient for a window it did not know yet) and stacked this window,
    // mapped after them, on top. Mapped again now, each is this window's and
    // stays above it.
    wxAuiPaneInfoArray& panes = m_aui.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        const wxAuiPaneInfo& pane = panes.Item(i);
        if (pane.IsFloating() && pane.IsShown() && pane.frame && pane.frame->IsShown()) {
            pane.frame->Hide();
            pane.frame->Show();
        }
    }
}

// --- Document tab position ------------------------------------------------

namespace {
// Menu command -> stored position number.
int TabPositionOf(int command)
{
    switch (command) {
    case ID_TAB_POSITION_LEFT: return 1;
    case ID_TAB_POSITION_RIGHT: return 3;
    case ID_TAB_POSITION_BOTTOM: return 2;
    default: return 0;
    }
}
}  // namespace

void CMainFrame::SetTabPosition(int position)
{
    m_records.MDITabPosition = position;
    wxAuiNotebook* book = GetNotebook();
    if (!book)
        return;
    long style = book->GetWindowStyleFlag() & ~(wxAUI_NB_TOP | wxAUI_NB_BOTTOM);
    style |= position == 2 ? wxAUI_NB_BOTTOM : wxAUI_NB_TOP;
    if (style != book->GetWindowStyleFlag()) {
        book->SetWindowStyleFlag(style);
        book->Refresh();
    }
}

void CMainFrame::OnTabPosition(wxCommandEvent& event)
{
    SetTabPosition(TabPositionOf(platform::FromWxId(event.GetId())));
}

void CMainFrame::OnUpdateTabPosition(wxUpdateUIEvent& event)
{
    // Tabs are always on; wxAUI draws them only at the top or the bottom.
    const int position = TabPositionOf(platform::FromWxId(event.GetId()));
    event.Enable(m_records.MDITabsActive && (position == 0 || position == 2));
    event.Check((m_records.MDITabPosition == 2 ? 2 : 0) == position);
}

// --- Pane commands ---------------------------------------------------------

void CMainFrame::OnTogglePane(wxCommandEvent& event)
{
    const int id = platform::FromWxId(event.GetId());
    ShowPane(id, !IsPaneShown(id));
}

void CMainFrame::OnShowAllPanes(wxCommandEvent&)
{
    for (const PaneDef& def : kPanes)
        if (!IsPaneShown(def.id))
            ShowPane(def.id, true);
    if (!AreFindResultsShown())
        SetFindResultsShown(true);
}

void CMainFrame::OnUpdateTogglePane(wxUpdateUIEvent& event)
{
    event.Check(IsPaneShown(platform::FromWxId(event.GetId())));
}

void CMainFrame::RefreshOpenFilesPane(wxWindow* leaveOut)
{
    // A batch refills it once at its end.
    if (InDocumentBatch())
        return;
    if (auto* pane = dynamic_cast<app::CSolutionBarOpenFiles*>(GetPaneWindow(kPaneOpenFiles)))
        pane->Refill(leaveOut);
}
