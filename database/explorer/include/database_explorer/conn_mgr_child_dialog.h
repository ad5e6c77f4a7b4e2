/// @file CConnMgrChildDialog: the base of the connection manager's pages.
#pragma once

#include "database/connection_string.h"
#include "database_explorer/conn_mgr_builders.h"

#include <string>
#include <wx/panel.h>

class wxSizer;
class wxTextCtrl;

class wxFlexGridSizer;

namespace database_explorer {

/// A page of the connection manager. Every edit is mirrored into a text
/// field on each change; the string is built from the fields only.
class CConnMgrChildDialog : public wxPanel {
public:
    CConnMgrChildDialog(wxWindow* parent, int id);

    virtual std::string BuildConnectionString() const { return {}; }
    virtual database::DbConnectionType GetConnectionType() const { return database::DB_CONN_UNKNOWN; }
    virtual void SetDetectedProviders(const DetectedProviders&) {}

protected:
    /// Two columns, labels and growing edits: the grid every page lays its edits in.
    static wxFlexGridSizer* MakeFieldGrid();
    /// Enables or disables the page's control of program id `id`.
    void EnableField(int id, bool enable);
    /// A labelled edit with program id `id` whose text is mirrored into `field`.
    wxTextCtrl* AddEdit(wxSizer* sizer, int id, const char* label, std::string& field, bool password = false,
                        int labelId = -1);
};

}  // namespace database_explorer
