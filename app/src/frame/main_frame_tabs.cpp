/// @file Document tabs of the main window: on or off, their menu and tooltips, and the Ctrl+Tab walk.
#include "app/frame/command_ids.h"
#include "app/frame/control_view_as_parser.h"
#include "app/frame/main_frame.h"
#include "app/application/wispen_app.h"
#include "editor/wispen_doc.h"
#include "platform/id_table.h"
#include "platform/native_path.h"
#include "platform/resources.h"
#include "platform/wx_resources.h"

#include <algorithm>
#include <wx/aui/auibook.h>
#include <wx/menu.h>

namespace {

/// The document tabs' notebook.
wxAuiNotebook* TabBook(CMainFrame& frame)
{
    return frame.GetNotebook();
}

/// The active document of a tab's child window, or null.
wxDocument* DocumentOf(wxWindow* child)
{
    auto* docChild = dynamic_cast<wxDocChildFrameAnyBase*>(child);
    if (docChild && docChild->GetDocument())
        return docChild->GetDocument();
    wxView* view = docChild ? docChild->GetView() : nullptr;
    return view ? view->GetDocument() : nullptr;
}

}  // namespace

std::string CMainFrame::TabToolTip(wxWindow* child, const std::string& caption)
{
    // The full path of the tab's document; an untitled one shows its caption.
    if (wxDocument* doc = DocumentOf(child)) {
        if (auto* text = dynamic_cast<editor::CWispenDoc*>(doc); text && !text->GetPath().empty())
            return text->GetPath();
        if (doc->GetDocumentSaved() && !doc->GetFilename().empty())
            return doc->GetFilename().utf8_string();
    }
    return caption;
}

void CMainFrame::InstallTabCommands()
{
    const int tabs = platform::ToWxId(ID_MDI_TABS);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SetTabsShown(!m_records.MDITabsActive); }, tabs);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        event.SetText(wxString::FromUTF8(platform::LoadStringById(m_records.MDITabsActive ? IDS_HIDE_TABS
                                                                                           : IDS_SHOW_TABS)));
    }, tabs);
    if (wxAuiNotebook* book = TabBook(*this)) {
        book->Bind(wxEVT_AUINOTEBOOK_TAB_RIGHT_UP, [this](wxAuiNotebookEvent& event) {
            OnTabContextMenu(event.GetSelection());
        });
        book->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, [this](wxAuiNotebookEvent& event) {
            event.Skip();
            // A batch's first tab gives the strip its height; the tooltips
            // follow at the batch's end.
            if (InDocumentBatch())
                PinTabStripHeight();
            else
                RefreshTabToolTips();
        });
    }
    // Titles change when a document is saved under a new name: the tooltips
    // follow at idle time, cheaply (only changed texts are set).
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        RefreshTabToolTips();
    });
    m_languageList = std::make_unique<CControlViewAsParser>(
        [this] { return CControlViewAsParser::Entries(m_languages, wxGetApp().GetLastActiveFrame()); });
    // A first start shows the tabs; a stored choice to hide them is kept.
    SetTabsShown(m_records.MDITabsActive);
}

void CMainFrame::SetTabsShown(bool shown)
{
    m_records.MDITabsActive = shown;
    wxAuiNotebook* book = TabBook(*this);
    if (!book)
        return;
    book->SetTabCtrlHeight(shown ? -1 : 0);
    book->Refresh();
}

void CMainFrame::RefreshTabToolTips()
{
    wxAuiNotebook* book = TabBook(*this);
    if (!book)
        return;
    for (std::size_t i = 0; i < book->GetPageCount(); ++i) {
        const std::string tip = TabToolTip(book->GetPage(i), book->GetPageText(i).utf8_string());
        // A path that is not UTF-8 shows as the tab's own name does.
        const wxString wxTip = platform::PathToWx(tip);
        if (book->GetPageToolTip(i) != wxTip)
            book->SetPageToolTip(i, wxTip);
    }
}

