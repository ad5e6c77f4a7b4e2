/// @file CConnectionDialog: our connection dialog (driver or DSN, then its keywords), used for "Build".
#pragma once

#include <string>
#include <vector>
#include <wx/dialog.h>

class wxListBox;
class wxPropertyGrid;
class wxStaticText;
class wxButton;

namespace database_explorer {

/// A choice of the dialog: a registered driver or a data source name.
struct ConnectionTarget {
    std::string name;
    bool isDsn = false;
    bool available = true;   ///< a driver whose library exists
    std::string reason;      ///< why it is not available
};

/// The registered drivers (library checked) followed by the DSNs.
std::vector<ConnectionTarget> InstalledConnectionTargets();

/// The keywords the dialog asks for with a target.
std::vector<std::string> KeywordsFor(const ConnectionTarget& target);

/// Driver (or DSN) plus the non-empty keywords in order, values braced where
/// needed; `extra` holds further "key=value" pairs as typed. A SQLite file
/// gets "NoCreat=1" (unless `extra` says otherwise): opening the string never
/// makes an empty database where the user's file was expected.
std::string BuildInitializationString(const ConnectionTarget& target,
                                      const std::vector<std::pair<std::string, std::string>>& keywords,
                                      const std::string& extra);

class CConnectionDialog : public wxDialog {
public:
    explicit CConnectionDialog(wxWindow* parent,
                               const std::vector<ConnectionTarget>& targets = InstalledConnectionTargets());

    /// Selects a target by index; false (and nothing selected) when it is unavailable.
    bool SelectTarget(int index);
    /// Takes the target and keyword values from a connection string (its
    /// driver or DSN), the other pairs as extra keywords; a string naming no
    /// known target changes nothing.
    void ReadBack(const std::string& connectionString);
    /// Sets a keyword's value (as the property grid would).
    void SetKeyword(const std::string& keyword, const std::string& value);
    /// The string of the current choice and values.
    std::string GetConnectionString() const;
    /// Opens the current string once; true when it opened.
    bool OnTest();
    /// OK: false (the dialog stays) when the database file is missing.
    bool OnOK();

    wxListBox* Targets() const { return m_list; }
    wxPropertyGrid* Grid() const { return m_grid; }
    wxButton* TestButton() const { return m_test; }
    const std::string& Reason() const { return m_reasonText; }

private:
    void FillGrid();
    void UpdateButtons();
    /// The file of a file-based target exists (or none is named); else
    /// says so and returns false.
    bool CheckDatabaseFile();

    std::vector<ConnectionTarget> m_targets;
    int m_selected = -1;
    std::string m_reasonText;
    wxListBox* m_list = nullptr;
    wxPropertyGrid* m_grid = nullptr;
    wxStaticText* m_reason = nullptr;
    wxButton* m_test = nullptr;
    wxButton* m_ok = nullptr;
};

/// Installs the dialog as the Data Link dialog of CDatabaseConnection and as
/// the Build of the connection manager's other-connection page.
void InstallConnectionDialog();

}  // namespace database_explorer
