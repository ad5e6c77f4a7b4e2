/// @file CMainFrame: the find-results panes, find in files (8602) and going to the next result (6255).
#include "app/frame/command_ids.h"
#include "app/frame/find_service.h"
#include "app/frame/main_frame.h"
#include "app/application/wispen_app.h"
#include "editor/find_in_files_dlg.h"
#include "editor/find_in_files_host.h"
#include "editor/find_in_files_results.h"
#include "editor/toolbar_find_combo.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "platform/id_table.h"
#include "platform/resources.h"


namespace {
// Keeps numbered find-results windows as pages of the bottom notebook and connects the
// find-in-files code to this frame through hooks. Ids rise by one from kFirstFindResultsId, so the
// newest window is the one at nextId - 1, and reuse, showing and going to the next result rely on
// that. The map tells which windows exist and the notebook which have a tab; the two differ once a
// tab is closed. InitFindResults has to run first, with m_output already made: before it the
// lookups give null and the toggle does nothing.
constexpr int kCmdFindInFiles = 8602;
constexpr int kCmdGoToNextResult = 6255;
constexpr int kFirstFindResultsId = CMainFrame::kPaneFindResults;
constexpr int kFindResultsTitle = 6308;
}  // namespace

/// The find-results panes: each a page of the bottom pane group holding its
/// results window, by pane id. A closed pane keeps its window for the next
/// showing; the 59601 toggle off destroys them all.
struct CFindResultsPanes {
    // The windows are children of the notebook; the map only points to them, so an entry must go
    // when its window is destroyed.
    std::map<int, editor::CFindInFilesResults*> windows;
    // The id the next new window gets. While no window exists, nextId - 1 is not in the map, so
    // looking up the newest gives null.
    int nextId = kFirstFindResultsId;
    // What was installed before this frame's hooks, put back by the destructor.
    editor::FindInFilesHooks previousHooks;
    /// The panes whose frame's hooks are installed.
    static inline CFindResultsPanes* hooksOwner = nullptr;

    // The hooks capture the frame, so they must not outlive it. If another frame has installed its
    // own since, this is no longer the owner and leaves them alone.
    ~CFindResultsPanes()
    {
        if (hooksOwner == this) {
            editor::SetFindInFilesHooks(std::move(previousHooks));
            hooksOwner = nullptr;
        }
    }
};

void CMainFrame::InitFindResults()
{
    m_findResultsPanes = std::make_shared<CFindResultsPanes>();

    editor::FindInFilesHooks hooks;
    hooks.getResultsWindow = [this](bool reuse) { return GetFindResultsWindow(reuse); };
    hooks.showResultsPane = [this] { ShowFindResultsPane(); };
    hooks.activateDocument = [this](const std::string& path, wxDocument** document) {
        return ActivateDocument(path, document);
    };
    hooks.openFile = [](const std::string& path) { return wxGetApp().OpenFileAutoDetect(path); };
    // Lists text documents only; documents of other kinds are left out.
    hooks.textDocuments = [] {
        std::vector<wxDocument*> documents;
        for (wxDocument* document : wxGetApp().GetDocManager()->GetDocumentsVector())
            if (dynamic_cast<editor::CWispenDoc*>(document))
                documents.push_back(document);
        return documents;
    };
    hooks.clearDialog = [this](wxWindow* dialog) {
        // The service is tested at each call, as a dialog may report its end when the frame has
        // none.
        if (m_findService)
            m_findService->ClearFindInFilesDialog(dialog);
    };
    hooks.reloadFindBoxHistory = [this] {
        if (m_findBox)
            m_findBox->LoadSearchHistory();
    };
    // The help book has no topic numbers: the help opens at its contents.
    hooks.showHelp = [](int) {
        wxCommandEvent command(wxEVT_MENU, platform::ToWxId(ID_HELP_CONTENTS));
        wxGetApp().ProcessEvent(command);
    };
    hooks.applicationName = [] { return platform::LoadStringById(57344); };
    editor::FindInFilesHooks previous = editor::SetFindInFilesHooks(std::move(hooks));
    // Hooks handed back while another frame's panes own them capture that frame, so they are not
    // kept for restoring.
    if (!CFindResultsPanes::hooksOwner)
        m_findResultsPanes->previousHooks = std::move(previous);
    CFindResultsPanes::hooksOwner = m_findResultsPanes.get();

    // The text views' Find All lists into the newest results window.
    editor::ViewCommandHooks viewHooks = editor::GetViewCommandHooks();
    // Only this member changes: the current hooks are copied, altered and installed again, so the
    // others keep working.
    viewHooks.findResults = [this]() -> editor::IFindResultsWindow* { return GetFindResultsWindow(true); };
    editor::SetViewCommandHooks(std::move(viewHooks));

    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        std::string text;
        if (auto* view = dynamic_cast<editor::CWispenView*>(wxGetApp().GetActiveView()))
            text = view->GetFindText(false);
        if (m_findService)
            m_findService->ShowFindInFilesDialog(this, text);
    }, platform::ToWxId(kCmdFindInFiles));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        ShowFindResultsPane();
        // Looked up after the pane is shown; with no results window both steps do nothing.
        if (editor::CFindInFilesResults* results = GetFindResultsById(GetNextFindResultsId() - 1))
            results->GoToNextResult();
    }, platform::ToWxId(kCmdGoToNextResult));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SetFindResultsShown(!AreFindResultsShown()); },
         platform::ToWxId(kPaneFindResults));
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(AreFindResultsShown()); },
         platform::ToWxId(kPaneFindResults));

    // Closing a results tab hides its pane; the window stays for the next
    // showing. Other tabs go on to the group's own handler.
    m_output->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, [this](wxAuiNotebookEvent& event) {
        wxWindow* page = event.GetSelection() >= 0 ? m_output->GetPage(size_t(event.GetSelection())) : nullptr;
        for (const auto& [id, window] : m_findResultsPanes->windows)
            if (window == page) {
                // The veto stops the notebook from destroying the page, which the map still points
                // to. RemovePage then takes the tab out but leaves the window alive.
                event.Veto();
                m_output->RemovePage(size_t(event.GetSelection()));
                window->Hide();
                // The bottom pane goes away with its last tab and stays while other pages remain.
                m_aui.GetPane("Output").Show(m_output->GetPageCount() > 0);
                m_aui.Update();
                return;
            }
        event.Skip();
    });
}

