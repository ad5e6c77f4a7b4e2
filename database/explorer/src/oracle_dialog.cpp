/// @file COracleDialog: the connection manager's Oracle page: TNS name or host with SID or service name.
#include "database_explorer/oracle_dialog.h"

#include "database_explorer/conn_mgr_pages.h"
#include "platform/id_table.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>

namespace database_explorer {

// Builds the Oracle page and keeps its fields in step with two choices: TNS name or host, and SID
// or service name. The edits are tied to members of m_fields, and the radio buttons set tnsMode
// and sidMode there. Each change of mode runs UpdateModeControls, which enables the fields that
// the chosen combination uses.
COracleDialog::COracleDialog(wxWindow* parent) : CConnMgrChildDialog(parent, 7726)
{
    m_fields.host = LocalHostName();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* tns = new wxRadioButton(this, platform::ToWxId(7733), "TNS name", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    auto* host = new wxRadioButton(this, platform::ToWxId(7734), "Host");
    auto* grid = MakeFieldGrid();
    AddEdit(grid, 7727, "TNS name:", m_fields.tnsName, false, 7735);
    AddEdit(grid, 7718, "Host:", m_fields.host, false, 7731);
    AddEdit(grid, 7719, "Port:", m_fields.port, false, 7732);
    // wxRB_GROUP starts a second group here. Without it the four radio buttons would exclude one
    // another, and choosing a SID would undo the choice of Host.
    auto* sid = new wxRadioButton(this, platform::ToWxId(7736), "SID", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    auto* service = new wxRadioButton(this, platform::ToWxId(7737), "Service name");
    auto* keys = MakeFieldGrid();
    AddEdit(keys, 7729, "SID:", m_fields.sid);
    AddEdit(keys, 7730, "Service name:", m_fields.serviceName);
    AddEdit(keys, 7721, "User:", m_fields.user, false, 7723);
    AddEdit(keys, 7722, "Password:", m_fields.password, true, 7724);
    sizer->Add(tns, 0, wxALL, 3);
    sizer->Add(host, 0, wxALL, 3);
    sizer->Add(grid, 0, wxEXPAND);
    sizer->Add(sid, 0, wxALL, 3);
    sizer->Add(service, 0, wxALL, 3);
    sizer->Add(keys, 0, wxEXPAND);
    SetSizer(sizer);
    tns->SetValue(true);
    sid->SetValue(true);
    tns->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_fields.tnsMode = true; UpdateModeControls(); });
    host->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_fields.tnsMode = false; UpdateModeControls(); });
    sid->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_fields.sidMode = true; UpdateModeControls(); });
    service->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_fields.sidMode = false; UpdateModeControls(); });
    // Setting a radio button from code raises no event, so the first enabling has to be done by
    // hand.
    UpdateModeControls();
}

// User and password are left alone, as both modes use them. In host mode with sidMode set, 7729 is
// enabled and 7730 is not; in TNS mode both are disabled, along with their radio buttons.
void COracleDialog::UpdateModeControls()
{
    const bool tns = m_fields.tnsMode;
    for (int id : {7727, 7735})
        EnableField(id, tns);
    for (int id : {7718, 7719, 7731, 7732, 7736, 7737})
        EnableField(id, !tns);
    EnableField(7729, !tns && m_fields.sidMode);
    EnableField(7730, !tns && !m_fields.sidMode);
}

}  // namespace database_explorer
