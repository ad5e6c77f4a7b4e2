/// @file The export dialog: file name, browse, delimiter, header line, quoting; its settings in the registry.
#include "database_wx/result_export_dialog.h"

#include "database_wx/results_grid.h"
#include "platform/id_table.h"
#include "platform/registry_store.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace database_wx {

namespace {

// Asks for the file name and format of a delimited text export; the caller reads the answers and
// does the writing. The constructor fills the members from the registry and the controls from the
// members, after which control events copy changes back, so the members hold the current answers.
// ConfirmOk stores the format for the next time. Run shows the dialog unless SetRunner has
// installed a function, which is kept in the static here and shared by all dialogs.
CResultDataExportDialog::Runner& RunnerSeam()
{
    static CResultDataExportDialog::Runner runner;
    return runner;
}

}  // namespace

std::string SettingsKey(const char* section) { return std::string(platform::kAppRegistryKey) + "\\" + section; }

CResultDataExportDialog::CResultDataExportDialog(wxWindow* parent)
    : wxDialog(parent, kIdExportDialog, "Export", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    auto& store = platform::RegistryStore::Instance();
    const std::string key = SettingsKey(kExportSettingsSection);
    // A stored 2 turns headers off but quoting on: headers need exactly 1, quoting just a value
    // other than 0. Missing entries give no headers, a comma and quoting.
    m_includeHeaders = store.GetInt(platform::Hive::CurrentUser, key, "IncludeHeaders").value_or(0) == 1 ? 1 : 0;
    m_delimiter = store.GetString(platform::Hive::CurrentUser, key, "Delimiter").value_or(",");
    m_quoteFields = store.GetInt(platform::Hive::CurrentUser, key, "QuoteFields").value_or(1) != 0 ? 1 : 0;

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
    m_fileBox = new wxTextCtrl(this, kIdExportFile, wxEmptyString, wxDefaultPosition, wxSize(320, -1));
    fileRow->Add(new wxStaticText(this, wxID_ANY, "File:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    fileRow->Add(m_fileBox, 1, wxEXPAND | wxRIGHT, 6);
    fileRow->Add(new wxButton(this, kIdExportBrowse, "Browse..."), 0);
    sizer->Add(fileRow, 0, wxEXPAND | wxALL, 8);
    auto* delimiterRow = new wxBoxSizer(wxHORIZONTAL);
    m_delimiterBox = new wxTextCtrl(this, kIdExportDelimiter, wxString::FromUTF8(m_delimiter));
    delimiterRow->Add(new wxStaticText(this, wxID_ANY, "Delimiter:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    delimiterRow->Add(m_delimiterBox, 0);
    sizer->Add(delimiterRow, 0, wxLEFT | wxRIGHT, 8);
    m_headersBox = new wxCheckBox(this, kIdExportHeaders, "Include column headers");
    m_headersBox->SetValue(m_includeHeaders == 1);
    sizer->Add(m_headersBox, 0, wxALL, 8);
    m_quoteBox = new wxCheckBox(this, kIdExportQuote, "Quote fields that hold the delimiter, a quote or a line break");
    m_quoteBox->SetValue(m_quoteFields == 1);
    sizer->Add(m_quoteBox, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    auto* buttons = new wxStdDialogButtonSizer();
    m_ok = new wxButton(this, wxID_OK);
    buttons->AddButton(m_ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(sizer);

    m_fileBox->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        m_fileName = m_fileBox->GetValue().utf8_string();
        UpdateOk();
    });
    m_delimiterBox->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        m_delimiter = m_delimiterBox->GetValue().utf8_string();
        UpdateOk();
    });
    m_headersBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_includeHeaders = m_headersBox->GetValue() ? 1 : 0; });
    m_quoteBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_quoteFields = m_quoteBox->GetValue() ? 1 : 0; });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); }, kIdExportBrowse);
    // The event isn't skipped, so the default OK handling of wxDialog doesn't run and ConfirmOk
    // alone decides whether to close.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ConfirmOk(); }, wxID_OK);
    UpdateOk();
}

void CResultDataExportDialog::UpdateOk()
{
    if (m_ok)
        m_ok->Enable(!m_fileName.empty() && !m_delimiter.empty());
}

void CResultDataExportDialog::Browse()
{
    std::string path = "Kindravel";
    if (!CResultsGrid::ChooseSaveFile(this, "txt", "Kindravel",
                                      "Text Files (*.txt)|*.txt|CSV Files (*.csv)|*.csv|All Files (*.*)|*.*", path))
        return;
    m_fileName = path;
    // ChangeValue sends no text event, unlike SetValue, so the member and the OK button are
    // updated by hand.
    m_fileBox->ChangeValue(wxString::FromUTF8(path));
    UpdateOk();
}

void CResultDataExportDialog::ConfirmOk()
{
    // Guards calls that don't come from the button, which is disabled in this state: nothing is
    // stored and the dialog stays open.
    if (m_fileName.empty() || m_delimiter.empty())
        return;
    auto& store = platform::RegistryStore::Instance();
    const std::string key = SettingsKey(kExportSettingsSection);
    // Settings are written on OK alone, so a cancelled dialog leaves the stored ones; the file
    // name isn't kept.
    store.SetInt(platform::Hive::CurrentUser, key, "IncludeHeaders", static_cast<std::uint32_t>(m_includeHeaders));
    store.SetString(platform::Hive::CurrentUser, key, "Delimiter", m_delimiter);
    store.SetInt(platform::Hive::CurrentUser, key, "QuoteFields", static_cast<std::uint32_t>(m_quoteFields));
    // EndModal is valid only while ShowModal runs. A runner that drives the dialog without showing
    // it finds the result in the return code.
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK);
}

// Hands back the previous runner so that the caller can restore it; an empty one brings back the
// real dialog.
CResultDataExportDialog::Runner CResultDataExportDialog::SetRunner(Runner runner)
{
    Runner old = std::move(RunnerSeam());
    RunnerSeam() = std::move(runner);
    return old;
}

int CResultDataExportDialog::Run()
{
    if (RunnerSeam())
        return RunnerSeam()(*this);
    return ShowModal();
}

}  // namespace database_wx
