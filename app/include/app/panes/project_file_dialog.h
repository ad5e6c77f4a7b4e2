/// @file CProjectFileDialog: asks for the name of a new file in the project.
#pragma once

#include <string>
#include <wx/dialog.h>

class wxButton;
class wxTextCtrl;

namespace app {

/// The new-file dialog (6233): one name edit (1005) and OK, which stays off
/// while the name is empty. A name ending in "\\", "/" or ":" is not taken:
/// the edit gets the last accepted name back. Main thread only.
class CProjectFileDialog : public wxDialog {
public:
    explicit CProjectFileDialog(wxWindow* parent);

    /// The name after OK (trimmed).
    const std::string& GetFileName() const { return m_name; }
    wxTextCtrl* GetNameEdit() const { return m_edit; }
    wxButton* GetOkButton() const { return m_ok; }

private:
    void OnNameChanged(wxCommandEvent& event);

    std::string m_name;
    wxTextCtrl* m_edit = nullptr;
    wxButton* m_ok = nullptr;
    bool m_restoring = false;
};

}  // namespace app
