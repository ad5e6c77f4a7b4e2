/// @file CMacroDialog: the stored macros, to run, delete, rename or give a key.
#pragma once

#include "app/frame/shortcut_table.h"

#include <functional>
#include <string>
#include <wx/dialog.h>

class wxButton;
class wxListCtrl;
class wxListEvent;

namespace editor {
class CMacroStore;
}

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
