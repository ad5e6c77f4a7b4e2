/// @file CPropertiesSheet: the tabs in order, applying shown pages, command 38806.
#include "app/options/properties_sheet.h"

#include "app/application/wispen_app.h"
#include "app/backup/document_file_hooks.h"
#include "app/frame/main_frame.h"
#include "app/options/options_page.h"
#include "app/options/option_pages.h"
#include "app/options/page_general_more.h"
#include "app/options/page_syntax_colour.h"
#include "editor/wispen_doc.h"
#include "platform/dialog_keys.h"
#include "platform/id_table.h"

#include <algorithm>
#include <map>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/sizer.h>

namespace app {

namespace {

// Builds the options dialog from a table of page factories and applies the pages the user has
// seen. The table maps tab numbers to factories, and other code can replace or remove an entry
// before a sheet is created. The sheet holds its pages in m_pages, in the same order as the book,
// and marks each as shown when it is selected, since ApplyPages passes over the rest.
// RunEditorProperties shows the sheet modally, and InstallOptionsCommands ties that to a menu
// command.
constexpr int kEditorPropertiesCommand = 38806;
// Highest tab number that SetOptionsPageFactory accepts; a page with a higher number needs this
// raised.
constexpr int kTabCount = 9;

// Each page class must be constructible from a parent and the frame. The new page is a child
// window of the book, which destroys it, so nobody deletes it by hand.
template <class Page>
OptionsPageFactory Make()
{
    return [](wxWindow* parent, CMainFrame& frame) -> COptionsPage* { return new Page(parent, frame); };
}

std::map<int, OptionsPageFactory>& Factories()
{
    // Built on first use and then shared by every sheet. The map sorts by tab number, so entry 5
    // comes between 4 and 6 although it is listed last.
    static std::map<int, OptionsPageFactory> factories = {
        {1, Make<CPageGeneral>()},    {2, Make<CPageFileFilter>()}, {3, Make<CPageSyntaxColour>()},
        {4, Make<CPageVersion>()},    {6, Make<CPageDictionary>()}, {7, Make<CPagePrint>()},
        {8, Make<CPageView>()},       {9, Make<CPageFileModification>()},
        {5, Make<CPageGeneralMore>()},
    };
    return factories;
}

std::function<void(bool)> g_toolbarIcons;

}  // namespace

// An empty factory removes the tab. A change affects only sheets created afterwards, because the
// constructor reads the table once.
void SetOptionsPageFactory(int tab, OptionsPageFactory factory)
{
    if (tab < 1 || tab > kTabCount)
        return;
    if (factory)
        Factories()[tab] = std::move(factory);
    else
        Factories().erase(tab);
}

void SetToolbarIconsHandler(std::function<void(bool large)> handler)
{
    g_toolbarIcons = std::move(handler);
}

CPropertiesSheet::CPropertiesSheet(CMainFrame& frame, int firstPage)
{
    // The order counts for this kind of wxWidgets dialog: create the window, then the buttons,
    // then add the pages, and lay everything out last.
    Create(&frame, wxID_ANY, "Editor Properties", wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    CreateButtons(wxOK | wxCANCEL | wxAPPLY);
    wxBookCtrlBase* book = GetBookCtrl();
    for (const auto& [tab, factory] : Factories()) {
        (void)tab;
        COptionsPage* page = factory(book, frame);
        // A factory may decline by returning null. The page is then left out of both m_pages and
        // the book, which keeps their indexes equal, as OnPageChanged requires.
        if (!page)
            continue;
        m_pages.push_back(page);
        book->AddPage(page, page->GetCaption());
    }
    LayoutDialog();
    if (!m_pages.empty()) {
        // firstPage is a position, not a tab number: with tab 1 removed, position 0 is tab 2. A
        // value out of range opens the first page.
        const int first = firstPage >= 0 && firstPage < int(m_pages.size()) ? firstPage : 0;
        book->SetSelection(std::size_t(first));
        // The page-change handler is bound only further down, so the first page has to be marked
        // here or it would never be applied.
        m_pages[std::size_t(first)]->MarkShown();
    }
    book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &CPropertiesSheet::OnPageChanged, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); }, wxID_OK);
    // Enter accepts the sheet from a spin button or a check box too.
    platform::LetEnterPressTheDefaultButton(*this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplyPages(); }, wxID_APPLY);
    // Apply is offered once a page has something to apply.
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) {
            event.Enable(std::any_of(m_pages.begin(), m_pages.end(),
                                     [](const COptionsPage* page) { return page->IsModified(); }));
        },
        wxID_APPLY);
}

COptionsPage* CPropertiesSheet::FindPage(int dialogId) const
{
    for (COptionsPage* page : m_pages)
        if (page->GetId() == platform::ToWxId(dialogId))
            return page;
    return nullptr;
}

// The page must not be null. It is marked directly as well, because selecting the page that is
// already open need not bring a change event.
void CPropertiesSheet::SelectPage(COptionsPage* page)
{
    wxBookCtrlBase* book = GetBookCtrl();
    const int index = book->FindPage(page);
    if (index != wxNOT_FOUND)
        book->SetSelection(std::size_t(index));
    page->MarkShown();
}

void CPropertiesSheet::OnPageChanged(wxBookCtrlEvent& event)
{
    // Lets the book go on with its own handling of the event.
    event.Skip();
    const int index = event.GetSelection();
    if (index >= 0 && index < int(m_pages.size()))
        m_pages[std::size_t(index)]->MarkShown();
}

// Pages never shown are skipped. The first page that refuses ends the loop, and the pages before
// it stay applied.
bool CPropertiesSheet::ApplyPages()
{
    for (COptionsPage* page : m_pages) {
        if (!page->WasShown())
            continue;
        if (!page->OnApply())
            return false;
    }
    return true;
}

void CPropertiesSheet::PressOk()
{
    // A refusing page keeps the sheet open. EndModal is valid only while the dialog runs modally,
    // hence the second test.
    if (ApplyPages() && IsModal())
        EndModal(wxID_OK);
}

void RunEditorProperties(CMainFrame& frame)
{
    {
        // The inner block destroys the sheet before the toolbar handler runs. The handler is
        // called after Cancel too, because Apply may already have changed the setting.
        CPropertiesSheet sheet(frame, 0);
        sheet.ShowModal();
    }
    if (g_toolbarIcons)
        g_toolbarIcons(frame.GetViewSettings().LargeTBIcons);
}

void InstallOptionsCommands(CMainFrame& frame)
{
    // The handlers hold the frame by reference, so it must outlive them.
    frame.Bind(wxEVT_MENU, [&frame](wxCommandEvent&) { RunEditorProperties(frame); },
               platform::ToWxId(kEditorPropertiesCommand));
    InstallBackupCommands(
        frame,
        [&frame]() -> editor::CWispenDoc* {
            wxDocManager* manager = frame.GetDocumentManager();
            return manager ? dynamic_cast<editor::CWispenDoc*>(manager->GetCurrentDocument()) : nullptr;
        },
        [](const std::string& first, const std::string& second) {
            wxGetApp().OpenCompare(first, second);
            wxGetApp().RefreshOpenFilesPane(nullptr);
        });
}

}  // namespace app