editor::CFindInFilesResults* CMainFrame::GetFindResultsById(int id) const
{
    if (!m_findResultsPanes)
        return nullptr;
    auto found = m_findResultsPanes->windows.find(id);
    return found == m_findResultsPanes->windows.end() ? nullptr : found->second;
}

int CMainFrame::GetNextFindResultsId() const
{
    return m_findResultsPanes ? m_findResultsPanes->nextId : kFirstFindResultsId;
}

// With reuse the newest window is returned as it is, even if its tab is closed;
// ShowFindResultsPane brings it back. Otherwise a window is made, added as the selected page and
// shown.
editor::CFindInFilesResults* CMainFrame::GetFindResultsWindow(bool reuse)
{
    if (!m_findResultsPanes)
        return nullptr;
    CFindResultsPanes& panes = *m_findResultsPanes;
    if (reuse)
        if (editor::CFindInFilesResults* newest = GetFindResultsById(panes.nextId - 1))
            return newest;
    const int id = panes.nextId++;
    auto* results = new editor::CFindInFilesResults(m_output, id);
    panes.windows[id] = results;
    // The number counts from 1: the window with id kFirstFindResultsId ends in "1", the next in
    // "2".
    const std::string title = platform::LoadStringById(kFindResultsTitle) + " " + std::to_string(id - kFirstFindResultsId + 1);
    m_output->AddPage(results, wxString::FromUTF8(title), true);
    m_aui.GetPane("Output").Show();
    m_aui.Update();
    return results;
}

void CMainFrame::ShowFindResultsPane()
{
    editor::CFindInFilesResults* newest = GetFindResultsById(GetNextFindResultsId() - 1);
    if (!newest)
        return;
    const int index = m_output->GetPageIndex(newest);
    // The tab was closed earlier: the kept window gets a new page under its old number, with its
    // results still in it.
    if (index == wxNOT_FOUND) {
        const int id = GetNextFindResultsId() - 1;
        const std::string title =
            platform::LoadStringById(kFindResultsTitle) + " " + std::to_string(id - kFirstFindResultsId + 1);
        m_output->AddPage(newest, wxString::FromUTF8(title), true);
    } else {
        m_output->SetSelection(size_t(index));
    }
    m_aui.GetPane("Output").Show();
    m_aui.Update();
}

bool CMainFrame::AreFindResultsShown() const
{
    // The Output pane holds other pages too, so its being shown is not enough: a results window
    // must also have a tab in it.
    if (!m_findResultsPanes || !const_cast<app::CPaneManager&>(m_aui).GetPane("Output").IsShown())
        return false;
    for (const auto& [id, window] : m_findResultsPanes->windows)
        if (m_output->GetPageIndex(window) != wxNOT_FOUND)
            return true;
    return false;
}

void CMainFrame::SetFindResultsShown(bool show)
{
    if (!m_findResultsPanes)
        return;
    CFindResultsPanes& panes = *m_findResultsPanes;
    if (show) {
        // Makes the first window if none exists, so there is something to show; the returned
        // pointer is not needed.
        GetFindResultsWindow(true);
        for (const auto& [id, window] : panes.windows)
            if (m_output->GetPageIndex(window) == wxNOT_FOUND) {
                const std::string title =
                    platform::LoadStringById(kFindResultsTitle) + " " + std::to_string(id - kFirstFindResultsId + 1);
                // Added without being selected, since ShowFindResultsPane selects the newest
                // afterwards. A tab that was closed comes back at the end of the row.
                m_output->AddPage(window, wxString::FromUTF8(title), false);
            }
        ShowFindResultsPane();
        return;
    }
    for (const auto& [id, window] : panes.windows) {
        const int index = m_output->GetPageIndex(window);
        // The page is taken out before its window is destroyed, so the notebook is not left with a
        // page for a dead window. A window whose tab was closed has no page and is only destroyed.
        if (index != wxNOT_FOUND)
            m_output->RemovePage(size_t(index));
        window->Destroy();
    }
    panes.windows.clear();
    // Numbering starts again with the map empty, so the next results window is titled "1".
    panes.nextId = kFirstFindResultsId;
    m_aui.GetPane("Output").Show(m_output->GetPageCount() > 0);
    m_aui.Update();
}
