/// @file CBackupHistoryDlg: choose two entries of a document's backup history.
#pragma once

#include <wx/dialog.h>

class wxListBox;

namespace app {

class CFileBackup;

/// Dialog 139: list 1026 shows "Current" and then the versions newest first;
/// OK needs exactly two selected lines (else message 6319 and the dialog stays).
class CBackupHistoryDlg : public wxDialog {
public:
    enum { kDialogId = 139, kListId = 1026 };

    CBackupHistoryDlg(const CFileBackup& backup, wxWindow* parent);

    /// After OK: the upper and the lower chosen entry, -1 for the current
    /// file, else a version index (0 the oldest).
    int GetFirst() const { return m_first; }
    int GetSecond() const { return m_second; }
    wxListBox* GetList() const { return m_list; }

    /// OK as the button does it; true when the dialog accepted.
    bool TryAccept();

private:
    void OnOk(wxCommandEvent& event);

    wxListBox* m_list = nullptr;
    std::vector<int> m_itemData;
    int m_first = -1;
    int m_second = -1;
};

}  // namespace app
