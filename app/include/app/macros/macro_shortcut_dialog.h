/// @file CMacroShortcutDialog: a key for a macro.
#pragma once

#include "app/frame/shortcut_table.h"

#include <string>
#include <wx/dialog.h>

class CKeyAssignCtrl;
class wxButton;

/// Gives a macro a key. The key box starts with the macro's key; OK starts
/// disabled. A key that runs another command asks 6071: No clears the box.
class CMacroShortcutDialog : public wxDialog {
public:
    static constexpr int kTemplateId = 6069;
    static constexpr int kLabelId = 1506;
    static constexpr int kKeyId = 6070;

    CMacroShortcutDialog(wxWindow* parent, const std::string& name, int command, const std::string& shortcut,
                         const app::CShortcutTable& table);

    CKeyAssignCtrl* GetKeyBox() const { return m_key; }
    app::CShortcutTable::Key GetKey() const;
    bool IsOkEnabled() const;
    void EndModal(int code) override;

private:
    void OnKeyChanged();

    int m_command;
    const app::CShortcutTable& m_table;
    CKeyAssignCtrl* m_key;
    wxButton* m_ok;
};
