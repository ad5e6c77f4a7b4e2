/// @file CWhatConnDialog: the connection manager's chooser page: which kind of server.
#include "database_explorer/what_conn_dialog.h"

#include "platform/id_table.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>

namespace database_explorer {

namespace {

// Builds a page of radio buttons, one per server kind, and keeps the chosen kind in m_kind. A
// click stores the kind through the button's handler; SetDetectedProviders greys out what was not
// found and preselects the first enabled choice. The control ids tie the two together, so an id
// must match in the constructor's table and in both later lists.
wxWindow* Find(wxWindow* page, int id) { return page->FindWindow(platform::ToWxId(id)); }

}  // namespace

CWhatConnDialog::CWhatConnDialog(wxWindow* parent) : CConnMgrChildDialog(parent, 7706)
{
    struct Choice {
        int id;
        const char* label;
        database::DbConnectionType kind;
    };
    static const Choice kChoices[] = {
        {7707, "MS Access (MDBTools)", database::DB_CONN_MSACCESS},
        {7708, "SQL Server (FreeTDS)", database::DB_CONN_MSSQL},
        {7713, "SQL Server Express (FreeTDS)", database::DB_CONN_MSSQLEXPRESS},
        {7709, "Oracle", database::DB_CONN_ORACLE},
        {7710, "Oracle XE", database::DB_CONN_ORACLEXE},
        {7711, "MySQL / MariaDB", database::DB_CONN_MYSQL},
        {7712, "Other (ODBC)", database::DB_CONN_OLEDB},
    };
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    bool first = true;
    for (const auto& c : kChoices) {
        // wxRB_GROUP on the first button alone puts them all in one group, so choosing one clears
        // the others.
        auto* radio = new wxRadioButton(this, platform::ToWxId(c.id), c.label, wxDefaultPosition, wxDefaultSize,
                                        first ? wxRB_GROUP : 0);
        first = false;
        radio->Bind(wxEVT_RADIOBUTTON, [this, kind = c.kind](wxCommandEvent&) { m_kind = kind; });
        sizer->Add(radio, 0, wxALL, 4);
    }
    SetSizer(sizer);
}

void CWhatConnDialog::SetDetectedProviders(const DetectedProviders& found)
{
    // One flag drives both SQL Server entries, while 7712 stays enabled whatever was found, so
    // there is a fallback.
    const std::pair<int, bool> offered[] = {{7707, found.accessAvailable}, {7708, found.sqlServerAvailable},
                                            {7713, found.sqlServerAvailable}, {7709, found.oracleFound},
                                            {7710, found.oracleXeFound},      {7711, found.mysqlFound},
                                            {7712, true}};
    for (const auto& [id, on] : offered)
        Find(this, id)->Enable(on);
    // The first offered in the order Access, SQL Server, Oracle, MySQL, other.
    const std::pair<int, database::DbConnectionType> order[] = {{7707, database::DB_CONN_MSACCESS},
                                                                {7708, database::DB_CONN_MSSQL},
                                                                {7709, database::DB_CONN_ORACLE},
                                                                {7711, database::DB_CONN_MYSQL},
                                                                {7712, database::DB_CONN_OLEDB}};
    // Express and Oracle XE are not in this list: with only oracleXeFound set, 7707 to 7711 are
    // passed over and 7712 is selected.
    for (const auto& [id, kind] : order) {
        auto* radio = static_cast<wxRadioButton*>(Find(this, id));
        if (radio->IsEnabled()) {
            radio->SetValue(true);
            // SetValue sends no wxEVT_RADIOBUTTON, so the handler does not run and m_kind must be
            // set here.
            m_kind = kind;
            break;
        }
    }
}

}  // namespace database_explorer
