/// @file CExternalToolsPage: the customise sheet's page of external tools.
#pragma once

#include "app/tools/external_tool.h"
#include "app/frame/shortcut_table.h"

#include <map>
#include <vector>
#include <wx/panel.h>

class CMainFrame;
class CKeyAssignCtrl;
class CXTBrowseEditEx;
class wxCheckBox;
class wxChoice;
class wxEditableListBox;
class wxListCtrl;

/// Page 1226. Works on copies of the frame's tools; the frame gets the
/// edited list (and the keys the user took from other commands) when the
/// page is destroyed, whichever way its sheet closed.
class CExternalToolsPage : public wxPanel {
public:
    CExternalToolsPage(wxWindow* parent, CMainFrame& frame);
    ~CExternalToolsPage() override;

    /// The tools as the page holds them, in list order.
    app::CExternalToolList GetTools() const;
    /// Index of the selected tool, -1 for none.
    int GetSelectedIndex() const { return m_selected; }
    void SelectTool(int index);

    // The user's gestures (public for the tests; the controls call them).
    /// A new tool with this title at the end (refused past the menu's 99).
    bool AddTool(const std::string& title);
    void DeleteSelected();
    void MoveSelected(bool up);
    /// The shortcut box changed.
    void OnShortcutChanged();
    void OnFieldsChanged();
    /// The popup-menu commands 6078, 6079, 6090, 6082.
    void OnMacroCommand(int command);

    wxEditableListBox* GetListBox() const { return m_listBox; }
    CXTBrowseEditEx* GetCommandEdit() const { return m_command; }
    CXTBrowseEditEx* GetArgumentsEdit() const { return m_arguments; }
    CXTBrowseEditEx* GetDirectoryEdit() const { return m_directory; }
    wxChoice* GetRunType() const { return m_runType; }
    wxCheckBox* GetSaveFirst() const { return m_saveFirst; }
    CKeyAssignCtrl* GetKeyBox() const { return m_key; }

private:
    wxListCtrl* List() const;
    /// Tool ids of the list rows (the last row is the list's "new" row).
    long DataOf(long row) const;
    int ToolCount() const;
    app::CExternalTool* Selected();
    void ShowSelection();
    void EnableFields(bool on);
    void ApplyToFrame();

    CMainFrame& m_frame;
    wxEditableListBox* m_listBox = nullptr;
    CXTBrowseEditEx* m_command = nullptr;
    CXTBrowseEditEx* m_arguments = nullptr;
    CXTBrowseEditEx* m_directory = nullptr;
    wxChoice* m_runType = nullptr;
    wxCheckBox* m_saveFirst = nullptr;
    CKeyAssignCtrl* m_key = nullptr;
    std::map<long, app::CExternalTool> m_tools;  ///< the page's copies by row data
    long m_nextData = 1;
    int m_selected = -1;
    bool m_filling = false;
    std::vector<app::CShortcutTable::Key> m_takenKeys;  ///< keys taken from other commands
};
