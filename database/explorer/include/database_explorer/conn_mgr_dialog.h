/// @file CConnMgrDialog: the connection manager, a chooser and one page per kind of server.
#pragma once

#include "database_explorer/conn_mgr_builders.h"

#include <array>
#include <functional>
#include <string>
#include <wx/dialog.h>

class wxStaticText;
class wxButton;

namespace database_explorer {

class CConnMgrChildDialog;

/// Asks whether to go on with a blank password; `dontAskAgain` set when the
/// user ticked it. The SQL window's dialog installs itself here.
using BlankPasswordAsker = std::function<bool(wxWindow* parent, bool& dontAskAgain)>;
void SetBlankPasswordAsker(BlankPasswordAsker asker);

/// Shows a help topic by context number (the program's help installs itself).
using HelpContextShower = std::function<void(int context)>;
void SetConnMgrHelp(HelpContextShower shower);
constexpr int kConnMgrHelpContext = 133073;

class CConnMgrDialog : public wxDialog {
public:
    explicit CConnMgrDialog(wxWindow* parent, const std::vector<DetectedDriver>& drivers = InstalledDriversForDetection());

    const std::string& GetConnectionString() const { return m_result; }
    database::DbConnectionType GetConnectionType() const { return m_current; }

    /// The page of a kind (8: the chooser); null for another index.
    CConnMgrChildDialog* Page(int index) const;
    void OnNext();
    void OnBack();
    /// Stores the page's string and ends with OK, unless the blank-password question says no.
    bool OnOK();
    /// Tries the page's string; true when it opened.
    bool OnTest();

private:
    void ShowPage(int index);
    void SetButtons(bool chooser);
    /// The keyboard to the page just shown: its first field.
    void FocusShownPage();
    bool AskBlankPassword();
    /// The current page's string; false without a page or when the
    /// blank-password question says no.
    bool PageConnectionString(std::string& text);

    wxStaticText* m_caption = nullptr;
    wxWindow* m_placeholder = nullptr;
    wxButton *m_test = nullptr, *m_back = nullptr, *m_next = nullptr, *m_ok = nullptr;
    database::DbConnectionType m_current = database::DB_CONN_UNKNOWN;
    std::array<CConnMgrChildDialog*, 9> m_pages{};
    std::string m_result;
};

/// Installs the dialog as the connection manager of CDatabaseConnection.
void InstallConnectionManager();

}  // namespace database_explorer
