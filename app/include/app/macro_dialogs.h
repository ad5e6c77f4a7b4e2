/// @file The macro dialogs: a macro's name, the macro list (run, delete, rename, key), a macro's key.
#pragma once

#include "app/shortcut_table.h"

#include <functional>
#include <string>
#include <wx/dialog.h>

class CKeyAssignCtrl;
class wxButton;
class wxListCtrl;
class wxListEvent;
class wxStaticText;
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

/// The macro list: run, delete, rename and give a key to the stored macros.
class CMacroDialog : public wxDialog {
public:
    static constexpr int kTemplateId = 6014;
    static constexpr int kListId = 6018;
    static constexpr int kRunId = 6015;
    static constexpr int kDeleteId = 6017;
    static constexpr int kRenameId = 6022;
    static constexpr int kShortcutId = 6070;

    /// What the dialog needs of the program's keys.
    struct KeyServices {
        const app::CShortcutTable* table = nullptr;
        /// Takes a key away from whatever other command has it.
        std::function<void(app::CShortcutTable::Key key, int command)> takeKey;
        /// The store's macros or keys changed: keys and menu follow.
        std::function<void()> changed;
    };

    CMacroDialog(wxWindow* parent, editor::CMacroStore& store, KeyServices keys);

    /// Refills the list from the store; the buttons wait for a selection.
    void FillList();
    wxListCtrl* GetList() const { return m_list; }
    /// The chosen macro (after Run).
    const std::string& GetSelectedName() const { return m_selectedName; }
    bool AreButtonsEnabled() const;
    /// Selects a row as a click does.
    void SelectRow(int row);

    // The buttons.
    void Run();
    void Delete();
    void Rename();
    void Shortcut();
    void EndModal(int code) override;

private:
    void OnSelected(wxListEvent& event);
    void EnableButtons(bool on);

    editor::CMacroStore& m_store;
    KeyServices m_keys;
    wxListCtrl* m_list;
    wxButton* m_buttons[4];
    int m_selected = -1;
    std::string m_selectedName;
};
