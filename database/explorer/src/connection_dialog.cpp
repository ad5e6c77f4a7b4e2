/// @file CConnectionDialog: targets, keywords, the built string, Test and OK.
#include "database_explorer/connection_dialog.h"

#include "database_explorer/conn_mgr_pages.h"
#include "database_explorer/explorer_ids.h"

#include "database/ado_data_source.h"
#include "database/database_connection.h"
#include "database/database_ids.h"
#include "odbc/odbc_api.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace database_explorer {

namespace {

// Lets the user pick an installed ODBC driver or data source, fill in its keywords in a property
// grid and get a connection string. m_selected, an index into m_targets or negative for none,
// drives everything: SelectTarget sets it, FillGrid builds the rows from KeywordsFor, and
// GetConnectionString reads the same rows back into BuildInitializationString. ReadBack goes the
// other way and spreads an existing string over the rows. InstallConnectionDialog registers the
// dialog with CDatabaseConnection and with the Build button of COledbDialog.
constexpr const char* kExtra = "Extra keywords";

std::string ToLower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Separators and braces would break the string apart, and a space at either end could be lost, so
// such values go in braces: a;b is written {a;b}.
bool NeedsBraces(const std::string& value)
{
    return value.find_first_of(";{}=") != std::string::npos || (!value.empty() && (value.front() == ' ' || value.back() == ' '));
}

std::string Value(const std::string& value) { return NeedsBraces(value) ? database::BraceOdbcValue(value) : value; }

// "Database" is also a keyword of the server drivers, where it is no file. Callers therefore also
// check that it is the target's only keyword.
bool IsFileKeyword(const std::string& keyword) { return keyword == "Database" || keyword == "DBQ"; }

// A data source never counts, even with "sqlite" in its name: only its name is known here, not its
// driver.
bool IsSqlite(const ConnectionTarget& target) { return !target.isDsn && ToLower(target.name).find("sqlite") != std::string::npos; }

// The driver makes the file otherwise, empty, wherever the name points.
constexpr const char* kNoCreate = "NoCreat";

// Matches just the pair that BuildInitializationString adds by itself. Another value, such as
// NoCreat=0, is the user's own choice and must stay visible in the extra keywords.
bool IsSqliteNoCreate(const ConnectionTarget& target, const database::ConnectionPair& pair)
{
    return IsSqlite(target) && ToLower(pair.key) == ToLower(kNoCreate) && pair.value == "1";
}

}  // namespace

// Drivers come first, then data sources. A driver without its library stays in the list with a
// reason, so the user can see why it cannot be chosen.
std::vector<ConnectionTarget> InstalledConnectionTargets()
{
    std::vector<ConnectionTarget> targets;
    for (const auto& d : database::odbc::InstalledDrivers()) {
        ConnectionTarget t;
        t.name = d.name;
        t.available = d.libraryFound;
        if (!t.available)
            t.reason = "The library \"" + d.library + "\" of this driver is missing.";
        targets.push_back(std::move(t));
    }
    for (const auto& s : database::odbc::InstalledDataSources())
        targets.push_back({s.name, true, true, {}});
    return targets;
}

// The order here is the order of the grid rows and of the finished string. A single file keyword
// marks a file database; FillGrid and CheckDatabaseFile depend on that.
std::vector<std::string> KeywordsFor(const ConnectionTarget& target)
{
    if (target.isDsn)
        return {"UID", "PWD"};
    const std::string name = ToLower(target.name);
    if (name.find("sqlite") != std::string::npos)
        return {"Database"};
    if (name.find("mdbtools") != std::string::npos)
        return {"DBQ"};
    return {"Server", "Port", "Database", "UID", "PWD"};
}

// For a driver named SQLite3 and Database /tmp/a.db this gives
// Driver=SQLite3;Database=/tmp/a.db;NoCreat=1; and empty keyword values are left out.
std::string BuildInitializationString(const ConnectionTarget& target,
                                      const std::vector<std::pair<std::string, std::string>>& keywords,
                                      const std::string& extra)
{
    std::string text = (target.isDsn ? "DSN=" : "Driver=") + Value(target.name) + ";";
    for (const auto& [key, value] : keywords)
        if (!value.empty())
            text += key + "=" + Value(value) + ";";
    bool noCreateGiven = false;
    // The extra text is split and written again pair by pair, so its values get the same bracing
    // as the others and pieces without a key drop out.
    for (const auto& pair : database::SplitConnectionString(extra))
        if (!pair.key.empty()) {
            text += pair.key + "=" + Value(pair.value) + ";";
            noCreateGiven = noCreateGiven || ToLower(pair.key) == ToLower(kNoCreate);
        }
    // Added only when the user did not name the keyword, so a typed NoCreat=0 remains in force.
    if (IsSqlite(target) && !noCreateGiven)
        text += std::string(kNoCreate) + "=1;";
    return text;
}

