/// @file CBackupHistoryDlg: the list of "Current" and the dated versions, OK with two chosen.
#include "app/backup/backup_history_dlg.h"

#include "app/backup/file_backup.h"
#include "platform/id_table.h"
#include "platform/message_box.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace app {

namespace {
constexpr int kChooseTwoMessage = 6319;
}

// m_itemData runs parallel to the rows and holds the version index behind each, with -1 for the
// current file. Versions are stored oldest first and shown newest first, so three versions give
// the rows -1, 2, 1, 0.
CBackupHistoryDlg::CBackupHistoryDlg(const CFileBackup& backup, wxWindow* parent)
    : wxDialog(parent, kDialogId, "Backup History", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Choose the two entries to compare:"), 0, wxALL, 8);
    m_list = new wxListBox(this, kListId, wxDefaultPosition, wxSize(320, 240), 0, nullptr, wxLB_EXTENDED);
    sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);

    m_list->Append("Current");
    m_itemData.push_back(-1);
    for (int i = backup.GetVersionCount() - 1; i >= 0; --i) {
        m_list->Append(wxString::FromUTF8(FormatBackupTime(backup.GetVersion(i).time)));
        m_itemData.push_back(i);
    }
    m_list->SetSelection(0);
    Bind(wxEVT_BUTTON, &CBackupHistoryDlg::OnOk, this, wxID_OK);
    CentreOnParent();
}

bool CBackupHistoryDlg::TryAccept()
{
    wxArrayInt selections;
    m_list->GetSelections(selections);
    // The list lets the user mark any number of rows, so the count is checked here; on a wrong
    // count the dialog stays open.
    if (selections.size() != 2) {
        platform::ShowMessageBox(kChooseTwoMessage, wxOK | wxICON_EXCLAMATION, {}, this);
        return false;
    }
    // Sorting makes m_first the upper row whatever order the list box reports. With three
    // versions, rows 0 and 2 give -1 and 1: the current file against the middle version.
    std::sort(selections.begin(), selections.end());
    m_first = m_itemData[std::size_t(selections[0])];
    m_second = m_itemData[std::size_t(selections[1])];
    return true;
}

void CBackupHistoryDlg::OnOk(wxCommandEvent&)
{
    if (TryAccept())
        EndModal(wxID_OK);
}

}  // namespace app
