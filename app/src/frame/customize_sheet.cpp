/// @file CCustomizeSheet: pages by number, one Close button.
#include "app/frame/customize_sheet.h"

#include "app/frame/customize_pages.h"
#include "app/tools/external_tools_page.h"
#include "app/frame/main_frame.h"
#include "platform/resources.h"
#include "platform/scroll_bars.h"

#include <wx/bookctrl.h>
#include <wx/sizer.h>

CCustomizeSheet::CCustomizeSheet(CMainFrame* frame, int page)
{
    Create(frame, wxID_ANY, wxString::FromUTF8(platform::LoadStringById(34000)), wxDefaultPosition, wxSize(640, 480),
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    wxBookCtrlBase* book = GetBookCtrl();
    auto add = [&](int number, int titleId, wxWindow* window) {
        book->AddPage(window, wxString::FromUTF8(platform::LoadStringById(titleId)));
        m_pages.emplace_back(number, window);
    };
    // The pages in the kit's order, so that each command opens its own.
    add(0, 34011, new CToolbarsPage(book, *frame));
    add(1, 34012, new CCommandsPage(book, *frame));
    add(2, 34013, new CKeyboardPage(book, *frame));
    add(3, 34014, new CMenusPage(book, *frame));
    add(kToolsPage, 1226, new CExternalToolsPage(book, *frame));
    add(5, 34015, new CBarOptionsPage(book, *frame));

    // The pages not shown are laid out on their first showing: until then
    // their lists keep the size they were made with.
    platform::GiveScrolledWindowsTheirRoom(*this);
    CreateButtons(wxCLOSE);
    SetAffirmativeId(wxID_CLOSE);
    SetEscapeId(wxID_CLOSE);
    LayoutDialog();
    // Each page laid out now at the book's page size, not first at the
    // sizes its controls were made with.
    const wxSize area = book->GetClientSize() - book->CalcSizeFromPage(wxSize(0, 0));
    if (area.x > 0 && area.y > 0)
        for (const auto& [number, window] : m_pages) {
            window->SetSize(area);
            window->Layout();
        }
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].first == page)
            book->SetSelection(i);
}

wxWindow* CCustomizeSheet::GetPageByNumber(int number) const
{
    for (const auto& [n, window] : m_pages)
        if (n == number)
            return window;
    return nullptr;
}

int CCustomizeSheet::GetSelectedNumber() const
{
    const int selection = GetBookCtrl()->GetSelection();
    return selection < 0 || std::size_t(selection) >= m_pages.size() ? -1 : m_pages[std::size_t(selection)].first;
}
