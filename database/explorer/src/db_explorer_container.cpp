/// @file CDBExplorerContainer: toolbar and tree of the database explorer pane.
#include "database_explorer/db_explorer_container.h"

#include "database_explorer/explorer_ids.h"

#include "platform/id_table.h"
#include "platform/scroll_bars.h"

#include <algorithm>
#include <wx/artprov.h>
#include <wx/toolbar.h>

namespace database_explorer {

// Stacks a toolbar over the connection tree and adds connections by two routes. The button reaches
// NewConnection, which gives the tree a null text and the unknown type, while OnMessage takes text
// and type from a WM_ADD_CONNECTION message. Both end in the tree's AddConnection. The two
// children must exist before PlaceChildren runs, since it uses both pointers unchecked.
CDBExplorerContainer::CDBExplorerContainer(wxWindow* parent, wxWindowID id) : wxPanel(parent, id)
{
    // Toolbar 7612: its one button shows icon and caption.
    m_toolBar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TEXT | wxTB_HORZ_LAYOUT | wxTB_NODIVIDER);
    m_toolBar->AddTool(platform::ToWxId(ID_DB_NEW_CONNECTION), "New Connection",
                       wxArtProvider::GetBitmap(wxART_NEW, wxART_TOOLBAR, wxSize(16, 16)), "New Connection");
    m_toolBar->Realize();
    m_tree = new CSolutionBarDatabase(this, platform::ToWxId(ID_DB_EXPLORER_TREE));
    // The bar above the tree and the tree's scroll bars (it stands 2 pixels in).
    SetMinSize(platform::ScrollBarsMinimumSize() + wxSize(2, m_toolBar->GetBestSize().y + 2));
    Bind(wxEVT_SIZE, &CDBExplorerContainer::OnSize, this);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { NewConnection(); }, platform::ToWxId(ID_DB_NEW_CONNECTION));
    PlaceChildren();
}

void CDBExplorerContainer::NewConnection() { m_tree->AddConnection(nullptr, database::DB_CONN_UNKNOWN); }

// wParam holds the connection type and lParam the address of a std::string, so the sender must
// share this process and keep the string alive during the call. A null or empty text adds nothing.
std::intptr_t CDBExplorerContainer::OnMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (msg != WM_ADD_CONNECTION)
        return 0;
    const auto* text = reinterpret_cast<const std::string*>(lParam);
    if (text && !text->empty())
        m_tree->AddConnection(text, static_cast<database::DbConnectionType>(wParam));
    return 0;
}

void CDBExplorerContainer::OnSize(wxSizeEvent& event)
{
    PlaceChildren();
    event.Skip();
}

void CDBExplorerContainer::PlaceChildren()
{
    const wxSize size = GetClientSize();
    const int h = m_toolBar->GetBestSize().GetHeight();
    m_toolBar->SetSize(1, 0, std::max(1, size.GetWidth()), std::max(1, h));
    // With a 300 by 400 client area and a bar 28 high, the tree gets 298 by 370 at (2, 28). The
    // lower bound of 1 keeps a tiny pane from giving negative sizes, of which wxWidgets reads -1
    // as a default.
    m_tree->SetSize(2, h, std::max(1, size.GetWidth() - 2), std::max(1, size.GetHeight() - h - 2));
}

}  // namespace database_explorer