std::vector<wxDocument*> CMainFrame::DocumentsInTabOrder() const
{
    std::vector<wxDocument*> docs;
    const auto add = [&docs](wxDocument* doc) {
        if (doc && std::find(docs.begin(), docs.end(), doc) == docs.end())
            docs.push_back(doc);
    };
    if (wxAuiNotebook* book = GetNotebook()) {
        // A dragged tab keeps its page index: the place the user sees is its
        // index in its tab strip.
        std::vector<std::pair<int, wxWindow*>> shown;
        for (std::size_t i = 0; i < book->GetPageCount(); ++i) {
            wxWindow* page = book->GetPage(i);
            wxAuiTabCtrl* strip = nullptr;
            int place = int(i);
            if (!book->FindTab(page, &strip, &place))
                place = int(i);
            shown.emplace_back(place, page);
        }
        std::stable_sort(shown.begin(), shown.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& entry : shown)
            add(DocumentOf(entry.second));
    }
    for (wxDocument* doc : m_docManager->GetDocumentsVector())
        add(doc);
    return docs;
}

bool CMainFrame::OnTabContextMenu(int page)
{
    wxAuiNotebook* book = TabBook(*this);
    // No tab under the mouse: nothing happens.
    if (!book || page < 0 || std::size_t(page) >= book->GetPageCount())
        return false;
    auto* child = dynamic_cast<wxAuiMDIChildFrame*>(book->GetPage(std::size_t(page)));
    if (!child)
        return false;
    child->Activate();
    if (auto* docChild = dynamic_cast<wxDocChildFrameAnyBase*>(child))
        if (wxView* view = docChild->GetView())
            view->Activate(true);
    FocusActiveDocument();
    book->Refresh();
    std::unique_ptr<wxMenu> menu(platform::MakePopupMenu(IDR_TAB_MENU));
    if (menu) {
        ++m_tabMenuCount;
        if (m_popupHook)
            m_popupHook(*menu);
        else
            PopupMenu(menu.get());
    }
    book->Refresh();
    return true;
}

bool CMainFrame::WalkCtrlTab(const wxKeyEvent& event)
{
    if (event.GetEventType() == wxEVT_KEY_UP && event.GetKeyCode() == WXK_CONTROL && m_ctrlTabCount == 0) {
        m_ctrlTabWalk.clear();
        return false;
    }
    if (event.GetEventType() != wxEVT_KEY_DOWN || event.GetKeyCode() != WXK_TAB || m_ctrlTabCount == 0)
        return false;
    // Ctrl+Tab in a dialog (a sheet's pages) stays the dialog's.
    if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()))
        if (wxGetTopLevelParent(window) != this)
            return false;
    CWispenApp& app = wxGetApp();
    if (m_ctrlTabCount == 1 || m_ctrlTabWalk.empty()) {
        // The order as it stands at the first Tab is the one walked, so that
        // activating windows on the way does not change where the next Tab goes.
        const auto& order = app.GetFrameZOrder();
        m_ctrlTabWalk.assign(order.begin(), order.end());
        for (wxWindow* frame : app.GetFrames())
            if (std::find(m_ctrlTabWalk.begin(), m_ctrlTabWalk.end(), frame) == m_ctrlTabWalk.end())
                m_ctrlTabWalk.push_back(frame);
        m_ctrlTabIndex = 0;
    }
    // Windows closed during the walk drop out of it.
    m_ctrlTabWalk.erase(std::remove_if(m_ctrlTabWalk.begin(), m_ctrlTabWalk.end(),
                                       [&](wxWindow* w) { return !app.IsFrameRegistered(w); }),
                        m_ctrlTabWalk.end());
    const int count = int(m_ctrlTabWalk.size());
    if (count < 2)
        return count == 1;
    m_ctrlTabIndex = ((m_ctrlTabIndex + (event.ShiftDown() ? -1 : 1)) % count + count) % count;
    if (auto* child = dynamic_cast<wxAuiMDIChildFrame*>(m_ctrlTabWalk[std::size_t(m_ctrlTabIndex)])) {
        child->Activate();
        FocusActiveDocument();
    }
    return true;
}

std::intptr_t CMainFrame::OnMessage(unsigned msg, std::uintptr_t, std::intptr_t)
{
    // Reopen the last session's files (nothing in the program sends it).
    if (msg == WM_RESTORE_SESSION)
        wxGetApp().RestoreSessionIfAny();
    return 0;
}
