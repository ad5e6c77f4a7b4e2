/// @file CBRCompareDlg: picks the two files of a comparison.
#pragma once

#include <string>
#include <wx/dialog.h>

class wxTextCtrl;

namespace editor {

/// Edits 1020/1021, Browse 1022/1023. OK checks in order: first empty
/// (6098), first unreadable (6099), second empty (6100), second unreadable
/// (6101); then both paths go to "Settings" CompareFirstFile/CompareSecondFile.
class CBRCompareDlg : public wxDialog {
public:
    static constexpr int kTemplateId = 103;
    static constexpr int kFirstId = 1020, kSecondId = 1021, kBrowseFirstId = 1022, kBrowseSecondId = 1023;

    explicit CBRCompareDlg(wxWindow* parent);
    ~CBRCompareDlg() override;

    std::string GetFirstFile() const { return m_first; }
    std::string GetSecondFile() const { return m_second; }
    wxTextCtrl* GetFirstEdit() const { return m_firstEdit; }
    wxTextCtrl* GetSecondEdit() const { return m_secondEdit; }
    /// OK's checks; true when the dialog may end.
    bool Validate() override;

private:
    void OnBrowse(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);

    wxTextCtrl* m_firstEdit = nullptr;
    wxTextCtrl* m_secondEdit = nullptr;
    std::string m_first;
    std::string m_second;
};

}  // namespace editor
