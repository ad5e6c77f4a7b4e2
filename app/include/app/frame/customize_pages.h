/// @file The customise sheet's toolbars, commands, keyboard, menus and options pages.
#pragma once

#include "app/frame/shortcut_table.h"

#include <string>
#include <vector>
#include <wx/panel.h>

class CMainFrame;
class CKeyAssignCtrl;
class wxCheckBox;
class wxCheckListBox;
class wxChoice;
class wxListBox;
class wxTreeCtrl;

/// One command as the pages list it: its program id and its menu text
/// (without mnemonics and keys).
struct CustomizeCommand {
    int id = 0;
    std::string caption;
};

/// A category of commands: a top-level menu of the main menu bar, or all of them.
struct CustomizeCategory {
    std::string name;
    std::vector<CustomizeCommand> commands;
};

/// The categories of the frame's menu bar (menu 510 when the SQL window's
/// bar is there, else 128): one per top-level menu, then "All Commands"
/// (9169), "Built-in Menus" (9174) and "New Menu" (9162).
std::vector<CustomizeCategory> CustomizeCategories(CMainFrame& frame);

/// Page 0: which bars show; Reset shows them all again.
class CToolbarsPage : public wxPanel {
public:
    CToolbarsPage(wxWindow* parent, CMainFrame& frame);
    /// The user ticks or clears bar number `index` of the list.
    void SetBarShown(int index, bool shown);
    void Reset();
    wxCheckListBox* GetList() const { return m_list; }

private:
    void Fill();
    CMainFrame& m_frame;
    wxCheckListBox* m_list = nullptr;
    std::vector<int> m_barIds;
};

/// Page 1: the commands of each category (the menus cannot be rearranged).
class CCommandsPage : public wxPanel {
public:
    CCommandsPage(wxWindow* parent, CMainFrame& frame);
    void SelectCategory(int index);
    wxListBox* GetCategories() const { return m_categoryList; }
    wxListBox* GetCommands() const { return m_commandList; }

private:
    std::vector<CustomizeCategory> m_categories;
    wxListBox* m_categoryList = nullptr;
    wxListBox* m_commandList = nullptr;
};

/// Page 2: keys per command. A key another command has is named and moves
/// on Yes; Reset All goes back to table 128.
class CKeyboardPage : public wxPanel {
public:
    CKeyboardPage(wxWindow* parent, CMainFrame& frame);

    void SelectCategory(int index);
    /// Selects a command of the current category by program id; false when it is not there.
    bool SelectCommand(int id);
    int GetSelectedCommand() const;
    /// The keys of the selected command, as the list shows them.
    std::vector<std::string> GetCurrentKeys() const;
    /// Gives the key typed in the key box to the selected command.
    bool AssignKey(app::CShortcutTable::Key key);
    /// Takes the selected key of the list away.
    void RemoveSelectedKey();
    void ResetAll();
    CKeyAssignCtrl* GetKeyBox() const { return m_keyBox; }
    wxListBox* GetKeyList() const { return m_keyList; }

private:
    void FillCommands();
    void FillKeys();
    void Apply();

    CMainFrame& m_frame;
    std::vector<CustomizeCategory> m_categories;
    int m_category = 0;
    wxChoice* m_categoryChoice = nullptr;
    wxListBox* m_commandList = nullptr;
    wxListBox* m_keyList = nullptr;
    CKeyAssignCtrl* m_keyBox = nullptr;
};

/// Page 3: the menu tree with the keys of its commands.
class CMenusPage : public wxPanel {
public:
    CMenusPage(wxWindow* parent, CMainFrame& frame);
    wxTreeCtrl* GetTree() const { return m_tree; }

private:
    wxTreeCtrl* m_tree = nullptr;
};

/// Page 5: large icons and toolbar tooltips.
class CBarOptionsPage : public wxPanel {
public:
    CBarOptionsPage(wxWindow* parent, CMainFrame& frame);
    void SetLargeIcons(bool large);
    void SetToolTips(bool shown);
    wxCheckBox* GetLargeIcons() const { return m_largeIcons; }

private:
    CMainFrame& m_frame;
    wxCheckBox* m_largeIcons = nullptr;
    wxCheckBox* m_toolTips = nullptr;
};
