/// @file CNewMacroDialog: the name of a new macro, or a macro's new name.
#pragma once

#include <string>
#include <wx/dialog.h>

class wxButton;
class wxTextCtrl;

namespace editor {
class CMacroStore;
}

/// Asks for a macro's name (a new recording, or a new name for a macro).
/// OK is enabled while the name is not empty and refuses a name the store
/// already holds (message 6339), the dialog staying open.
class CNewMacroDialog : public wxDialog {
public:
    static constexpr int kTemplateId = 6021;
    static constexpr int kNameId = 6019;

    CNewMacroDialog(wxWindow* parent, editor::CMacroStore& store, const std::string& name = "Macro",
                    const std::string& caption = "New Macro");

    std::string GetMacroName() const;
    wxTextCtrl* GetNameEdit() const { return m_edit; }
    bool IsOkEnabled() const;
    /// What OK does: true when the dialog ended.
    bool Accept();
    void EndModal(int code) override;

private:
    editor::CMacroStore& m_store;
    wxTextCtrl* m_edit;
    wxButton* m_ok;
};
