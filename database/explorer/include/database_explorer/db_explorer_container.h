/// @file CDBExplorerContainer: the database explorer pane, a one-button toolbar over the tree.
#pragma once

#include "database_explorer/solution_bar_database.h"

#include "platform/message_window.h"

#include <wx/panel.h>

class wxToolBar;

namespace database_explorer {

class CDBExplorerContainer : public wxPanel, public platform::MessageTarget {
public:
    CDBExplorerContainer(wxWindow* parent, wxWindowID id);

    CSolutionBarDatabase* GetTree() const { return m_tree; }
    wxToolBar* GetToolBar() const { return m_toolBar; }
    /// The new-connection command (also the main frame's, after it shows the pane).
    void NewConnection();

    /// WM_ADD_CONNECTION: wParam the connection type, lParam a `const std::string*`.
    std::intptr_t OnMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    void OnSize(wxSizeEvent& event);
    void PlaceChildren();

    wxToolBar* m_toolBar = nullptr;
    CSolutionBarDatabase* m_tree = nullptr;
};

}  // namespace database_explorer