CConnectionDialog::CConnectionDialog(wxWindow* parent, const std::vector<ConnectionTarget>& targets)
    : wxDialog(parent, wxID_ANY, "Connection", wxDefaultPosition, wxSize(560, 420),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_targets(targets)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    m_list = new wxListBox(this, wxID_ANY);
    // Rows are appended in the order of m_targets, since the row number is later used as the index
    // into it.
    for (const auto& t : m_targets)
        m_list->Append(wxString::FromUTF8((t.isDsn ? "DSN: " : "") + t.name + (t.available ? "" : " (not available)")));
    body->Add(m_list, 1, wxEXPAND | wxALL, 4);
    m_grid = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, wxSize(300, 200), wxPG_DEFAULT_STYLE);
    body->Add(m_grid, 1, wxEXPAND | wxALL, 4);
    sizer->Add(body, 1, wxEXPAND);
    m_reason = new wxStaticText(this, wxID_ANY, wxString());
    sizer->Add(m_reason, 0, wxEXPAND | wxALL, 4);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_test = new wxButton(this, wxID_ANY, "&Test");
    m_ok = new wxButton(this, wxID_OK, "OK");
    buttons->Add(m_test, 0, wxALL, 4);
    buttons->Add(m_ok, 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
    sizer->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizer(sizer);

    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) { SelectTarget(e.GetSelection()); });
    m_test->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnTest(); });
    m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    UpdateButtons();
}

// An index out of range changes nothing. An unavailable target clears the selection and the grid
// and shows its reason; only an available one returns true.
bool CConnectionDialog::SelectTarget(int index)
{
    if (index < 0 || index >= static_cast<int>(m_targets.size()))
        return false;
    const ConnectionTarget& t = m_targets[index];
    if (!t.available) {
        m_selected = -1;
        m_reasonText = t.reason;
        m_reason->SetLabel(wxString::FromUTF8(t.reason));
        // Takes the highlight off again, so the list does not show a choice that OK would not
        // accept.
        m_list->SetSelection(wxNOT_FOUND);
        m_grid->Clear();
        UpdateButtons();
        return false;
    }
    // Must be set before FillGrid and UpdateButtons, which both read it.
    m_selected = index;
    m_reasonText.clear();
    m_reason->SetLabel(wxString());
    m_list->SetSelection(index);
    FillGrid();
    UpdateButtons();
    return true;
}

// Needs a valid m_selected. The rows are rebuilt from nothing, so values typed for the previous
// target are gone.
void CConnectionDialog::FillGrid()
{
    m_grid->Clear();
    for (const auto& key : KeywordsFor(m_targets[m_selected])) {
        // The file picker appears only when the file keyword stands alone; for a server driver,
        // Database is a plain name typed as text.
        wxPGProperty* p = IsFileKeyword(key) && KeywordsFor(m_targets[m_selected]).size() == 1
                              ? static_cast<wxPGProperty*>(new wxFileProperty(key, key))
                              : new wxStringProperty(key, key);
        m_grid->Append(p);
        // The whole path, in the text as in the value: the name alone would
        // put the database in whatever folder the program runs in.
        if (dynamic_cast<wxFileProperty*>(p))
            p->SetAttribute(wxPG_FILE_SHOW_FULL_PATH, true);
        if (key == "PWD")
            p->SetAttribute(wxPG_STRING_PASSWORD, true);
    }
    // Takes whatever has no row of its own, as key=value pairs separated by semicolons.
    m_grid->Append(new wxStringProperty(kExtra, kExtra));
}

// Driver=SQLite3;Database=/tmp/a.db;Timeout=5;NoCreat=1; selects SQLite3, fills the Database row
// and leaves "Timeout=5;" as extra. NoCreat=1 is dropped because building the string adds it
// again.
void CConnectionDialog::ReadBack(const std::string& connectionString)
{
    const auto pairs = database::SplitConnectionString(connectionString);
    int found = -1;
    for (const auto& pair : pairs) {
        const std::string key = ToLower(pair.key);
        if (key != "driver" && key != "dsn")
            continue;
        // The first target of the right sort with this name wins, compared without case. The break
        // below means that only the first driver or dsn pair is considered.
        for (std::size_t i = 0; i < m_targets.size() && found < 0; ++i)
            if (m_targets[i].isDsn == (key == "dsn") && ToLower(m_targets[i].name) == ToLower(pair.value))
                found = static_cast<int>(i);
        break;
    }
    // SelectTarget also creates the rows that SetKeyword fills below. An unknown or unavailable
    // target ends the reading here, without any values taken over.
    if (found < 0 || !SelectTarget(found))
        return;
    const ConnectionTarget& target = m_targets[found];
    const std::vector<std::string> keywords = KeywordsFor(target);
    std::string extra;
    for (const auto& pair : pairs) {
        const std::string key = ToLower(pair.key);
        if (key == "driver" || key == "dsn" || pair.key.empty() || IsSqliteNoCreate(target, pair))
            continue;
        // Keys match in any case, but the value is stored under the keyword's own spelling, which
        // is the name of its row.
        auto keyword = std::find_if(keywords.begin(), keywords.end(), [&](const std::string& k) { return ToLower(k) == key; });
        if (keyword != keywords.end())
            SetKeyword(*keyword, pair.value);
        else
            extra += pair.key + "=" + Value(pair.value) + ";";
    }
    SetKeyword(kExtra, extra);
}

// True means there is no objection, which includes having no selection and targets that are not
// file databases. Only a named file that is not there gives a message and false.
bool CConnectionDialog::CheckDatabaseFile()
{
    if (m_selected < 0)
        return true;
    const std::vector<std::string> keywords = KeywordsFor(m_targets[m_selected]);
    if (keywords.size() != 1 || !IsFileKeyword(keywords.front()))
        return true;
    const std::string file = m_grid->GetPropertyValueAsString(wxString::FromUTF8(keywords.front())).ToStdString(wxConvUTF8);
    // SQLite's own names for a database without a file of that name.
    if (file.empty() || file == ":memory:" || file.rfind("file:", 0) == 0)
        return true;
    std::error_code ec;
    // With the error code overload, a path that cannot be examined counts as missing instead of
    // throwing.
    if (std::filesystem::is_regular_file(file, ec))
        return true;
    platform::ShowMessageBox(IDS_DB_FILE_MISSING, wxOK | wxICON_EXCLAMATION, {file}, this);
    return false;
}

void CConnectionDialog::SetKeyword(const std::string& keyword, const std::string& value)
{
    m_grid->SetPropertyValue(wxString::FromUTF8(keyword), wxString::FromUTF8(value));
}

// Empty without a selection, which OnTest relies on. The keys must be the ones FillGrid used,
// since they name the rows.
std::string CConnectionDialog::GetConnectionString() const
{
    if (m_selected < 0)
        return {};
    std::vector<std::pair<std::string, std::string>> values;
    for (const auto& key : KeywordsFor(m_targets[m_selected]))
        values.push_back({key, m_grid->GetPropertyValueAsString(wxString::FromUTF8(key)).ToStdString(wxConvUTF8)});
    return BuildInitializationString(m_targets[m_selected], values,
                                     m_grid->GetPropertyValueAsString(kExtra).ToStdString(wxConvUTF8));
}

// Has to run after each change of m_selected, or the buttons would offer Test and OK without a
// target.
void CConnectionDialog::UpdateButtons()
{
    m_test->Enable(m_selected >= 0);
    m_ok->Enable(m_selected >= 0);
}

bool CConnectionDialog::OnTest()
{
    const std::string text = GetConnectionString();
    // The file check comes before the connection attempt, so a mistyped path gets its own message
    // and not a driver error.
    return !text.empty() && CheckDatabaseFile() && TestConnection(text, this);
}

bool CConnectionDialog::OnOK()
{
    // Returning early keeps the dialog open: the button's handler does not pass the event on, so
    // nothing else closes it.
    if (m_selected < 0 || !CheckDatabaseFile())
        return false;
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK);
    return true;
}

void InstallConnectionDialog()
{
    database::CDatabaseConnection::SetDataLinksRunner([](std::string& text) {
        CConnectionDialog dialog(wxGetActiveWindow());
        // Starts from the caller's string, so an existing connection can be edited. The caller's
        // text is replaced only after OK.
        dialog.ReadBack(text);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        text = dialog.GetConnectionString();
        return !text.empty();
    });
    COledbDialog::SetBuildRunner([](wxWindow* parent, std::string& built) {
        database::CDatabaseConnection connection;
        long rc = connection.OpenWithDataLinks(built);
        // Only DB_E_FAIL gets a message. Any other result that is not DB_S_OK, such as a cancelled
        // dialog would give, returns false quietly, and the page's string stays unchanged.
        if (rc == database::DB_E_FAIL)
            platform::ShowMessageBox(database::IDS_DB_OPEN_FAILED, wxOK | wxICON_ERROR, {connection.GetLastError()},
                                     parent);
        if (rc != database::DB_S_OK)
            return false;
        built = connection.GetInitializationString();
        return true;
    });
}

}  // namespace database_explorer
